// Image display on the measuring pages: the one way a bitmap reaches a page,
// and the marks the mouse measuring draws on the page images.
#include "Analyze_Model.h"
#include "Canvas.h"
#include "Controls.h"
#include "SysUtils.h"
#include "main.h"
#include "main_DisplayDraw.h"

#include <QLabel>
#include <QPixmap>

#include <cstdint>
#include <utility>

namespace {

// A page image shows its picture itself: the label's pixmap shares the
// picture's pixels, kept 24 bit as they are (painting converts what it
// paints, where it shows), so showing a picture writes no copy of it. The
// picture's next change copies it once, unless a redraw covers it whole
// (see FreshPicture).
void ShowPicture(QLabel *image, const TBitmap &picture)
{
    if (!image)
        return;
    image->setPixmap(picture.Empty() ? QPixmap() : QPixmap::fromImage(picture.Image(), Qt::NoFormatConversion));
    image->resize(picture.Width(), picture.Height());
}

// Before a redraw that writes every pixel of the picture: a picture that its
// page image still shows takes the spare buffer instead of being copied. The
// spare is the buffer the page image let go at the last showing; it is made
// anew only when its size differs or something else still holds it.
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

TBitmap *TFrmMain::PictureCoveredBy(const TBitmap &abmp, int Page)
{
    if (Page < 0 || Page > 6 || Page == 2 || zoomon > 0)
        return nullptr;
    TBitmap &picture = this->*PageImages[Page].picture;
    // Unzoomed, an image of the picture's size covers all of it (the pages
    // that take a fixed size only when the picture has it already).
    const bool fixedSize = Page == 3 || Page == 4 || Page == 6;
    if (&abmp == &picture || abmp.Width() != picture.Width() || abmp.Height() != picture.Height() ||
        (fixedSize && (picture.Width() != 1280 || picture.Height() != 1024)))
        return nullptr;
    FreshPicture(picture, PictureSpare[Page]);
    return &picture;
}

void TFrmMain::DrawImg(TBitmap &abmp, int Page, bool Holds)
{
    if (Page < 0 || Page > 6)
        throw ERangeError::Failed("Page in 0..6");
    LastBmp[Page] = &abmp;
    TBitmap &picture = this->*PageImages[Page].picture;
    if (Page == 2) {
        display::DrawPageDotShape(picture, abmp, ScaleOf(zoomon), KAVR3PROLOGOPicture);
    } else {
        // The QVD page's white background takes the Reflection image's size.
        const int qvdW = ImgRefl ? ImgRefl->width() : 1280, qvdH = ImgRefl ? ImgRefl->height() : 1024;
        Holds = Holds && zoomon <= 0;
        // Unzoomed, an image of the picture's size covers all of it.
        if (!Holds && zoomon <= 0 && &abmp != &picture && abmp.Width() == picture.Width() &&
            abmp.Height() == picture.Height())
            FreshPicture(picture, PictureSpare[Page]);
        display::DrawPage2D(picture, abmp, Page, ScaleOf(zoomon), KAVR3PROLOGOPicture, qvdW, qvdH, Holds);
    }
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
