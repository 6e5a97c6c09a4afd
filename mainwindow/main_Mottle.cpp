// The 4Color page's mottle measurement with the ISO 13660 figures, the
// eye-resolution view, the spectrum view and the contrast views of the pages.
#include "main.h"

#include "Analyze_Dots.h"
#include "Analyze_Model.h"
#include "Analyze_Overlays.h"
#include "CaptureSteps.h"
#include "Myimage_Basic.h"
#include "Myimage_Corrections.h"
#include "Canvas.h"
#include "Controls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "MottleLogic.h"
#include "MyFFT.h"
#include "Myimage_Hist.h"
#include "Myimage_Ink.h"
#include "Myimage_Point.h"
#include "Myimage_Texture.h"
#include "Paths.h"
#include "Preview.h"
#include "ProgressBar.h"
#include "Pump.h"
#include "Runtime.h"
#include "Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {
// Same text as MottleRes's first caption in BuildMottleControls. It stands in MottleRes while no
// index has been measured, and stays there when a measurement stops early.
const QString MottlePlaceholder = QStringLiteral("-- . -");
// A power-of-two gain from the trackbar position. The clamp keeps the shift within 0..30, so the
// int cannot overflow. The trackbar's 1..16 gives 1<<2 = 4 up to 1<<17 = 131072, and the default 9
// gives 1024.
int FFTGain(int position) { return 1 << std::clamp(position + 1, 0, 30); }
} // namespace

void TFrmMain::BuildMottleControls()
{
    auto *mp = Mottlepanel->layout();
    // Each row pairs the member to fill with its object name and first caption. The rows' order is
    // the order the labels take in Mottlepanel's layout.
    const struct {
        QLabel **label;
        const char *name, *caption;
    } labels[] = {{&MottleRes, "MottleRes", "-- . -"},
                  {&MottleDensLabel, "MottleDensLabel", "by Density"},
                  {&MottleDensRes, "MottleDensRes", ""},
                  {&MottleHueLabel, "MottleHueLabel", "ISO13660 Graininess"},
                  {&MottleHueRes, "MottleHueRes", ""},
                  {&OrientLabel, "OrientLabel", ""},
                  {&OrientRes, "OrientRes", ""},
                  {&FreqCount, "FreqCount", ""},
                  {&FreqCountRes, "FreqCountRes", ""}};
    // Each label is created, stored through its member pointer and added to the layout, so the
    // later code can show, hide and relabel it by member.
    for (const auto &l : labels) {
        *l.label = Named(new QLabel(QString::fromLatin1(l.caption), Mottlepanel), l.name);
        mp->addWidget(*l.label);
    }
    MottleLabel->setText(QStringLiteral("MOTTLE"));
    ZoomFFTbt = Named(new QPushButton(QStringLiteral("Zoom"), Mottlepanel), "ZoomFFTbt");
    FFTamplitude = new TTrackBar(Mottlepanel, QStringLiteral("FFTamplitude"));
    FFTamplitude->setRange(1, 16);
    // Position 9 starts the spectrum view at a gain of 1<<10 = 1024.
    FFTamplitude->setValue(9);
    MottleContrastbtn = Named(new QPushButton(QStringLiteral("Contrast"), Mottlepanel), "MottleContrastbtn");
    for (QWidget *w : std::initializer_list<QWidget *>{ZoomFFTbt, FFTamplitude, MottleContrastbtn})
        mp->addWidget(w);
    ShowEyeRes->setToolTip(QStringLiteral("Show Eye Resolution Simulation"));
    DistanceLabel->setText(QStringLiteral("Viewing Distance 40cm"));
    CMYKbtn->setToolTip(QStringLiteral("heigh color contrast"));
    InvBWBtn->setToolTip(QStringLiteral("Change Image Contrast"));
    // The 200x200 view is filled black, so it shows black until FFTamplitudeChange draws a
    // spectrum into it.
    MottleImg->setFixedSize(200, 200);
    MottleImgPicture.Canvas().Brush.Color = clBlack;
    MottleImgPicture.Canvas().FillRect(TRect{0, 0, 200, 200});
    MottleImg->setPixmap(QPixmap::fromImage(MottleImgPicture.Image()));
    MottleImg->PopupMenu = ImagePopUp;
    // Only the button and position reach the spectrum handlers; the shift state is dropped.
    MottleImg->OnMouseDown = [this](TMouseButton b, TShiftState, int X, int Y) { MottleImgMouseDown(b, X, Y); };
    MottleImg->OnMouseMove = [this](TShiftState, int X, int Y) { MottleImgMouseMove(X, Y); };

    connect(Mottlebtn, &QPushButton::clicked, this, [this] { MottlebtnClick(Mottlebtn); });
    connect(MottleContrastbtn, &QPushButton::clicked, this, [this] { MottleContrastbtnClick(MottleContrastbtn); });
    connect(ShowEyeRes, &QCheckBox::toggled, this, [this] { ShowEyeResClick(ShowEyeRes); });
    connect(FFTamplitude, &QSlider::valueChanged, this, [this] { FFTamplitudeChange(FFTamplitude); });
    connect(ZoomFFTbt, &QPushButton::clicked, this, [this] { ZoomFFTbtClick(ZoomFFTbt); });
    connect(CMYKbtn, &QPushButton::clicked, this, [this] { CMYKbtnClick(CMYKbtn); });
    connect(InvBWBtn, &QPushButton::clicked, this, [this] { InvBWBtnClick(InvBWBtn); });
}

// Reads the figures from the kept MottleIso basis and the viewing distance on Distancebar. It
// writes coverage and graininess with two decimals, saves two pictures to HomeDir, and returns the
// eye simulation for the caller to draw.
TBitmap TFrmMain::ShowMottleIsoFigures()
{
    TMottleIsoFigures f = MottleIsoFigures(MottleIso, Distancebar->Position());
    MottleDensRes->setText(plat::FormatFixed(f.Coverage, 3, 2));
    MottleHueRes->setText(plat::FormatFixed(f.Graininess, 3, 2));
    // A failed save is caught, so the figures still show even when Mottle2.bmp or Mottle3.bmp is
    // not written.
    try {
        f.Simulation.SaveToFile(HomeDir + QStringLiteral("/Mottle2.bmp"));
        f.Reduced.SaveToFile(HomeDir + QStringLiteral("/Mottle3.bmp"));
    } catch (const std::exception &) {
        // The figures stand without their pictures.
    }
    return std::move(f.Simulation);
}

void TFrmMain::MottlebtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The channel is read from RGBGroup before anything is reset. The same item later picks the
    // ISO channel and is kept in MottleIso.
    const int item = RGBGroup->currentIndex();
    const int c = MottleChannel(item);
    ResetAnalysis();
    MottleIso = TMottleIsoBasis{}; // the figures shown go with the measurement before
    // rBild starts as a copy of mBild. MottleContrastbtnClick later switches the page between
    // iBild and this copy.
    rBild = mBild;
    MottleRes->setText(MottlePlaceholder);
    // A fresh capture is taken only when the preview reports video status 1 or 2. RGBGroup items
    // 0..3 and 6..9 first re-apply the channel choice and redraw page 3.
    if (FrmPreview && (FrmPreview->VideoStatus == 1 || FrmPreview->VideoStatus == 2)) {
        if ((item >= 0 && item <= 3) || (item >= 6 && item <= 9)) {
            RGBGroupChange(RGBGroup);
            DrawImg(iBild, 3);
        }
        CapturebtnClick(Capturebtn);
        // Waits for Capturing to clear for at most MottleCaptureWaitMs. If it is still set, the
        // measurement stops with MottleRes at the placeholder.
        plat::WaitUntil([this] { return !Capturing; }, MottleCaptureWaitMs);
        // The previous image is no measurement of this print.
        if (Capturing) {
            ShowMessage(QStringLiteral("The capture did not finish in time.\nNothing was measured."));
            return;
        }
        if (capture::CaptureFormatRefused(FrmPreview->bmp_cam))
            return; // the capture said why; the picture before is no print of this
    }
    MyProgressBar->setValue(0);
    DotResPanel->hide();
    Mottlepanel->show();
    MottleRes->show();
    // Every result widget is hidden first. Only the ISO branch and the expert spectrum branch
    // below show their own again, so a skipped branch leaves nothing of an earlier run on screen.
    for (QWidget *w : std::initializer_list<QWidget *>{MottleDensLabel, MottleDensRes, MottleHueLabel, MottleHueRes,
                                                       Distancebar, DistanceLabel, OrientLabel, OrientRes, MottleImg,
                                                       ZoomFFTbt, FFTamplitude, Periode, FreqCount, FreqCountRes})
        w->hide();
    fuzzybx->show();

    // The square stays inside the picture whatever scale its tag claims.
    const int h = MottleHalfSide(CurPixelPerInch, mBild.Width(), mBild.Height());
    // With no room for a square, the bar ends at 1000 and MottleRes keeps the placeholder.
    if (h <= 0) {
        MyProgressBar->setValue(1000);
        return;
    }
    // A square of side 2h centred on (640,512). For example, h = 100 gives the rectangle
    // (540,412)-(740,612).
    const TRect square{640 - h, 512 - h, 640 + h, 512 + h};
    double variance = 0;
    const double m = CalcMottle(mBild, rBild, c, square, variance);
    // The progress goes 0, 300, then 1000 at the end, on whichever branches run.
    MyProgressBar->setValue(300);
    // The mottle index runs 0..100 (a hundred times the root of a weighted
    // mean of pixel fractions): shown as a percentage, as the dot area is.
    MottleRes->setText(plat::FormatFixed(m, 3, 2) + QLatin1Char('%'));
    // Cleared so the next Contrast click shows rBild first.
    MottleContrastDisplay = false;
    DrawImg(iBild, 3);

    // The ISO figures are worked out only when ISOMOTTLE in the ini file reads 1.
    if (ini::KAVR3::ISOMOTTLE.Read(cf_inifile) == 1) {
        const int ci = MottleIsoChannel(item);
        // gray and overlay start as copies of iBild, so they have its size before the density and
        // dot steps fill them.
        TBitmap gray = iBild, overlay = iBild;
        DensityGrayImage(iBild, gray, ci);
        AdaptiveThresholdMottle(gray, ci);
        AllDots = FindDots(gray, overlay, LabelMap, ThresholdMap, ci, MinObjSize, 0, 0,
                           TRect{0, 0, gray.Width(), gray.Height()});
        // The spots come from AllDots before ResetAnalysis runs. Item and scale go with them into
        // MottleIso, the basis ShowMottleIsoFigures reads.
        MottleIso.Spots = MottleSpots(AllDots);
        MottleIso.Item = item;
        MottleIso.PixelPerInch = CurPixelPerInch;
        ResetAnalysis();
        MottleIso.Square = TBitmap(2 * h, 2 * h);
        // The measured square of iBild is copied to the origin of a picture of its own size, 2h by
        // 2h.
        MottleIso.Square.Canvas().CopyRect(TRect{0, 0, 2 * h, 2 * h}, iBild.Canvas(), square);
        try {
            // Mottle1.bmp is the picture ShowEyeResClick later loads and draws back over the
            // square.
            MottleIso.Square.SaveToFile(HomeDir + QStringLiteral("/Mottle1.bmp"));
        } catch (const std::exception &) {
            // The figures stand without their pictures; the eye view then shows nothing.
        }
        const TBitmap sim = ShowMottleIsoFigures();
        MottleDensLabel->setText(QStringLiteral("Coverage:"));
        for (QWidget *w : std::initializer_list<QWidget *>{MottleDensLabel, MottleDensRes, MottleHueLabel,
                                                           MottleHueRes, Distancebar, DistanceLabel})
            w->show();
        TCanvas &pc = Img4ColorPicture.Canvas();
        // The eye simulation covers the square only while Show Eye Resolution is checked.
        if (ShowEyeRes->isChecked())
            pc.StretchDraw(square, sim);
        // The outline is drawn in pmNot, so it inverts whatever lies under it. Pen mode and brush
        // style are put back afterwards, so later drawing on the canvas is not inverted or hollow.
        pc.Pen.Mode = pmNot;
        pc.Pen.Width = 1;
        pc.Brush.Style = bsClear;
        pc.Rectangle(square.Left, square.Top, square.Right, square.Bottom);
        pc.Pen.Mode = pmCopy;
        pc.Brush.Style = bsSolid;
        RefreshPageImage(Img4ColorPicture);
    }

    // The spectrum needs expert mode and a picture of at least 1152x1024, because the 1024 square
    // is taken from x = 128.
    if (FrmSettings && FrmSettings->ExpertMode->isChecked() && iBild.Width() >= 128 + 1024 &&
        iBild.Height() >= 1024) {
        TBitmap area(1024, 1024), amplitudes(1024, 1024);
        area.Canvas().CopyRect(TRect{0, 0, 1024, 1024}, iBild.Canvas(), TRect{128, 0, 128 + 1024, 1024});
        // The view keeps its spectrum, and draws into a picture of its own
        // (FFTBild is the capture's spectrum window).
        FFTAmplitude(area, amplitudes, 1024, c, FFTGain(FFTamplitude->Position()));
        // Keeps size 1024 and the current scale. FFTamplitudeChange checks that size, and
        // MottleImgMouseDown reads that scale.
        MottleSpectrum.Keep(1024, CurPixelPerInch);
        // Called directly so the view is drawn at once with the current gain.
        FFTamplitudeChange(FFTamplitude);
        MottleImg->show();
        fuzzybx->hide();
        FFTamplitude->show();
        Periode->show();
        ZoomFFTbt->show();
    }
    MyProgressBar->setValue(1000);
}

// Redraws the view from the kept spectrum at the gain of the trackbar position. It does nothing
// until a 1024 spectrum is kept.
void TFrmMain::FFTamplitudeChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (MottleSpectrum.Size() != 1024)
        return;
    TBitmap amplitudes(1024, 1024);
    DrawFFTAmplitude(amplitudes, MottleSpectrum, FFTGain(FFTamplitude->Position()));
    TCanvas &v = MottleImgPicture.Canvas();
    v.Brush.Color = clBlack;
    v.FillRect(TRect{0, 0, 200, 200});
    // Both blocks are centred on 512. With FFTZoom 1, the 100x100 block from 462 to 562 is
    // stretched to 200x200, twice its size. Otherwise the 200x200 block from 412 to 612 is copied
    // at 1:1.
    if (FFTZoom == 1)
        v.CopyRect(TRect{0, 0, 200, 200}, amplitudes.Canvas(), TRect{462, 462, 562, 562});
    else
        v.CopyRect(TRect{0, 0, 200, 200}, amplitudes.Canvas(), TRect{412, 412, 612, 612});
    MottleImg->setPixmap(QPixmap::fromImage(MottleImgPicture.Image()));
}

void TFrmMain::ZoomFFTbtClick(QObject *Sender)
{
    // FFTZoom alternates between 0 and 1, and the view is redrawn at once.
    FFTZoom = (FFTZoom + 1) % 2;
    FFTamplitudeChange(Sender);
}

void TFrmMain::MottleImgMouseDown(TMouseButton Button, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) {
        // The period in the scale of the picture the spectrum was taken
        // from, not of whatever picture came since.
        const double ppi = MottleSpectrum.Empty() ? CurPixelPerInch : MottleSpectrum.PixelPerInch();
        Periode->setText(SpectrumPeriodText(X, Y, FFTZoom == 1, ppi));
    }
    // The right button's image menu, which opens from the picture control
    // itself, acts on the spectrum view.
    if (Button == TMouseButton::mbRight)
        Img2Save = 5;
}

void TFrmMain::MottleImgMouseMove(int X, int Y)
{
    int fx = 0, fy = 0;
    // When SpectrumFrequencyAt finds no frequency at the point, the status panels keep their last
    // values.
    if (!SpectrumFrequencyAt(X, Y, FFTZoom == 1, fx, fy))
        return;
    SetStatusPanel(0, QString::number(fx));
    SetStatusPanel(1, QString::number(fy));
    SetStatusPanel(2, plat::FormatFixed(SpectrumAmplitude(MottleSpectrum, fx, fy), 0, 2));
}

void TFrmMain::MottleContrastbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    // If the box was checked, unchecking it fires toggled, so ShowEyeResClick runs first with the
    // box cleared.
    ShowEyeRes->setChecked(false);
    // Alternates the page between iBild and rBild, the mBild copy taken by the last measurement.
    if (MottleContrastDisplay) {
        DrawImg(iBild, 3);
        MottleContrastDisplay = false;
    } else {
        DrawImg(rBild, 3);
        MottleContrastDisplay = true;
    }
}

void TFrmMain::ShowEyeResClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The file is looked up without regard to case before its existence is checked.
    const QString file = plat::FindFileCaseless(HomeDir + QStringLiteral("/Mottle1.bmp"));
    // Nothing is drawn while the mottle panel is hidden or before a measurement has saved
    // Mottle1.bmp.
    if (Mottlepanel->isHidden() || !FileExists(file))
        return;
    TBitmap pic;
    try {
        pic.LoadFromFile(file);
    } catch (const std::exception &) {
        return; // a damaged picture shows nothing
    }
    TBitmap shown = pic;
    if (ShowEyeRes->isChecked())
        EyeResolution(pic, shown, EyeCells(Distancebar->Position()));
    // The picture's own size places it, so a changed scale cannot push it off the page.
    Img4ColorPicture.Canvas().Draw(640 - pic.Width() / 2, 512 - pic.Height() / 2, shown);
    RefreshPageImage(Img4ColorPicture);
}

void TFrmMain::CMYKbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    // Each click alternates between the plain picture and the contrast picture. The plain picture
    // is also drawn through CartoonBild.
    if (RGBCartoon) {
        RGBCartoon = false;
        CartoonBild = iBild;
        DrawImg(CartoonBild, 3);
    } else {
        const int item = RGBGroup->currentIndex();
        // RGBGroup items above 2 give a density picture. Items 0..2 give a gray contrast in
        // channel 2 - item, so item 0 gives 2 and item 2 gives 0. With no selection (-1), max
        // turns the channel into 2.
        if (item > 2) {
            const int type = PlateTypeTrans->currentIndex();
            // Print types above the three substrate rows (type 3, customised
            // types) take the last row.
            const int substrate = std::clamp(type, 0, 2);
            double mb = 0, mg = 0, mr = 0;
            CartoonBild = iBild;
            CMYDensityImage(iBild, CartoonBild, InkGains, substrate, type == 2, mb, mg, mr);
            // The densities are shown only when CALMANON equals ini::ServiceValue. Each ink takes
            // the value of its complementary channel: cyan from red, magenta from green, yellow
            // from blue.
            if (ini::KAVR3::CALMANON.Read(cf_inifile) == ini::ServiceValue) {
                CyanRes->setText(plat::FormatFixed(mr, 0, 3));
                MagentaRes->setText(plat::FormatFixed(mg, 0, 3));
                YellowRes->setText(plat::FormatFixed(mb, 0, 3));
            }
        } else {
            CartoonBild = iBild;
            ContrastToGray(iBild, CartoonBild, 2 - std::max(0, item), 0);
        }
        RGBCartoon = true;
        DrawImg(CartoonBild, 3);
    }
    // In both branches, page 3's last picture stays iBild, not the contrast picture.
    LastBmp[3] = &iBild;
}

void TFrmMain::InvBWBtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    // Does nothing while a preview runs in a video status other than 0 or 4, the same test as
    // MouseIdle.
    if (FrmPreview && FrmPreview->VideoStatus != 0 && FrmPreview->VideoStatus != 4)
        return;
    QWidget *page = ImgPageControl->currentWidget();
    plat::ProgressBarAdapter bar(MyProgressBar);
    // With a class shown, its overlay is drawn from base into rBild and shown. Otherwise base is
    // shown as it is.
    auto showClass = [&](TBitmap &base, int p) {
        if (CurrentClass) {
            DrawDotClass(base, rBild, LabelMap, CurrentClass, &bar, CurrentClass->isPos, AllShapes, GScreenRuling, 0,
                         Units);
            DrawImg(rBild, p);
        } else {
            DrawImg(base, p);
        }
    };
    // Each page keeps its own toggle: InvTrans, invTR or inv3D. A click alternates the processed
    // picture with the plain one.
    if (page == TransmissionTab) {
        InvTrans = !InvTrans;
        if (InvTrans) {
            // Dots are found only when no analysis exists, with the page's thresholds restored
            // first.
            if (!AllDots) {
                TBitmap overlay = iBild;
                PageThresholds.Restore();
                AllDots = FindDots(iBild, overlay, LabelMap, ThresholdMap, 0, MinObjSize, 0, 0,
                                   TRect{0, 0, iBild.Width(), iBild.Height()});
            }
            bBild = iBild;
            // Every dot is re-measured on iBild, and its area and edge length are stored back.
            // Non-black dots with a radius above 2 are painted dark gray in bBild.
            for (PDot d = AllDots; d; d = d->next) {
                int size = 0, edge = 0;
                MeasureDot(d, iBild, LabelMap, 255, 0, size, edge);
                d->area = size;
                d->edgelen = edge;
                if (!d->isblack && d->radius > 2)
                    PaintDotPixels(bBild, d, LabelMap, 20, 20, 20);
            }
            if (CurrentClass) {
                showClass(bBild, 0);
            } else {
                // With no class to show, the analysis is reset before the processed picture is
                // shown.
                ResetAnalysis();
                DrawImg(bBild, 0);
            }
        } else {
            showClass(iBild, 0);
        }
        // LastBmp keeps the page's plain source, not the processed bBild.
        LastBmp[0] = &iBild;
    } else if (page == ReflectionTab) {
        invTR = !invTR;
        if (invTR) {
            bBild = iBild;
            ContrastToGray(iBild, bBild, 2, 3);
            showClass(bBild, 1);
        } else {
            showClass(iBild, 1);
        }
        LastBmp[1] = &iBild;
    } else if (page == DotShapeTab) {
        inv3D = !inv3D;
        if (inv3D) {
            rBild3D = ibild3D;
            InvertImage(ibild3D, rBild3D);
            DrawImg(rBild3D, 2);
        } else {
            DrawImg(ibild3D, 2);
        }
        LastBmp[2] = &ibild3D;
    }
}
