// TFrmMain: the Analyse command and the page analyses of the Transmission,
// Reflection and 4Color pages: the arguments of the analysis drivers, the
// polarity of the classes, the alternatives list and the class handed to the
// result panel; the two polarity buttons.
#include "main.h"

#include "Analyseform.h"
#include "Analyze.h"
#include "Canvas.h"
#include "CaptureSteps.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Myimage.h"
#include "Myimage_Overprint.h"
#include "PlateTables.h"
#include "Preview.h"
#include "ProgressBar.h"
#include "Pump.h"
#include "RS.h"
#include "ResultTexts.h"
#include "Runtime.h"
#include "Settings.h"
#include "StoredImage.h"
#include "main_HolePage.h"
#include "main_Peers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The image's capture type from its tags (unknown when it has none).
ImgTypes TaggedType(const TBitmap &bmp)
{
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes type = unknown;
    int colour = 0;
    if (bmp.Empty() || !TFrmPreview::GetPPI(bmp, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour))
        return unknown;
    return type;
}

// Whether the image was captured in all three colours (BAL, 4C), so that its
// key separation tells black ink from the coloured inks.
bool LitInAllColours(const TBitmap &bmp)
{
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes type = unknown;
    int colour = -1;
    return TFrmPreview::GetPPI(bmp, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour) &&
           (colour == 4 || colour == 5);
}

// 1.2 times a capture threshold, kept within a byte.
int ScaledLevel(int threshold)
{
    return std::min(255, plat::RoundInt(1.2L * threshold));
}

} // namespace

// Whatever happens during Analyse, the window ends with the default cursor,
// File enabled and the head's key polling as it was.
class TFrmMain::AnalyseRestore {
public:
    explicit AnalyseRestore(TFrmMain &w) : w_(w)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        polling_ = FrmRS && FrmRS->CheckKeyTimer && FrmRS->CheckKeyTimer->isActive();
        if (polling_)
            FrmRS->CheckKeyTimer->stop();
        w_.File1->setEnabled(false);
    }
    ~AnalyseRestore()
    {
        w_.RGBCartoon = false;
        if (polling_ && FrmRS && FrmRS->CheckKeyTimer)
            FrmRS->CheckKeyTimer->start();
        QApplication::restoreOverrideCursor();
        w_.File1->setEnabled(true);
    }

private:
    TFrmMain &w_;
    bool polling_ = false;
};

bool TFrmMain::TransPolarity(int Index) const
{
    if (Index >= 0 && Index < 8)
        return PlatePolarity[Index];
    const int c = Index - 8;
    return c >= 0 && c < CTRPlateTypesCount && c < int(CTRPlateTypes.size()) && CTRPlateTypes[size_t(c)].isPos;
}

bool TFrmMain::PrintPolarity(int Index) const
{
    if (Index >= 0 && Index < 4)
        return true;
    const int c = Index - 4;
    return c >= 0 && c < CDPPlateTypesCount && c < int(CDPPlateTypes.size()) && CDPPlateTypes[size_t(c)].isPos;
}

void TFrmMain::AnalysebtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (isqrCode) {
        QRCodeCapture();
        return;
    }
    AnalyseRestore restore(*this);
    QWidget *active = ImgPageControl->currentWidget();
    const TPageKind kind = PageKindOf(active);
    const int page = PageNumberOf(kind);
    ResetAnalysis();
    DotResPanel->setVisible(active != QVDtab && active != Holepage);
    Mottlepanel->hide();
    coldwarmshape->hide();
    SlurFaktorLabel->setVisible(page == 3);
    SlurFaktorRes->setVisible(page == 3);

    bool captured = false;
    if (FrmPreview && (FrmPreview->VideoStatus == 1 || FrmPreview->VideoStatus == 2)) {
        captured = true;
        CapturebtnClick(Sender);
        plat::WaitUntil([this] { return !Capturing; }, AnalyseCaptureWaitMs);
        // The previous image is no result of this Analyse.
        if (Capturing) {
            SetAltResult(nullptr);
            AlternativeCBox->clear();
            ShowMessage(QStringLiteral("The capture did not finish in time.\nNothing was analysed."));
            return;
        }
        // A frame the capture refused (it said why) left the picture before,
        // which is no picture of this Analyse either.
        if (capture::CaptureFormatRefused(FrmPreview->bmp_cam)) {
            SetAltResult(nullptr);
            AlternativeCBox->clear();
            return;
        }
    }

    // The picture is analysed with its own scale and shutter, a typed ruling too.
    if (kind != TPageKind::DotShape)
        PictureTagsInForce();
    const int type = PlateTypeTrans->currentIndex();
    // A detection that runs out of dots leaves the rest of the picture
    // unread: the reading says so.
    DetectionCutRow = -1;
    if (IsDetectionCutText(StatusPanel(8)))
        SetStatusNotice(QString());
    switch (kind) {
    case TPageKind::Transmission:
        // Nothing ran since the reset above unless a capture did.
        AnalysisJustReset = !captured;
        AnalyseTransImg(ImgTransPicture.Canvas(), TransPolarity(type), SuSTbx->isChecked(), fuzzybx->isChecked(),
                        LockScreenRuling);
        break;
    case TPageKind::Reflection:
        if (type <= 4 && LockScreenRuling >= 2)
            LockScreenRulingImgClick(LockScreenRulingImg);
        SetAltResult(nullptr);
        if (type >= 5 && type <= 7) {
            AnalyseOffsetPlate();
        } else {
            AnalyseBlackElastomere();
            if (type >= 12 && !DotClasses)
                AnalyseOffsetPlate();
        }
        break;
    case TPageKind::Color4:
        SetAltResult(nullptr);
        ThOffsetY = ini::KAVR3::THOY.Read(cf_inifile);
        ThOffsetM = ini::KAVR3::THOM.Read(cf_inifile);
        ThOffsetC = ini::KAVR3::THOC.Read(cf_inifile);
        ThOffsetK = ini::KAVR3::THOK.Read(cf_inifile);
        Analyse4ColorPrint();
        break;
    case TPageKind::Hole:
        // The picture's holes are found again (a capture found them itself),
        // so that clicks go on measuring holes.
        if (!captured)
            holepage::Analyse(*this);
        break;
    default:
        break; // these pages measure with the mouse and their own buttons
    }
    if (DetectionCutRow >= 0)
        SetStatusNotice(DetectionCutText(DetectionCutRow, iBild.Height()));
    if (FrmResStat && FrmResStat->isVisible())
        FrmResStat->CalcbtnClick();
}

void TFrmMain::Analyze1Click()
{
    // On the relief tab F4 is the thickness button.
    if (ImgPageControl->currentWidget() == Selvotab) {
        MeasSolidClick(Analyze1);
        return;
    }
    // The STAIN type has no dot analysis: its Stain button stands in the
    // Analyse button's place, and a dot analysis would clear its reading.
    if (ImgPageControl->currentWidget() == TransmissionTab && PlateTypeTrans->currentIndex() == TRStainType) {
        StainLevelbtnClick(Analyze1);
        return;
    }
    AnalysebtnClick(Analyze1);
}

void TFrmMain::AnalyseWindow1Click()
{
    if (!AnalysisFrm)
        AnalysisFrm = new TAnalysisFrm;
    AnalysisFrm->show();
}

// A positive class's area is 100 minus its dot share, as the panel shows it.
QString TFrmMain::AlternativeLineOf(PSortedDotList c, bool Rest)
{
    double narea = 0;
    const double a = GetAltProzent(c, c->distance, narea);
    return AlternativeText(c, Rest || c->isPos ? 100 - a : a);
}

// Fills the alternatives list from DotClasses: one line per class with a
// period (above 1e-4 with SkipTinyPeriods), holding the class's number and
// its area as the result panel gives it. A list equal to the one shown is
// kept: refilling the box rebuilds its model.
void TFrmMain::FillAlternatives(bool SkipTinyPeriods, bool Rest)
{
    std::vector<std::pair<QString, int>> lines;
    for (PSortedDotList c = DotClasses; c; c = c->next) {
        if (c->distance <= (SkipTinyPeriods ? 1e-4 : 0))
            continue;
        lines.emplace_back(AlternativeLineOf(c, Rest), c->index);
    }
    bool same = AlternativeCBox->count() == int(lines.size());
    for (int i = 0; same && i < int(lines.size()); ++i)
        same = AlternativeCBox->itemText(i) == lines[size_t(i)].first &&
               AlternativeCBox->itemData(i) == QVariant(lines[size_t(i)].second);
    if (!same) {
        AlternativeCBox->clear();
        for (const auto &[text, index] : lines)
            AlternativeCBox->addItem(text, index);
    }
    AlternativeCBox->setCurrentIndex(AlternativeCBox->count() > 0 ? 0 : -1);
}

void TFrmMain::AnalyseTransImg(TCanvas &aCanvas, bool isPos, bool SuST, bool isfuzzy, int isFMScreen)
{
    if (!std::exchange(AnalysisJustReset, false))
        ResetAnalysis();
    // Whatever filled the map since, the dots are found against the picture's own.
    PageThresholds.Restore();
    const int type = PlateTypeTrans->currentIndex();
    const bool platePos = TransPolarity(type);
    plat::ProgressBarAdapter bar(MyProgressBar);
    if (rBild.Width() != iBild.Width() || rBild.Height() != iBild.Height())
        rBild = iBild;
    if (isFMScreen < 2) {
        const int fuzzy = !isfuzzy ? 0 : (type == 4 ? 2 : 1);
        int period = 0;
        bool surface = SuST;
        // A fixed ruling exists only once one was typed.
        if (LockScreenRuling == 1 && GScreenRuling > 0) {
            period = plat::RoundInt(GScreenRuling);
            surface = SuSTbx->isChecked();
        }
        // A class found is drawn over the whole result picture, which the
        // page's picture then shares.
        AnalyseDots(iBild, rBild, period, &bar, fuzzy, surface, EdgeOverlay::WhenNoClass);
        if (DotClasses) {
            DotClasses->isPos = platePos;
            FreshResult(rBild);
            DrawDotClass(AnalysisSource(), rBild, LabelMap, DotClasses, &bar, platePos, true, GScreenRuling, 0, Units);
        }
        DrawImg(rBild, 0);
        CurrentClass = DotClasses;
        SetAltResult(CurrentClass);
        SetLaserCheck();
        SetPlateCheck();
        for (PSortedDotList c = DotClasses; c; c = c->next)
            c->isPos = platePos;
        FillAlternatives(true, false);
        return;
    }
    AnalyseDots(iBild, rBild, -1, &bar, 2, SuST, EdgeOverlay::WhenNoClass);
    if (DotClasses) {
        DotClasses->isPos = isPos;
        DrawDotClass(AnalysisSource(), rBild, LabelMap, DotClasses, &bar, isPos, AllShapes, GScreenRuling, 0, Units);
    }
    DrawImg(rBild, 0);
    CalcMeasuringFrame(CurPixelPerInch);
    if (zoomon == 0) {
        aCanvas.Pen.Color = clLime;
        aCanvas.Pen.Style = psSolid;
        aCanvas.Brush.Style = bsClear;
        aCanvas.Rectangle(MeasFrame.Left, MeasFrame.Top, MeasFrame.Right, MeasFrame.Bottom);
        if (&aCanvas == &ImgTransPicture.Canvas())
            ImgTrans->setPixmap(QPixmap::fromImage(ImgTransPicture.Image()));
        TransScrollBox->horizontalScrollBar()->setValue(MeasFrame.Left - 20);
        TransScrollBox->verticalScrollBar()->setValue(MeasFrame.Top - 20);
    }
    CurrentClass = DotClasses;
    SetAltResult(nullptr);
    for (PSortedDotList c = DotClasses; c; c = c->next)
        c->isPos = platePos;
    AddAlternativebtn->setEnabled(true);
    RemoveDotFMbtn->setEnabled(true);
    // No result yet: the report waits for the consolidated one.
}

void TFrmMain::Analyse4ColorPrint()
{
    if (const ImgTypes found = TaggedType(iBild); found != colorprint) {
        SetStatusNotice(NotAnalysedText(colorprint, found));
        return;
    }
    if (IsNotAnalysedText(StatusPanel(8)))
        SetStatusNotice(QString());
    const int c = RGBGroup->currentIndex();
    const int printType = PlateTypeTrans->currentIndex();
    const bool linear = printType == 2;
    // The separation knows three substrates; later print types use the last.
    const int substrate = std::clamp(printType, 0, 2);
    const bool printPos = PrintPolarity(printType);
    plat::ProgressBarAdapter bar(MyProgressBar);
    QLabel *const labels[] = {CyanRes, MagentaRes, YellowRes, BlackRes};
    if (c == 4)
        BlackRes->setText(QStringLiteral("--.-%"));
    const double factors[4] = {ThOffsetY, ThOffsetM, ThOffsetC, ThOffsetK};
    // The channels analysed, from black (3) down to cyan (0).
    const auto analysed = [c](int i) { return (i == c || c >= 4) && !(c == 4 && i == 3); };
    const auto inkOf = [](int i) { return i == 3 ? 3 : 2 - i; };
    // The levels give each ink's density offset and the density sum of the
    // three channels, which a separation returns.
    const TInkLevels levels = InkLevelsOf(iBild);
    // The linear model's key is the darkest ink at every pixel, whatever its
    // colour: only the other models' neutral test tells black ink apart.
    // A picture under one ink's channel is lit by that ink's LED; where it
    // still shows every light (each channel bright on paper), the key tells
    // black ink there too (a black-only print read 30 % of each colour).
    // Paper shows through a dense print in few places: one pixel in a
    // thousand (95/90/85/60 showed blue that bright on 0.6 % of its pixels).
    const auto showsEveryLight = [&levels] {
        for (const auto &channel : levels.counts) {
            int64_t bright = 0;
            for (int b = 128; b < 256; ++b)
                bright += channel[b];
            if (1000 * bright < levels.pixels)
                return false;
        }
        return levels.pixels > 0;
    };
    const bool keyFindsBlack = !linear && (LitInAllColours(iBild) || showsEveryLight());
    // Under one ink's channel the other coloured inks' dots are found too
    // (nothing of them is shown): for the print's ruling, and under "K" for
    // black's correction.
    const auto reference = [&](int i) {
        return c <= 3 && i <= 2 && i != c && keyFindsBlack && LockScreenRuling == 0;
    };
    // Black ink shows in every ink's separation: the key image, grown by two
    // pixels in its filtering, tells which dots of a coloured ink a black
    // dot joins. Black's own dots are read from the key before it grows: on
    // dense prints the grown key joined black dots with the neutral spots
    // where cyan, magenta and yellow overprint (70/60/45/20 read black 37 %).
    // All separations come in one pass; every pixel of the images is written
    // before it is read, so only their size matters.
    // Only the dot search reads the key (the area coverage does not).
    const bool withKey =
        (analysed(0) || analysed(1) || analysed(2) || reference(0) || reference(1) || reference(2)) &&
        LockScreenRuling < 2;
    TBitmap *separated[4] = {};
    for (int i = 0; i <= 2; ++i)
        if (analysed(i) || reference(i))
            separated[inkOf(i)] = &ColorSeparated[inkOf(i)];
    if (withKey)
        separated[3] = &ColorSeparated[3];
    // The linear model's key is the darkest ink at every pixel, whatever its
    // colour (a 10 % black read 91 % on the built-in print): black is not read
    // there, nor any ink of a picture lit by one LED (a 20 % yellow read
    // 13.7 % under the blue LED), and the page says so rather than showing
    // that number.
    const bool whiteLed = ini::KAVR3::USEWHITELED.Read(cf_inifile);
    const auto notRead = [&](int i) { return InkNotReadText(i, linear, iBild, whiteLed); };
    const bool blackRead = analysed(3) && notRead(3).isEmpty();
    TBitmap *const black = blackRead ? &ColorBlack : nullptr;
    for (TBitmap *b : {separated[0], separated[1], separated[2], separated[3], black, &ColorWork})
        if (b)
            b->SetSize(iBild.Width(), iBild.Height());
    TBitmap &work = ColorWork;
    SeparateInkChannels(iBild, separated, InkGains, substrate, linear, black);
    // The key's black pixels, for the coloured inks.
    std::optional<TKeyDark> key;
    if (withKey)
        key.emplace(ColorSeparated[3]);
    const double density = InkChannelDensity(levels, InkGains, 3, substrate);
    // Each coloured ink where its dots can be seen in the picture's three
    // lights, apart from the dense overprint that hides them (none in a
    // picture lit in one colour).
    std::array<TInkShare, 3> seen{};
    TInkBackgrounds backgrounds;
    if (!linear && (analysed(1) || analysed(2) || c == 3))
        seen = InkSharesWhereSeen(iBild, &backgrounds);
    // Where cyan and magenta together are dense in blue light, yellow's dots
    // over them vanish from its separation: there it is read against the
    // background each pixel lies on (the picture shows every light).
    bool yellowOnPaper = false;
    if (keyFindsBlack && separated[0] && seen[0].Read && seen[1].Read && seen[2].Read &&
        DenseUnderYellow(seen[2].Share, seen[1].Share, seen[0].Background))
        yellowOnPaper = YellowOnPaper(iBild, backgrounds, InkGains, substrate, linear, *separated[0]);
    // Each ink's class as its field shows it, for the print's ruling.
    struct InkClass {
        double period = 0, narea = 0;
        bool black = false, positive = false;
    } classes[4];
    const auto keepClass = [this, &classes](int i, PSortedDotList cls, bool positive) {
        InkClass &k = classes[i];
        k.period = cls->distance;
        GetAltProzent(cls, k.period, k.narea);
        k.black = cls->isBlack;
        k.positive = positive;
    };
    // The ruling the inks' classes agree on (0: none).
    const auto printRuling = [&classes] {
        const double periods[4] = {classes[0].period, classes[1].period, classes[2].period, classes[3].period};
        return PrintRuling(periods);
    };
    // An ink's coverage in percent, its class read at period d.
    const auto percentAt = [](const InkClass &k, double d) {
        double a = std::max(k.narea, 0.01) * 100 / (d * d);
        if (k.black)
            a = 100 - a;
        return k.positive ? 100 - a : a;
    };
    // The coloured inks whose field shows no number although the picture
    // holds them: their dots lie hidden under the other inks' overprint.
    bool hidden[3] = {};
    // The inks run from black down to cyan; only the last one's detection
    // stays in the result picture (each picture is made anew from iBild), so
    // the others leave it out.
    int last = 3;
    double blackDark = -1;
    for (int i = 0; i <= 3; ++i)
        if (analysed(i)) {
            last = i;
            break;
        }
    // The other inks' dots first, for the ruling: the ink shown comes last.
    std::vector<int> order;
    for (int i = 2; i >= 0; --i)
        if (reference(i))
            order.push_back(i);
    for (int i = 3; i >= 0; --i)
        if (analysed(i))
            order.push_back(i);
    for (const int i : order) {
        const bool onlyRuling = reference(i);
        if (onlyRuling && !notRead(i).isEmpty())
            continue;
        if (const QString why = notRead(i); !why.isEmpty()) {
            labels[i]->setText(QStringLiteral("--.-%"));
            SetStatusNotice(why);
            continue;
        }
        ResetAnalysis();
        MyColor = inkOf(i);
        GDensity = density;
        Smooth3x3(MyColor == 3 ? ColorBlack : *separated[MyColor], work);
        const bool lastInk = i == last;
        if (lastInk || rBild.Width() != iBild.Width() || rBild.Height() != iBild.Height())
            rBild = iBild;
        int g = 0;
        // The level in the ink's own channel: the key image is grey, and
        // black takes the rule of the channels other than the first.
        const int t = CalcGlobalThreshold(work, MyColor, g);
        // The density offset follows the ink's own light only: with the
        // other inks' density in it, a dense cyan and magenta pushed
        // yellow's threshold to its floor.
        const double e = factors[MyColor] * InkChannelDensity(levels, InkGains, MyColor, substrate);
        const int p = DensTHbar->Position();
        GThreshold = CalcDensityThreshold(t, MyColor, linear, e, p);
        if (p < 0 && GThreshold < 180)
            GThreshold *= 2;
        if (GThreshold > 180 - 15 * p)
            GThreshold = 180 - 15 * p;
        if (LockScreenRuling < 2) {
            const int t2 = CalcDensityThreshold(t, MyColor, linear, e, p + 4);
            const int period = LockScreenRuling == 1 && GScreenRuling > 0 ? plat::RoundInt(GScreenRuling) : 0;
            const EdgeOverlay edges = c < 4 || !lastInk ? EdgeOverlay::WhenNoClass : EdgeOverlay::Always;
            GThreshold = key ? Analyse4ColorDots(work, rBild, period, MyColor, GThreshold, t2, g, &bar,
                                                 fuzzybx->isChecked(), *key, keyFindsBlack, edges)
                             : Analyse4ColorDots(work, rBild, period, MyColor, GThreshold, t2, g, &bar,
                                                 fuzzybx->isChecked(), nullptr, keyFindsBlack, edges);
            if (onlyRuling) {
                if (DotClasses && DotClasses->distance > 0)
                    keepClass(i, DotClasses, printPos);
                continue;
            }
            // The share of the print black's dots were found in.
            if (i == 3)
                blackDark = ShareBelow(work, ChannelByte(3), GThreshold);
            // Under its own channel an ink's class is read at the ruling the
            // other inks agree on, where its lattice is off it.
            if (c <= 2 && DotClasses && DotClasses->distance > 0) {
                double periods[4] = {classes[0].period, classes[1].period, classes[2].period, 0};
                periods[i] = DotClasses->distance;
                if (const double ruling = PrintRuling(periods);
                    ruling > 0 && std::fabs(DotClasses->distance - ruling) > 0.01 * ruling)
                    DotClasses->distance = ruling;
            }
            CurrentClass = DotClasses;
            for (PSortedDotList k = DotClasses; k; k = k->next) {
                k->isPos = c == 7 ? !printPos : printPos;
                k->slur = ClassSlurFactor(k);
            }
            FillAlternatives(false, true);
            if (CurrentClass && c < 4) {
                if (c < 3 && RGBCartoon) {
                    ContrastToGray(iBild, work, 3 - c - 1, 0);
                    DrawDotClass(work, rBild, LabelMap, CurrentClass, &bar, CurrentClass->isPos, true, GScreenRuling,
                                 3 - c, Units);
                } else {
                    DrawDotClass(iBild, rBild, LabelMap, CurrentClass, &bar, CurrentClass->isPos, true, GScreenRuling,
                                 c <= 2 ? 3 - c : 2, Units);
                }
                DrawImg(rBild, 3);
            }
            SetAltResult(CurrentClass);
            if (CurrentClass && CurrentClass->distance > 0 && LockScreenRuling == 0)
                keepClass(i, CurrentClass, CurrentClass->isPos);
        } else {
            TBitmap marked;
            double a = 0;
            GThreshold = AreaCoverage(work, marked, MyColor, GThreshold, &bar, a);
            // Black's coverage is the share of the print that is dark in
            // every light, the overprint of the other inks included.
            if (i == 3)
                blackDark = a / 100;
            // The coverage is the ink's. A print type marked negative reads
            // the rest, as its dot classes do; positive means the same for the
            // built-in types and for those customised (a customised positive
            // type read a 30 % print as 70 %).
            if (!printPos)
                a = 100 - a;
            if (c == 7)
                a = 100 - a;
            DotAreaResult->setText(plat::FormatFixed(a, 3, PanelInputs().OneDecimal ? 1 : 2) + QLatin1Char('%'));
            DrawImg(rBild, 3);
        }
        labels[i]->setText(DotAreaResult->text());
    }
    const int decimals = PanelInputs().OneDecimal ? 1 : 2;
    const auto percentOf = [](const QLabel *l, bool &ok) {
        int err = 0;
        const double v = plat::ValReal(l->text().trimmed().remove(QLatin1Char('%')), &err);
        ok = err == 0;
        return v;
    };
    const auto hide = [&](int i) {
        hidden[i] = true;
        labels[i]->setText(QStringLiteral("--.-%"));
        SetStatusNotice(InkHiddenText(i));
    };
    // The inks of a print share one screen ruling. A class whose dots all
    // join another ink's can fit its lattice off it (magenta's, each dot
    // joined with a black one: 97.6 px for 100 px, 42.7 % for 40 %): where
    // the other inks agree on the ruling, its dots are read at that one.
    if (c >= 4) {
        if (const double ruling = printRuling(); ruling > 0)
            for (int i = 0; i < 3; ++i) {
                const InkClass &k = classes[i];
                bool shown = false;
                percentOf(labels[i], shown);
                if (!shown || !(k.period > 0) || std::fabs(k.period - ruling) <= 0.01 * ruling)
                    continue;
                labels[i]->setText(plat::FormatFixed(percentAt(k, ruling), 3, decimals) + QLatin1Char('%'));
            }
    }
    // With FM screening the coloured inks' coverage holds black ink too.
    if (LockScreenRuling >= 2 && blackDark >= 0 && c >= 5 && c != 7 && printPos) {
        double a[3] = {};
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i)
            a[i] = percentOf(labels[i], ok) / 100;
        if (ok) {
            const TInksBesideBlack x = InksBesideBlack(a, blackDark, seen[0].Read ? seen[0].Share : -1, 0.02);
            for (int i = 0; i < 3; ++i) {
                if (!x.Read[i])
                    hide(i);
                else
                    labels[i]->setText(plat::FormatFixed(100 * x.Inks[i], 3, decimals) + QLatin1Char('%'));
            }
        }
    }
    // Yellow's dots over dense cyan and magenta vanish from its separation
    // (process inks: 70/60/45/20 read 27.9 %, 65/55/35/15 30.8 %,
    // 60/45/40/10 37.1 %; inks whose overprint is lighter in blue keep them).
    // Magenta and cyan are seen in lights that yellow hardly darkens, and
    // keep their own readings; where they were not read here, the shares
    // where they are seen stand in (cyan's an upper bound).
    if (analysed(2) && seen[0].Read && !hidden[2]) {
        bool ok = false;
        const double read = percentOf(labels[2], ok);
        double under[2] = {};
        for (const int i : {0, 1}) {
            bool found = false;
            const double x = analysed(i) && !hidden[i] ? percentOf(labels[i], found) / 100 : 0;
            const TInkShare &s = seen[size_t(inkOf(i))];
            under[i] = found ? x : (s.Read ? s.Share : 0);
        }
        // Read against its backgrounds, it is checked against where it is seen only.
        if (YellowHidden(ok ? &read : nullptr, 100 * seen[0].Share, under[0], under[1],
                         yellowOnPaper ? 0 : seen[0].Background))
            hide(2);
    }
    // Black ink is read as what is dark in every light, and so are the
    // spots where cyan, magenta and yellow overprint, whose share the
    // coloured inks' coverages give. Where black's dots (or, with FM
    // screening, its dark share) took in more of those spots than its
    // tolerance allows, black is the dark share less the overprint's; where
    // even that cannot be held within the tolerance (the coloured inks' own
    // tolerance moves it too far on a dense print), or a coloured ink is
    // not read, the field says so. (70/60/45/20 read black 36.5 %; with
    // yellow not read, 85/80/70/40 read 72.7 % with no notice.) Under "K"
    // alone the coloured inks whose dots were found for it give black's
    // correction as under "4C" (at the print's ruling, yellow checked against
    // where it is seen). Without them (a picture that does not show every
    // light) they come from where they are seen in the same picture, an
    // estimate (cyan's holds black's too): black keeps its reading where that
    // agrees, else says so (70/60/45/20 read 34.79 %).
    const bool fromDots = c == 3 && reference(0) && reference(1) && reference(2);
    double dotInks[3] = {};
    bool dotYellowHidden = false;
    if (fromDots) {
        const double ruling = printRuling();
        for (int i = 0; i < 3; ++i) {
            const InkClass &k = classes[i];
            if (!(k.period > 0))
                continue; // no dots found: no ink
            const double d = ruling > 0 && std::fabs(k.period - ruling) > 0.01 * ruling ? ruling : k.period;
            dotInks[i] = percentAt(k, d) / 100;
        }
        if (seen[0].Read) {
            const double read = 100 * dotInks[2];
            dotYellowHidden = YellowHidden(classes[2].period > 0 ? &read : nullptr, 100 * seen[0].Share, dotInks[0],
                                           dotInks[1], yellowOnPaper ? 0 : seen[0].Background);
        }
    }
    if (blackDark >= 0 && c != 7 && printPos && (c >= 5 || c == 3) &&
        !BlackRes->text().startsWith(QLatin1Char('-'))) {
        constexpr double Tolerance = 0.02;
        bool known = false;
        const double black = percentOf(BlackRes, known) / 100;
        double inks[3] = {};
        for (int i = 0; i < 3 && known; ++i) {
            if (fromDots) {
                inks[i] = dotInks[i];
                known = !(i == 2 && dotYellowHidden);
                continue;
            }
            if (c == 3) {
                // An ink not seen is taken for none: black is then the whole dark share.
                const TInkShare &s = seen[size_t(inkOf(i))];
                inks[i] = s.Read ? s.Share : 0;
                continue;
            }
            bool found = false;
            // No dots found: no ink (yellow's is told apart above).
            inks[i] = percentOf(labels[i], found) / 100;
            if (!found)
                inks[i] = 0;
            known = !hidden[i];
        }
        const TBlackUnderOverprint k =
            known ? BlackUnderOverprint(blackDark, inks[0], inks[1], inks[2], Tolerance) : TBlackUnderOverprint{0, 1};
        if (!known || std::fabs(black - k.Black) > Tolerance) {
            if (known && k.Uncertainty <= Tolerance && (c != 3 || fromDots)) {
                BlackRes->setText(plat::FormatFixed(100 * k.Black, 3, decimals) + QLatin1Char('%'));
            } else {
                BlackRes->setText(QStringLiteral("--.-%"));
                SetStatusNotice(BlackHiddenText());
            }
        }
    }
    if (c > 3) {
        ResetAnalysis();
        SetAltResult(nullptr);
    }
}

void TFrmMain::AnalyseOffsetPlate()
{
    if (const ImgTypes found = TaggedType(iBild); found != reflection) {
        SetStatusNotice(NotAnalysedText(reflection, found));
        return;
    }
    if (IsNotAnalysedText(StatusPanel(8)))
        SetStatusNotice(QString());
    plat::ProgressBarAdapter bar(MyProgressBar);
    if (rBild.Width() != iBild.Width() || rBild.Height() != iBild.Height())
        rBild = iBild;
    if (LockScreenRuling < 2) {
        const int period = LockScreenRuling == 1 && GScreenRuling > 0 ? plat::RoundInt(GScreenRuling) : 0;
        GThreshold = AnalyseOffsetDots(iBild, rBild, period, 2, PlateTypeTrans->currentIndex() < 7, &bar,
                                       fuzzybx->isChecked(), EdgeOverlay::WhenNoClass);
        CurrentClass = DotClasses;
        for (PSortedDotList c = DotClasses; c; c = c->next)
            c->isPos = POSRbtn->isChecked();
        FillAlternatives(false, false);
        if (CurrentClass) {
            DrawDotClass(iBild, rBild, LabelMap, CurrentClass, &bar, CurrentClass->isPos, true, GScreenRuling, 0, Units);
            DrawImg(rBild, 1);
        }
        SetAltResult(CurrentClass);
        return;
    }
    TBitmap marked;
    double a = 0;
    GThreshold = AreaCoverage(iBild, marked, 2, 0, &bar, a);
    if (NEGRBtn->isChecked())
        a = 100 - a;
    DotAreaResult->setText(plat::FormatFixed(a, 3, PanelInputs().OneDecimal ? 1 : 2));
    DrawImg(rBild, 1);
}

void TFrmMain::AnalyseBlackElastomere()
{
    if (const ImgTypes found = TaggedType(iBild); found != reflection) {
        SetStatusNotice(NotAnalysedText(reflection, found));
        return;
    }
    if (IsNotAnalysedText(StatusPanel(8)))
        SetStatusNotice(QString());
    TFrmPreview::GetTHRGB(iBild, THr, THg, Thb);
    const int levels = ScaledLevel(THr) * 65536 + ScaledLevel(THg) * 256 + ScaledLevel(Thb);
    const bool fixed = LockScreenRuling == 1 && GScreenRuling > 0;
    plat::ProgressBarAdapter bar(MyProgressBar);
    if (rBild.Width() != iBild.Width() || rBild.Height() != iBild.Height())
        rBild = iBild;
    AnalyseElastomerDots(iBild, rBild, fixed ? plat::RoundInt(GScreenRuling) : 0, fixed ? 6 : 5, 2, levels,
                         fuzzybx->isChecked(), &bar, EdgeOverlay::WhenNoClass);
    CurrentClass = DotClasses;
    if (CurrentClass) {
        CurrentClass->isPos = POSRbtn->isChecked();
        DrawDotClass(iBild, rBild, LabelMap, CurrentClass, &bar, CurrentClass->isPos, true, GScreenRuling, 0, Units);
        DrawImg(rBild, 1);
    }
    SetAltResult(CurrentClass);
    FillAlternatives(false, false);
    SetPlateCheck();
}

void TFrmMain::SetClassPolarity(bool Positive)
{
    if (!CurrentClass)
        return;
    CurrentClass->isPos = Positive;
    // Its line in the alternatives list follows, as the panel does; the
    // 4Color list gives every class's rest, whatever its polarity.
    if (const int i = AlternativeCBox->findData(CurrentClass->index); i >= 0)
        AlternativeCBox->setItemText(i, AlternativeLineOf(CurrentClass, ImgPageControl->currentWidget() == ColorTab));
    DrawResultClass(CurrentClass);
    ClassShown();
}

void TFrmMain::POSRbtnClick()
{
    SetClassPolarity(true);
}

void TFrmMain::NEGRBtnClick()
{
    SetClassPolarity(false);
}
