// The offset-print window's form: its controls, creation, activation,
// captions, the header buttons by page, and the guard that keeps its
// commands from running inside one another.
#include "OffsetPrintFrm.h"

#include "Canvas.h"
#include "Controls.h"
#include "DialogControls.h"
#include "Dialogs.h"
#include "Language.h"
#include "OffsetLogic.h"
#include "main.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

// Global handle to the open window, or null. The destructor clears it, so with WA_DeleteOnClose it
// becomes null once a closed window is deleted.
TFrmOffset *FrmOffset = nullptr;

namespace {

using dlgctl::Button;

// Makes a fixed-size picture label anchored top-left. Callers change the alignment or turn on
// scaled contents afterwards where they need to.
QLabel *Picture(QWidget *parent, const char *name, int w, int h)
{
    auto *l = Named(new QLabel(parent), name);
    l->setFixedSize(w, h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QListWidget *List(QWidget *parent, const char *name)
{
    // With sorting on, each list keeps its items in sorted order, so an item's row is not the
    // order in which it was added.
    auto *l = Named(new QListWidget(parent), name);
    l->setSortingEnabled(true);
    return l;
}

// Builds a chart with one line series per entry in series, writing each new series into the given
// slot. Series and titles are read in step, one title per series.
QChartView *Chart(QWidget *parent, const char *name, std::initializer_list<std::pair<QLineSeries **, QColor>> series,
                  std::initializer_list<QString> titles)
{
    auto *chart = new QChart;
    auto title = titles.begin();
    // Each series is created with the chart as its parent, so the chart owns it along with its
    // axes.
    for (const auto &[s, colour] : series) {
        *s = new QLineSeries(chart);
        (*s)->setName(*title++);
        (*s)->setColor(colour);
        chart->addSeries(*s);
    }
    // The axes are made only after every series has been added, so each series is attached to
    // them. Their range then needs FitAxes once points arrive.
    chart->createDefaultAxes();
    auto *view = Named(new QChartView(chart, parent), name);
    view->setMinimumSize(320, 240);
    return view;
}

} // namespace

// The axes the chart was made with keep their 0..1 when points are added
// later: each is set to the span of the points, widened where they all lie
// on one value, so every point shows.
void TFrmOffset::FitAxes(QChartView *view)
{
    QChart *chart = view->chart();
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const QList<QAbstractAxis *> axes = chart->axes(o);
        // Only the first axis of each orientation is adjusted, and only when it is a value axis;
        // any other kind is skipped.
        auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
        if (!axis)
            continue;
        double lo = 0, hi = 0;
        bool any = false;
        // Takes the minimum and maximum over every point of every line series. The flag any seeds
        // lo and hi from the first point instead of from 0.
        for (QAbstractSeries *a : chart->series())
            if (const auto *s = qobject_cast<QLineSeries *>(a))
                for (const QPointF &p : s->points()) {
                    const double v = o == Qt::Horizontal ? p.x() : p.y();
                    lo = any ? std::min(lo, v) : v;
                    hi = any ? std::max(hi, v) : v;
                    any = true;
                }
        // With no points at all, the axis keeps whatever range it had.
        if (!any)
            continue;
        // Example: all y values equal 3 gives a span of 0, so the range becomes 2..4.
        if (hi - lo < 1e-9) {
            lo -= 1;
            hi += 1;
        }
        axis->setRange(lo, hi);
        // Only the vertical axis is rounded to nice numbers; the horizontal axis keeps the exact
        // span of the points.
        if (o == Qt::Vertical)
            axis->applyNiceNumbers();
    }
}

// Qt::Window makes this a top-level window even though it has a parent.
TFrmOffset::TFrmOffset(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmOffset"));
    // The window is deleted after it closes; the destructor then resets FrmOffset.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Offset Special"));
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    // BuildHeader creates GradientPanel, so it must run before the panel is added to the layout.
    BuildHeader();
    main->addWidget(GradientPanel);
    ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
    main->addWidget(ScrollBox1);
    Offsetpages = Named(new QTabWidget(this), "Offsetpages");
    main->addWidget(Offsetpages, 1);
    // The pages are added in this order, which fixes the tab indices 0 Capture, 1 Mottle, 2 Edge
    // sharpness and 3 Line quality. OffsetpagesChange and SetLanguage both rely on these indices.
    BuildCapturePage();
    BuildMottlePage();
    BuildEdgePage();
    BuildLinePage();
    SaveDialog1 = new TSaveDialog(this, QStringLiteral("SaveDialog1"));
    SaveDialog1->Filter = QStringLiteral("Bitmap|*.bmp");
    SaveDialog1->DefaultExt = QStringLiteral("bmp");
    exelsavedlg = new TSaveDialog(this, QStringLiteral("exelsavedlg"));
    exelsavedlg->Filter = QStringLiteral("EXCEL |*.xls");
    exelsavedlg->DefaultExt = QStringLiteral("xls");
    // Connecting needs every control to exist, so it comes after all the pages are built.
    ConnectHandlers();
    // FormCreate runs last because it clears the chart series made by the Edge and Line pages and
    // sets the header buttons through OffsetpagesChange.
    FormCreate();
}

TFrmOffset::~TFrmOffset()
{
    // Only clears the global when it still points at this window, so it never clears another
    // instance.
    if (FrmOffset == this)
        FrmOffset = nullptr;
}

void TFrmOffset::BuildHeader()
{
    GradientPanel = Named(new QWidget(this), "GradientPanel");
    // The 81-pixel height leaves room for the 73-pixel-tall logo, which GradientPanelResize
    // centres vertically.
    GradientPanel->setFixedHeight(81);
    // The background picture is in no layout; GradientPanelResize sizes it to fill the panel.
    GradientImg = Named(new QLabel(GradientPanel), "GradientImg");
    GradientImg->setScaledContents(true);
    QUELTLogo = Picture(GradientPanel, "QUELTLogo", 144, 73);
    QUELTLogo->setAlignment(Qt::AlignCenter);
    QUELTLogo->setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout;
    Analysebtn = Button(GradientPanel, "Analysebtn", QStringLiteral("&Analyse"));
    LineWidthbtn = Button(GradientPanel, "LineWidthbtn", QStringLiteral("&Line width"));
    Mottlebtn = Button(GradientPanel, "Mottlebtn", QStringLiteral("Mottle"));
    Excelbtn = Button(GradientPanel, "Excelbtn", QStringLiteral("&Excel"));
    exitbtn = Button(GradientPanel, "exitbtn", QStringLiteral("E&xit"));
    // This button is hidden, but its click is still connected in ConnectHandlers.
    SpeedButton1 = Named(new QToolButton(GradientPanel), "SpeedButton1");
    SpeedButton1->hide();
    for (QPushButton *b : {Analysebtn, LineWidthbtn, Mottlebtn, Excelbtn, exitbtn})
        row->addWidget(b);
    row->addStretch(1);
    auto *panel = new QHBoxLayout(GradientPanel);
    // The 150-pixel right margin keeps the buttons clear of the 144-pixel logo, which is placed by
    // hand 3 pixels from the right edge.
    panel->setContentsMargins(4, 4, 150, 4);
    panel->addLayout(row);
}

void TFrmOffset::BuildCapturePage()
{
    Capturetab = Named(new QWidget, "Capturetab");
    Offsetpages->addTab(Capturetab, QStringLiteral("Capture"));
    auto *g = new QGridLayout(Capturetab);
    Savebtn = Named(new QToolButton(Capturetab), "Savebtn");
    Savebtn->setToolTip(QStringLiteral("Save Image"));
    Savebtn->setText(QStringLiteral("..."));
    DirEdit = Named(new QLineEdit(Capturetab), "DirEdit");
    FileName = Named(new QLineEdit(Capturetab), "FileName");
    FileIndex = new TSpinEdit(Capturetab, QStringLiteral("FileIndex"));
    FileIndex->SetMinValue(0);
    // The file index runs from 0 to 500 and starts at 0.
    FileIndex->SetMaxValue(500);
    FileIndex->SetValue(0);
    PTGrp = new TRadioGroup(Capturetab, QStringLiteral("PTGrp"), QStringLiteral("Patch Type"));
    PTGrp->SetItems({QStringLiteral("Solid patch"), QStringLiteral("Tint percentage patch"), QStringLiteral("Line patch")});
    // Index 1, the tint percentage patch, is the default patch type.
    PTGrp->SetItemIndex(1);
    RGBGrp = new TRadioGroup(Capturetab, QStringLiteral("RGBGrp"), QStringLiteral("RGB"));
    RGBGrp->SetItems({QStringLiteral("R/C"), QStringLiteral("G/M"), QStringLiteral("B/Y")});
    RGBGrp->SetItemIndex(0);
    Capturebtn = Button(Capturetab, "Capturebtn", QStringLiteral("&Capture"));
    SolidList = List(Capturetab, "SolidList");
    TintList = List(Capturetab, "TintList");
    LineList = List(Capturetab, "LineList");
    MottleAllbtn = Button(Capturetab, "MottleAllbtn", QStringLiteral("All"));
    AnalyzeAllbtn = Button(Capturetab, "AnalyzeAllbtn", QStringLiteral("All"));
    LineAllbtn = Button(Capturetab, "LineAllbtn", QStringLiteral("All"));
    Gauge1 = Named(new QProgressBar(Capturetab), "Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Image1 = Picture(Capturetab, "Image1", 320, 256);

    // Grid of five columns. Image1 spans rows 3 to 5 of columns 3 and 4, and the progress bar
    // spans the whole of row 6.
    g->addWidget(new QLabel(QStringLiteral("Directory:"), Capturetab), 0, 0);
    g->addWidget(DirEdit, 0, 1, 1, 3);
    g->addWidget(Savebtn, 0, 4);
    g->addWidget(FileName, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("File Index:"), Capturetab), 1, 3);
    g->addWidget(FileIndex, 1, 4);
    g->addWidget(PTGrp, 2, 0, 1, 2);
    g->addWidget(RGBGrp, 2, 2, 1, 2);
    g->addWidget(Capturebtn, 2, 4);
    g->addWidget(new QLabel(QStringLiteral("Solid patches"), Capturetab), 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Tint percentage patches"), Capturetab), 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Line patch"), Capturetab), 3, 2);
    g->addWidget(MottleAllbtn, 4, 0);
    g->addWidget(AnalyzeAllbtn, 4, 1);
    g->addWidget(LineAllbtn, 4, 2);
    g->addWidget(SolidList, 5, 0);
    g->addWidget(TintList, 5, 1);
    g->addWidget(LineList, 5, 2);
    g->addWidget(Image1, 3, 3, 3, 2);
    g->addWidget(Gauge1, 6, 0, 1, 5);
}

void TFrmOffset::BuildMottlePage()
{
    MottlePage = Named(new QWidget, "MottlePage");
    Offsetpages->addTab(MottlePage, QStringLiteral("Mottle"));
    auto *g = new QGridLayout(MottlePage);
    MImage = Picture(MottlePage, "MImage", 320, 256);
    MImage->setScaledContents(true);
    MottleImg = Named(new TImage(MottlePage), "MottleImg");
    MottleImg->setFixedSize(400, 400);
    MottleRes = Named(new QLabel(MottlePage), "MottleRes");
    Periode = Named(new QLabel(MottlePage), "Periode");
    Amplitude = Named(new QLabel(MottlePage), "Amplitude");
    OrientationLabel = Named(new QLabel(MottlePage), "OrientationLabel");
    FFTamplitude = new TTrackBar(MottlePage, QStringLiteral("FFTamplitude"));
    FFTamplitude->SetMin(0);
    FFTamplitude->SetMax(16);
    // The spectrum gain is 1 << position, so positions 0..16 give gains 1..65536; the default 6
    // gives 64.
    FFTamplitude->SetPosition(6);
    ImgGrp = new TRadioGroup(MottlePage, QStringLiteral("ImgGrp"), QString());
    // Items 0..2 are the inks and are passed to CalcMottle as the channel. Items from 3 on are
    // first turned into a component image by ColorComponentImage.
    ImgGrp->SetItems({QStringLiteral("Yellow"), QStringLiteral("Magenta"), QStringLiteral("Cyan"), QStringLiteral("CIE L*"),
                      QStringLiteral("CIE a*"), QStringLiteral("CIE b*"), QStringLiteral("CIE C*"),
                      QStringLiteral("CIE h°")});
    ImgGrp->SetItemIndex(0);
    g->addWidget(MImage, 0, 0);
    g->addWidget(ImgGrp, 1, 0);
    g->addWidget(MottleRes, 2, 0);
    g->addWidget(MottleImg, 0, 1, 2, 1);
    g->addWidget(FFTamplitude, 2, 1);
    auto *values = new QHBoxLayout;
    values->addWidget(Amplitude);
    values->addWidget(Periode);
    values->addWidget(OrientationLabel);
    g->addLayout(values, 3, 1);
}

void TFrmOffset::BuildEdgePage()
{
    Edgetab = Named(new QWidget, "Edgetab");
    Offsetpages->addTab(Edgetab, QStringLiteral("Edge sharpness"));
    auto *g = new QGridLayout(Edgetab);
    DotImage = Picture(Edgetab, "DotImage", 320, 256);
    DotImage->setAlignment(Qt::AlignCenter);
    DotSimImg = Picture(Edgetab, "DotSimImg", 201, 201);
    // The simulated dot bitmap matches the 201 x 201 label that shows it.
    DotSimPicture.SetSize(201, 201);
    // Every sweep step has its row: header and eleven steps.
    Resgrid = new TStringGrid(Edgetab, QStringLiteral("Resgrid"), 7, 12);
    Resgrid->SetFixedRows(1);
    // Starts with the title DOT%; SetLanguage renames it with the main window's dot area caption
    // when that window exists.
    ResChart = Chart(Edgetab, "ResChart", {{&DotSeries, Qt::red}}, {QStringLiteral("DOT%")});
    g->addWidget(DotImage, 0, 0);
    g->addWidget(DotSimImg, 0, 1);
    g->addWidget(Resgrid, 1, 0, 1, 2);
    g->addWidget(ResChart, 0, 2, 2, 1);
}

void TFrmOffset::BuildLinePage()
{
    Linequalitypage = Named(new QWidget, "Linequalitypage");
    Offsetpages->addTab(Linequalitypage, QStringLiteral("Line quality"));
    auto *g = new QGridLayout(Linequalitypage);
    LineImg = Picture(Linequalitypage, "LineImg", 320, 256);
    LineImg->setScaledContents(true);
    // Seven columns and one fixed header row. LineWidthbtnClick later sets 25 rows and adds more
    // as measured stretches need them.
    LWGrid = new TStringGrid(Linequalitypage, QStringLiteral("LWGrid"), 7, 2);
    LWGrid->SetFixedRows(1);
    Linechart = Chart(Linequalitypage, "Linechart", {{&LineSeries, Qt::red}, {&WhiteSeries, Qt::green}},
                      {QStringLiteral("Line"), QStringLiteral("White")});
    g->addWidget(LineImg, 0, 0);
    g->addWidget(LWGrid, 1, 0);
    g->addWidget(Linechart, 0, 1, 2, 1);
}

void TFrmOffset::ConnectHandlers()
{
    // The operator's commands do nothing while another one runs.
    const auto guarded = [this](void (TFrmOffset::*handler)()) {
        // The returned slot checks Busy() at the moment of the signal, not when the connection is
        // made.
        return [this, handler] {
            if (!Busy())
                (this->*handler)();
        };
    };
    connect(Analysebtn, &QPushButton::clicked, this, guarded(&TFrmOffset::AnalysebtnClick));
    connect(LineWidthbtn, &QPushButton::clicked, this, guarded(&TFrmOffset::LineWidthbtnClick));
    connect(Mottlebtn, &QPushButton::clicked, this, guarded(&TFrmOffset::MottlebtnClick));
    connect(Excelbtn, &QPushButton::clicked, this, guarded(&TFrmOffset::ExcelbtnClick));
    connect(SpeedButton1, &QToolButton::clicked, this, guarded(&TFrmOffset::SpeedButton1Click));
    connect(Savebtn, &QToolButton::clicked, this, guarded(&TFrmOffset::SavebtnClick));
    connect(Capturebtn, &QPushButton::clicked, this, guarded(&TFrmOffset::CapturebtnClick));
    connect(AnalyzeAllbtn, &QPushButton::clicked, this, guarded(&TFrmOffset::AnalyzeAllbtnClick));
    connect(LineAllbtn, &QPushButton::clicked, this, guarded(&TFrmOffset::LineAllbtnClick));
    connect(MottleAllbtn, &QPushButton::clicked, this, guarded(&TFrmOffset::MottleAllbtnClick));
    connect(SolidList, &QListWidget::itemClicked, this, guarded(&TFrmOffset::SolidListClick));
    connect(TintList, &QListWidget::itemClicked, this, guarded(&TFrmOffset::TintListClick));
    connect(LineList, &QListWidget::itemClicked, this, guarded(&TFrmOffset::LineListClick));
    connect(RGBGrp, &TRadioGroup::Click, this, guarded(&TFrmOffset::RGBGrpClick));
    // A click in the component group reruns the whole mottle analysis, the same as the Mottle
    // button.
    connect(ImgGrp, &TRadioGroup::Click, this, guarded(&TFrmOffset::MottlebtnClick));
    connect(FFTamplitude, &TTrackBar::Change, this, guarded(&TFrmOffset::FFTamplitudeChange));
    // The page change only sets button states, so it is not guarded. Exit is not guarded either,
    // because closeEvent defers a close while a command runs.
    connect(Offsetpages, &QTabWidget::currentChanged, this, [this] { OffsetpagesChange(); });
    connect(exitbtn, &QPushButton::released, this, [this] { exitbtnMouseUp(); });
    // The spectrum picture reports presses through a callback member instead of a signal, so it
    // gets the same Busy() check by hand.
    MottleImg->OnMouseDown = [this](TMouseButton, TShiftState, int X, int Y) {
        if (!Busy())
            MottleImgMouseDown(X, Y);
    };
}

void TFrmOffset::ShowBrand()
{
    if (!FrmMain)
        return;
    const int b = FrmMain->brand;
    // The brand index is checked against each image list on its own. A missing or null image
    // leaves the previous pixmap in place, and the logo is scaled into 144 x 73 keeping its
    // aspect.
    if (b >= 0 && b < FrmMain->LogoImgs.size() && !FrmMain->LogoImgs[b].isNull())
        QUELTLogo->setPixmap(QPixmap::fromImage(
            FrmMain->LogoImgs[b].scaled(144, 73, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    if (b >= 0 && b < FrmMain->GradientImgs.size() && !FrmMain->GradientImgs[b].isNull())
        GradientImg->setPixmap(QPixmap::fromImage(FrmMain->GradientImgs[b]));
    QUELTLogo->update();
}

void TFrmOffset::FormCreate()
{
    ShowBrand();
    DotSeries->clear();
    LineSeries->clear();
    WhiteSeries->clear();
    // The first addTab already made index 0 current, so setCurrentIndex(0) may emit no change
    // signal. OffsetpagesChange is therefore called directly to set the header buttons.
    Offsetpages->setCurrentIndex(0);
    OffsetpagesChange();
    // A 1024 x 1024 working bitmap that FormClose releases.
    mybit = TBitmap(1024, 1024);
}

void TFrmOffset::FormActivate()
{
    SetLanguage();
    // Runs on every show: the captions are reloaded, the height is reset to 600 with the width
    // kept, and the scroll box is hidden.
    resize(width(), 600);
    ScrollBox1->hide();
    ShowBrand();
}

void TFrmOffset::FormClose()
{
    mybit = TBitmap();
}

void TFrmOffset::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormActivate();
}

void TFrmOffset::closeEvent(QCloseEvent *e)
{
    // A close while a command waits would free the window under it: it is
    // carried out once the command has ended.
    if (Busy()) {
        closeWhenDone_ = true;
        e->ignore();
        return;
    }
    // Frees the working bitmap before the close goes ahead; the window is then deleted.
    FormClose();
    QWidget::closeEvent(e);
}

void TFrmOffset::CommandsDone()
{
    // Turning the commands back on also restores the page-dependent state of the header buttons.
    EnableCommands(true);
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        // The deferred close is posted to the event loop, so close() runs only after the code that
        // called CommandsDone has returned.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TFrmOffset::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    GradientPanelResize();
}

void TFrmOffset::GradientPanelResize()
{
    // The background fills the panel and is lowered behind the buttons.
    GradientImg->setGeometry(0, 0, GradientPanel->width(), GradientPanel->height());
    GradientImg->lower();
    // Right-aligns the logo 3 pixels from the edge and centres its 73-pixel height; with the
    // 81-pixel panel its top is at 4.
    QUELTLogo->move(GradientPanel->width() - QUELTLogo->width() - 3, (GradientPanel->height() - 73) / 2);
}

void TFrmOffset::exitbtnMouseUp()
{
    close();
}

void TFrmOffset::SetLanguage()
{
    // Captions are looked up as offsets from the start of a language section.
    const int m = LangSection(QStringLiteral("MAINPANEL"));
    Analysebtn->setText(LangText(m + 3));
    LineWidthbtn->setText(LangText(m + 6));
    const int n = LangSection(QStringLiteral("MAINMENU"));
    exitbtn->setText(LangText(n + 13));
    const int c = LangSection(QStringLiteral("FRMOFFSET"));
    // Only runs when the FRMOFFSET section is found. The Mottle tab (index 1) keeps its caption
    // either way.
    if (c > 0) {
        setWindowTitle(LangText(c + 1));
        Offsetpages->setTabText(0, LangText(c + 2));
        Offsetpages->setTabText(2, LangText(c + 3));
        Offsetpages->setTabText(3, LangText(c + 4));
    }
    if (FrmMain) {
        // Row 0 of the result grid is its heading: column 0 reads TH, and columns 1..6 take the
        // main window's captions. A null label gives an empty heading.
        Resgrid->SetCell(0, 0, QStringLiteral("TH"));
        QLabel *const labels[6] = {FrmMain->DotAreaLabel,  FrmMain->ScreenRulingLabel, FrmMain->DotSizeLabel,
                                   FrmMain->Flaechelabel,  FrmMain->DotPerimeterLabel, FrmMain->EdgeFactorLabel};
        for (int i = 0; i < 6; ++i)
            Resgrid->SetCell(i + 1, 0, labels[i] ? labels[i]->text() : QString());
        // A column is as wide as its heading at least (the captions are the
        // main window's and change with the language and the units), and the
        // grid as wide as its columns, so every heading shows whole.
        for (int c = 0; c < Resgrid->ColCount(); ++c)
            Resgrid->SetColWidths(c, Resgrid->DefaultColWidth());
        const int bar = Resgrid->verticalScrollBar()->sizeHint().width();
        // Worked example: 7 columns of 64, a frame of 1 and a 16-pixel scroll bar give 448 + 2 +
        // 16 = 466.
        Resgrid->setMinimumWidth(Resgrid->ColCount() * Resgrid->DefaultColWidth() + 2 * Resgrid->frameWidth() + bar);
        Resgrid->FitColumnsToHeadings();
        if (FrmMain->DotAreaLabel)
            DotSeries->setName(FrmMain->DotAreaLabel->text());
    }
    LineHeader();
}

void TFrmOffset::LineHeader()
{
    // Column 2's heading follows the main window's width unit, with unit 0 when there is no main
    // window. This method leaves columns 0 and 1 untouched.
    LWGrid->SetCell(2, 0, offset::WidthUnit(FrmMain ? FrmMain->Units : 0));
    LWGrid->SetCell(3, 0, QStringLiteral("L%"));
    LWGrid->SetCell(4, 0, QStringLiteral("L µm"));
    LWGrid->SetCell(5, 0, QStringLiteral("R %"));
    LWGrid->SetCell(6, 0, QStringLiteral("R µm"));
}

void TFrmOffset::OffsetpagesChange()
{
    const int page = Offsetpages->currentIndex();
    // Analyse belongs to the Edge page (2), Line width to the Line page (3) and Mottle to the
    // Mottle page (1). Excel works on every page except Capture.
    Analysebtn->setEnabled(page == 2);
    LineWidthbtn->setEnabled(page == 3);
    Mottlebtn->setEnabled(page == 1);
    Excelbtn->setEnabled(page >= 1);
}

void TFrmOffset::EnableCommands(bool on)
{
    // These controls follow on directly. The four page buttons are not in this list: they are all
    // turned off while disabled and restored by page when enabled.
    for (QWidget *w : std::initializer_list<QWidget *>{Savebtn, Capturebtn, MottleAllbtn, AnalyzeAllbtn, LineAllbtn,
                                                         SolidList, TintList, LineList, ImgGrp, RGBGrp, FFTamplitude,
                                                         exitbtn})
        w->setEnabled(on);
    if (on) {
        OffsetpagesChange();
        return;
    }
    for (QPushButton *b : {Analysebtn, LineWidthbtn, Mottlebtn, Excelbtn})
        b->setEnabled(false);
}

void TFrmOffset::ShowPicture(QLabel *label, const TBitmap &bmp, bool Stretch)
{
    // An empty bitmap clears the label instead of showing a null pixmap.
    if (bmp.Empty()) {
        label->clear();
        return;
    }
    QPixmap pm = QPixmap::fromImage(bmp.Image());
    // Stretching ignores the aspect ratio to fill the label; without it the picture is shown at
    // its own size.
    if (Stretch)
        pm = pm.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(pm);
}

void TFrmOffset::ShowThumbnail(const TBitmap &bmp)
{
    // iBild stretched into (0, 0, 320, 256).
    Image1Picture.SetSize(320, 256);
    // The whole bitmap is stretched into the 320 x 256 thumbnail whatever its aspect, so
    // ShowPicture needs no further stretching.
    Image1Picture.Canvas().StretchDraw(TRect{0, 0, 320, 256}, bmp);
    ShowPicture(Image1, Image1Picture, false);
    // repaint() paints at once, so the thumbnail updates even while a long command keeps the event
    // loop from running.
    Image1->repaint();
}
