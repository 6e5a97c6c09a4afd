// Image display on the measuring pages: the one way a bitmap reaches a page.
#include "Analyze_Model.h"
#include "Canvas.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "main.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The product logo stamped into the corner of every page image.
const TBitmap &LogoPicture()
{
    static const TBitmap logo = [] {
        TBitmap b(120, 16);
        TCanvas &c = b.Canvas();
        c.Brush.Color = RGB(0, 40, 110);
        c.Brush.Style = bsSolid;
        c.FillRect(Rect(0, 0, 120, 16));
        c.Font.Name = QStringLiteral("Arial");
        c.Font.SetHeight(12);
        c.Font.Color = clWhite;
        c.Brush.Style = bsClear;
        c.TextOut(4, 1, QStringLiteral("KAVR³PRO"));
        return b;
    }();
    return logo;
}

void ShowPicture(QLabel *image, const TBitmap &picture)
{
    image->setPixmap(QPixmap::fromImage(picture.Image()));
    image->resize(picture.Width(), picture.Height());
}

} // namespace

void TFrmMain::DrawImg(TBitmap &abmp, int Page)
{
    if (Page < 0 || Page > 6)
        throw ERangeError();
    LastBmp[Page] = &abmp;
    struct PageImage {
        QLabel *image;
        TBitmap *picture;
    };
    const PageImage pages[7] = {{ImgTrans, &ImgTransPicture},   {ImgRefl, &ImgReflPicture},
                                {Imgshape, &ImgshapePicture},   {Img4Color, &Img4ColorPicture},
                                {ImgQVD, &ImgQVDPicture},       {MorvaneImg, &MorvaneImgPicture},
                                {ImgHole, &ImgHolePicture}};
    QLabel *image = pages[Page].image;
    TBitmap &picture = *pages[Page].picture;
    TCanvas &cv = picture.Canvas();
    // The Dot Shape page shows its own 3-D picture as it is.
    if (Page == 2) {
        cv.Draw(0, 0, abmp);
        ShowPicture(image, picture);
        return;
    }
    const TRect whole = Rect(0, 0, picture.Width(), picture.Height());
    cv.Pen.Mode = pmCopy;
    cv.Pen.Width = 1;
    cv.Pen.Color = clSilver;
    cv.Brush.Color = clSilver;
    cv.Brush.Style = bsSolid;
    cv.Rectangle(whole);

    const int z = zoomon;
    if (z <= 0) {
        cv.Draw(0, 0, abmp);
    } else {
        const int w = 1280 / (2 * z), h = 1024 / (2 * z);
        const int l = (1280 - w) / 2, t = (1024 - h) / 2;
        cv.CopyRect(Rect(0, 0, 1280, 1024), abmp.Canvas(), Rect(l, t, l + w, t + h));
    }
    cv.Draw(1145, 1005, LogoPicture());

    // The scale bar: 100 µm at the shown magnification.
    const int L = z <= 0 ? plat::RoundInt(CurPixelPerInch / 254) : plat::RoundInt(CurPixelPerInch / (254.0 / (2 * z)));
    cv.Pen.Color = clAqua;
    cv.Rectangle(1277 - L, 998, 1277, 1000);
    cv.Pen.Color = clBlack;
    cv.Font.Color = clAqua;
    cv.Font.SetHeight(12);
    cv.Font.Name = QStringLiteral("Arial");
    cv.Brush.Style = bsClear;
    cv.TextOut(1247, 985, QStringLiteral("100µm"));
    ShowPicture(image, picture);
}
