// The statistics window: its controls, their layout and connections, and the
// statistics of a reading list that the main window's relief page shares.
#include "statistic.h"
#include "MeasuringCursor.h"

#include "Controls.h"
#include "HelpFrm.h"
#include "Paths.h"
#include "Runtime.h"
#include "main.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Starts null; code that reaches the statistics window through this pointer has to check it first.
TFrmStatistics *FrmStatistics = nullptr;

// Copies every cell, header rows included, into a table of the grid's size; the table is indexed
// row first (Rows[r][c]) while the grid's Cell takes the column first, so a 3-column, 2-row grid
// gives 2 rows of 3 texts.
TStatTable GridTable(const TStringGrid *grid)
{
    TStatTable t(grid->ColCount(), grid->RowCount());
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            t.Rows[r][c] = grid->Cell(c, r);
    return t;
}

// Writes a table back into the grid without changing the grid's column count, so only the columns
// the grid already has are filled.
void SetGridTable(TStringGrid *grid, const TStatTable &t)
{
    // At least one row below the fixed ones always remains. For MessTabelle (1 fixed row) an empty
    // table still leaves 2 rows, and the loop below then fills both from the table.
    grid->SetRowCount(std::max(t.RowCount(), grid->FixedRows() + 1));
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCell(c, r, t.Cell(c, r));
}

// Collects column 0 of every row, fixed header rows included, and lets CalcStatTexts turn that
// list into the three texts. The labels are passed in, so each page can show its own mean, range
// and standard deviation.
void TFrmStatistics::CalcStat(TStringGrid *atab, QLabel *aMean, QLabel *ARange, QLabel *AstdDev)
{
    QStringList column;
    for (int r = 0; r < atab->RowCount(); ++r)
        column << atab->Cell(0, r);
    const TStatTexts t = CalcStatTexts(column);
    aMean->setText(t.Mean);
    ARange->setText(t.Range);
    AstdDev->setText(t.StdDev);
}

// ---- the form -------------------------------------------------------------------

namespace {

// Creates a push button owned by parent and passes it through Named with the given object name.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    return Named(new QPushButton(text, parent), name);
}

QLabel *label(QWidget *parent, const char *name, const QString &text = QString())
{
    return Named(new QLabel(text, parent), name);
}

// Every grid made here has no fixed columns, only fixedRows header rows at the top.
TStringGrid *grid(QWidget *parent, const char *name, int cols, int rows, int fixedRows)
{
    auto *g = new TStringGrid(parent, QString::fromLatin1(name), cols, rows);
    g->SetFixedCols(0);
    g->SetFixedRows(fixedRows);
    return g;
}

// A grid as wide as all its columns (and its frame), so it shows them all.
void fitGridWidth(TStringGrid *g)
{
    // The width of the vertical scroll bar is always counted, so a bar that appears later does not
    // cover the last column. Example: frame 1, header hidden, bar hint 16 and three 80-pixel
    // columns give 2 + 16 + 240 = 258.
    int w = 2 * g->frameWidth() + (g->verticalHeader()->isVisible() ? g->verticalHeader()->width() : 0) +
            g->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < g->columnCount(); ++c)
        w += g->columnWidth(c);
    g->setMinimumWidth(w);
}

// The in-place editor starts hidden; placeEditor later moves it over a cell and shows it. Its
// parent is the grid's viewport, so the cell rectangles match its coordinates.
QLineEdit *editor(QWidget *parent, const char *name)
{
    auto *e = Named(new QLineEdit(parent), name);
    e->hide();
    return e;
}

// Draws a production-control cell as the grid does, then marks a value
// outside its tolerance: a light red fill 2 pixels inside the cell, the text
// 2 pixels inside that, and a frame.
class TPCGridDelegate : public QStyledItemDelegate {
public:
    explicit TPCGridDelegate(TFrmStatistics *w) : QStyledItemDelegate(w), w_(w) {}
    // The normal drawing comes first and the overlay then covers its text, so the text is drawn
    // again on top of the fill. For a 64x25 cell the fill is 60x21 at offset (2,2) and the text
    // box is 56x17.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        // PCCellIsMarked takes the column first, then the row.
        if (!w_->PCCellIsMarked(index.column(), index.row()))
            return;
        const QRect r = option.rect.adjusted(2, 2, -2, -2);
        p->save();
        p->fillRect(r, QColor(255, 128, 128));
        p->setPen(Qt::black);
        // The outline is shrunk by one pixel on the right and bottom because a painter's rectangle
        // outline reaches one pixel past the rectangle; this keeps the frame inside the fill.
        p->drawRect(r.adjusted(0, 0, -1, -1));
        p->drawText(r.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        p->restore();
    }

private:
    TFrmStatistics *w_;
};

// Enter in a reference cell being typed ends the typing, stores the text,
// then acts as the grid's Enter (outside typing the grid's own key filter
// sees it).
class TRefGridDelegate : public QStyledItemDelegate {
public:
    explicit TRefGridDelegate(TFrmStatistics *w) : QStyledItemDelegate(w), w_(w) {}

protected:
    // The delegate is the filter of its own editors, so this sees keys typed into a reference
    // cell. Storing the text comes before closing the editor, so REFTabelleEnter sees the new
    // value. Returning true keeps the editor's own Enter handling from running as well.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (auto *editor = qobject_cast<QWidget *>(o); editor && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                emit commitData(editor);
                // NoHint closes the editor without the view moving on to another cell by itself.
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                w_->REFTabelleEnter();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    TFrmStatistics *w_;
};

// A series-like page: the job caption and name, the sample grid beside its
// caption, and the statistics grid with its row names on its left.
void LaySeriesPage(QWidget *page, QLabel *job, QLabel *jobName, QLabel *sample, TStringGrid *samples,
                   TStringGrid *stats, QLabel *mean, QLabel *range, QLabel *std)
{
    // Row 0 holds the job caption and name, row 1 the sample caption and its grid, and row 2 the
    // stacked statistic names beside the statistics grid. Both grids span columns 1 and 2, and
    // column 2 takes all extra width.
    auto *lay = new QGridLayout(page);
    lay->addWidget(job, 0, 0);
    lay->addWidget(jobName, 0, 1);
    lay->addWidget(sample, 1, 0);
    lay->addWidget(samples, 1, 1, 1, 2);
    auto *names = new QVBoxLayout;
    for (QLabel *l : {mean, range, std})
        names->addWidget(l);
    lay->addLayout(names, 2, 0);
    lay->addWidget(stats, 2, 1, 1, 2);
    lay->setColumnStretch(2, 1);
}

} // namespace

// A null pointer is allowed. The window is brought forward only when it is shown and is not
// already the active window.
TDialogParentScope::TDialogParentScope(TFrmStatistics *w)
{
    if (w && w->isVisible() && QApplication::activeWindow() != w)
        w->activateWindow();
}

// The order of the steps matters. buildHeader creates the buttons that the loop below lays out,
// the tab widget must exist before the build*Page calls add their tabs, and connectHandlers needs
// every grid, editor and Timer1 already made. FormCreate runs last, on a complete window.
TFrmStatistics::TFrmStatistics(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmStatistics"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Statistics"));
    resize(1000, 700);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    buildHeader();
    root->addWidget(GradientPanel);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {AddMessbtn, Deletebtn, Clearbtn, Graphbtn, Calcbtn, FileOpenbtn, Savebtn, LoadRefCurve,
                           NewREFbtn, REFSavebtn, Printbtn, PDFbtn, SaveContinuebtn, SaveCloseNewbtn, exitbtn})
        buttons->addWidget(b);
    buttons->addStretch();
    root->addLayout(buttons);
    StatPageControl = Named(new QTabWidget(this), "StatPageControl");
    root->addWidget(StatPageControl, 1);
    // These two labels are created hidden and are not placed in any layout here.
    DALabel = label(this, "DALabel");
    SRLabel = label(this, "SRLabel");
    DALabel->hide();
    SRLabel->hide();
    buildSamplePage();
    buildSeriesPages();
    buildPCPage();
    buildReliefPage();
    // F6 adds the shown result while this window has the focus too, as the
    // main window's Add to Statistics does.
    auto *f6 = Named(new QShortcut(QKeySequence(Qt::Key_F6), this), "AddtoStatisticsKey");
    // The shortcut only does something when the main window and its Add to Statistics action both
    // exist; otherwise the key is ignored.
    connect(f6, &QShortcut::activated, this, [] {
        if (FrmMain && FrmMain->AddtoStatistics1)
            FrmMain->AddtoStatistics1->trigger();
    });
    // Ticks every 2 seconds once Button1 starts it; Button2 stops it.
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(2000);
    connectHandlers();
    FormCreate();
}

// banner_ is allocated with new in buildHeader and freed here.
TFrmStatistics::~TFrmStatistics()
{
    // The in-place editors lose the focus while the window's children are
    // deleted; their handlers must not reach the window half torn down.
    for (QLineEdit *e : {RefEdit, SeriesEdit, PCEdit})
        if (e)
            e->disconnect();
    delete banner_;
}

// Must run before the constructor's button loop, which reads every button pointer made here.
void TFrmStatistics::buildHeader()
{
    banner_ = new TBrandBanner(MakeBrandBanner(this));
    GradientPanel = banner_->Panel;
    GradientImg = banner_->GradientImg;
    QUELTLogo = banner_->QUELTLogo;
    // A mouse release on this image toggles stay-on-top in eventFilter and is consumed there.
    GradientImg->installEventFilter(this);
    AddMessbtn = button(this, "AddMessbtn", QStringLiteral("Add"));
    Deletebtn = button(this, "Deletebtn", QStringLiteral("Delete"));
    Clearbtn = button(this, "Clearbtn", QStringLiteral("Clear"));
    Graphbtn = button(this, "Graphbtn", QStringLiteral("Graph"));
    Calcbtn = button(this, "Calcbtn", QStringLiteral("Calculate"));
    FileOpenbtn = button(this, "FileOpenbtn", QStringLiteral("Open"));
    Savebtn = button(this, "Savebtn", QStringLiteral("Save"));
    LoadRefCurve = button(this, "LoadRefCurve", QStringLiteral("Load Ref"));
    NewREFbtn = button(this, "NewREFbtn", QStringLiteral("New Ref"));
    REFSavebtn = button(this, "REFSavebtn", QStringLiteral("Save Ref"));
    Printbtn = button(this, "Printbtn", QStringLiteral("Print"));
    PDFbtn = button(this, "PDFbtn", QStringLiteral("PDF"));
    SaveContinuebtn = button(this, "SaveContinuebtn", QStringLiteral("Save+Continue"));
    SaveCloseNewbtn = button(this, "SaveCloseNewbtn", QStringLiteral("Save+Close+New"));
    exitbtn = button(this, "exitbtn", QStringLiteral("Close"));
}

// Builds the sample page. MessTabelle selects whole rows in one contiguous block. REFTabelle can
// be typed into, and Enter is caught in two places: eventFilter while the grid itself has focus,
// TRefGridDelegate while a cell editor is open. The chart spans rows 0 to 2 in the stretching
// column 2.
void TFrmStatistics::buildSamplePage()
{
    DotMessPage = Named(new QWidget, "DotMessPage");
    StatPageControl->addTab(DotMessPage, QStringLiteral("Sample"));
    auto *lay = new QGridLayout(DotMessPage);
    MessTabelle = grid(DotMessPage, "MessTabelle", 3, 2, 1);
    MessTabelle->setSelectionMode(QAbstractItemView::ContiguousSelection);
    MessTabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    MessTabelle->SetDefaultColWidth(80);
    REFTabelle = grid(DotMessPage, "REFTabelle", 2, 2, 1);
    REFTabelle->SetEditing(true);
    REFTabelle->SetDefaultColWidth(80);
    REFTabelle->setStyleSheet(QStringLiteral("QTableWidget { background-color: #c0ffc0; }"));
    REFTabelle->installEventFilter(this);
    REFTabelle->setItemDelegate(new TRefGridDelegate(this));
    auto *chart = new QChart;
    Series1 = new QLineSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    QPen pen(Qt::red);
    pen.setWidth(2);
    Series1->setPen(pen);
    Series2 = new QLineSeries;
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setColor(QColor(0, 128, 0));
    chart->addSeries(Series1);
    chart->addSeries(Series2);
    AxisX = new QValueAxis;
    AxisY = new QValueAxis;
    // Both axes start at 0..100; both series share these two axes.
    AxisX->setRange(0, 100);
    AxisY->setRange(0, 100);
    chart->addAxis(AxisX, Qt::AlignBottom);
    chart->addAxis(AxisY, Qt::AlignLeft);
    for (QLineSeries *s : {Series1, Series2}) {
        s->attachAxis(AxisX);
        s->attachAxis(AxisY);
    }
    chart->legend()->hide();
    Messchart = Named(new QChartView(chart, DotMessPage), "Messchart");
    Messchart->setMinimumSize(400, 300);
    MeanLabel = label(DotMessPage, "MeanLabel", QStringLiteral("Mean"));
    RangeLabel = label(DotMessPage, "RangeLabel", QStringLiteral("Range"));
    StdLabel = label(DotMessPage, "StdLabel", QStringLiteral("StdDev"));
    ResMean = label(DotMessPage, "ResMean", QStringLiteral("- -.- "));
    ResRange = label(DotMessPage, "ResRange", QStringLiteral("- -.- "));
    ResStdDev = label(DotMessPage, "ResStdDev", QStringLiteral("- -.- "));
    RefCurve = label(DotMessPage, "RefCurve", QStringLiteral("Reference"));
    SampleCurve = label(DotMessPage, "SampleCurve", QStringLiteral("Sample"));
    AutoScalebx = Named(new QCheckBox(QStringLiteral("Auto scale"), DotMessPage), "AutoScalebx");
    // This editor lives in MessTabelle's viewport, so placeEditor positions it over MessTabelle
    // cells.
    RefEdit = editor(MessTabelle->viewport(), "RefEdit");
    lay->addWidget(SampleCurve, 0, 0);
    lay->addWidget(RefCurve, 0, 1);
    lay->addWidget(MessTabelle, 1, 0);
    lay->addWidget(REFTabelle, 1, 1);
    lay->addWidget(Messchart, 0, 2, 3, 1);
    auto *stats = new QGridLayout;
    stats->addWidget(MeanLabel, 0, 0);
    stats->addWidget(ResMean, 0, 1);
    stats->addWidget(RangeLabel, 1, 0);
    stats->addWidget(ResRange, 1, 1);
    stats->addWidget(StdLabel, 2, 0);
    stats->addWidget(ResStdDev, 2, 1);
    stats->addWidget(AutoScalebx, 3, 0, 1, 2);
    lay->addLayout(stats, 2, 0, 1, 2);
    lay->setColumnStretch(2, 1);
}

// Builds the two series-like pages with the same layout. Each statistics grid has 3 non-fixed
// rows, one each for mean, range and standard deviation, beside its three name labels.
void TFrmStatistics::buildSeriesPages()
{
    SeriesPage = Named(new QWidget, "SeriesPage");
    StatPageControl->addTab(SeriesPage, QStringLiteral("Series"));
    JobLabel = label(SeriesPage, "JobLabel", QStringLiteral("Job:"));
    Jobnamelabel = label(SeriesPage, "Jobnamelabel", QStringLiteral("any JOB"));
    SeriesLabel = label(SeriesPage, "SeriesLabel", QStringLiteral("Sample"));
    SeriesGrid = grid(SeriesPage, "SeriesGrid", 7, 2, 1);
    Statgrid = grid(SeriesPage, "Statgrid", 7, 3, 0);
    // 3 rows of 25 pixels plus 4 gives a fixed height of 79 pixels.
    Statgrid->setFixedHeight(3 * 25 + 4);
    SeriesEdit = editor(SeriesGrid->viewport(), "SeriesEdit");
    MeanLabel1 = label(SeriesPage, "MeanLabel1", QStringLiteral("Mean"));
    RangeLabel1 = label(SeriesPage, "RangeLabel1", QStringLiteral("Range"));
    STDLabel1 = label(SeriesPage, "STDLabel1", QStringLiteral("StdDev"));
    LaySeriesPage(SeriesPage, JobLabel, Jobnamelabel, SeriesLabel, SeriesGrid, Statgrid, MeanLabel1, RangeLabel1,
                  STDLabel1);

    LinePage = Named(new QWidget, "LinePage");
    StatPageControl->addTab(LinePage, QStringLiteral("Lines"));
    LineJobLabel = label(LinePage, "LineJobLabel", QStringLiteral("Job:"));
    LineJobNameLabel = label(LinePage, "LineJobNameLabel", QStringLiteral("any JOB"));
    LineLabel = label(LinePage, "LineLabel", QStringLiteral("Sample"));
    // LineGrid has 11 columns while its statistics grid below has 10.
    LineGrid = grid(LinePage, "LineGrid", 11, 2, 1);
    LineStatGrid = grid(LinePage, "LineStatGrid", 10, 3, 0);
    LineStatGrid->setFixedHeight(3 * 25 + 4);
    MeanLabelLine = label(LinePage, "MeanLabelLine", QStringLiteral("Mean"));
    RangeLabelLine = label(LinePage, "RangeLabelLine", QStringLiteral("Range"));
    StdDevLabelLine = label(LinePage, "StdDevLabelLine", QStringLiteral("StdDev"));
    LaySeriesPage(LinePage, LineJobLabel, LineJobNameLabel, LineLabel, LineGrid, LineStatGrid, MeanLabelLine,
                  RangeLabelLine, StdDevLabelLine);
}

// Builds the production-control page. Everything below the top row sits in one scroll box, so the
// captions, PCGrid and the statistics rows all scroll together sideways.
void TFrmStatistics::buildPCPage()
{
    // The statistics' row names sit left of their grid; the measuring grid
    // keeps the same margin, so both grids' columns line up.
    constexpr int kNamesWidth = 40;
    PCPage = Named(new QWidget, "PCPage");
    StatPageControl->addTab(PCPage, QStringLiteral("Production control"));
    auto *outer = new QVBoxLayout(PCPage);
    auto *top = new QHBoxLayout;
    PCJobLabel = label(PCPage, "PCJobLabel", QStringLiteral("Job:"));
    PCJobnameLabel = label(PCPage, "PCJobnameLabel", QStringLiteral("any JOB"));
    // File names: shown as they are.
    for (QLabel *l : {Jobnamelabel, LineJobNameLabel, PCJobnameLabel})
        l->setTextFormat(Qt::PlainText);
    PCSeriesLabel = label(PCPage, "PCSeriesLabel", QStringLiteral("Sample"));
    Label23 = label(PCPage, "Label23", QStringLiteral("0"));
    ZeroLabel = label(PCPage, "ZeroLabel", QStringLiteral("?.???"));
    ZeroMessuhrbtn = button(PCPage, "ZeroMessuhrbtn", QStringLiteral("Zero"));
    EditRefbx = Named(new QCheckBox(QStringLiteral("Edit Reference values"), PCPage), "EditRefbx");
    Button1 = button(PCPage, "Button1", QStringLiteral("Start"));
    Button2 = button(PCPage, "Button2", QStringLiteral("Stop"));
    // Start and Stop, which drive Timer1, are created hidden.
    Button1->hide();
    Button2->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{PCSeriesLabel, PCJobLabel, PCJobnameLabel, Label23,
                                                       ZeroMessuhrbtn, ZeroLabel, EditRefbx})
        top->addWidget(w);
    top->addStretch();
    outer->addLayout(top);
    PCScrollBox = Named(new QScrollArea(PCPage), "PCScrollBox");
    PCScrollBox->setWidgetResizable(true);
    auto *inner = new QWidget;
    auto *il = new QVBoxLayout(inner);
    auto *captions = new QHBoxLayout;
    // The position captions stand over the four thickness/relief pairs
    // (columns 6 to 13, 64 pixels each, after the row names' margin).
    constexpr int kCaptionsLeft = kNamesWidth + 6 * 64;
    Label26 = label(inner, "Label26", QStringLiteral("Left"));
    Label27 = label(inner, "Label27", QStringLiteral("Top"));
    Label28 = label(inner, "Label28", QStringLiteral("Right"));
    Label29 = label(inner, "Label29", QStringLiteral("Bottom"));
    TH1Label = label(inner, "TH1Label");
    TH2Label = label(inner, "TH2Label");
    TH3Label = label(inner, "TH3Label");
    TH4Label = label(inner, "TH4Label");
    R1Label = label(inner, "R1Label");
    R2Label = label(inner, "R2Label");
    R3Label = label(inner, "R3Label");
    R4label = label(inner, "R4label");
    captions->addSpacing(kCaptionsLeft);
    QLabel *const pos[4] = {Label26, Label27, Label28, Label29};
    QLabel *const th[4] = {TH1Label, TH2Label, TH3Label, TH4Label};
    QLabel *const rl[4] = {R1Label, R2Label, R3Label, R4label};
    for (int i = 0; i < 4; ++i) {
        // A caption with its unit wraps rather than passing its column.
        th[i]->setWordWrap(true);
        rl[i]->setWordWrap(true);
        auto *box = new QVBoxLayout;
        pos[i]->setAlignment(Qt::AlignCenter);
        box->addWidget(pos[i]);
        auto *pair = new QHBoxLayout;
        pair->addWidget(th[i]);
        pair->addWidget(rl[i]);
        box->addLayout(pair);
        auto *holder = new QWidget(inner);
        // 128 pixels is two 64-pixel grid columns, one thickness and one relief column per
        // position.
        holder->setFixedWidth(128);
        holder->setLayout(box);
        captions->addWidget(holder);
    }
    captions->addStretch();
    il->addLayout(captions);
    // 18 columns and 2 fixed header rows; the 40-pixel spacing before it matches the statistic
    // names' margin below.
    PCGrid = grid(inner, "PCGrid", 18, 3, 2);
    auto *gridRow = new QHBoxLayout;
    gridRow->addSpacing(kNamesWidth);
    gridRow->addWidget(PCGrid, 1);
    il->addLayout(gridRow, 1);
    auto *statRow = new QHBoxLayout;
    auto *names = new QVBoxLayout;
    AVGLabel = label(inner, "AVGLabel", QStringLiteral("AVG"));
    RNGLabel = label(inner, "RNGLabel", QStringLiteral("RNG"));
    STDLabelPC = label(inner, "STDLabelPC", QStringLiteral("STD"));
    for (QLabel *l : {AVGLabel, RNGLabel, STDLabelPC}) {
        // 34 pixels here plus the layout's spacing makes up the 40-pixel margin the measuring grid
        // gets from addSpacing.
        l->setFixedWidth(kNamesWidth - 6);
        names->addWidget(l);
    }
    statRow->addLayout(names);
    PCStatGrid = grid(inner, "PCStatGrid", 14, 3, 0);
    PCStatGrid->setFixedHeight(3 * 25 + 4);
    statRow->addWidget(PCStatGrid, 1);
    il->addLayout(statRow);
    PCScrollBox->setWidget(inner);
    outer->addWidget(PCScrollBox, 1);
    // The grid never scrolls sideways by itself: it is as wide as its
    // columns, and the scroll box moves it together with the position
    // captions above and the AVG/RNG/STD rows below, which so stay under
    // their columns; the cell being measured or typed is brought into view.
    for (TStringGrid *g : {PCGrid, PCStatGrid}) {
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Each column resize widens the grid again, so its minimum width always equals the sum of
        // its columns.
        connect(g->horizontalHeader(), &QHeaderView::sectionResized, g, [g] { fitGridWidth(g); });
        fitGridWidth(g);
    }
    // Connected before the handler that calls PCGridSelectCell, so the new cell is scrolled into
    // view first. A negative row or column, reported when the current cell is cleared, is skipped.
    connect(PCGrid, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        if (r < 0 || c < 0)
            return;
        const QRect cell = PCGrid->visualRect(PCGrid->model()->index(r, c));
        // The cell rectangle is in viewport coordinates; it is mapped into the scroll box's inner
        // widget, the coordinates that ensureVisible uses.
        const QPoint centre = PCGrid->viewport()->mapTo(PCScrollBox->widget(), cell.center());
        // The margins are half the cell plus 8, so the whole cell and 8 more pixels are shown. A
        // 64x25 cell gives margins of 40 and 20 (integer division).
        PCScrollBox->ensureVisible(centre.x(), centre.y(), cell.width() / 2 + 8, cell.height() / 2 + 8);
    });
    PCEdit = editor(PCGrid->viewport(), "PCEdit");
    // Double-clicks on the four position captions reach eventFilter, which calls LabelDblClick
    // with 1 to 4.
    for (QLabel *l : pos)
        l->installEventFilter(this);
    PCGrid->setItemDelegate(new TPCGridDelegate(this));
}

// Builds the relief page. Each of the four columns stacks a radio button, a one-cell list grid and
// its mean, range and standard deviation labels, in the same order as the arrays below. Row 1
// stretches, so the lists take the spare height. 100% is chosen at start.
void TFrmStatistics::buildReliefPage()
{
    ReliefMessPage = Named(new QWidget, "ReliefMessPage");
    StatPageControl->addTab(ReliefMessPage, QStringLiteral("Relief"));
    auto *lay = new QGridLayout(ReliefMessPage);
    R100 = Named(new QRadioButton(QStringLiteral("100%"), ReliefMessPage), "R100");
    R50 = Named(new QRadioButton(QStringLiteral("50%"), ReliefMessPage), "R50");
    RTO = Named(new QRadioButton(QStringLiteral("TO"), ReliefMessPage), "RTO");
    RRelief = Named(new QRadioButton(QStringLiteral("Relief"), ReliefMessPage), "RRelief");
    R100->setChecked(true);
    T100 = grid(ReliefMessPage, "T100", 1, 1, 0);
    T50 = grid(ReliefMessPage, "T50", 1, 1, 0);
    TTO = grid(ReliefMessPage, "TTO", 1, 1, 0);
    TRelief = grid(ReliefMessPage, "TRelief", 1, 1, 0);
    // Four columns and one fixed row; it is hidden and not placed in the layout.
    SelvoGrid = grid(ReliefMessPage, "SelvoGrid", 4, 2, 1);
    SelvoGrid->hide();
    M100 = label(ReliefMessPage, "M100");
    RG100 = label(ReliefMessPage, "RG100");
    SD100 = label(ReliefMessPage, "SD100");
    M50 = label(ReliefMessPage, "M50");
    RG50 = label(ReliefMessPage, "RG50");
    SD50 = label(ReliefMessPage, "SD50");
    MTO = label(ReliefMessPage, "MTO");
    RGTO = label(ReliefMessPage, "RGTO");
    SDTO = label(ReliefMessPage, "SDTO");
    MRelief = label(ReliefMessPage, "MRelief");
    RGRelief = label(ReliefMessPage, "RGRelief");
    SDRelief = label(ReliefMessPage, "SDRelief");
    Label1 = label(ReliefMessPage, "Label1", QStringLiteral("mm"));
    MLabel = label(ReliefMessPage, "MLabel", QStringLiteral("Mean"));
    RGlabel = label(ReliefMessPage, "RGlabel", QStringLiteral("Range"));
    SDLabel = label(ReliefMessPage, "SDLabel", QStringLiteral("StdDev"));
    lay->addWidget(Label1, 0, 0);
    QRadioButton *const radios[4] = {R100, R50, RTO, RRelief};
    TStringGrid *const lists[4] = {T100, T50, TTO, TRelief};
    QLabel *const stats[4][3] = {
        {M100, RG100, SD100}, {M50, RG50, SD50}, {MTO, RGTO, SDTO}, {MRelief, RGRelief, SDRelief}};
    for (int k = 0; k < 4; ++k) {
        lay->addWidget(radios[k], 0, k + 1);
        lists[k]->SetDefaultColWidth(110);
        lay->addWidget(lists[k], 1, k + 1);
        for (int i = 0; i < 3; ++i)
            lay->addWidget(stats[k][i], 2 + i, k + 1);
    }
    lay->addWidget(MLabel, 2, 0);
    lay->addWidget(RGlabel, 3, 0);
    lay->addWidget(SDLabel, 4, 0);
    lay->setRowStretch(1, 1);
}

// Wires every control to its handler. It must run after all pages are built, because it uses their
// grids, editors, buttons and timer.
void TFrmStatistics::connectHandlers()
{
    // One cursor per measuring grid, each created for the grid it is given.
    seriesCursor_ = new TMeasuringCursor(SeriesGrid);
    lineCursor_ = new TMeasuringCursor(LineGrid);
    pcCursor_ = new TMeasuringCursor(PCGrid);
    // Connects a button's click to a member function that takes no arguments.
    auto on = [this](QPushButton *b, void (TFrmStatistics::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    };
    on(AddMessbtn, &TFrmStatistics::AddMessbtnClick);
    on(Deletebtn, &TFrmStatistics::DeletebtnClick);
    on(Clearbtn, &TFrmStatistics::ClearbtnClick);
    on(Graphbtn, &TFrmStatistics::GraphbtnClick);
    on(Calcbtn, &TFrmStatistics::CalcbtnClick);
    on(FileOpenbtn, &TFrmStatistics::FileOpenBtnClick);
    on(Savebtn, &TFrmStatistics::SavebtnClick);
    on(LoadRefCurve, &TFrmStatistics::LoadRefCurveClick);
    on(NewREFbtn, &TFrmStatistics::NewREFbtnClick);
    on(REFSavebtn, &TFrmStatistics::REFSavebtnClick);
    on(Printbtn, &TFrmStatistics::PrintbtnClick);
    on(PDFbtn, &TFrmStatistics::PDFbtnClick);
    on(SaveContinuebtn, &TFrmStatistics::SaveContinuebtnClick);
    on(SaveCloseNewbtn, &TFrmStatistics::SaveCloseNewbtnClick);
    // Close runs exitbtnMouseUp on an ordinary click.
    on(exitbtn, &TFrmStatistics::exitbtnMouseUp);
    on(ZeroMessuhrbtn, &TFrmStatistics::ZeroMessuhrbtnClick);
    // The lambdas use Timer1 as their context object, so they are disconnected when the timer is
    // destroyed.
    connect(Button1, &QPushButton::clicked, Timer1, [this] { Timer1->start(); });
    connect(Button2, &QPushButton::clicked, Timer1, [this] { Timer1->stop(); });
    // The timer measures as the button does: not while Add is disabled (a
    // text column of the row is being typed).
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (AddMessbtn->isEnabled())
            AddMessbtnClick();
    });
    connect(AutoScalebx, &QCheckBox::toggled, this, [this] { AutoScalebxClick(); });
    connect(EditRefbx, &QCheckBox::clicked, this, [this] { EditRefbxClick(); });
    connect(StatPageControl, &QTabWidget::currentChanged, this, [this] { StatPageControlChange(); });
    connect(MessTabelle, &QTableWidget::cellDoubleClicked, this, [this] { MessTabelleDblClick(); });
    connect(RefEdit, &QLineEdit::returnPressed, this, [this] { RefEditEnter(); });
    // editingFinished also fires on Return while the editor keeps the focus. It is hidden only
    // once the focus has gone; Return itself is left to RefEditEnter.
    connect(RefEdit, &QLineEdit::editingFinished, RefEdit, [this] {
        if (!RefEdit->hasFocus())
            RefEdit->hide();
    });
    // Fixed cells are not selectable: a click on one is the header entry.
    connect(SeriesGrid, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (r < SeriesGrid->FixedRows())
            SeriesGridFixedCellClick(c, r);
    });
    connect(LineGrid, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (r < LineGrid->FixedRows())
            LineGridFixedCellClick(c, r);
    });
    connect(PCGrid, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (r < PCGrid->FixedRows())
            PCGridFixedCellClick(c, r);
    });
    // A negative row or column means no current cell and is skipped; the handler takes the column
    // first.
    connect(SeriesGrid, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (r >= 0 && c >= 0)
            SeriesGridSelectCell(c, r);
    });
    connect(PCGrid, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (r >= 0 && c >= 0)
            PCGridSelectCell(c, r);
    });
    // Unlike the other handlers, PCGridDblClick takes the row first and the column second.
    connect(PCGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { PCGridDblClick(r, c); });
    connect(SeriesEdit, &QLineEdit::returnPressed, this, [this] { SeriesEditEnter(); });
    connect(SeriesEdit, &QLineEdit::editingFinished, SeriesEdit, [this] {
        if (!SeriesEdit->hasFocus())
            SeriesEdit->hide();
    });
    connect(PCEdit, &QLineEdit::returnPressed, this, [this] { PCEditEnter(); });
    // The visibility test keeps an editor that is already hidden from enabling Add again. Leaving
    // a typed production-control cell this way ends the typing and lets Add, and with it the
    // timer, measure again.
    connect(PCEdit, &QLineEdit::editingFinished, PCEdit, [this] {
        if (!PCEdit->hasFocus() && PCEdit->isVisible()) {
            PCEdit->hide();
            AddMessbtn->setEnabled(true);
        }
    });
}

// The banner resize is not consumed, so the panel still handles it normally. The image release,
// the caption double-clicks and Enter on REFTabelle are consumed. Any other event falls through to
// the base class.
bool TFrmStatistics::eventFilter(QObject *o, QEvent *e)
{
    if (banner_ && o == banner_->Panel && e->type() == QEvent::Resize)
        banner_->Place(3);
    if (o == GradientImg && e->type() == QEvent::MouseButtonRelease) {
        SetStayOnTop(!StayOnTop());
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick) {
        QLabel *const pos[4] = {Label26, Label27, Label28, Label29};
        for (int i = 0; i < 4; ++i)
            if (o == pos[i]) {
                LabelDblClick(i + 1);
                return true;
            }
    }
    if (o == REFTabelle && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            REFTabelleEnter();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Only shows that the program itself requests run FormActivate. A show from the window system, or
// the re-show in SetStayOnTop, does not.
void TFrmStatistics::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous() && !restyling_)
        FormActivate();
}

void TFrmStatistics::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (banner_)
        banner_->Place(3);
}

bool TFrmStatistics::StayOnTop() const
{
    return stayOnTop_;
}

// Calls that do not change the setting return at once, so no needless hide and re-show happens.
void TFrmStatistics::SetStayOnTop(bool on)
{
    if (on == stayOnTop_)
        return;
    stayOnTop_ = on;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window's flags hides it; it stays where the operator sees
    // it, and showing it again is no new activation.
    if (visible) {
        // The flag stays set only while show() runs, so showEvent can tell this re-show from an
        // ordinary opening.
        restyling_ = true;
        show();
        restyling_ = false;
    }
}

// The main window's configured file wins when it is set; otherwise a fixed name in ProgramFolder,
// or in the platform's program directory when that folder is empty.
QString TFrmStatistics::IniFile() const
{
    if (FrmMain && !FrmMain->cf_inifile.isEmpty())
        return FrmMain->cf_inifile;
    const QString home = TFrmMain::ProgramFolder.isEmpty() ? plat::ProgramDir() : TFrmMain::ProgramFolder;
    return home + QStringLiteral("/KAVR3PRO.ini");
}

// Returns the grid of the current tab, or null on the relief page or any other page; callers must
// check for null.
TStringGrid *TFrmStatistics::activeGrid() const
{
    QWidget *page = StatPageControl->currentWidget();
    if (page == DotMessPage)
        return MessTabelle;
    if (page == SeriesPage)
        return SeriesGrid;
    if (page == LinePage)
        return LineGrid;
    if (page == PCPage)
        return PCGrid;
    return nullptr;
}

// visualRect is in viewport coordinates, which fit because every editor is a child of its grid's
// viewport. The editor is raised above the cell and given the focus, but its text is not set here.
void TFrmStatistics::placeEditor(QLineEdit *edit, TStringGrid *g, int c, int r)
{
    const QRect rect = g->visualRect(g->model()->index(r, c));
    edit->setGeometry(rect);
    edit->raise();
    edit->show();
    edit->setFocus();
}
