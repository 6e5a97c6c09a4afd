// The measuring-mode buttons (Select, Line width, multi-line) with the page
// preparation they run, the manual result when Select ends, the fixed ruling
// typed into LcmEdit and the dot-size circle of the Transmission panel.
#include "Analyze.h"
#include "Canvas.h"
#include "CaptureSteps.h"
#include "Controls.h"
#include "IniLayout.h"
#include "Myimage.h"
#include "Preview.h"
#include "Profile.h"
#include "ProgressBar.h"
#include "Pump.h"
#include "Runtime.h"
#include "Settings.h"
#include "StoredImage.h"
#include "WaitCursor.h"
#include "main.h"
#include "main_MouseLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// Multiplies a channel threshold by 1.2, rounds it and clamps it to a byte; for example 100 gives
// 120, while a value such as 220 gives 264 and is clamped.
uint8_t Scaled(uint8_t t)
{
    return plat::ClampByte(plat::RoundInt(t * 1.2));
}

} // namespace

// Reads back the glyph index that SetGlyph stored on the button. It returns -1 for a null button
// or for a button whose glyph was never set.
int TFrmMain::GlyphOf(QPushButton *b) const
{
    const QVariant v = b ? b->property("glyph") : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

void TFrmMain::SetGlyph(QPushButton *b, int image)
{
    // A null button or an index outside MainbtnImgs leaves both the icon and the stored glyph as
    // they were.
    if (!b || image < 0 || image >= MainbtnImgs.size())
        return;
    b->setIcon(QIcon(QPixmap::fromImage(MainbtnImgs[image])));
    b->setProperty("glyph", image);
}

// The panel steps every mode button starts with.
void TFrmMain::CommonModeSteps()
{
    // Pages 4 and 6 leave DotResPanel's visibility as it is; every other page shows it.
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    if (page != 4 && page != 6)
        DotResPanel->show();
    Mottlepanel->hide();
    coldwarmshape->hide();
    SlurFaktorLabel->hide();
    SlurFaktorRes->hide();
}

namespace {
void SetPageCursor(TFrmMain &f, Qt::CursorShape shape)
{
    for (TImage *img : {f.ImgTrans, f.ImgRefl, f.Img4Color, f.ImgQVD, f.ImgHole})
        if (img) {
            // The arrow unsets the widget's own cursor rather than setting an arrow, so the image
            // falls back to its parent's cursor. Null images are skipped.
            if (shape == Qt::ArrowCursor)
                img->unsetCursor();
            else
                img->setCursor(shape);
        }
}
} // namespace

void TFrmMain::PreparePage(MessModes mode)
{
    // The wait cursor and the progress adapter live until the function returns, whichever branch
    // it takes.
    WaitCursor wait;
    plat::ProgressBarAdapter bar(MyProgressBar);
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    const int type = PlateTypeTrans->currentIndex();
    // This must run before the ruling below is computed: it can change CurPixelPerInch and rescale
    // GScreenRuling to it.
    PictureTagsInForce();
    // The ruling is non-zero only while LockScreenRuling is 1 and a ruling has been set. It is
    // rounded, so 12.6 becomes 13.
    const int ruling = LockScreenRuling == 1 && GScreenRuling != 0 ? plat::RoundInt(GScreenRuling) : 0;
    // The fuzzy mode is 0 when the box is unchecked, 2 for plate type 4 and 1 otherwise.
    const int fuzzyMode = !fuzzybx->isChecked() ? 0 : (type == 4 ? 2 : 1);
    // The result image takes the picture's size whenever the two differ, so the analysis writes
    // into an image matching the source.
    if (rBild.Width() != iBild.Width() || rBild.Height() != iBild.Height())
        rBild = iBild;
    const bool strip = mode == STRIPMODE, multi = mode == MULTISTRIPMODE, man = mode == MANMODE;
    // Every branch detects the dots again: the earlier detection, its
    // classes and the dots picked from them go first.
    ResetAnalysis();
    if (page == 0) {
        // Whatever filled the map since, the dots are found against the picture's own.
        PageThresholds.Restore();
        if (!man) {
            DrawImg(iBild, 0);
            SetAltResult(nullptr);
            // Strip mode passes only 0 or 1, so fuzzy mode 2 never applies here, even for type 4.
            AnalyseDots(iBild, rBild, -1, &bar, strip ? (fuzzybx->isChecked() ? 1 : 0) : fuzzyMode,
                        SuSTbx->isChecked());
            if (multi)
                rBild = iBild;
        } else {
            // The period is 0 while LockScreenRuling is 0 and the rounded ruling when it is 1 with
            // a ruling set. Every other case passes -1.
            const int period = LockScreenRuling == 0 ? 0 : (LockScreenRuling == 1 && GScreenRuling != 0 ? ruling : -1);
            AnalyseDots(iBild, rBild, period, &bar, fuzzyMode, SuSTbx->isChecked());
        }
        return;
    }
    if (page == 3) {
        if (!man) {
            // These stay disabled while the mode runs; leaving Line width on this page enables
            // them again.
            ZeroPaperbtn->setEnabled(false);
            Mottlebtn->setEnabled(false);
            if (multi && ColorScrollbox)
                ColorScrollbox->verticalScrollBar()->setValue(150);
            DrawImg(iBild, 3);
            SetAltResult(nullptr);
        }
        // The ink of the chosen channel, its threshold and the dot analysis.
        const int item = RGBGroup->currentIndex();
        // Items 0, 1 and 2 map to colours 2, 1 and 0; any other item, or none, gives colour 1.
        MyColor = item >= 0 && item <= 2 ? uint8_t(2 - item) : 1;
        // In manual mode an item outside 0..2 separates channel 3, while the threshold below still
        // uses MyColor 1.
        const int sep = man && !(item >= 0 && item <= 2) ? 3 : MyColor;
        const bool linear = type == 2;
        TBitmap ink(iBild);
        double o1 = 0, o2 = 0, o3 = 0;
        // The plate type is clamped to 0..2 for separation, and type 2 alone counts as linear. The
        // returned density D scales the offset below.
        const double D = SeparateInkChannel(iBild, ink, InkGains, sep, std::clamp(type, 0, 2), linear, o1, o2, o3);
        // Only the manual mode keeps the density of this separation.
        if (man)
            GDensity = D;
        int second = 0;
        const int level = CalcGlobalThreshold(ink, ChannelByte(MyColor), second);
        const double offsets[4] = {ThOffsetY, ThOffsetM, ThOffsetC, ThOffsetK};
        const int p = DensTHbar->Position();
        GThreshold = CalcDensityThreshold(level, MyColor, linear, offsets[MyColor] * D, p);
        // A negative bar position doubles a threshold below 180. For example, p = -1 with a
        // threshold of 100 gives 200, which the cap below lowers to 195.
        if (p < 0 && GThreshold < 180)
            GThreshold *= 2;
        // The cap falls by 15 for each bar step: p = 2 gives 150 and p = -1 gives 195.
        GThreshold = std::min(GThreshold, 180 - 15 * p);
        // The manual mode bounds the dots with the threshold four bar steps higher; the other
        // modes use 255.
        const int upper = man ? CalcDensityThreshold(level, MyColor, linear, offsets[MyColor] * D, p + 4) : 255;
        // GThreshold takes whatever threshold the 4-colour analysis returns.
        GThreshold = Analyse4ColorDots(ink, rBild, man ? ruling : 0, MyColor, GThreshold, upper, second, &bar,
                                       fuzzybx->isChecked());
        return;
    }
    // Reflection and QVD pages.
    TFrmPreview::GetTHRGB(iBild, THr, THg, Thb);
    // The three scaled thresholds are packed into one int: red in bits 16–23, green in bits 8–15
    // and blue in bits 0–7. For example, a red of 100 becomes 120 * 65536.
    const int levels = Scaled(THr) * 65536 + Scaled(THg) * 256 + Scaled(Thb);
    // Page 4 draws into view 4; the other pages draw into view 1.
    const int shown = page == 4 ? 4 : 1;
    auto offset = [&](const TBitmap &src, bool flag, int channel, int period) {
        GThreshold = AnalyseOffsetDots(src, rBild, period, channel, flag, &bar, fuzzybx->isChecked());
    };
    // The square image of the capture laid into the result image.
    auto square = [&](int x, double stretch, const TBitmap &source) {
        // The result image starts as the picture, then gets the square image drawn at column x,
        // with its top at row 0.
        rBild = iBild;
        TBitmap fft(source);
        // A stretch of exactly 1 skips the horizontal correction.
        if (stretch != 1) {
            TBitmap corrected;
            CorrectHorizontalDistortion(source, corrected, stretch);
            fft = corrected;
        }
        rBild.Canvas().Draw(x, 0, fft);
    };
    // STRETCH is read as a percentage: the default 100 gives 1.0 and 120 gives 1.2.
    const double stretch = GetPrivateProfileInt(QStringLiteral("KAVR3"), QStringLiteral("STRETCH"), 100, cf_inifile) / 100.0;
    if (page == 4 && multi) {
        if (type == 0) {
            square(128, 1, FFTBild);
            SetAltResult(nullptr);
            // The analysis reads a copy because rBild is also the image it writes.
            TBitmap src(rBild);
            offset(src, false, 0, 0);
        } else {
            square(0, stretch, FFTBild);
            SetAltResult(nullptr);
            TBitmap src(rBild);
            offset(src, type > 6, 0, 0);
        }
        DrawImg(rBild, shown);
        return;
    }
    // Types 0..4 use the elastomer analysis, with the packed levels. The ruling is passed only in
    // manual mode.
    if (type <= 4) {
        if (strip) {
            DrawImg(iBild, shown);
            SetAltResult(nullptr);
        }
        AnalyseElastomerDots(iBild, rBild, man ? ruling : 0, 2, 3, levels, fuzzybx->isChecked(), &bar);
        return;
    }
    // In strip mode, types up to 7 analyse with the flag set and the locked ruling; higher types
    // analyse with the flag clear and period 0.
    if (strip) {
        DrawImg(iBild, shown);
        SetAltResult(nullptr);
        if (type <= 7)
            offset(iBild, true, 2, ruling);
        else
            offset(iBild, false, 2, 0);
        // The picture is drawn again once the analysis has run.
        DrawImg(iBild, shown);
    } else if (multi) {
        if (type <= 6) {
            square(128, 1, FFTBild);
            SetAltResult(nullptr);
            TBitmap src(rBild);
            offset(src, false, 2, 0);
            DrawImg(rBild, shown);
        } else if (type == 7) {
            SetAltResult(nullptr);
            offset(iBild, true, 0, 0);
            // Type 7 analyses the picture itself; the result image is then reset to the picture
            // before it is shown.
            rBild = iBild;
            DrawImg(iBild, shown);
        } else {
            // The picture just captured or loaded, in its place: not every
            // capture of these types (nor one taken with Ctrl held) refills
            // the spectrum window, which may still hold an earlier picture.
            TBitmap picture(1024, 1024);
            // Only the top-left 1024 × 1024 area of the picture is copied into the square.
            capture::CopyArea(iBild, 0, 0, 1024, 1024, picture, 0, 0);
            square(0, stretch, picture);
            SetAltResult(nullptr);
            TBitmap src(rBild);
            offset(src, true, 0, 0);
            DrawImg(rBild, shown);
        }
    } else {
        // The remaining case, manual mode on these pages, sets the flag for types 7 and above.
        SetAltResult(nullptr);
        offset(iBild, type >= 7, 2, 0);
    }
}

void TFrmMain::LineWidthBtnClick()
{
    CommonModeSteps();
    if (MessMode != STRIPMODE) {
        // Video status 1 or 2 takes a fresh capture first, and the mode then works on that
        // picture.
        if (FrmPreview && (FrmPreview->VideoStatus == 1 || FrmPreview->VideoStatus == 2)) {
            CapturebtnClick(LineWidthbtn);
            // Waits until the capture clears Capturing, or until the wait time runs out.
            plat::WaitUntil([this] { return !Capturing; }, LineWidthCaptureWaitMs);
            if (capture::CaptureFormatRefused(FrmPreview->bmp_cam))
                return; // the capture said why; the picture before is not measured
        }
        // On page 2 nothing is prepared and the mode is not entered, although a capture may
        // already have been taken.
        if (GetPageIndex(ImgPageControl->currentWidget()) == 2)
            return;
        PreparePage(STRIPMODE);
        // The copy is taken after PreparePage, so LabelMap2 holds the labels of the new detection.
        CopyWordMap(LabelMap, LabelMap2);
        for (QWidget *w : std::initializer_list<QWidget *>{Previewbtn, Capturebtn, Analysebtn, Alternativebtn,
                                                           CalcManbtn, CalcMultiLinebtn, AlternativeCBox})
            w->setEnabled(false);
        MessMode = STRIPMODE;
        // Glyph 3 marks the active mode; glyph 2 below marks it idle.
        SetGlyph(LineWidthbtn, 3);
        ResLineWidth->show();
        LineWidthLabel->show();
        SetPageCursor(*this, Qt::PointingHandCursor);
        return;
    }
    MessMode = DEFAULTMODE;
    SetGlyph(LineWidthbtn, 2);
    for (QWidget *w : std::initializer_list<QWidget *>{Previewbtn, Capturebtn, Analysebtn, CalcManbtn, CalcMultiLinebtn})
        w->setEnabled(true);
    // With LockScreenRuling 2 or above, the class buttons and CalcManbtn stay disabled.
    const bool classes = LockScreenRuling < 2;
    Alternativebtn->setEnabled(classes);
    AlternativeCBox->setEnabled(classes);
    // This overrides the enable a few lines up, so the order of the two steps decides CalcManbtn's
    // state.
    CalcManbtn->setEnabled(classes);
    ResLineWidth->hide();
    LineWidthLabel->hide();
    SetPageCursor(*this, Qt::ArrowCursor);
    if (GetPageIndex(ImgPageControl->currentWidget()) == 3) {
        // Entering disabled them on this page: they come back in any mode.
        ZeroPaperbtn->setEnabled(true);
        Mottlebtn->setEnabled(true);
        if (FrmSettings && FrmSettings->ExpertMode->isChecked()) {
            SlurFaktorLabel->show();
            SlurFaktorRes->show();
        }
    }
}

void TFrmMain::CalcMultiLinebtnClick()
{
    CommonModeSteps();
    if (GetPageIndex(ImgPageControl->currentWidget()) == 2)
        return;
    const std::initializer_list<QWidget *> others{CalcManbtn, Previewbtn, Capturebtn,    Analysebtn, Alternativebtn,
                                                  LineWidthbtn, AlternativeCBox, ZeroPaperbtn, Mottlebtn};
    if (MessMode != MULTISTRIPMODE) {
        MessMode = MULTISTRIPMODE;
        SetGlyph(CalcMultiLinebtn, 5);
        for (QWidget *w : others)
            w->setEnabled(false);
        // CalcMultiLinebtn is not in the list, but it is enabled explicitly so the same button can
        // end the series.
        CalcMultiLinebtn->setEnabled(true);
        PreparePage(MULTISTRIPMODE);
        CopyWordMap(LabelMap, LabelMap2);
        // Every series starts with an empty sum, count and edge totals.
        AVLineWidth = 0;
        AVLineWidthcount = 0;
        std::fill(std::begin(AVLineEdges), std::end(AVLineEdges), 0.0);
        ResLineWidth->show();
        LineWidthLabel->show();
        SetPageCursor(*this, Qt::PointingHandCursor);
        return;
    }
    MessMode = DEFAULTMODE;
    SetGlyph(CalcMultiLinebtn, 4);
    SetPageCursor(*this, Qt::ArrowCursor);
    for (QWidget *w : others)
        w->setEnabled(true);
    // The text is built from the sum and the count before the division below changes the sum.
    const QString text = mouse::MeanLineWidthText(AVLineWidth, AVLineWidthcount, Units, CurPixelPerInch);
    if (AVLineWidthcount >= 1) {
        // The division runs only with at least one line, so an empty series never divides by zero.
        // For example, a sum of 30 over 3 lines gives 10.
        AVLineWidth /= AVLineWidthcount;
        // The edges of the series beside its mean width, not those of its last line.
        double *const edges[4] = {&Gll, &Glr, &Gll1, &Glr1};
        for (int i = 0; i < 4; ++i)
            *edges[i] = AVLineEdges[i] / AVLineWidthcount;
    }
    ResLineWidth->setText(text);
    LineResRes->setText(text);
}

void TFrmMain::CalcManbtnClick()
{
    CommonModeSteps();
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    if (page == 2)
        return;
    // On page 3 the slur labels are shown both on entering and on leaving the mode.
    if (page == 3)
        for (QWidget *w : std::initializer_list<QWidget *>{SlurFaktorLabel, SlurFaktorRes})
            w->show();
    const std::initializer_list<QWidget *> others{Previewbtn,       Capturebtn,      Analysebtn,   Alternativebtn,
                                                  LineWidthbtn,     CalcMultiLinebtn, AlternativeCBox, ZeroPaperbtn,
                                                  Mottlebtn};
    if (MessMode != MANMODE) {
        {
            WaitCursor wait;
            MessMode = MANMODE;
            SetGlyph(CalcManbtn, 1);
            for (QWidget *w : others)
                w->setEnabled(false);
            // The manual class is freed on entry, so the picking starts with no dots.
            FreeManualClass();
            // A page already analysed keeps its detection; only an unanalysed one is prepared.
            if (!Analysed)
                PreparePage(MANMODE);
            CopyWordMap(LabelMap, LabelMap2);
            if (page == 0) {
                DrawImg(InvTrans ? bBild : iBild, 0);
            } else if (page == 1) {
                if (invTR) {
                    ContrastToGray(iBild, rBild, 2, 3);
                    DrawImg(rBild, 1);
                } else {
                    DrawImg(iBild, 1);
                }
            } else if (page == 3) {
                DrawImg(iBild, 3);
            }
            SetAltResult(nullptr);
        }
        // The pointing cursor is set after the wait cursor's block has closed.
        SetPageCursor(*this, Qt::PointingHandCursor);
        return;
    }
    MessMode = DEFAULTMODE;
    SetGlyph(CalcManbtn, 0);
    SetPageCursor(*this, Qt::ArrowCursor);
    for (QWidget *w : others)
        w->setEnabled(true);
    // Leaving the mode computes the result from the dots picked.
    ManualResult();
}

void TFrmMain::ManualResult()
{
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    plat::ProgressBarAdapter bar(MyProgressBar);
    const int type = PlateTypeTrans->currentIndex();
    // Page 3 repeats the threshold of PreparePage, but here the offset is not scaled by density
    // and the result is neither doubled nor capped.
    if (page == 3) {
        const int item = RGBGroup->currentIndex();
        MyColor = item >= 0 && item <= 2 ? uint8_t(2 - item) : 1;
        TBitmap ink(iBild);
        double o1 = 0, o2 = 0, o3 = 0;
        // Here an item beyond 2 separates MyColor, channel 1, unlike the channel 3 that
        // PreparePage uses for manual mode.
        SeparateInkChannel(iBild, ink, InkGains, MyColor, std::clamp(type, 0, 2), type == 2, o1, o2, o3);
        int second = 0;
        const int level = CalcGlobalThreshold(ink, ChannelByte(MyColor), second);
        const double offsets[4] = {ThOffsetY, ThOffsetM, ThOffsetC, ThOffsetK};
        const int th = CalcDensityThreshold(level, MyColor, type == 2, offsets[MyColor], DensTHbar->Position());
        // The class is rebuilt from the picked labels in LabelMap2.
        ManualClass = RecalcClass(ManualClass, iBild, LabelMap2, th, MyColor);
        if (ManualClass && ManualClass->dots) {
            // Every built-in print type is positive, customised ones carry their own flag.
            ManualClass->isPos = PrintPolarity(type);
            DrawDotClass(iBild, rBild, LabelMap2, ManualClass, &bar, ManualClass->isPos, true, GScreenRuling,
                         item >= 0 && item <= 2 ? 3 - item : 2, Units);
            DrawImg(rBild, 3);
            ManualClass->slur = ClassSlurFactor(ManualClass);
        }
        // A class with no dots is not shown; CurrentClass is then null.
        CurrentClass = ManualClass && ManualClass->dots ? ManualClass : nullptr;
        SetAltResult(CurrentClass);
        // Item 0 maps to cyan, 1 to magenta and 2 to yellow; items 3 and 7 map to black, and every
        // other item has no label.
        QLabel *target = item == 0 ? CyanRes : item == 1 ? MagentaRes : item == 2 ? YellowRes
                                              : (item == 3 || item == 7) ? BlackRes : nullptr;
        // An ink the page does not read (black on foil, a foil print under
        // one LED) gets no reading from the dots picked either.
        const QString why =
            target ? InkNotReadText(item <= 2 ? item : 3, type == 2, iBild, ini::KAVR3::USEWHITELED.Read(cf_inifile))
                   : QString();
        if (!why.isEmpty()) {
            SetAltResult(nullptr);
            target->setText(QStringLiteral("--.-%"));
            SetStatusNotice(why);
        } else if (target) {
            // The label copies the panel's text after SetAltResult has run for CurrentClass.
            target->setText(DotAreaResult->text());
        }
        return;
    }
    // The Transmission clicks measure with the Surface box's rule; the class by the same.
    ManualClass = RecalcClass(ManualClass, iBild, LabelMap2, 255, 0, page == 0 && SuSTbx->isChecked());
    const bool hasDots = ManualClass && ManualClass->dots;
    if (hasDots) {
        if (page == 1) {
            // On page 1 the polarity comes from the radio button, and the image is contrasted to
            // grey first when invTR is set.
            ManualClass->isPos = POSRbtn->isChecked();
            TBitmap source(iBild);
            if (invTR)
                ContrastToGray(iBild, source, 2, 3);
            DrawDotClass(source, rBild, LabelMap2, ManualClass, &bar, ManualClass->isPos, true, GScreenRuling, 0,
                         Units);
            DrawImg(rBild, 1);
        } else {
            // The other pages take the polarity from the plate type.
            ManualClass->isPos = TransPolarity(type);
            DrawDotClass(AnalysisSource(), rBild, LabelMap2, ManualClass, &bar, ManualClass->isPos, true,
                         GScreenRuling, 0, Units);
            DrawImg(rBild, 0);
        }
    }
    CurrentClass = hasDots ? ManualClass : nullptr;
    SetAltResult(CurrentClass);
    // The laser check is skipped on page 1; the plate check runs on every page.
    if (page != 1)
        SetLaserCheck();
    SetPlateCheck();
}

void TFrmMain::LcmEditKeyPress(int Key)
{
    // Only Return or Enter sets a ruling; other keys are ignored.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    const std::optional<double> v = mouse::TypedNumber(LcmEdit->text());
    const std::optional<double> period = mouse::RulingPeriod(LcmEdit->text(), Units, CurPixelPerInch);
    // A ruling of 0, below 0 or no number at all has no screen period.
    if (!v || !period)
        return;
    LcmResult->setText(plat::FormatFixed(*v, 0, 1));
    GScreenRuling = *period;
    // The scale is recorded so that FixedPeriod can rescale the ruling when the pixels per inch
    // change.
    GScreenRulingScale = CurPixelPerInch;
    // The field stays where it is while the ruling is fixed, ready for the
    // next value: hiding it re-laid the tool bar out under the pointer, and
    // reaching it again took a whole round of the screening types.
    if (CurrentClass) {
        const int page = GetPageIndex(ImgPageControl->currentWidget());
        // Only pages 0, 1 and 3 redraw the class.
        if (page == 0 || page == 1 || page == 3)
            DrawResultClass(CurrentClass);
        // Without a class the panel keeps the ruling just typed.
        SetAltResult(CurrentClass);
    }
}

double TFrmMain::FixedPeriod() const
{
    // The period is rescaled by the ratio of resolutions: for example, 10 set at 1200 ppi gives 20
    // at 2400 ppi. A value of zero or below, or a missing scale, is returned unchanged.
    if (GScreenRuling > 0 && GScreenRulingScale > 0 && CurPixelPerInch > 0)
        return GScreenRuling * CurPixelPerInch / GScreenRulingScale;
    return GScreenRuling;
}

void TFrmMain::PictureTagsInForce()
{
    const TImageTags tags = ReadImageTags(iBild, g_scs, g_gain);
    // The pixels per inch change only for a tagged picture with a positive value.
    if (tags.Tagged && tags.PPI > 0)
        CurPixelPerInch = tags.PPI;
    g_scs = uint8_t(tags.SCS);
    g_gain = uint8_t(tags.Gain);
    // The ruling is rescaled before the scale is updated: the other order would make the ratio 1
    // and leave the period at its old resolution.
    GScreenRuling = FixedPeriod();
    GScreenRulingScale = CurPixelPerInch;
}

// ---- dot-size circle -------------------------------------------------------------------

void TFrmMain::PercDotClick()
{
    // A radius of -1 means the circle is off, so a click with the circle on turns it off.
    if (GPercRadius != -1) {
        // The circle is erased where it follows the cursor: the active page's image.
        const int page = GetPageIndex(ImgPageControl->currentWidget());
        TBitmap *picture = page == 0 ? &ImgTransPicture : page == 1 ? &ImgReflPicture
                                                         : page == 3 ? &Img4ColorPicture : nullptr;
        // The old mark is erased only when a circle was drawn and the mark has left the origin.
        if (picture && GPercRadius > 0 && (OldMark.X != 0 || OldMark.Y != 0))
            DrawPercMark(picture->Canvas(), OldMark.X, OldMark.Y);
        GPercRadius = -1;
        PercEdit->hide();
        PercDot->setText(QStringLiteral("%"));
        // The mark returns to the origin, so no later step erases a circle already gone.
        OldMark = TPoint{0, 0};
        return;
    }
    PercEdit->show();
    PercEdit->setFocus();
}

void TFrmMain::PercEditKeyPress(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        const std::optional<double> v = mouse::TypedNumber(PercEdit->text());
        const bool oneDecimal = FrmSettings && FrmSettings->DecPtgrp->ItemIndex() == 1;
        // The circle covers the share of a cell of the fixed screen period:
        // without a period typed (Auto, or Fixed before the ruling) there is none.
        const double period = FixedPeriod();
        // The circle's area, π r², equals the typed share of a square period cell, and only shares
        // above 0 and below 55 are accepted. For example, 25% of a period of 10 gives r = √(25 /
        // π) ≈ 2.82.
        GPercRadius = v && *v > 0 && *v < 55 && period > 0 ? std::sqrt(*v * period * period / 100 / std::numbers::pi)
                                                           : -1;
        // The typed share is the cursor's, shown beside its switch: the
        // result panel keeps the measured dot area that Add and the XML take.
        PercDot->setText(GPercRadius > 0 ? plat::FormatFixed(*v, 3, oneDecimal ? 1 : 2) + QLatin1Char('%')
                                         : QStringLiteral("%"));
        PercEdit->hide();
    } else if (Key == Qt::Key_Escape) {
        // Escape turns the circle off without reading the field.
        GPercRadius = -1;
        PercDot->setText(QStringLiteral("%"));
        PercEdit->hide();
    }
    // Every key that reaches here resets the mark and the start point, including keys that neither
    // set nor cancel the circle.
    OldMark = StartPos = TPoint{0, 0};
}
