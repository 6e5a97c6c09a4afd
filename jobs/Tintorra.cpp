/*
 * Builds the Tintorra window: buttons, job and plate labels, a colour tab and two four-column
 * grids with caption row and column. The work-order browser writes the plate's targets into
 * columns 0 to 2 and the labels. Add measure fills dot-grid column 3 from the main window's
 * result. Zero, Solid and Relief fill screengrid column 3 from the dial gauge against the kept
 * references DepthRef and SolidRef. Submit turns the column-3 cells into one body and leaves
 * sending to the browser's SubmitClick. gridUnits_ records the unit the grid contents are in; it
 * changes only while the grids are empty or on New Job.
 */
#include "Tintorra.h"

#include "Controls.h"
#include "Dialogs.h"
#include "GaugeRelief.h"
#include "Language.h"
#include "RS.h"
#include "WOIDList.h"
#include "WaitCursor.h"
#include "WorkOrderLogic.h"
#include "main.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

TTintorraFrm *TintorraFrm = nullptr;

namespace {

QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    // With autoDefault off, a focused button does not become the default that the Enter key
    // presses.
    auto *b = Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

TStringGrid *Grid(QWidget *parent, const char *name, int rows)
{
    // Cells are addressed column first (SetCell(col, row)); row 0 and column 0 hold captions,
    // values start at (1, 1).
    auto *g = new TStringGrid(parent, QString::fromLatin1(name), 4, rows);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    return g;
}

} // namespace

TTintorraFrm::TTintorraFrm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TintorraFrm"));
    setWindowTitle(QStringLiteral("Tintorra Job Interface"));
    auto *top = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    Clearbtn = Button(this, "Clearbtn", QStringLiteral("New Job"));
    AddMessbtn = Button(this, "AddMessbtn", QStringLiteral("&Add measure"));
    ZeroSelvobtn = Button(this, "ZeroSelvobtn", QStringLiteral("Zero"));
    Solidbtn = Button(this, "Solidbtn", QStringLiteral("Solid"));
    Reliefbtn = Button(this, "Reliefbtn", QStringLiteral("Relief"));
    Submitbtn = Button(this, "Submitbtn", QStringLiteral("Submit"));
    exitbtn = Button(this, "exitbtn", QStringLiteral("Close"));
    for (QPushButton *b : {Clearbtn, AddMessbtn, ZeroSelvobtn, Solidbtn, Reliefbtn, Submitbtn, exitbtn})
        head->addWidget(b);
    // Enabled by a measure or a gauge reading; a send the service accepts disables it again.
    Submitbtn->setEnabled(false);
    top->addLayout(head);

    auto *ids = new QHBoxLayout;
    JobIDLabel = Named(new QLabel(QStringLiteral("JOB ID"), this), "JobIDLabel");
    JobIDValue = Named(new QLabel(QStringLiteral("none"), this), "JobIDValue");
    PlateIDLabel = Named(new QLabel(QStringLiteral("PLATE ID"), this), "PlateIDLabel");
    PlateIDValue = Named(new QLabel(QStringLiteral("none"), this), "PlateIDValue");
    for (QLabel *v : {JobIDValue, PlateIDValue}) {
        v->setStyleSheet(QStringLiteral("font-weight: bold"));
        v->setTextFormat(Qt::PlainText); // the service's texts, shown as they are
    }
    ids->addWidget(JobIDLabel);
    ids->addWidget(JobIDValue, 1);
    ids->addWidget(PlateIDLabel);
    ids->addWidget(PlateIDValue, 1);
    top->addLayout(ids);

    TabControl1 = Named(new QTabBar(this), "TabControl1");
    TabControl1->addTab(QStringLiteral("NO COLOR SELECTED"));
    top->addWidget(TabControl1);
    // Six dot rows are the caption row and five patch rows. The four screen rows are the caption
    // row and the ruling, thickness and relief rows that the handlers below fill in column 3.
    DotGrid = Grid(this, "DotGrid", 6);
    screengrid = Grid(this, "screengrid", 4);
    top->addWidget(DotGrid, 3);
    top->addWidget(screengrid, 2);
    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    top->addWidget(StatusBar1);
    resize(560, 470);
    // Needs both grids, so it runs after they are built.
    InitGrids();

    connect(Clearbtn, &QPushButton::clicked, this, [this] { ClearbtnClick(); });
    connect(AddMessbtn, &QPushButton::clicked, this, [this] { AddMessbtnClick(); });
    connect(ZeroSelvobtn, &QPushButton::clicked, this, [this] { ZeroSelvobtnClick(); });
    connect(Solidbtn, &QPushButton::clicked, this, [this] { SolidbtnClick(); });
    connect(Reliefbtn, &QPushButton::clicked, this, [this] { ReliefbtnClick(); });
    connect(Submitbtn, &QPushButton::clicked, this, [this] { SubmitbtnClick(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { exitbtnClick(); });
}

void TTintorraFrm::SetLanguage()
{
    const int t = LangSection(QStringLiteral("TINTORRA"));
    Submitbtn->setText(LangText(t + 1));
    JobIDLabel->setText(LangText(t + 2));
    Clearbtn->setText(LangText(t + 2));
    Solidbtn->setText(LangText(t + 7));
    Reliefbtn->setText(LangText(t + 8));
    PlateIDLabel->setText(LangText(t + 10));
    AddMessbtn->setText(LangText(LangSection(QStringLiteral("FRMREPORTS")) + 2));
    ZeroSelvobtn->setText(LangText(LangSection(QStringLiteral("MAINPANEL")) + 7));
    exitbtn->setText(LangText(LangSection(QStringLiteral("MAINMENU")) + 13));
    // Reopening relabels only: the taken plate's targets and the
    // measurements stay until New Job, in the unit they were taken in.
    if (GridsEmpty() && FrmMain)
        SetGridUnits(FrmMain->Units);
    SetGridCaptions();
}

void TTintorraFrm::SetGridUnits(int units)
{
    // The gauge's zero and solid are kept in the grids' unit: they change
    // unit with the grids, so a reading is never taken against a zero of
    // the other unit.
    const bool wasInch = gridUnits_ != 0, inch = units != 0;
    // Only a change between 0 (mm) and any other value converts; going from 1 to 2 leaves the
    // references as they are.
    if (wasInch != inch) {
        DepthRef = GaugeInUnit(DepthRef, wasInch, inch);
        SolidRef = GaugeInUnit(SolidRef, wasInch, inch);
    }
    gridUnits_ = units;
}

void TTintorraFrm::SetGridCaptions()
{
    const int t = LangSection(QStringLiteral("TINTORRA"));
    const bool inch = gridUnits_ != 0;
    for (int c = 0; c < 4; ++c)
        DotGrid->SetCell(c, 0, LangText(t + 3 + c));
    DotGrid->SetColWidths(0, 100);
    for (int c = 1; c < 4; ++c) {
        DotGrid->SetColWidths(c, 90);
        screengrid->SetColWidths(c, 90);
    }
    screengrid->SetCell(0, 0, inch ? QStringLiteral("Inch") : QStringLiteral("mm"));
    screengrid->SetCell(0, 1, inch ? QStringLiteral("L/Inch") : QStringLiteral("L/cm"));
    for (int c = 1; c < 4; ++c)
        screengrid->SetCell(c, 0, LangText(t + 3 + c));
    screengrid->SetCell(0, 2, LangText(t + 7));
    screengrid->SetCell(0, 3, LangText(t + 8));
    screengrid->SetColWidths(0, 100);
}

bool TTintorraFrm::GridsEmpty() const
{
    // Checks columns 1 to 3 from row 1 on, so the targets in columns 1 and 2 count: once a plate
    // is taken, the grids are no longer empty.
    for (const TStringGrid *g : {DotGrid, screengrid})
        for (int r = 1; r < g->RowCount(); ++r)
            for (int c = 1; c < 4; ++c)
                if (!g->Cell(c, r).isEmpty())
                    return false;
    return true;
}

void TTintorraFrm::InitGrids()
{
    if (FrmMain)
        SetGridUnits(FrmMain->Units);
    SetGridCaptions();
    // Undoes a plate's row count before the cells are emptied.
    DotGrid->SetRowCount(6);
    for (TStringGrid *g : {DotGrid, screengrid})
        for (int r = 1; r < 6; ++r)
            for (int c = 1; c < 4; ++c)
                g->SetCell(c, r, QString());
    // The dot grid's nominal column holds targets too.
    for (int r = 1; r < 6; ++r)
        DotGrid->SetCell(0, r, QString());
    // Puts the cursor on the first patch's measure cell.
    DotGrid->setCurrentCell(1, 3);
    screengrid->setCurrentCell(1, 3);
}

void TTintorraFrm::ClearbtnClick()
{
    // A new job is a new plate: the zero (the gauge's base) stays, the last
    // plate's surface would make this one's relief.
    SolidRef = 0;
    // Its results go to the plate taken for it, never to the last one.
    if (WOIDListFrm)
        WOIDListFrm->ForgetPlate();
    // Runs before the browser opens, so the grids hold no targets or measurements from the last
    // plate while the operator picks the next one.
    InitGrids();
    StatusBar1->clearMessage();
    if (WOIDListFrm)
        WOIDListFrm->exec();
}

void TTintorraFrm::AddMessbtnClick()
{
    if (!FrmMain)
        return;
    // A main-window text that does not parse as a dot area gives no value, and nothing is written.
    const std::optional<QString> area = MeasuredDotArea(FrmMain->DotAreaResult->text());
    if (!area)
        return; // no dot-area result to take
    // The patch rows, filled in turn: a row clicked to look at, or a row
    // filled before, is never written over.
    const int numpatch = WOIDListFrm ? WOIDListFrm->numpatch : 0;
    const int gridRows = DotGrid->RowCount() - 1;
    // numpatch caps the rows: 3 patches in 5 grid rows give last = 3, and no plate (0) allows all
    // 5.
    const int last = numpatch > 0 ? std::min(numpatch, gridRows) : gridRows;
    int row = 1;
    // The first row whose measure cell is empty: with rows 1 and 2 filled, the measure goes to row
    // 3.
    while (row <= last && !DotGrid->Cell(3, row).isEmpty())
        ++row;
    if (row > last) {
        ShowMessage(QStringLiteral("Every patch row of the dot grid holds a measure (%1 rows): Submit them, or start "
                                   "again with %2.")
                        .arg(last)
                        .arg(Clearbtn->text().remove(QLatin1Char('&'))));
        return;
    }
    DotGrid->SetCell(3, row, *area);
    // The ruling comes with the middle patch, or the last row there is.
    if (row == std::min(RulingPatchRow(numpatch), last))
        screengrid->SetCell(3, 1, RulingInGridUnit(FrmMain->LcmResult->text(), FrmMain->Units, gridUnits_));
    // The cursor moves to the next row, or stays on the last one.
    DotGrid->setCurrentCell(std::min(row + 1, last), 3);
    Submitbtn->setEnabled(true);
}

bool TTintorraFrm::GaugeReading(double &v, int mode)
{
    v = 0;
    if (!FrmRS || !FrmMain)
        return false;
    // On the built-in device the base, solid or floor moves under the gauge.
    if (FrmMain->LayGauge && FrmRS->Gauge.Admits(TGaugeAsker::Press))
        FrmMain->LayGauge(mode);
    // An empty reply means no reading. Only a refused gauge is reported here.
    if (FrmRS->GetMessuhr(v, true).isEmpty()) {
        if (FrmRS->GaugeRefused())
            ShowMessage(TFrmRS::GaugeBusyText());
        return false;
    }
    // The gauge reads in the relief unit; the grids show inch unless Units is 0.
    v = GaugeToGrid(v, FrmMain->RUnits, gridUnits_);
    return true;
}

void TTintorraFrm::ZeroSelvobtnClick()
{
    double v = 0;
    if (!GaugeReading(v, 1))
        return;
    // Zero clears the surface reading, since that was taken against the old zero.
    DepthRef = v;
    SolidRef = 0;
}

void TTintorraFrm::SolidbtnClick()
{
    double v = 0;
    if (!GaugeReading(v, 2))
        return;
    SolidRef = v;
    // Thickness is the surface minus the zero: a zero of 0.10 and a surface of 1.24 give 1.14 in
    // the grids' unit.
    screengrid->SetCell(3, 2, ThicknessText(v - DepthRef));
    Submitbtn->setEnabled(true);
}

void TTintorraFrm::ReliefbtnClick()
{
    double v = 0;
    if (!GaugeReading(v, 3))
        return;
    // The relief is computed from this reading, the zero and the surface, and goes into the relief
    // row.
    screengrid->SetCell(3, 3, ReliefText(ReliefFromReading(v, DepthRef, SolidRef)));
    Submitbtn->setEnabled(true);
}

QString TTintorraFrm::SubmitBodyText() const
{
    TMeasuredValues m;
    m.units = gridUnits_;
    // Column 3 of the screen grid holds the measurements: row 1 ruling, row 2 thickness, row 3
    // relief.
    m.ruling = screengrid->Cell(3, 1);
    // Only the patch rows the grid has.
    const int numpatch = WOIDListFrm ? WOIDListFrm->numpatch : 0;
    // With 8 patches and 6 grid rows only rows 1 to 5 are sent; with no plate (0) the body gets no
    // dots.
    for (int i = 1; i <= numpatch && i < DotGrid->RowCount(); ++i)
        m.dots << DotGrid->Cell(3, i);
    m.relief = screengrid->Cell(3, 3);
    m.thickness = screengrid->Cell(3, 2);
    return SubmitBody(m);
}

void TTintorraFrm::SubmitbtnClick()
{
    if (!WOIDListFrm)
        return;
    StatusBar1->clearMessage();
    // The plate question comes only when no plate is taken.
    if (WOIDListFrm->myPlateID.isEmpty() && !AskForPlate())
        return;
    WaitCursor wait;
    // The browser sends BodyEdit's text, so the body is placed there first.
    WOIDListFrm->BodyEdit->setText(SubmitBodyText());
    // After a failure the browser has already reported it, and Submit stays enabled for another
    // try.
    if (WOIDListFrm->SubmitClick()) {
        Submitbtn->setEnabled(false);
        StatusBar1->showMessage(
            QStringLiteral("The results of plate %1 were sent to the work-order service.").arg(WOIDListFrm->myPlateID));
    }
}

bool TTintorraFrm::AskForPlate()
{
    const QString open = QStringLiteral("No plate is taken: the results belong to no plate yet. Choose their plate in "
                                        "the work-order browser? The measurements stay as they are.");
    if (MessageDlg(open, mtConfirmation, mbYesNo) == mrYes)
        WOIDListFrm->exec();
    if (!WOIDListFrm->myPlateID.isEmpty())
        return true;
    StatusBar1->showMessage(QStringLiteral("No plate is taken: nothing was sent."));
    return false;
}

void TTintorraFrm::exitbtnClick()
{
    // Closes the window only; the grids and the gauge references stay for the next time it is
    // shown.
    close();
}
