// Image display on the measuring pages: the one way a bitmap reaches a page,
// and the marks the mouse measuring draws on the page images.
#include "Analyze_Model.h"
#include "Canvas.h"
#include "Controls.h"
#include "SysUtils.h"
#include "main.h"
#include "main_DisplayDraw.h"
#include "ImageControl.h"

#include <QLabel>
#include <QPixmap>

#include <cstdint>
#include <utility>

namespace {

// A page image shows its picture itself: the label's pixmap shares the
// picture's pixels, kept 24 bit as they are (painting converts what it
// paints, where it shows), so showing a picture writes no copy of it. The
// picture's next change copies it once, unless a redraw covers it whole
// (see FreshPicture). A picture that keeps its corner aside shows its base
// with the corner painted over it.
void ShowPicture(TImage *image, const TBitmap &picture)
{
    if (!image)
        return;
    if (const auto layers = picture.Layered()) {
        image->setPixmap(QPixmap::fromImage(layers->Base, Qt::NoFormatConversion));
        image->SetCorner(QPixmap::fromImage(layers->Patch, Qt::NoFormatConversion), layers->At);
    } else {
        image->setPixmap(picture.Empty() ? QPixmap() : QPixmap::fromImage(picture.Image(), Qt::NoFormatConversion));
    }
    image->resize(picture.Width(), picture.Height());
}

// Before a redraw that writes every pixel of the picture: a picture that
// something else still shares (a page image, a page picture) takes the
// spare buffer instead of being copied. The spare is the buffer let go at
// the last such redraw; it is made anew only when its size differs or
// something else still holds it.
void FreshPicture(TBitmap &picture, QImage &spare)
{
    QImage &img = picture.Image();
    if (img.isNull() || img.isDetached())
        return;
    if (spare.size() != img.size() || spare.format() != img.format() || !spare.isDetached())
        spare = QImage(img.size(), img.format());
    std::swap(img, spare);
}

} // namespace

void TFrmMain::CreateLogoImage(QWidget *parent)
{
    KAVR3PROLOGOPicture = display::MakeLogoPicture();
    KAVR3PROLOGO = Named(new QLabel(parent), "KAVR3PROLOGO");
    KAVR3PROLOGO->setPixmap(QPixmap::fromImage(KAVR3PROLOGOPicture.Image()));
    KAVR3PROLOGO->resize(display::LogoWidth, display::LogoHeight);
    KAVR3PROLOGO->hide();
}

namespace {
struct PageImage {
    TImage *TFrmMain::*image;
    TBitmap TFrmMain::*picture;
};
// The page images by page number.
constexpr PageImage PageImages[7] = {
    {&TFrmMain::ImgTrans, &TFrmMain::ImgTransPicture},     {&TFrmMain::ImgRefl, &TFrmMain::ImgReflPicture},
    {&TFrmMain::Imgshape, &TFrmMain::ImgshapePicture},     {&TFrmMain::Img4Color, &TFrmMain::Img4ColorPicture},
    {&TFrmMain::ImgQVD, &TFrmMain::ImgQVDPicture},         {&TFrmMain::MorvaneImg, &TFrmMain::MorvaneImgPicture},
    {&TFrmMain::ImgHole, &TFrmMain::ImgHolePicture}};

display::TDisplayScale ScaleOf(int zoom)
{
    return display::TDisplayScale{CurPixelPerInch, CurPixelPerInch3D, XYRatio, zoom};
}
} // namespace

void TFrmMain::FreshResult(TBitmap &Result)
{
    FreshPicture(Result, ResultSpare);
}

void TFrmMain::DrawImg(TBitmap &abmp, int Page)
{
    if (Page < 0 || Page > 6)
        throw ERangeError::Failed("Page in 0..6");
    LastBmp[Page] = &abmp;
    LivePictureShown = false;
    TBitmap &picture = this->*PageImages[Page].picture;
    const display::TDisplayScale scale = ScaleOf(zoomon);
    TBitmap corner;
    TPoint at;
    if (Page == 2) {
        display::DrawPageDotShape(picture, abmp, scale, KAVR3PROLOGOPicture);
    } else if (&abmp != &picture &&
               (Page == 3 || Page == 6 || (abmp.Width() == picture.Width() && abmp.Height() == picture.Height())) &&
               display::PageCorner(abmp, Page, scale, KAVR3PROLOGOPicture, corner, at)) {
        // Unzoomed, an image that covers the picture whole: the picture is
        // the image's pixels with the corner laid over them, without a copy.
        picture.SetLayered(abmp.Image(), corner.Image(), QPoint(at.X, at.Y));
        TCanvas &to = picture.Canvas(), &from = corner.Canvas();
        to.Pen = from.Pen;
        to.Brush = from.Brush;
        to.Font = from.Font;
        to.PenPos = TPoint{from.PenPos.X + at.X, from.PenPos.Y + at.Y};
    } else {
        // The QVD page's white background takes the Reflection image's size.
        const int qvdW = ImgRefl ? ImgRefl->width() : 1280, qvdH = ImgRefl ? ImgRefl->height() : 1024;
        // Unzoomed, an image of the picture's size covers all of it.
        if (zoomon <= 0 && &abmp != &picture && abmp.Width() == picture.Width() && abmp.Height() == picture.Height())
            FreshPicture(picture, PictureSpare[Page]);
        display::DrawPage2D(picture, abmp, Page, scale, KAVR3PROLOGOPicture, qvdW, qvdH);
    }
    ShowPicture(this->*PageImages[Page].image, picture);
}

void TFrmMain::ShowNoImg(int Page)
{
    if (Page < 0 || Page > 6)
        throw ERangeError::Failed("Page in 0..6");
    LastBmp[Page] = nullptr;
    TBitmap &picture = this->*PageImages[Page].picture;
    picture = TBitmap(picture.Width(), picture.Height());
    ShowPicture(this->*PageImages[Page].image, picture);
}

void TFrmMain::ShowImg(TBitmap &abmp)
{
    const int page = GetPageIndex(ImgPageControl ? ImgPageControl->currentWidget() : nullptr);
    if (page < 0 || page > 6 || page == 5)
        return;
    TBitmap &picture = this->*PageImages[page].picture;
    picture.Canvas().Draw(0, 0, abmp);
    ShowPicture(this->*PageImages[page].image, picture);
}

void TFrmMain::DrawImgLogo(TCanvas &aCanvas, int llx, int lly)
{
    display::DrawLogoBand(aCanvas, llx, lly, KAVR3PROLOGOPicture, ScaleOf(zoomon));
    RefreshPageImage(aCanvas.Bitmap());
}

void TFrmMain::RefreshPageImage(const TBitmap &picture)
{
    for (const PageImage &p : PageImages)
        if (&(this->*p.picture) == &picture)
            ShowPicture(this->*p.image, picture);
}

void TFrmMain::DrawMark(TCanvas &Canvas, int X, int Y, bool Kreis)
{
    display::DrawMark(Canvas, {StartPos, EndPos}, ScaleOf(zoomon), X, Y, Kreis);
    RefreshPageImage(Canvas.Bitmap());
}

void TFrmMain::DrawPercMark(TCanvas &Canvas, int X, int Y)
{
    display::DrawPercMark(Canvas, ScaleOf(zoomon), GPercRadius, X, Y);
    RefreshPageImage(Canvas.Bitmap());
}

void TFrmMain::DrawRuler(TCanvas &Canvas, int X, int Y, bool Ruler)
{
    display::DrawRuler(Canvas, {StartPos, EndPos}, ScaleOf(zoomon), X, Y, Ruler);
    RefreshPageImage(Canvas.Bitmap());
}

void TFrmMain::DrawUnderCutRuler(TCanvas &Canvas, int X, int Y, bool)
{
    display::DrawUnderCutRuler(Canvas, {StartPos, EndPos}, X, Y);
    RefreshPageImage(Canvas.Bitmap());
}
