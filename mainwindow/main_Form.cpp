// The main window's form: every control with its name, initial text and
// visibility, the page images in their scroll boxes, the menus and keys.
#include "main.h"

#include "Analyseform.h"
#include "Controls.h"
#include "DialogControls.h"
#include "ResultTexts.h"
#include "ToolRowLayout.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

using dlgctl::Bar;
using dlgctl::Box;
using dlgctl::Button;
using dlgctl::Label;

// Every grouped panel of the side columns is a named frame like this, drawn with the style's panel
// border.
QFrame *Panel(QWidget *parent, const char *name)
{
    auto *f = Named(new QFrame(parent), name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// A page: a scroll box holding the page image of the given size.
QScrollArea *PageImage(QWidget *tab, const char *boxName, const char *imageName, TImage *&image, TBitmap &picture,
                       int w, int h)
{
    // With no margins, the scroll box fills the whole tab.
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = Named(new QScrollArea(tab), boxName);
    // The image is created without a parent; setWidget below makes the scroll box its owner.
    image = Named(new TImage, imageName);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture buffer is given the page size first, so the pixmap built from it has that size
    // too.
    picture.SetSize(w, h);
    image->setPixmap(QPixmap::fromImage(picture.Image()));
    // The image is resized to the whole page, and the scroll box is not told to resize its widget.
    // A page larger than its tab therefore scrolls instead of shrinking: 1280 by 1024 pixels for
    // most pages.
    image->resize(w, h);
    box->setWidget(image);
    layout->addWidget(box);
    return box;
}

// The width at which a combo box draws a text of the given width whole:
// the style's room for the text is that much narrower than the box.
int ComboWidthFor(QComboBox *box, int textWidth)
{
    // Starts from textWidth + 40, asks the style how wide its text field is at that size, and adds
    // any shortfall. For a text of 150, the box starts at 190; if the field there were 140 wide,
    // the room is 138 and the result 202.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    // Frame and editable state both change how much room the style gives the field, so the option
    // copies them from the box.
    opt.frame = box->hasFrame();
    opt.editable = box->isEditable();
    // The first guess, which the style's measurement then corrects upwards if needed.
    int w = textWidth + 40;
    opt.rect = QRect(0, 0, w, box->sizeHint().height());
    // The label is drawn 1 pixel inside the text field on either side.
    const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width() - 2;
    return w + std::max(0, textWidth - room);
}

// Adds a named action that the menu owns; an empty key sequence leaves the action without a
// shortcut.
QAction *Item(QMenu *menu, const char *name, const QString &text, const QKeySequence &key = {})
{
    auto *a = Named(new QAction(text, menu), name);
    if (!key.isEmpty())
        a->setShortcut(key);
    menu->addAction(a);
    return a;
}

// The menu item, and with it its key, is usable exactly while its button
// is: a mode that switches the button off (Select, the line width)
// switches the key off with it.
class TFollowButton : public QObject {
public:
    // The action is the filter's parent, so the filter is deleted together with the action. The
    // button's enabled state is copied once here, and after that on every change.
    TFollowButton(QAction *item, QWidget *button) : QObject(item), item_(item)
    {
        item->setEnabled(button->isEnabled());
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // watched is the button, the only object this filter is installed on.
        if (e->type() == QEvent::EnabledChange)
            item_->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
        // Returning false lets the button handle its own enabled change as usual.
        return false;
    }

private:
    QAction *item_;
};

// Each tab gets its index in the order these calls are made.
QWidget *addTab(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *tab = Named(new QWidget(pages), name);
    pages->addTab(tab, caption);
    return tab;
}

// The mouse wheel over a side panel scrolls the panel. A spin box, drop-down
// list or slider under the pointer changes only once the operator has put
// the focus on it: a turn of the wheel meant to scroll must not change a
// plate type, a reference or a setting that happens to pass under it.
class SidePanelWheel : public QObject {
public:
    // The boxes are held as QPointer, so a box that is deleted becomes null and is skipped.
    SidePanelWheel(QObject *parent, std::initializer_list<QScrollArea *> boxes)
        : QObject(parent), boxes_(boxes.begin(), boxes.end())
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Installed on the application, the filter sees every event, but it looks only at wheel
        // events sent to widgets.
        if (e->type() != QEvent::Wheel || !o->isWidgetType())
            return false;
        QWidget *control = nullptr;
        // Walks up from the widget under the pointer to its window and stops at the first spin
        // box, combo box or slider it meets.
        for (QWidget *p = static_cast<QWidget *>(o); p && !control; p = p->isWindow() ? nullptr : p->parentWidget())
            if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSlider *>(p))
                control = p;
        // With no such control under the pointer, or with one that has the focus, the wheel works
        // as usual.
        if (!control || control->hasFocus())
            return false;
        for (QScrollArea *box : boxes_) {
            // A control outside both side panels, on a page for example, is left alone.
            if (!box || !box->isAncestorOf(control))
                continue;
            QScrollBar *bar = box->verticalScrollBar();
            // A scroll bar is a slider too, so the box's own bars take the wheel in the usual way.
            if (control == bar || control == box->horizontalScrollBar())
                return false;
            // The event goes to the panel's vertical bar, which scrolls the panel, and returning
            // true keeps it from the control.
            QCoreApplication::sendEvent(bar, e);
            return true;
        }
        return false;
    }

private:
    std::vector<QPointer<QScrollArea>> boxes_;
};

} // namespace

// Builds the window in a fixed order: header, left column, pages, result column, status bar,
// timers, menus and then the command groups. The event filters and tab signals come last because
// they need widgets the builders create.
void TFrmMain::BuildForm()
{
    auto *central = Named(new QWidget(this), "MainPanel");
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    BuildHeader(central);
    // GradientPanel exists only once BuildHeader has run.
    layout->addWidget(GradientPanel);

    // The side panels scroll when a page's controls are taller than the
    // window, so no page makes the window grow: it keeps the size it has.
    const auto sideBox = [central](QWidget *panel, const char *name, int width) {
        auto *box = Named(new QScrollArea(central), name);
        box->setWidget(panel);
        box->setWidgetResizable(true);
        box->setFrameShape(QFrame::NoFrame);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Each side box scrolls vertically only. Its width is the panel's width plus a vertical
        // scroll bar's, so a bar that appears covers none of the panel.
        box->setFixedWidth(width + box->verticalScrollBar()->sizeHint().width());
        return box;
    };
    auto *body = new QHBoxLayout;
    auto *left = Named(new QWidget(central), "LeftPanel");
    // The same 230 is passed to sideBox below; the result column does the same with 260.
    left->setFixedWidth(230);
    BuildLeftPanels(left);
    QScrollArea *leftBox = sideBox(left, "LeftScrollBox", 230);
    body->addWidget(leftBox);

    ImgPageControl = Named(new QTabWidget(central), "ImgPageControl");
    BuildPages();
    // Stretch 1 gives the pages all the width the two fixed columns leave.
    body->addWidget(ImgPageControl, 1);

    RESPanel = Panel(central, "RESPanel");
    RESPanel->setFixedWidth(260);
    BuildResultPanel(RESPanel);
    QScrollArea *resultBox = sideBox(RESPanel, "RESScrollBox", 260);
    body->addWidget(resultBox);
    // The window owns the wheel filter. It watches the whole application but acts only for these
    // two boxes.
    qApp->installEventFilter(new SidePanelWheel(this, {leftBox, resultBox}));
    layout->addLayout(body, 1);
    setCentralWidget(central);

    auto *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    CreateStatusPanels();
    MyProgressBar = Named(new QProgressBar(bar), "MyProgressBar");
    MyProgressBar->setRange(0, 1000);
    MyProgressBar->setMaximumWidth(160);
    bar->addPermanentWidget(MyProgressBar);

    // Timer1, Timer2 and SelvoTimer get no handler here. Timer3 runs Timer3Timer every 2 seconds
    // once started, and SelvoTimer is only given 500 ms.
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer2 = Named(new QTimer(this), "Timer2");
    Timer3 = Named(new QTimer(this), "Timer3");
    Timer3->setInterval(2000);
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
    SelvoTimer = Named(new QTimer(this), "SelvoTimer");
    SelvoTimer->setInterval(500);

    BuildMenus();
    BuildPlateSetup();
    BuildMeasureControls();
    BuildSaveImageControls();
    BuildDotShapeControls();
    BuildZeroingCommands();

    // Resizes of the header and the page control, and presses on the lock image, reach eventFilter
    // below.
    GradientPanel->installEventFilter(this);
    ImgPageControl->installEventFilter(this);
    LockScreenRulingImg->installEventFilter(this);
    // The operator's tab change runs the page switch; code that sets the
    // page does so quietly and calls the switch itself.
    connect(ImgPageControl, &QTabWidget::tabBarClicked, this, [this](int index) {
        // The tab bar reports a click before it changes the current tab. The clicked tab is
        // recorded here, or -1 when the current tab is clicked again, so no stale index is left.
        operatorTab_ = index == ImgPageControl->currentIndex() ? -1 : index;
    });
    connect(ImgPageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // Only a change to the tab just clicked, outside a quiet switch, runs
        // ImgPageControlChange. A change from setCurrentIndex in code, or any change not made by
        // such a click, does not. The recorded tab is cleared after every change.
        const bool byOperator = !pageSwitchQuiet_ && index >= 0 && index == operatorTab_;
        operatorTab_ = -1;
        if (byOperator)
            ImgPageControlChange(ImgPageControl);
    });
}

// Builds the banner and the tool row inside GradientPanel. The row sits in a scroll box with both
// bars off, and FollowToolRowHeight is called once the row is complete.
void TFrmMain::BuildHeader(QWidget *parent)
{
    GradientPanel = Named(new QFrame(parent), "GradientPanel");
    auto *v = new QVBoxLayout(GradientPanel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    auto *banner = Named(new QWidget(GradientPanel), "BannerPanel");
    // A banner 73 pixels high, as high as the logo; the gradient label scales its picture to its
    // own size.
    banner->setFixedHeight(73);
    GradientImg = Label(banner, "GradientImg");
    GradientImg->setScaledContents(true);
    QUELTLogo = Label(banner, "QUELTLogo");
    QUELTLogo->setFixedSize(144, 73);
    PrivateLabel = Label(banner, "PrivateLabel");
    PrivateLabel->setFixedSize(64, 64);
    ReportImg = Label(banner, "ReportImg");
    ReportImg->setFixedSize(90, 64);
    ReportImg->hide();
    v->addWidget(banner);

    auto *tools = Named(new QWidget(GradientPanel), "ToolPanel");
    auto *h = new TToolRowLayout(tools);
    h->setContentsMargins(2, 0, 2, 0);
    Previewbtn = Button(tools, "Previewbtn", QStringLiteral("Preview F2"));
    Capturebtn = Button(tools, "Capturebtn", QStringLiteral("Capture F3"));
    Zerobtn = Button(tools, "Zerobtn", QStringLiteral("&Zero"));
    Analysebtn = Button(tools, "Analysebtn", QStringLiteral("&Analyse F4"));
    StainLevelBtn = Button(tools, "StainLevelBtn", QStringLiteral("Stain Level"));
    Alternativebtn = Button(tools, "Alternativebtn", QStringLiteral("Alternative F5"));
    AlternativeCBox = Named(new QComboBox(tools), "AlternativeCBox");
    // Room for a whole entry, measured with the box's font: the longest line
    // a class gives (a two-digit class, 100 %, a three-digit ruling per cm or inch).
    const QFontMetrics alt = AlternativeCBox->fontMetrics();
    // Takes the larger of the widest entry in either unit, and ComboWidthFor turns it into a box
    // width the style will not cut short.
    AlternativeCBox->setFixedWidth(ComboWidthFor(AlternativeCBox,
                                                 std::max(alt.horizontalAdvance(AlternativeLine(88, 100.0, 888, 0)),
                                                          alt.horizontalAdvance(AlternativeLine(88, 100.0, 888, 1)))));
    CalcManbtn = Button(tools, "CalcManbtn", QStringLiteral("&Select"));
    LineWidthbtn = Button(tools, "LineWidthbtn", QStringLiteral("&Line width"));
    CalcMultiLinebtn = Button(tools, "CalcMultiLinebtn", QStringLiteral("&Line width"));
    Fokustestbtn = Button(tools, "Fokustestbtn", QStringLiteral("Focus"));
    ZeroPaperbtn = Button(tools, "ZeroPaperbtn", QStringLiteral("&Zero"));
    Mottlebtn = Button(tools, "Mottlebtn", QStringLiteral("Mottle"));
    UnderCutbtn = Button(tools, "UnderCutbtn", QStringLiteral("Undercut"));
    AddAlternativebtn = Button(tools, "AddAlternativebtn", QStringLiteral("+"));
    RemoveDotFMbtn = Button(tools, "RemoveDotFMbtn", QStringLiteral("-"));
    FMResultOK = Button(tools, "FMResultOK", QStringLiteral("OK"));
    LockScreenRulingImg = Label(tools, "LockScreenRulingImg");
    LockScreenRulingImg->setFixedSize(34, 34);
    LcmEdit = Named(new QLineEdit(tools), "LcmEdit");
    // Wide enough for a whole ruling ("1234.5"), its frame and margins.
    LcmEdit->setFixedWidth(LcmEdit->fontMetrics().horizontalAdvance(QStringLiteral("88888.8")) + 12);
    LcmEdit->setToolTip(QStringLiteral("Fixed screen ruling: type it and press Enter"));
    Zoombtn = Button(tools, "Zoombtn", QStringLiteral("Zoom"));
    FileOpenBtn = Button(tools, "FileOpenBtn", QStringLiteral("Open"));
    Savebtn = Button(tools, "Savebtn", QStringLiteral("Save"));
    Printbtn = Button(tools, "Printbtn", QStringLiteral("Print"));
    PDFbtn = Button(tools, "PDFbtn", QStringLiteral("PDF"));
    XMLbtn = Button(tools, "XMLbtn", QStringLiteral("XML"));
    InvBWBtn = Button(tools, "InvBWBtn", QStringLiteral("B/W"));
    Sharpbtn = Button(tools, "Sharpbtn", QStringLiteral("Sharp"));
    CMYKbtn = Button(tools, "CMYKbtn", QStringLiteral("CMYK"));
    ContrastCBX = Box(tools, "ContrastCBX", QStringLiteral("HDRC"));
    TRHDRCbx = Box(tools, "TRHDRCbx", QStringLiteral("HDRC"));
    TransCheckBox = Box(tools, "TransCheckBox", QStringLiteral("TR"));
    // The order of this list is the order of the buttons along the tool row.
    for (QWidget *w : std::initializer_list<QWidget *>{
             Previewbtn, Capturebtn, Zerobtn, Analysebtn, StainLevelBtn, Alternativebtn, AlternativeCBox, CalcManbtn,
             LineWidthbtn, CalcMultiLinebtn, Fokustestbtn, ZeroPaperbtn, Mottlebtn, UnderCutbtn, AddAlternativebtn,
             RemoveDotFMbtn, FMResultOK, LockScreenRulingImg, LcmEdit, Zoombtn, FileOpenBtn, Savebtn, Printbtn, PDFbtn,
             XMLbtn, InvBWBtn, Sharpbtn, CMYKbtn, ContrastCBX, TRHDRCbx, TransCheckBox})
        h->addWidget(w);
    // Buttons as wide as their captions, so the whole row fits the default
    // window; in a narrower one (or with expert mode's controls) what does
    // not fit goes on in a second row rather than out of sight.
    tools->setStyleSheet(QStringLiteral("QPushButton { padding: 1px 1px; }"));
    auto *toolBox = Named(new QScrollArea(GradientPanel), "ToolScrollBox");
    toolBox->setWidget(tools);
    toolBox->setWidgetResizable(true);
    toolBox->setFrameShape(QFrame::NoFrame);
    toolBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toolBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(toolBox);

    // Shown by the page switch, the screening type or the plate type.
    for (QWidget *w : std::initializer_list<QWidget *>{Zerobtn, StainLevelBtn, Fokustestbtn, ZeroPaperbtn, Mottlebtn,
                                                       UnderCutbtn, AddAlternativebtn, RemoveDotFMbtn, FMResultOK,
                                                       LcmEdit, InvBWBtn, Sharpbtn, CMYKbtn, TransCheckBox})
        w->hide();
    // Called after the row is filled and its hidden buttons are hidden.
    FollowToolRowHeight(toolBox);
}

// Builds the left column from top to bottom: plate type choice, transmission and brightness
// controls, POS/NEG, dot shape results and the density panel. A stretch at the bottom keeps them
// all at the top.
void TFrmMain::BuildLeftPanels(QWidget *parent)
{
    auto *v = new QVBoxLayout(parent);
    v->setContentsMargins(3, 3, 3, 3);

    PlateTypePanel = Named(new QWidget(parent), "PlateTypePanel");
    auto *pt = new QVBoxLayout(PlateTypePanel);
    pt->setContentsMargins(0, 0, 0, 0);
    PlateTypeLabel = Label(PlateTypePanel, "PlateTypeLabel", QStringLiteral("Plate Type"));
    SubstrateLabel = Label(PlateTypePanel, "SubstrateLabel", QStringLiteral("Substrate"));
    SubstrateLabel->hide();
    PlateTypeTrans = Named(new QComboBox(PlateTypePanel), "PlateTypeTrans");
    RGBGroup = Named(new QComboBox(PlateTypePanel), "RGBGroup");
    // RGBGroupChange and ShowColorChannel test positions in this list: 0 to 3 are the ink
    // channels, and 4, BAL, is chosen at start.
    RGBGroup->addItems({QStringLiteral("R/C"), QStringLiteral("G/M"), QStringLiteral("B/Y"), QStringLiteral("K"),
                        QStringLiteral("BAL"), QStringLiteral("4C"), QStringLiteral("TR"), QStringLiteral("WT"),
                        QStringLiteral("WA"), QStringLiteral("WK")});
    RGBGroup->setCurrentIndex(4);
    RGBGroup->hide();
    MaxLEDPwrbx = Box(PlateTypePanel, "MaxLEDPwrbx", QStringLiteral("Max BR"));
    MaxLEDPwrbx->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{PlateTypeLabel, SubstrateLabel, PlateTypeTrans, RGBGroup,
                                                       MaxLEDPwrbx})
        pt->addWidget(w);
    v->addWidget(PlateTypePanel);

    TransResPanel = Panel(parent, "TransResPanel");
    auto *tr = new QGridLayout(TransResPanel);
    fuzzybx = Box(TransResPanel, "fuzzybx", QStringLiteral("fuzzy"));
    SuSTbx = Box(TransResPanel, "SuSTbx", QStringLiteral("SuST"));
    FFTBx = Box(TransResPanel, "FFTBx", QStringLiteral("SMOOTH"));
    OverExposeBx = Box(TransResPanel, "OverExposeBx", QStringLiteral("Max BR"));
    PercDot = Box(TransResPanel, "PercDot", QStringLiteral("%"));
    PercEdit = Named(new QLineEdit(TransResPanel), "PercEdit");
    BRGrayImage = Label(TransResPanel, "BRGrayImage");
    // Range -20 to 20. With BRReflBarChange's steps, this moves the ring power by up to 100 either
    // way and the camera gain by up to 40.
    BRReflBar = Bar(TransResPanel, "BRReflBar", -20, 20);
    BRREFLValue = Label(TransResPanel, "BRREFLValue", QStringLiteral("B=0"));
    Label6 = Label(TransResPanel, "Label6");
    Label6->hide();
    BRLabTR = Label(TransResPanel, "BRLabTR", QStringLiteral("Brightness"));
    TrBrBar = Bar(TransResPanel, "TrBrBar", -100, 100);
    ContLabTR = Label(TransResPanel, "ContLabTR", QStringLiteral("Contrast"));
    TRContBar = Bar(TransResPanel, "TRContBar", -100, 100);
    EdgeSharpLabel = Label(TransResPanel, "EdgeSharpLabel", QStringLiteral("Edge Sharpness"));
    TREdgeBar = Bar(TransResPanel, "TREdgeBar", 0, 100);
    TRUebernehmen = Button(TransResPanel, "TRUebernehmen", QStringLiteral("Apply"));
    BRLabel = Label(TransResPanel, "BRLabel", QStringLiteral("Brightness"));
    ContrastLabel = Label(TransResPanel, "ContrastLabel", QStringLiteral("Contrast"));
    BRImg = Bar(TransResPanel, "BRImg", -100, 100);
    ContImg = Bar(TransResPanel, "ContImg", -30, 30);
    EdgeFilter = Bar(TransResPanel, "EdgeFilter", 0, 100);
    TRBRShape = Label(TransResPanel, "TRBRShape");
    Bevel1 = Named(new QFrame(TransResPanel), "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    int row = 0;
    // One column, with one row per widget in the list's order.
    for (QWidget *w : std::initializer_list<QWidget *>{fuzzybx, SuSTbx, FFTBx, OverExposeBx, PercDot, PercEdit,
                                                       BRGrayImage, BRREFLValue, BRReflBar, Label6, BRLabTR, TrBrBar,
                                                       ContLabTR, TRContBar, EdgeSharpLabel, TREdgeBar, TRUebernehmen,
                                                       BRLabel, BRImg, ContrastLabel, ContImg, EdgeFilter, TRBRShape,
                                                       Bevel1})
        tr->addWidget(w, row++, 0);
    // Of this panel, only fuzzybx, EdgeSharpLabel with TREdgeBar, BRLabel, BRImg, ContrastLabel,
    // ContImg, EdgeFilter and Bevel1 start visible.
    for (QWidget *w : std::initializer_list<QWidget *>{SuSTbx, FFTBx, OverExposeBx, PercDot, PercEdit, BRGrayImage,
                                                       BRREFLValue, BRReflBar, BRLabTR, TrBrBar, ContLabTR, TRContBar,
                                                       TRUebernehmen, TRBRShape})
        w->hide();
    v->addWidget(TransResPanel);

    POSNEGPanel = Named(new QWidget(parent), "POSNEGPanel");
    auto *pn = new QHBoxLayout(POSNEGPanel);
    POSRbtn = Named(new QRadioButton(QStringLiteral("POS"), POSNEGPanel), "POSRbtn");
    NEGRBtn = Named(new QRadioButton(QStringLiteral("NEG"), POSNEGPanel), "NEGRBtn");
    pn->addWidget(POSRbtn);
    pn->addWidget(NEGRBtn);
    POSNEGPanel->hide();
    v->addWidget(POSNEGPanel);

    ShapeResPanel = Panel(parent, "ShapeResPanel");
    auto *sr = new QGridLayout(ShapeResPanel);
    PlateType3DLabel = Label(ShapeResPanel, "PlateType3DLabel", QStringLiteral("Plate Type"));
    PlateType3DCombo = Named(new QComboBox(ShapeResPanel), "PlateType3DCombo");
    DotAreaLabel3D = Label(ShapeResPanel, "DotAreaLabel3D", QStringLiteral("Dot Area %"));
    DotArea3D = Label(ShapeResPanel, "DotArea3D", QStringLiteral("--.-%"));
    ScreenRulingLabel3D = Label(ShapeResPanel, "ScreenRulingLabel3D", QStringLiteral("L/Inch"));
    LCM3D = Label(ShapeResPanel, "LCM3D", QStringLiteral("---"));
    IndexRefLabel = Label(ShapeResPanel, "IndexRefLabel", QStringLiteral("Index Reference"));
    IndexRefList = Named(new QComboBox(ShapeResPanel), "IndexRefList");
    QuerSchnImg = Label(ShapeResPanel, "QuerSchnImg");
    QuerSchnImg->setFixedSize(200, 200);
    Diameter10 = Label(ShapeResPanel, "Diameter10", QStringLiteral("Diameter-10µm"));
    ResDiameter10 = Label(ShapeResPanel, "ResDiameter10", QStringLiteral("- -  "));
    Diameter30 = Label(ShapeResPanel, "Diameter30", QStringLiteral("Diameter-30µm"));
    ResDiameter30 = Label(ShapeResPanel, "ResDiameter30", QStringLiteral("- -  "));
    Diameter60 = Label(ShapeResPanel, "Diameter60", QStringLiteral("Diameter-60µm"));
    ResDiameter60 = Label(ShapeResPanel, "ResDiameter60", QStringLiteral("- -  "));
    Alpha3D = Label(ShapeResPanel, "Alpha3D", QStringLiteral("Dot Structure Index"));
    ResAlpha3D = Label(ShapeResPanel, "ResAlpha3D", QStringLiteral("- -  "));
    Index3DOK = Label(ShapeResPanel, "Index3DOK");
    Index3DWarning = Label(ShapeResPanel, "Index3DWarning");
    Index3DFail = Label(ShapeResPanel, "Index3DFail");
    // The same -20 to 20 range as the reflection bar; ShowPictureBrightness and
    // TakeBackOperatorBrightness move either bar.
    BR3DTrack = Bar(ShapeResPanel, "BR3DTrack", -20, 20);
    BR3DValue = Label(ShapeResPanel, "BR3DValue", QStringLiteral("0"));
    ShapeBRImg = Label(ShapeResPanel, "ShapeBRImg");
    DiamText = Label(ShapeResPanel, "DiamText");
    HeightText = Label(ShapeResPanel, "HeightText");
    AngleText = Label(ShapeResPanel, "AngleText");
    DSNameEdit = Named(new QLineEdit(ShapeResPanel), "DSNameEdit");
    row = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{
             PlateType3DLabel, PlateType3DCombo, DotAreaLabel3D, DotArea3D, ScreenRulingLabel3D, LCM3D, IndexRefLabel,
             IndexRefList, QuerSchnImg, Diameter10, ResDiameter10, Diameter30, ResDiameter30, Diameter60,
             ResDiameter60, Alpha3D, ResAlpha3D, Index3DOK, Index3DWarning, Index3DFail, BR3DValue, BR3DTrack,
             ShapeBRImg, DiamText, HeightText, AngleText})
        sr->addWidget(w, row++, 0);
    for (QWidget *w :
         std::initializer_list<QWidget *>{Index3DOK, Index3DWarning, Index3DFail, DSNameEdit, DiamText, HeightText,
                                          AngleText})
        w->hide();
    ShapeResPanel->hide();
    v->addWidget(ShapeResPanel);

    Denspanel = Panel(parent, "Denspanel");
    auto *dp = new QGridLayout(Denspanel);
    CyanRes = Label(Denspanel, "CyanRes", QStringLiteral("--.-%"));
    MagentaRes = Label(Denspanel, "MagentaRes", QStringLiteral("--.-%"));
    YellowRes = Label(Denspanel, "YellowRes", QStringLiteral("--.-%"));
    BlackRes = Label(Denspanel, "BlackRes", QStringLiteral("--.-%"));
    DensLabel = Label(Denspanel, "DensLabel");
    DensTHbar = Bar(Denspanel, "DensTHbar", -5, 20);
    coldwarmshape = Label(Denspanel, "coldwarmshape");
    coldwarmshape->hide();
    // Each entry gives the member to fill, its object name and its swatch colour. The loop below
    // fills all the members before the grid code reads them.
    const struct {
        QLabel **shape;
        const char *name;
        QColor colour;
    } shapes[] = {{&CResShape, "CResShape", Qt::cyan},        {&MResShape, "MResShape", Qt::magenta},
                  {&YResShape, "YResShape", Qt::yellow},      {&KResShape, "KResShape", Qt::black},
                  {&CShape, "CShape", QColor(0, 160, 230)},   {&CBShape, "CBShape", QColor(0, 120, 200)},
                  {&BShape, "BShape", QColor(0, 60, 180)},    {&MShape, "MShape", QColor(230, 0, 130)},
                  {&MRShape, "MRShape", QColor(230, 20, 80)}, {&RShape, "RShape", QColor(220, 30, 30)}};
    // Each swatch is a 16 by 16 label, filled by a style sheet with its colour's #rrggbb name.
    for (const auto &s : shapes) {
        *s.shape = Label(Denspanel, s.name);
        (*s.shape)->setFixedSize(16, 16);
        (*s.shape)->setStyleSheet(QStringLiteral("background: %1").arg(s.colour.name()));
    }
    QLabel *const results[] = {CyanRes, MagentaRes, YellowRes, BlackRes};
    QLabel *const resultShapes[] = {CResShape, MResShape, YResShape, KResShape};
    // Rows 0 to 3 each hold an ink swatch in column 0 and its result across columns 1 and 2.
    for (row = 0; row < 4; ++row) {
        dp->addWidget(resultShapes[row], row, 0);
        dp->addWidget(results[row], row, 1, 1, 2);
    }
    QLabel *const hues[2][3] = {{CShape, CBShape, BShape}, {MShape, MRShape, RShape}};
    // Rows 4 and 5 hold the hue swatches, cyan to blue above and magenta to red below.
    // ShowColorChannel moves coldwarmshape next to one of them.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            dp->addWidget(hues[r][c], 4 + r, c);
    row = 6;
    // Rows 6 to 8 span all three columns.
    for (QWidget *w : std::initializer_list<QWidget *>{DensLabel, DensTHbar, coldwarmshape})
        dp->addWidget(w, row++, 0, 1, 3);
    Denspanel->hide();
    v->addWidget(Denspanel);
    v->addStretch(1);
}

// Builds the right column: dot results, line result, hole table, mottle, QR code and two images,
// with a stretch at the bottom. Of the panels and images built here, only the dot results and
// Image1 start visible.
void TFrmMain::BuildResultPanel(QWidget *parent)
{
    auto *v = new QVBoxLayout(parent);
    v->setContentsMargins(3, 3, 3, 3);

    DotResPanel = Panel(parent, "DotResPanel");
    auto *g = new QGridLayout(DotResPanel);
    struct Pair {
        QLabel **label;
        const char *labelName;
        const char *caption;
        QLabel **value;
        const char *valueName;
        const char *initial;
    };
    // Each row pairs a caption with its value label and the value's placeholder; the rows go into
    // the grid in this order.
    const Pair pairs[] = {
        {&DotAreaLabel, "DotAreaLabel", "Dot Area %", &DotAreaResult, "DotAreaResult", "- - -.-%"},
        {&ScreenRulingLabel, "ScreenRulingLabel", "L/Inch", &LcmResult, "LcmResult", "- -  "},
        {&DotSizeLabel, "DotSizeLabel", "Dot Diameter", &ResDotSize, "ResDotSize", "- -  "},
        {&Flaechelabel, "Flaechelabel", "Dot Surface Area", &ResFlaeche, "ResFlaeche", "- -  "},
        {&DotPerimeterLabel, "DotPerimeterLabel", "Dot Perimeter", &ResPerimeter, "ResPerimeter", "- -  "},
        {&EdgeFactorLabel, "EdgeFactorLabel", "Edge Factor", &ResEdgeFactor, "ResEdgeFactor", "- -  "},
        {&DotVoidLabel, "DotVoidLabel", "Dot Void Factor", &DotVoidRes, "DotVoidRes", "- -  "},
        {&SlurFaktorLabel, "SlurFaktorLabel", "Slur Factor", &SlurFaktorRes, "SlurFaktorRes", "- -  "},
        {&StainLabel, "StainLabel", "Stain Density", &StainRes, "StainRes", "- -  "},
        {&LineWidthLabel, "LineWidthLabel", "Line Width", &ResLineWidth, "ResLineWidth", "- - "},
    };
    int row = 0;
    for (const Pair &p : pairs) {
        *p.label = Label(DotResPanel, p.labelName, QString::fromUtf8(p.caption));
        *p.value = Label(DotResPanel, p.valueName, QString::fromUtf8(p.initial));
        g->addWidget(*p.label, row, 0);
        g->addWidget(*p.value, row++, 1);
    }
    // The void, slur, stain and line width rows start hidden; RGBGroupChange shows the slur row on
    // the 4Color page.
    for (QWidget *w : std::initializer_list<QWidget *>{DotVoidLabel, DotVoidRes, SlurFaktorLabel, SlurFaktorRes,
                                                       StainLabel, StainRes, LineWidthLabel, ResLineWidth})
        w->hide();
    v->addWidget(DotResPanel);

    LineResPanel = Panel(parent, "LineResPanel");
    auto *lr = new QHBoxLayout(LineResPanel);
    LineResLabel = Label(LineResPanel, "LineResLabel", QStringLiteral("Line Width"));
    LineResRes = Label(LineResPanel, "LineResRes", QStringLiteral("- - -.-"));
    lr->addWidget(LineResLabel);
    lr->addWidget(LineResRes);
    LineResPanel->hide();
    v->addWidget(LineResPanel);

    HolePanel = Panel(parent, "HolePanel");
    auto *hp = new QVBoxLayout(HolePanel);
    // Two columns by 30 rows with no fixed header row or column; the captions are in the row of
    // labels placed above the table.
    HoleGrid = new TStringGrid(HolePanel, QStringLiteral("HoleGrid"), 2, 30);
    HoleGrid->SetFixedCols(0);
    HoleGrid->SetFixedRows(0);
    HolesumGrid = new TStringGrid(HolePanel, QStringLiteral("HolesumGrid"), 3, 2);
    HolesumGrid->SetFixedRows(0);
    HoleCount = Label(HolePanel, "HoleCount", QStringLiteral("30/30"));
    DelLastHole = Button(HolePanel, "DelLastHole", QStringLiteral("Delete last"));
    // The two columns' captions, above the table: diameter and area of each hole.
    auto *holeHeads = Named(new QWidget(HolePanel), "HoleGridHeads");
    auto *hh = new QHBoxLayout(holeHeads);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->addWidget(Label(holeHeads, "HoleDiamLabel", QStringLiteral("\u00D8 \u00B5m")), 1);
    hh->addWidget(Label(holeHeads, "HoleAreaLabel", QStringLiteral("\u00B5m\u00B2")), 1);
    // Only the hole table has stretch 1 in this panel, so it takes the panel's free height.
    for (QWidget *w : std::initializer_list<QWidget *>{holeHeads, HoleGrid, HolesumGrid, HoleCount, DelLastHole})
        hp->addWidget(w, w == HoleGrid ? 1 : 0);
    // The table takes the panel's free height, its two columns the width
    // under their captions, so the holes entered show without scrolling.
    HoleGrid->SetDefaultRowHeight(18);
    HoleGrid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // At least 8 rows stay visible: 8 times 18 is 144 pixels.
    HoleGrid->setMinimumHeight(8 * HoleGrid->DefaultRowHeight());
    HoleGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The sums take the height of their two rows, no more.
    HolesumGrid->SetDefaultRowHeight(18);
    // Two rows of 18 pixels plus the frame on both sides: with a 1-pixel frame, that is 38 pixels.
    HolesumGrid->setFixedHeight(2 * HolesumGrid->DefaultRowHeight() + 2 * HolesumGrid->frameWidth());
    HolesumGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HolePanel->hide();
    // Against the closing stretch's factor of 1, a factor of 100 gives the shown panel nearly all
    // the spare height: of 202 free pixels, it takes 200.
    v->addWidget(HolePanel, 100); // before the panel's closing stretch when shown

    Mottlepanel = Panel(parent, "Mottlepanel");
    auto *mp = new QVBoxLayout(Mottlepanel);
    MottleLabel = Label(Mottlepanel, "MottleLabel", QStringLiteral("Mottle"));
    MottleImg = Named(new TImage(Mottlepanel), "MottleImg");
    Periode = Label(Mottlepanel, "Periode");
    PeriodeEdit = Named(new QLineEdit(Mottlepanel), "PeriodeEdit");
    DistanceLabel = Label(Mottlepanel, "DistanceLabel");
    Distancebar = Bar(Mottlepanel, "Distancebar", 1, 100);
    Distancebar->setValue(30);
    ShowEyeRes = Box(Mottlepanel, "ShowEyeRes", QStringLiteral("Eye"));
    for (QWidget *w : std::initializer_list<QWidget *>{MottleLabel, MottleImg, Periode, PeriodeEdit, DistanceLabel,
                                                       Distancebar, ShowEyeRes})
        mp->addWidget(w);
    Mottlepanel->hide();
    v->addWidget(Mottlepanel);

    QRCodePanel = Panel(parent, "QRCodePanel");
    auto *qp = new QVBoxLayout(QRCodePanel);
    // Beside the QR read button: this one reads the stored test images again.
    TestQRCodebtn = Button(QRCodePanel, "TestQRCodebtn", QStringLiteral("QR Test"));
    QRCodeLabel = Label(QRCodePanel, "QRCodeLabel");
    qp->addWidget(TestQRCodebtn);
    qp->addWidget(QRCodeLabel);
    QRCodePanel->hide();
    v->addWidget(QRCodePanel);

    ImageZoom = Label(parent, "ImageZoom");
    ImageZoom->setFixedSize(187, 180);
    ImageZoom->hide();
    v->addWidget(ImageZoom);
    Image1 = Label(parent, "Image1");
    Image1->setFixedSize(187, 149);
    v->addWidget(Image1);
    CreateLogoImage(parent);
    v->addStretch(1);
}

// The tab order sets the indices: Transmission 0, Reflection 1, Dot Shape 2, 4Color 3, QVD 4,
// Morvane 5, Hole 6 and SELVO 7. Every page but SELVO gets a scroll box with a full-size image:
// 1000 by 1000 for Dot Shape and 1280 by 1024 for the rest.
void TFrmMain::BuildPages()
{
    TransmissionTab = addTab(ImgPageControl, "TransmissionTab", QStringLiteral("Transmission"));
    ReflectionTab = addTab(ImgPageControl, "ReflectionTab", QStringLiteral("Reflection"));
    DotShapeTab = addTab(ImgPageControl, "DotShapeTab", QStringLiteral("Dot Shape"));
    ColorTab = addTab(ImgPageControl, "ColorTab", QStringLiteral("4Color"));
    QVDtab = addTab(ImgPageControl, "QVDtab", QStringLiteral("QVD Velmark"));
    Morvanetab = addTab(ImgPageControl, "Morvanetab", QStringLiteral("Morvane"));
    Holepage = addTab(ImgPageControl, "Holepage", QStringLiteral("Hole"));
    Selvotab = addTab(ImgPageControl, "Selvotab", QStringLiteral("SELVO"));
    TransScrollBox = PageImage(TransmissionTab, "TransScrollBox", "ImgTrans", ImgTrans, ImgTransPicture, 1280, 1024);
    ReflScrollBox = PageImage(ReflectionTab, "ReflScrollBox", "ImgRefl", ImgRefl, ImgReflPicture, 1280, 1024);
    DotShapeScrollbox = PageImage(DotShapeTab, "DotShapeScrollbox", "Imgshape", Imgshape, ImgshapePicture, 1000, 1000);
    ColorScrollbox = PageImage(ColorTab, "ColorScrollbox", "Img4Color", Img4Color, Img4ColorPicture, 1280, 1024);
    QVDScrollBox = PageImage(QVDtab, "QVDScrollBox", "ImgQVD", ImgQVD, ImgQVDPicture, 1280, 1024);
    MVScrollBox = PageImage(Morvanetab, "MVScrollBox", "MorvaneImg", MorvaneImg, MorvaneImgPicture, 1280, 1024);
    HoleScrollBox = PageImage(Holepage, "HoleScrollBox", "ImgHole", ImgHole, ImgHolePicture, 1280, 1024);
    // SELVO has no page image; its results panel is built in its place.
    BuildReliefPage();
    // The page with number 5 is never shown.
    ImgPageControl->setTabVisible(ImgPageControl->indexOf(Morvanetab), false);
}

// Row 0 holds the titles, row 1 each reading beside its mm unit, and rows 2 and 3 the list
// captions and TRel. Rows 4 to 6 hold mean, range and deviation, with captions in column 0 and
// values in the relief column.
void TFrmMain::BuildReliefPage()
{
    auto *layout = new QVBoxLayout(Selvotab);
    SelvoResPanel = Panel(Selvotab, "SelvoResPanel");
    auto *g = new QGridLayout(SelvoResPanel);
    SelvoZerolabel = Label(SelvoResPanel, "SelvoZerolabel", QStringLiteral("Zero"));
    ZeroSelvo = Label(SelvoResPanel, "ZeroSelvo", QStringLiteral("- -"));
    Selvomm1 = Label(SelvoResPanel, "Selvomm1", QStringLiteral("mm"));
    SelvoThicknessLabel = Label(SelvoResPanel, "SelvoThicknessLabel", QStringLiteral("Thickness"));
    Thickness = Label(SelvoResPanel, "Thickness", QStringLiteral("- -"));
    Selvomm2 = Label(SelvoResPanel, "Selvomm2", QStringLiteral("mm"));
    SelvoReliefLabel = Label(SelvoResPanel, "SelvoReliefLabel", QStringLiteral("Relief"));
    Relief = Label(SelvoResPanel, "Relief", QStringLiteral("- -"));
    Selvomm3 = Label(SelvoResPanel, "Selvomm3", QStringLiteral("mm"));
    SelvoZeroLabel2 = Label(SelvoResPanel, "SelvoZeroLabel2", QStringLiteral("Zero"));
    SelvoThicknessLabel2 = Label(SelvoResPanel, "SelvoThicknessLabel2", QStringLiteral("Thickness"));
    SelvoThicknessLabel3 = Label(SelvoResPanel, "SelvoThicknessLabel3", QStringLiteral("Thickness"));
    SelvoRelieflabel2 = Label(SelvoResPanel, "SelvoRelieflabel2", QStringLiteral("Relief"));
    SelvoReliefLabel3 = Label(SelvoResPanel, "SelvoReliefLabel3", QStringLiteral("Relief"));
    ThTabLabel = Label(SelvoResPanel, "ThTabLabel", QStringLiteral("Thickness"));
    RelTabLabel = Label(SelvoResPanel, "RelTabLabel", QStringLiteral("Relief"));
    TRel = new TStringGrid(SelvoResPanel, QStringLiteral("TRel"), 2, 2);
    MLabel = Label(SelvoResPanel, "MLabel", QStringLiteral("Mean"));
    MRel = Label(SelvoResPanel, "MRel", QStringLiteral("- -"));
    RGlabel = Label(SelvoResPanel, "RGlabel", QStringLiteral("Range"));
    RGRel = Label(SelvoResPanel, "RGRel", QStringLiteral("- -"));
    SDLabel = Label(SelvoResPanel, "SDLabel", QStringLiteral("Std. Deviation"));
    SDRel = Label(SelvoResPanel, "SDRel", QStringLiteral("- -"));
    // Three columns, zero, thickness and relief: the title, the reading with
    // its unit, then the two lists with their statistics. The lists and their
    // statistics of the thickness column are placed with the gauge controls.
    const auto valueCell = [this](QLabel *value, QLabel *unit) {
        // A cell keeps the value and its unit together at its left edge; the stretch takes the
        // rest of the column.
        auto *cell = new QWidget(SelvoResPanel);
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(value);
        h->addWidget(unit);
        h->addStretch(1);
        return cell;
    };
    g->addWidget(SelvoZerolabel, 0, 1);
    g->addWidget(SelvoThicknessLabel, 0, 2);
    g->addWidget(SelvoReliefLabel, 0, 3);
    g->addWidget(valueCell(ZeroSelvo, Selvomm1), 1, 1);
    g->addWidget(valueCell(Thickness, Selvomm2), 1, 2);
    g->addWidget(valueCell(Relief, Selvomm3), 1, 3);
    g->addWidget(ThTabLabel, 2, 2);
    g->addWidget(RelTabLabel, 2, 3);
    g->addWidget(TRel, 3, 3);
    g->addWidget(MLabel, 4, 0);
    g->addWidget(MRel, 4, 3);
    g->addWidget(RGlabel, 5, 0);
    g->addWidget(RGRel, 5, 3);
    g->addWidget(SDLabel, 6, 0);
    g->addWidget(SDRel, 6, 3);
    // The same captions again, which the language table fills: one set shows.
    for (QWidget *w : std::initializer_list<QWidget *>{SelvoZeroLabel2, SelvoThicknessLabel2, SelvoRelieflabel2,
                                                       SelvoThicknessLabel3, SelvoReliefLabel3})
        w->hide();
    SelvoResPanel->hide();
    layout->addWidget(SelvoResPanel);
}

// Builds the menu bar and the two pop-up menus, gives the keys to their items and connects the
// items. The calls at the end connect the other groups of commands.
void TFrmMain::BuildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    File1 = Named(bar->addMenu(QStringLiteral("&File")), "File1");
    LoadBitmap1 = Item(File1, "LoadBitmap1", QStringLiteral("&Load Bitmap"));
    SaveBitmap1 = Item(File1, "SaveBitmap1", QStringLiteral("&Save Bitmap"));
    Print1 = Item(File1, "Print1", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    eXit2 = Item(File1, "eXit2", QStringLiteral("e&Xit"));

    Tools1 = Named(bar->addMenu(QStringLiteral("&Tools")), "Tools1");
    Preview1 = Item(Tools1, "Preview1", QStringLiteral("Preview"), QKeySequence(Qt::Key_F2));
    Capture1 = Item(Tools1, "Capture1", QStringLiteral("Capture"), QKeySequence(Qt::Key_F3));
    Analyze1 = Item(Tools1, "Analyze1", QStringLiteral("&Analyse"), QKeySequence(Qt::Key_F4));
    // Preview, Capture and Analyse follow their tool buttons, and each item owns its follower.
    new TFollowButton(Preview1, Previewbtn);
    new TFollowButton(Capture1, Capturebtn);
    new TFollowButton(Analyze1, Analysebtn);
    Alternative1 = Item(Tools1, "Alternative1", QStringLiteral("Alternative"), QKeySequence(Qt::Key_F5));
    AddtoStatistics1 = Item(Tools1, "AddtoStatistics1", QStringLiteral("&Add to Statistics"), QKeySequence(Qt::Key_F6));
    Statistics1 = Item(Tools1, "Statistics1", QStringLiteral("&Statistics"));
    ResultStatistics1 = Item(Tools1, "ResultStatistics1", QStringLiteral("Result S&tatistics"));
    ImageCompare1 = Item(Tools1, "ImageCompare1", QStringLiteral("&Image Compare"));
    Settings1 = Item(Tools1, "Settings1", QStringLiteral("S&ettings"));
    Calibrate1 = Item(Tools1, "Calibrate1", QStringLiteral("&Calibrate"));
    CustomizePlate1 = Item(Tools1, "CustomizePlate1", QStringLiteral("Customi&ze Plate"));
    CopyImage1 = Item(Tools1, "CopyImage1", QStringLiteral("Copy &Image"));
    CopyData1 = Item(Tools1, "CopyData1", QStringLiteral("Copy &Data"));
    CopyAllData1 = Item(Tools1, "CopyAllData1", QStringLiteral("Copy A&ll Data"));
    CopyLine1 = Item(Tools1, "CopyLine1", QStringLiteral("Copy &Line"));
    RedrawImage1 = Item(Tools1, "RedrawImage1", QStringLiteral("&Redraw Image"));
    OffsetSpecial1 = Item(Tools1, "OffsetSpecial1", QStringLiteral("&Offset Special"));
    Maximize1 = Item(Tools1, "Maximize1", QStringLiteral("&Maximize"));
    OutputXML1 = Item(Tools1, "OutputXML1", QStringLiteral("Output &XML"), QKeySequence(Qt::CTRL | Qt::Key_M));
    CreateQRCodeTIFF1 = Item(Tools1, "CreateQRCodeTIFF1", QStringLiteral("Create &QR Code TIFF"));
    Tintorra1 = Item(Tools1, "Tintorra1", QStringLiteral("Tintorra"));
    AnalyseWindow1 = Item(Tools1, "AnalyseWindow1", QStringLiteral("AnalyseWindow"));
    // A hidden item still answers its key: a hidden action does not fire, so
    // the key belongs to the window.
    AnalyseWindow1->setVisible(false);
    // The window owns Ctrl+S, which triggers the hidden item; that item in turn runs
    // AnalyseWindow1Click.
    auto *analyseKey = Named(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), "AnalyseWindow1Key");
    connect(analyseKey, &QShortcut::activated, AnalyseWindow1, &QAction::trigger);
    connect(AnalyseWindow1, &QAction::triggered, this, [this] { AnalyseWindow1Click(); });

    DeviceMenu = Named(bar->addMenu(QStringLiteral("&Device")), "DeviceMenu");
    InitVideoSource1 = Item(DeviceMenu, "InitVideoSource1", QStringLiteral("Init Video &Source"));
    InitControlInterface1 = Item(DeviceMenu, "InitControlInterface1", QStringLiteral("Init &Control Interface"));
    Connect = Item(DeviceMenu, "Connect", QStringLiteral("Select &Device"));

    Reports1 = Named(bar->addMenu(QStringLiteral("&Reports")), "Reports1");
    LaserCheckReport1 = Item(Reports1, "LaserCheckReport1", QStringLiteral("&Laser Check Report"));
    Platecheckreport1 = Item(Reports1, "Platecheckreport1", QStringLiteral("&Plate Check Report"));
    Printcheckreport1 = Item(Reports1, "Printcheckreport1", QStringLiteral("P&rint Check Report"));
    // The print check has no report of its own: the item keeps its caption for
    // the language table but is never offered.
    Printcheckreport1->setVisible(false);
    ReportReference1 = Item(Reports1, "ReportReference1", QStringLiteral("Report &Reference"));
    ReportStatistic1 = Item(Reports1, "ReportStatistic1", QStringLiteral("Report Statistic"));
    JobStatistic1 = Item(Reports1, "JobStatistic1", QStringLiteral("Job Statistic"));
    // The whole Reports menu is kept out of the bar, but its items still exist and keep their
    // captions.
    Reports1->menuAction()->setVisible(false);

    Help1 = Named(bar->addMenu(QStringLiteral("&Help")), "Help1");
    Help2 = Item(Help1, "Help2", QStringLiteral("&Help"));
    HelpMicroPerforation1 = Item(Help1, "HelpMicroPerforation1", QStringLiteral("&Help Micro Perforation"));
    HelpVOZAZuzev1 = Item(Help1, "HelpVOZAZuzev1", QStringLiteral("&Help VOZAZuzev"));
    About1 = Item(Help1, "About1", QStringLiteral("&About"));

    // The pop-up menus are not part of the bar; they are only created here.
    DotShapePopUp = Named(new QMenu(this), "DotShapePopUp");
    DrawDotShape1 = Item(DotShapePopUp, "DrawDotShape1", QStringLiteral("Draw Dot &Shape"));
    DrawDiameter1 = Item(DotShapePopUp, "DrawDiameter1", QStringLiteral("Draw &Diameter"));
    DrawHeight1 = Item(DotShapePopUp, "DrawHeight1", QStringLiteral("Draw &Height"));
    DrawAngle1 = Item(DotShapePopUp, "DrawAngle1", QStringLiteral("Draw &Angle"));
    DotIntersectionArea1 = Item(DotShapePopUp, "DotIntersectionArea1", QStringLiteral("Dot &Intersection Area"));
    UnderCut1 = Item(DotShapePopUp, "UnderCut1", QStringLiteral("Undercut"));
    ImagePopUp = Named(new QMenu(this), "ImagePopUp");
    CopyImage_ = Item(ImagePopUp, "CopyImage_", QStringLiteral("Copy &Image"));
    SaveImage = Item(ImagePopUp, "SaveImage", QStringLiteral("&Save Bitmap"));

    // Hidden until the first activation shows them.
    OffsetSpecial1->setVisible(false);
    CreateQRCodeTIFF1->setVisible(false);
    // Tintorra stays in the menu but cannot be chosen.
    Tintorra1->setEnabled(false);

    connect(eXit2, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(Settings1, &QAction::triggered, this, [this] { Settings1Click(); });
    connect(Connect, &QAction::triggered, this, [this] { ConnectClick(); });
    connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    connect(Maximize1, &QAction::triggered, this, [this] { Maximize1Click(); });
    connect(DotIntersectionArea1, &QAction::triggered, this, [this] { DotIntersectionArea1Click(); });
    // offset-print window
    connect(OffsetSpecial1, &QAction::triggered, this, [this] { OffsetSpecial1Click(); });
    ConnectAnalyseControls();
    ConnectReportOpeners();
    ConnectMenuOpeners(); // work orders, shift log, result statistics
    ConnectMatRef();
    ConnectStatistics();
    ConnectCompareMenus();
    BuildMouseControls(); // mouse measuring, holes, line widths, focus
    BuildPrintCommands(); // print, PDF and help
}

// Handles events from the three widgets BuildForm installs this filter on: resizes of the header
// and the page control, and mouse presses on the lock image.
bool TFrmMain::eventFilter(QObject *o, QEvent *e)
{
    if (o == GradientPanel && e->type() == QEvent::Resize)
        GradientPanelResize();
    else if (o == ImgPageControl && e->type() == QEvent::Resize)
        ImgPageControlResize();
    else if (o == LockScreenRulingImg && e->type() == QEvent::MouseButtonPress)
        LockScreenRulingImgClick(LockScreenRulingImg);
    // Every event, whether handled here or not, goes on to QMainWindow's filter, which gives the
    // final answer.
    return QMainWindow::eventFilter(o, e);
}
