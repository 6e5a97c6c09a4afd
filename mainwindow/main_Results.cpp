// TFrmMain: the result panel (a class, a clicked dot, the hole table), the
// alternatives, the hand assembly of an FM result, Add to Statistics, the ink
// selectors and the slider-reset labels. The numbers and texts come from
// ResultTexts; this file puts them into the controls.
#include "main.h"

#include "Analyze_Classes.h"
#include "Analyze_Overlays.h"
#include "Analyze_Settings.h"
#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "Language.h"
#include "Myimage_Ink.h"
#include "ProgressBar.h"
#include "ReportHandOver.h"
#include "ResultTexts.h"
#include "Runtime.h"
#include "Settings.h"
#include "Tintorra.h"
#include "main_Peers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A label that acts on a press (mouse down) or a release (click).
class TLabelHook : public QObject {
public:
    // Parented to the watched widget, the hook is deleted with it, so callers never delete it; it
    // filters that same widget's events.
    TLabelHook(QWidget *w, QEvent::Type type, std::function<void()> f) : QObject(w), type_(type), f_(std::move(f))
    {
        w->installEventFilter(this);
    }

protected:
    // Runs the action for each event of the chosen type and always returns false, so the label
    // still gets the event.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == type_)
            f_();
        return false;
    }

private:
    // The single event type that triggers the action.
    QEvent::Type type_;
    std::function<void()> f_;
};

// Acts when the mouse button goes down on the widget; the hook is owned by the widget, so the
// result of new is not kept.
void OnPress(QWidget *w, std::function<void()> f)
{
    new TLabelHook(w, QEvent::MouseButtonPress, std::move(f));
}
// Acts on the button release, that is, on a completed click.
void OnClick(QWidget *w, std::function<void()> f)
{
    new TLabelHook(w, QEvent::MouseButtonRelease, std::move(f));
}

// A null QString (QString()) leaves the label as it was, while an empty but non-null string clears
// it. Panel texts use this to update only the fields they give.
void SetIfGiven(QLabel *l, const QString &text)
{
    if (!text.isNull())
        l->setText(text);
}

} // namespace

// ---- panel --------------------------------------------------------------------------

TPanelInputs TFrmMain::PanelInputs() const
{
    // Gathers what ClassPanel, DotPanel and RulingOf need for units and ruling. OneDecimal is true
    // only when the settings window exists and its decimal group has item 1 selected.
    TPanelInputs in;
    in.Units = Units;
    in.LockScreenRuling = LockScreenRuling;
    in.GScreenRuling = FixedPeriod();
    in.PixelPerInch = CurPixelPerInch;
    in.OneDecimal = FrmSettings && FrmSettings->DecPtgrp->ItemIndex() == 1;
    return in;
}

// ForDot picks the dot or the class compensation rule for the shown page and plate type.
TAreaRule TFrmMain::AreaRule(bool ForDot) const
{
    TAreaRule r;
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    const int type = PlateTypeTrans->currentIndex();
    r.Compensated = ForDot ? DotAreaCompensated(page, type) : ClassAreaCompensated(page, type);
    // A shutter g_scs of 120 against a ReferenceShutter of 100 gives a ShutterDelta of 20.
    r.ShutterDelta = int(g_scs) - ReferenceShutter;
    r.OverExposed = OverExposeBx->isChecked();
    r.Frame = MeasFrame;
    return r;
}

// Only the texts the panel gave replace label texts, but ResultBlock is always overwritten.
void TFrmMain::ApplyPanel(const TPanelTexts &t)
{
    SetIfGiven(DotAreaResult, t.DotArea);
    SetIfGiven(LcmResult, t.Ruling);
    SetIfGiven(ResDotSize, t.DotSize);
    SetIfGiven(ResFlaeche, t.Flaeche);
    SetIfGiven(ResPerimeter, t.Perimeter);
    SetIfGiven(ResEdgeFactor, t.EdgeFactor);
    SetIfGiven(DotVoidRes, t.DotVoid);
    SetIfGiven(SlurFaktorRes, t.Slur);
    ResultBlock = t.Block;
}

// When ClassPanel returns false, the labels keep their previous texts.
void TFrmMain::ShowAltClass(PSortedDotList aAlternative)
{
    TPanelTexts t;
    if (ClassPanel(*aAlternative, PanelInputs(), AreaRule(false), t))
        ApplyPanel(t);
}

// A single dot has no stain or line width, so those results show dashes and the line-width row is
// hidden.
void TFrmMain::SetDotResult(PDot aDot)
{
    StainRes->setText(QStringLiteral("- -.- "));
    ApplyPanel(DotPanel(aDot, PanelInputs(), AreaRule(true)));
    ResLineWidth->setText(QStringLiteral("- -  "));
    LineResRes->setText(QStringLiteral("- -  "));
    ResLineWidth->hide();
    LineWidthLabel->hide();
}

// A null alternative gives a percent of 0 and a narea of 0; a failed ClassAreaPercent forces the
// percent back to 0.
double TFrmMain::GetAltProzent(PSortedDotList aAlternative, double d, double &narea)
{
    double percent = 0;
    narea = 0;
    if (aAlternative && !ClassAreaPercent(*aAlternative, d, AreaRule(false), percent, narea))
        percent = 0;
    return percent;
}

void TFrmMain::SetHoleValues(const QByteArray &Picture)
{
    // A new hole: a Ctrl click goes on with none before it.
    HoleClass = nullptr;
    // -1 means no row of the hole table belongs to a class.
    HoleClassRow = -1;
    // A hole's outline pixels are hole, as every dot's area counts its
    // outline: without them a hole of 44 pixels across reads 11 % small.
    const int pixels = BiggestDot ? BiggestDot->fsize + BiggestDot->fedge : 0;
    // The same picture is never entered twice. An empty picture never counts as a repeat.
    const bool again = !Picture.isEmpty() && HoleRowPictures.contains(Picture);
    // A row is added only while a free row is left (HoleCounter below the row count) and the
    // biggest dot has pixels. A full table or no dot leaves the rows as they are.
    if (HoleCounter < HoleGrid->RowCount() && pixels > 0 && !again) {
        const THoleValues h = HoleValuesOf(pixels, CurPixelPerInch);
        // The next free row, whatever row the operator has selected.
        HoleGrid->SetCell(0, HoleCounter, plat::FormatFixed(h.Diameter, 5, 1));
        // HoleRowPictures grows in step with the filled rows, so its entry n belongs to row n.
        HoleGrid->SetCell(1, HoleCounter, plat::FormatFixed(h.Area, 6, 1));
        HoleRowPictures.append(Picture);
        ++HoleCounter;
        // After the last row is filled the selection stays where it was.
        if (HoleCounter < HoleGrid->RowCount())
            HoleGrid->SetRow(HoleCounter);
    }
    // The sums are refreshed even when no row was added.
    ShowHoleSums();
}

// ---- drawing a class ------------------------------------------------------------------

TBitmap &TFrmMain::AnalysisSource()
{
    // Returns a reference to the member picture: drawing from it reads the inverted copy bBild
    // when InvTrans is set.
    return InvTrans ? bBild : iBild;
}

void TFrmMain::DrawResultClass(PSortedDotList c)
{
    plat::ProgressBarAdapter bar(MyProgressBar);
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    // On page 3 the ink channel picks the draw mode: channel 0 gives 3, 1 gives 2, 2 gives 1, and
    // any other gives 2.
    if (page == 3) {
        const int ch = RGBGroup->currentIndex();
        DrawDotClass(iBild, rBild, LabelMap, c, &bar, c->isPos, true, GScreenRuling, ch <= 2 ? 3 - ch : 2, Units);
        DrawImg(rBild, 3);
    } else if (page == 1) {
        DrawDotClass(iBild, rBild, LabelMap, c, &bar, c->isPos, true, GScreenRuling, 0, Units);
        DrawImg(rBild, 1);
    } else {
        // Pages other than 1 and 3 draw from AnalysisSource and show the result on picture 0.
        DrawDotClass(AnalysisSource(), rBild, LabelMap, c, &bar, c->isPos, true, GScreenRuling, 0, Units);
        DrawImg(rBild, 0);
    }
}

// After a class was chosen or redrawn: the panel, and what the page hands on.
void TFrmMain::ClassShown()
{
    // Page 0 hands both the laser and the plate check on, page 1 only the plate check. Page 3
    // copies the area into the ink label of channels 0 to 3, or into black for channel 7; other
    // channels copy nothing.
    SetAltResult(CurrentClass);
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    if (page == 0) {
        SetLaserCheck();
        SetPlateCheck();
    } else if (page == 1) {
        SetPlateCheck();
    } else if (page == 3) {
        const int c = RGBGroup->currentIndex();
        QLabel *const labels[] = {CyanRes, MagentaRes, YellowRes, BlackRes};
        if (c >= 0 && c <= 3)
            labels[c]->setText(DotAreaResult->text());
        else if (c == 7)
            BlackRes->setText(DotAreaResult->text());
    }
}

// ---- alternatives ---------------------------------------------------------------------

QString TFrmMain::AlternativeText(PSortedDotList c, double area)
{
    // The ruling shown comes from the class's dot distance through RulingOf.
    return AlternativeLine(c->index, area, RulingOf(PanelInputs(), c->distance), Units);
}

void TFrmMain::AlternativebtnClick()
{
    QWidget *active = ImgPageControl->currentWidget();
    const int page = GetPageIndex(active);
    // The dot result panel is hidden on the QVD and hole pages.
    DotResPanel->setVisible(active != QVDtab && active != Holepage);
    coldwarmshape->hide();
    Mottlepanel->hide();
    SlurFaktorLabel->setVisible(page == 3);
    SlurFaktorRes->setVisible(page == 3);
    if ((page == 0 || page == 1 || page == 3) && AlternativeCBox->currentIndex() >= 0) {
        AlternativeCBox->setCurrentIndex((AlternativeCBox->currentIndex() + 1) % AlternativeCBox->count());
        AlternativeCBoxChange();
    }
    // The open result statistics are recalculated on every page, even when no line was changed.
    if (FrmResStat && FrmResStat->isVisible())
        FrmResStat->CalcbtnClick();
}

void TFrmMain::Alternative1Click()
{
    AlternativebtnClick();
}

void TFrmMain::AlternativeCBoxChange()
{
    coldwarmshape->hide();
    Mottlepanel->hide();
    // The class whose number the line shows (lines skip classes without a period).
    const QVariant shown = AlternativeCBox->currentData();
    CurrentClass = nullptr;
    // Lines are matched by the class index stored as item data. With no match CurrentClass stays
    // null: nothing is drawn, but ClassShown still updates the panel.
    if (shown.isValid())
        for (PSortedDotList c = DotClasses; c; c = c->next)
            if (c->index == shown.toInt()) {
                CurrentClass = c;
                break;
            }
    if (CurrentClass)
        DrawResultClass(CurrentClass);
    ClassShown();
}

// ---- FM assembly ----------------------------------------------------------------------

PSortedDotList TFrmMain::NextFMCandidate()
{
    // Returns the first class not yet taken that has the assembly's black setting and for which
    // SelectedDotInClass against the assembly's dots within MeasFrame is false. With no AltClass
    // it always returns nullptr.
    for (PSortedDotList c = DotClasses; c; c = c->next)
        if (!c->FMSelected && AltClass && c->isBlack == AltClass->isBlack &&
            !SelectedDotInClass(c->dots, AltClass->dots, MeasFrame))
            return c;
    return nullptr;
}

// Shows AltClass over the source, with the next candidate drawn beneath when there is one.
void TFrmMain::ShowFMAssembly(PSortedDotList candidate)
{
    plat::ProgressBarAdapter bar(MyProgressBar);
    // The candidate is drawn into a work bitmap first and the assembly is drawn over it into
    // rBild, so the candidate shows beneath.
    if (candidate) {
        TBitmap work;
        DrawDotClass(AnalysisSource(), work, LabelMap, candidate, &bar, candidate->isPos, AllShapes, GScreenRuling, 0,
                     Units);
        DrawFMResult(work, rBild, LabelMap, AltClass, &bar);
    } else {
        DrawFMResult(AnalysisSource(), rBild, LabelMap, AltClass, &bar);
    }
    // Both buttons stay enabled only while a candidate is left.
    AddAlternativebtn->setEnabled(candidate != nullptr);
    RemoveDotFMbtn->setEnabled(candidate != nullptr);
}

void TFrmMain::AddAlternativebtnClick()
{
    const bool pos = TransPolarity(PlateTypeTrans->currentIndex());
    // A chosen class takes precedence over a clicked dot. Marking it FMSelected keeps
    // NextFMCandidate from offering it again.
    if (CurrentClass) {
        AltClass = AddClassDots(AltClass, CurrentClass, AllShapes);
        CurrentClass->FMSelected = true;
        CurrentClass->isPos = pos;
    } else if (ClickedDot) {
        AltClass = AddDotToClass(AltClass, ClickedDot);
    }
    // Neither a class nor a clicked dot: nothing to add.
    if (!AltClass)
        return;
    // The plate type's polarity applies to the whole assembly and to the next candidate.
    AltClass->isPos = pos;
    // Recomputed before NextFMCandidate, which reads MeasFrame.
    CalcMeasuringFrame(CurPixelPerInch);
    CurrentClass = NextFMCandidate();
    if (CurrentClass)
        CurrentClass->isPos = pos;
    ShowFMAssembly(CurrentClass);
    // ShowFMAssembly only drew into rBild; this puts it on screen.
    DrawImg(rBild, 0);
    SetAltResult(AltClass);
}

void TFrmMain::RemoveDotFMbtnClick()
{
    // With a clicked dot in an assembly, the press removes that dot. Otherwise it passes over the
    // current candidate.
    if (ClickedDot && AltClass) {
        RemoveDotFromClass(AltClass, ClickedDot->ID);
        UpdateClassStats(AltClass);
        plat::ProgressBarAdapter bar(MyProgressBar);
        DrawFMResult(AnalysisSource(), rBild, LabelMap, AltClass, &bar);
    } else {
        CalcMeasuringFrame(CurPixelPerInch);
        // The passed-over class is marked so that no later search offers it again.
        if (CurrentClass)
            CurrentClass->FMSelected = true;
        // With no assembly yet, the first untaken class is offered whatever its polarity, since
        // NextFMCandidate needs an AltClass.
        if (!AltClass) {
            ClickedDot = nullptr;
            CurrentClass = nullptr;
            for (PSortedDotList c = DotClasses; c && !CurrentClass; c = c->next)
                if (!c->FMSelected)
                    CurrentClass = c;
            if (CurrentClass) {
                plat::ProgressBarAdapter bar(MyProgressBar);
                DrawDotClass(AnalysisSource(), rBild, LabelMap, CurrentClass, &bar, CurrentClass->isPos, AllShapes,
                             GScreenRuling, 0, Units);
                AddAlternativebtn->setEnabled(true);
                RemoveDotFMbtn->setEnabled(true);
                DrawImg(rBild, 0);
            } else {
                AddAlternativebtn->setEnabled(false);
                RemoveDotFMbtn->setEnabled(true);
                DrawImg(AnalysisSource(), 0);
            }
            // Returns before the shared redraw below, which would show the empty rBild of an
            // assembly that does not exist.
            SetAltResult(nullptr);
            return;
        }
        CurrentClass = NextFMCandidate();
        ShowFMAssembly(CurrentClass);
    }
    DrawImg(rBild, 0);
    // Cleared on both paths, so a second press passes over a candidate instead of removing the
    // same dot again.
    ClickedDot = nullptr;
    SetAltResult(AltClass);
}

void TFrmMain::FMResultOKClick()
{
    if (AltClass) {
        plat::ProgressBarAdapter bar(MyProgressBar);
        DrawFMResult(AnalysisSource(), rBild, LabelMap, AltClass, &bar);
        DrawImg(rBild, 0);
    } else {
        DrawImg(AnalysisSource(), 0);
        // With no assembly the plain picture is shown along with language message 5.
        ShowMessage(LangMessage(5));
    }
    SetAltResult(AltClass);
    // The assembly ends here: both buttons stay disabled until an assembly starts again.
    AddAlternativebtn->setEnabled(false);
    RemoveDotFMbtn->setEnabled(false);
    // The FM result is complete: the report receives it.
    if (AltClass) {
        SetLaserCheck();
        SetPlateCheck();
    }
}

// ---- Add to Statistics, ink selectors ---------------------------------------------------

void TFrmMain::AddtoStatistics1Click()
{
    // On the relief tab F6 is the relief button.
    if (ImgPageControl->currentWidget() == Selvotab) {
        DIReliefbtnClick(AddtoStatistics1);
        return;
    }
    // Every open window whose add button is enabled takes the result, so one press can add to
    // several of them.
    bool taken = false;
    if (JobStatFrm && JobStatFrm->isVisible() && JobStatFrm->AddMessbtn && JobStatFrm->AddMessbtn->isEnabled()) {
        JobStatFrm->DoAddmess();
        taken = true;
    }
    if (FrmStatistics && FrmStatistics->isVisible() && FrmStatistics->AddMessbtn &&
        FrmStatistics->AddMessbtn->isEnabled()) {
        FrmStatistics->AddMessbtnClick();
        taken = true;
    }
    if (TintorraFrm && TintorraFrm->isVisible() && TintorraFrm->AddMessbtn->isEnabled()) {
        TintorraFrm->AddMessbtnClick();
        taken = true;
    }
    // A key that does nothing says why.
    if (!taken)
        SetStatusNotice(QStringLiteral("Add to Statistics (F6): no statistics window, shift log or Tintorra window "
                                       "is open and ready to take the result."));
}

void TFrmMain::InkChannelClick(int Channel)
{
    // The change handler is then run directly for the chosen channel.
    RGBGroup->setCurrentIndex(Channel);
    RGBGroupChange();
}

void TFrmMain::InkHueClick(bool Cyan, int Hue)
{
    (Cyan ? CyanInkType : MagentaInkType) = Hue;
    QLabel *const shapes[2][3] = {{CShape, CBShape, BShape}, {MShape, MRShape, RShape}};
    for (int i = 0; i < 3; ++i) {
        QLabel *s = shapes[Cyan ? 0 : 1][i];
        // Keeps only the style before the first ';': "background: cyan; border: 1px solid white"
        // becomes "background: cyan". The border is then added again, black on the chosen swatch
        // and white on the others.
        const QString background = s->styleSheet().section(QLatin1Char(';'), 0, 0);
        s->setStyleSheet(background + (i == Hue ? QStringLiteral("; border: 1px solid black")
                                                : QStringLiteral("; border: 1px solid white")));
    }
}

// ---- report hand-over -------------------------------------------------------------------

bool TFrmMain::ReportWindowOpen() const
{
    // The report window counts as open while it is visible or while the report icon of the parked
    // window is shown.
    return (FrmReports && FrmReports->isVisible()) || !ReportImg->isHidden();
}

TReportPage TFrmMain::ActiveReportPage() const
{
    if (!FrmReports)
        return TReportPage::None;
    QWidget *page = FrmReports->Reportspages->currentWidget();
    if (page == FrmReports->LaserCheck)
        return TReportPage::LaserCheck;
    if (page == FrmReports->PlateCheck)
        return TReportPage::PlateCheck;
    // None also covers the statistics page and any other page.
    return TReportPage::None;
}

void TFrmMain::ShowReportWindow()
{
    if (FrmReports)
        FrmReports->show();
    ReportImg->hide();
}

void TFrmMain::ReportCheck(TReportCheck Check)
{
    // ReportAction decides from the check, the window state, the page kind and the plate type
    // whether the data is handed over and whether the window is shown.
    const TReportAction a = ReportAction(Check, ReportWindowOpen(), ActiveReportPage(),
                                         PageKindOf(ImgPageControl->currentWidget()), PlateTypeTrans->currentIndex());
    if (a.HandOver && FrmReports) {
        TFrmReports &r = *FrmReports;
        const QString type = PlateTypeTrans->currentText();
        // One timestamp, formatted by TimeToStr, serves whichever check writes a time.
        const QString now = plat::TimeToStr(plat::Now());
        switch (Check) {
        case TReportCheck::Laser:
            r.SetLaserData(rBild, iBild, DotAreaResult->text(), LcmResult->text(), type);
            break;
        case TReportCheck::FocusTest:
            r.FocusTestImg->Picture = rBild;
            r.FocusTestImg->Refresh();
            r.ResFocusLine->setText(ResLineWidth->text());
            r.FocusPlateTypeLabel->setText(type);
            r.FocusTestTime->setText(now);
            break;
        case TReportCheck::Stain:
            // The stain picture is built from the unmarked iBild, not from the result picture.
            r.StainImg->Picture = StainPicture(iBild);
            r.StainImg->Refresh();
            r.StainRes->setText(StainRes->text());
            r.Staintime->setText(now);
            r.StainPlateTypeLabel->setText(type);
            r.CheckTolStain();
            break;
        case TReportCheck::Plate:
            r.SetPlateData(rBild, iBild, DotAreaResult->text(), LcmResult->text(), type, ResDotSize->text());
            // The plate data is stored first, so the tolerance check reads the new values.
            r.CheckTolPlate();
            break;
        case TReportCheck::MinDot:
            r.MinDotLeft->Picture = QuerSchnImgPicture;
            r.MinDotLeft->Refresh();
            r.DotStructureIndex->setText(ResAlpha3D->text());
            r.DSTime->setText(now);
            r.DSType->setText(PlateType3DCombo->currentText());
            break;
        }
    }
    // The window can be shown even when nothing was handed over.
    if (a.Show)
        ShowReportWindow();
}

void TFrmMain::SetLaserCheck()
{
    ReportCheck(TReportCheck::Laser);
}
void TFrmMain::SetFocusTestCheck()
{
    ReportCheck(TReportCheck::FocusTest);
}
void TFrmMain::SetStainCheck()
{
    ReportCheck(TReportCheck::Stain);
}
void TFrmMain::SetPlateCheck()
{
    ReportCheck(TReportCheck::Plate);
}
void TFrmMain::SetMinDotCheck()
{
    ReportCheck(TReportCheck::MinDot);
}

// ---- controls -----------------------------------------------------------------------------

void TFrmMain::ConnectAnalyseControls()
{
    connect(Analysebtn, &QPushButton::clicked, this, [this] { AnalysebtnClick(Analysebtn); });
    connect(Analyze1, &QAction::triggered, this, [this] { Analyze1Click(); });
    connect(Alternativebtn, &QPushButton::clicked, this, [this] { AlternativebtnClick(); });
    connect(Alternative1, &QAction::triggered, this, [this] { Alternative1Click(); });
    // activated fires only on a choice made by the user, not on setCurrentIndex, so
    // AlternativebtnClick calls AlternativeCBoxChange itself.
    connect(AlternativeCBox, &QComboBox::activated, this, [this] { AlternativeCBoxChange(); });
    connect(AddAlternativebtn, &QPushButton::clicked, this, [this] { AddAlternativebtnClick(); });
    connect(RemoveDotFMbtn, &QPushButton::clicked, this, [this] { RemoveDotFMbtnClick(); });
    connect(FMResultOK, &QPushButton::clicked, this, [this] { FMResultOKClick(); });
    connect(AddtoStatistics1, &QAction::triggered, this, [this] { AddtoStatistics1Click(); });
    connect(POSRbtn, &QRadioButton::clicked, this, [this] { POSRbtnClick(); });
    connect(NEGRBtn, &QRadioButton::clicked, this, [this] { NEGRBtnClick(); });
    // The button and the menu item share one handler and pass themselves as the sender.
    connect(XMLbtn, &QPushButton::clicked, this, [this] { XMLbtnClick(XMLbtn); });
    connect(OutputXML1, &QAction::triggered, this, [this] { XMLbtnClick(OutputXML1); });

    QLabel *const results[] = {CyanRes, MagentaRes, YellowRes, BlackRes};
    QLabel *const resultShapes[] = {CResShape, MResShape, YResShape, KResShape};
    // A result label selects its ink on a click, its colour swatch already on a press; both select
    // channel i.
    for (int i = 0; i < 4; ++i) {
        OnClick(results[i], [this, i] { InkChannelClick(i); });
        OnPress(resultShapes[i], [this, i] { InkChannelClick(i); });
    }
    QLabel *const hues[2][3] = {{CShape, CBShape, BShape}, {MShape, MRShape, RShape}};
    for (int h = 0; h < 3; ++h) {
        OnPress(hues[0][h], [this, h] { InkHueClick(true, h); });
        OnPress(hues[1][h], [this, h] { InkHueClick(false, h); });
    }
    // A click on a slider's label resets that slider to 0.
    OnClick(BRLabTR, [this] { TrBrBar->SetPosition(0); });
    OnClick(ContLabTR, [this] { TRContBar->SetPosition(0); });
    OnClick(EdgeSharpLabel, [this] { EdgeFilter->SetPosition(0); });
}
