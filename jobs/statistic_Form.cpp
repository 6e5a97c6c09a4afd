// The statistics window's start, activation, texts, page switch and print.
#include "statistic.h"
#include "MeasuringCursor.h"
#include "statistic_Calc.h"

#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "HelpFrm.h"
#include "IniLayout.h"
#include "Language.h"
#include "PrintFrm.h"
#include "RS.h"
#include "Runtime.h"
#include "Settings.h"
#include "WindowRules.h"
#include "main.h"
#include "mymath.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

ini::IniText sized(ini::IniText key, int size)
{
    key.Size = size;
    return key;
}

bool fileReadable(const QString &name)
{
    QStringList lines;
    return !name.isEmpty() && LoadStatLines(name, lines, nullptr);
}

// A time stamp's column: at least as wide as the program's date and time
// writes (its digits are of one width), so the stamp shows whole.
void FitStampColumn(TStringGrid *g, int col, int least)
{
    const int stamp = QFontMetrics(g->font()).horizontalAdvance(plat::DateTimeToStr(plat::Now())) + 12;
    g->SetColWidths(col, std::max(least, stamp));
}

} // namespace

void TFrmStatistics::FormCreate()
{
    Series1->clear();
    Series2->clear();
    banner_->Refresh();
    REFTabelle->setCurrentCell(1, 0);
    const QString ini = IniFile();
    namespace S = ini::STATISTIC;

    // Series page. A last file that cannot be read starts the page from its keys.
    const QString last = S::LASTFILE.Read(ini);
    StatPageControl->setCurrentWidget(SeriesPage);
    if (fileReadable(last)) {
        LoadStatFile(last);
    } else {
        SeriesGrid->SetRowCount(2);
        for (int c = 0; c <= SeriesGrid->ColCount() - 3; ++c)
            SeriesGrid->SetCell(c, 0, sized(S::PATCH(c + 1), 10).Read(ini));
        for (int c = 0; c < SeriesGrid->ColCount(); ++c)
            SeriesGrid->SetCell(c, 1, QString());
        SeriesGrid->setCurrentCell(1, 0);
    }
    FitStampColumn(SeriesGrid, SeriesGrid->ColCount() - 2, 110);
    SeriesGrid->SetColWidths(SeriesGrid->ColCount() - 1, 110);

    // Line page.
    const QString lastLine = S::LASTFILELINE.Read(ini);
    StatPageControl->setCurrentWidget(LinePage);
    if (fileReadable(lastLine)) {
        LoadStatFile(lastLine);
    } else {
        LineGrid->SetRowCount(2);
        for (int c = 0; c <= LineGrid->ColCount() - 2; ++c)
            LineGrid->SetCell(c, 0, sized(S::LINEPATCH(c + 1), 10).Read(ini));
        for (int c = 0; c < LineGrid->ColCount(); ++c)
            LineGrid->SetCell(c, 1, QString());
        LineGrid->setCurrentCell(1, 0);
    }
    FitStampColumn(LineGrid, LineGrid->ColCount() - 1, 150);

    // Production-control page.
    const QString lastPC = S::LASTFILEPC.Read(ini);
    StatPageControl->setCurrentWidget(PCPage);
    // A last file that is refused (of another kind) is not the page's file.
    if (fileReadable(lastPC))
        LoadStatFile(lastPC);
    if (PCGridFname.isEmpty())
        loadPCFromIni();
    for (int c = PCGrid->ColCount() - 4; c < PCGrid->ColCount(); ++c)
        PCGrid->SetColWidths(c, 100);
    FitStampColumn(PCGrid, PCGrid->ColCount() - 4, 100);

    QLabel *const pos[4] = {Label26, Label27, Label28, Label29};
    for (int i = 0; i < 4; ++i)
        pos[i]->setText(S::PCTXT(i + 1).Read(ini));
    StatPageControl->setCurrentWidget(DotMessPage);
    MessTabelle->setCurrentCell(1, 0);
    for (TStringGrid *t : {T100, T50, TTO, TRelief})
        t->setCurrentCell(0, 0);
}

void TFrmStatistics::loadPCFromIni()
{
    const QString ini = IniFile();
    namespace S = ini::STATISTIC;
    PCGrid->SetRowCount(3);
    for (int c = 0; c <= PCGrid->ColCount() - 3; ++c) {
        // Columns 14 and 15 have no reference: their keys stay empty.
        const QString ref = sized(S::PATCHPC(c + 1), 10).Read(ini);
        const QString tol = sized(S::PATCHPCTOL(c + 1), 10).Read(ini);
        PCGrid->SetCell(c, 0, ref);
        PCGrid->SetCell(c, 1, tol);
        if (c < int(PCRef.size())) {
            PCRef[size_t(c)] = ParseValueText(ref);
            PCTol[size_t(c)] = ParseValueText(tol);
        }
    }
    for (int c = 0; c < PCGrid->ColCount(); ++c)
        PCGrid->SetCell(c, 2, QString());
    PCGrid->setCurrentCell(2, 0);
    // References that are no number count as none: the operator is told
    // which, as for an opened file.
    if (const QStringList bad = PCReferenceProblems(GridTable(PCGrid)); !bad.isEmpty())
        ShowMessage(PCReferenceProblemsMessage(QStringLiteral("\"%1\" [%2]").arg(ini, S::Section), bad));
}

void TFrmStatistics::FormActivate()
{
    SetLanguage();
    banner_->Refresh();
    setWindowOpacity(1.0);
    // Production control goes on at column 0 of its last row; a row begun
    // there (or just finished) keeps where its measurements stand, so the
    // next Add neither writes over its first value nor reopens it.
    bool reopen = false;
    if (PCRowsHeld() > 0 && PCGrid->Row() >= 2) {
        int row = 0, col = 0;
        pcCursor_->Position(row, col);
        if (row == PCGrid->RowCount() - 1) {
            pcCursor_->Resume();
            // A row waiting for a typed text gets its editor back, as Add
            // opened it (once the page has taken the focus).
            const int c = PCGrid->Col();
            const QString head = PCGrid->Cell(c, 0);
            // A row whose last text was confirmed (empty or not) has ended.
            reopen = pcTextDue_ && c > PCGrid->ColCount() - 4 && head != QLatin1String("WUID") &&
                     head != QLatin1String("CNID") && PCGrid->Cell(c, row).isEmpty();
        } else
            PCGrid->setCurrentCell(PCGrid->RowCount() - 1, 0);
    } else {
        PCGrid->setCurrentCell(PCGrid->RowCount() - 1, 0);
    }
    if (FrmSettings) {
        const struct {
            QWidget *page;
            QCheckBox *box;
        } tabs[] = {{ReliefMessPage, FrmSettings->ReliefPageActive}, {PCPage, FrmSettings->JobPageActive},
                    {DotMessPage, FrmSettings->DotPageActive},       {SeriesPage, FrmSettings->SeriesPageActive},
                    {LinePage, FrmSettings->LinePageActive}};
        for (const auto &t : tabs)
            if (t.box)
                StatPageControl->setTabVisible(StatPageControl->indexOf(t.page), t.box->isChecked());
    }
    StatPageControlChange();
    if (reopen && StatPageControl->currentWidget() == PCPage) {
        const int c = PCGrid->Col(), r = PCGrid->Row();
        AddMessbtn->setEnabled(false);
        placeEditor(PCEdit, PCGrid, c, r);
        PCEdit->setText(PCGrid->Cell(c, r - 1));
    }
}

void TFrmStatistics::StatPageControlChange()
{
    QWidget *page = StatPageControl->currentWidget();
    const bool sample = page == DotMessPage, pc = page == PCPage, relief = page == ReliefMessPage;
    std::vector<std::pair<QPushButton *, bool>> shown = {
        {Graphbtn, sample},        {Calcbtn, !relief},        {Deletebtn, !relief},       {Clearbtn, !pc},
        {FileOpenbtn, !relief},    {LoadRefCurve, sample},    {NewREFbtn, sample},        {REFSavebtn, sample},
        {Printbtn, sample || relief}, {PDFbtn, sample || relief}, {SaveContinuebtn, pc}, {SaveCloseNewbtn, pc}};
    if (!relief)
        shown.emplace_back(Savebtn, true);
    // The buttons the page does without go before the others come: the
    // button row never holds two pages' buttons at once, which would make
    // the window wider than the screen, and it would stay so.
    for (const auto &[b, on] : shown)
        if (!on)
            b->setVisible(false);
    for (const auto &[b, on] : shown)
        if (on)
            b->setVisible(true);
    // A window made wider before (by another page's row) goes back within the screen.
    if (isVisible()) {
        if (QLayout *l = layout())
            l->activate();
        plat::FitOnScreen(this);
    }
    if (pc)
        PCGrid->setFocus();
}

void TFrmStatistics::SetLanguage()
{
    const int s = LangSection(QStringLiteral("STATISTICSFRM"));
    auto tab = [this](QWidget *page, const QString &text) {
        StatPageControl->setTabText(StatPageControl->indexOf(page), text);
    };
    if (s > 0) {
        setWindowTitle(LangText(s + 1));
        AddMessbtn->setText(LangText(s + 2));
        Deletebtn->setText(LangText(s + 3));
        Clearbtn->setText(LangText(s + 4));
        Graphbtn->setText(LangText(s + 5));
        Calcbtn->setText(LangText(s + 6));
        for (QLabel *l : {MeanLabel, MeanLabel1, MeanLabelLine, MLabel})
            l->setText(LangText(s + 7));
        for (QLabel *l : {RangeLabel, RangeLabel1, RangeLabelLine, RGlabel})
            l->setText(LangText(s + 11));
        for (QLabel *l : {StdLabel, STDLabel1, StdDevLabelLine, SDLabel})
            l->setText(LangText(s + 10));
        RefCurve->setText(LangText(s + 12));
        for (QLabel *l : {SampleCurve, SeriesLabel, LineLabel, PCSeriesLabel})
            l->setText(LangText(s + 13));
        tab(DotMessPage, LangText(s + 14));
        tab(ReliefMessPage, LangText(s + 15));
        tab(SeriesPage, LangText(s + 16));
        tab(LinePage, LangText(s + 17));
        tab(PCPage, LangText(s + 27));
        for (QLabel *l : {JobLabel, PCJobLabel, LineJobLabel})
            l->setText(LangText(s + 19));
        SeriesGrid->SetCell(SeriesGrid->ColCount() - 2, 0, LangText(s + 20));
        LineGrid->SetCell(LineGrid->ColCount() - 1, 0, LangText(s + 20));
        PCGrid->SetCell(PCGrid->ColCount() - 4, 0, LangText(s + 20));
        SeriesGrid->SetCell(SeriesGrid->ColCount() - 1, 0, LangText(s + 21));
        // Shown with the page's unit (followPCUnit).
        thCaption_ = LangText(s + 22);
        rCaption_ = LangText(s + 23);
        const QString ini = IniFile();
        const int fallback[3] = {24, 21, 25};
        for (int k = 1; k <= 3; ++k) {
            QString caption = sized(ini::STATISTIC::COL(k), 20).Read(ini);
            if (caption.isEmpty())
                caption = LangText(s + fallback[k - 1]);
            PCGrid->SetCell(PCGrid->ColCount() - 4 + k, 0, caption);
        }
    }
    const int r = LangSection(QStringLiteral("MEASRESULT"));
    if (r > 0) {
        MessTabelle->SetCell(0, 0, LangText(r + 8));
        REFTabelle->SetCell(0, 0, LangText(r + 8));
        MessTabelle->SetCell(1, 0, LangText(r + 1));
        REFTabelle->SetCell(1, 0, LangText(r + 1));
        AxisY->setTitleText(LangText(r + 1));
    }
    if (FrmMain && FrmMain->ScreenRulingLabel)
        MessTabelle->SetCell(2, 0, FrmMain->ScreenRulingLabel->text());
    const int m = LangSection(QStringLiteral("MAINMENU"));
    if (m >= 0) {
        exitbtn->setText(LangText(m + 13));
        PCJobLabel->setText(LangTextNoAmp(m + 1));
    }
    const int h = LangSection(QStringLiteral("MAINHINTS"));
    if (h > 0) {
        FileOpenbtn->setToolTip(LangTextNoAmp(h + 8));
        Savebtn->setToolTip(LangTextNoAmp(h + 9));
        LoadRefCurve->setToolTip(LangTextNoAmp(h + 10));
        REFSavebtn->setToolTip(LangTextNoAmp(h + 11));
        NewREFbtn->setToolTip(LangTextNoAmp(h + 12));
    }
    const int units = FrmMain ? FrmMain->Units : 0;
    followReliefUnit();
    followPCUnit();
    const double ppi = CurPixelPerInch;
    for (int c = 0; c <= LineGrid->ColCount() - 2; ++c) {
        const QString head = LineGrid->Cell(c, 0);
        if (!head.isEmpty())
            LineGrid->SetCell(c, 0, PixelsToLengthText(LengthTextToPixels(head, ppi), ppi, units));
    }
    if (FrmMain) {
        if (FrmMain->DotAreaLabel)
            DALabel->setText(FrmMain->DotAreaLabel->text());
        if (FrmMain->ScreenRulingLabel)
            SRLabel->setText(FrmMain->ScreenRulingLabel->text());
    }
}

void TFrmStatistics::PrintOrPDF(bool onlyPDF)
{
    TDialogParentScope dialogs(this);
    auto print = std::make_unique<TFrmPrint>(this);
    TFrmPrint *previous = FrmPrint;
    FrmPrint = print.get();
    print->SetLanguage();
    for (int i = 0; i < print->PrintList->Count(); ++i)
        print->SetItem(i, i == piStatistics, i == piStatistics);
    if (onlyPDF) {
        if (FrmSettings) {
            print->MaskEdit1->setText(FrmSettings->MaskEdit1->text());
            print->MaskEdit2->setText(FrmSettings->MaskEdit2->text());
            print->MaskEdit3->setText(FrmSettings->MaskEdit3->text());
            print->MaskEdit4->setText(FrmSettings->MaskEdit4->text());
            print->MaskEdit5->setText(FrmSettings->MaskEdit5->text());
        }
        print->PDFbtnClick();
        LastPDF = print->LastPDF;
    } else {
        print->ShowModal();
        LastPDF = print->LastPDF;
    }
    FrmPrint = previous;
}

// Print shows the print window, where the operator may print or write a PDF;
// PDF writes the page's PDF at once, as the main window's buttons do.
void TFrmStatistics::PrintbtnClick()
{
    PrintOrPDF(false);
}

void TFrmStatistics::PDFbtnClick()
{
    PrintOrPDF(true);
}

void TFrmStatistics::ZeroMessuhrbtnClick()
{
    // One zero reading, which the gauge columns read against; not the relief
    // page's live zeroing, and its reading lists stay.
    // A press while another reading waits is refused by the gauge link, and said so.
    if (!FrmMain)
        return;
    const bool was = reading_;
    reading_ = true;
    bool zeroed = false;
    try {
        zeroed = FrmMain->TakeGaugeZero();
    } catch (...) {
        reading_ = was;
        throw;
    }
    reading_ = was;
    if (zeroed) {
        ZeroLabel->setText(QStringLiteral("0.000"));
    } else if (FrmRS && FrmRS->GaugeRefused()) {
        TDialogParentScope dialogs(this);
        ShowMessage(TFrmRS::GaugeBusyText());
    }
}

void TFrmStatistics::followReliefUnit()
{
    const int unit = ReliefUnitsOf(FrmMain ? FrmMain->Units : 0);
    Label1->setText(unit == 1 ? QStringLiteral("Inch") : QStringLiteral("mm"));
    if (unit == reliefUnit_)
        return;
    // The readings kept follow the caption above them.
    const double f = unit == 1 ? 1.0 / 25.4 : 25.4;
    for (int k = 0; k < 4; ++k) {
        TStringGrid *list = nullptr;
        QLabel *mean = nullptr, *range = nullptr, *sd = nullptr;
        reliefList(k, list, mean, range, sd);
        bool any = false;
        for (int r = 0; r < list->RowCount(); ++r) {
            const QString cell = list->Cell(0, r);
            if (cell.trimmed().isEmpty())
                continue;
            list->SetCell(0, r, plat::FormatFixed(static_cast<double>(plat::ValReal(cell)) * f, 0, unit == 1 ? 5 : 3));
            any = true;
        }
        if (any)
            CalcStat(list, mean, range, sd);
    }
    reliefUnit_ = unit;
}

void TFrmStatistics::followPCUnit()
{
    const int unit = ReliefUnitsOf(FrmMain ? FrmMain->Units : 0);
    const int had = pcUnit_ < 0 ? unit : pcUnit_;
    pcUnit_ = unit;
    // The thickness and relief captions name the unit their columns hold.
    const auto caption = [unit](const QString &text) {
        return text.isEmpty() ? PCUnitText(unit) : text + QLatin1Char(' ') + PCUnitText(unit);
    };
    for (QLabel *l : {TH1Label, TH2Label, TH3Label, TH4Label})
        l->setText(caption(thCaption_));
    for (QLabel *l : {R1Label, R2Label, R3Label, R4label})
        l->setText(caption(rCaption_));
    followPCIniUnit(unit);
    if (had == unit)
        return;
    TStatTable t = GridTable(PCGrid);
    ConvertPCUnit(t, had, unit);
    for (int r = 0; r < t.RowCount() && r < PCGrid->RowCount(); ++r)
        for (int c = 6; c <= 13; ++c)
            PCGrid->SetCell(c, r, t.Cell(c, r));
    // The references and tolerances read against are in the page's unit too.
    for (int c = 6; c <= 13; ++c) {
        PCRef[size_t(c)] = ParseValueText(PCGrid->Cell(c, 0));
        PCTol[size_t(c)] = ParseValueText(PCGrid->Cell(c, 1));
    }
    CalcbtnClick();
}

void TFrmStatistics::followPCIniUnit(int unit)
{
    if (pcIniUnit_ < 0)
        pcIniUnit_ = unit;
    if (pcIniUnit_ == unit)
        return;
    // Those the next start takes, or the next page that starts from them,
    // whatever file the page shown came from: each from its own value.
    namespace S = ini::STATISTIC;
    const QString ini = IniFile();
    TStatTable keys(PCUnitCol, 2);
    for (int c = 6; c <= 13; ++c) {
        keys.SetCell(c, 0, sized(S::PATCHPC(c + 1), 10).Read(ini));
        keys.SetCell(c, 1, sized(S::PATCHPCTOL(c + 1), 10).Read(ini));
    }
    TStatTable turned = keys;
    ConvertPCUnit(turned, pcIniUnit_, unit);
    pcIniUnit_ = unit;
    for (int c = 6; c <= 13; ++c)
        for (int r = 0; r < 2; ++r)
            if (turned.Cell(c, r) != keys.Cell(c, r))
                storeSetting((r == 0 ? S::PATCHPC(c + 1) : S::PATCHPCTOL(c + 1)).Key, turned.Cell(c, r));
}
