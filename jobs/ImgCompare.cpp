/*
 * Compares two pictures in a modal dialog built on TImgCompareModel's state (bmp1/bmp2,
 * rbmp1/rbmp2, Zoom1/Zoom2, ManPts, Lastcmp). Open 1 and Open 2 load a picture and show it as a
 * thumbnail. Clicks on a thumbnail pick reference points through
 * ThumbLeftDown/ThumbRightDown/ThumbLeftUp. Compare runs an overlay or a binary comparison into
 * ResPicture, and the arrow and turn buttons shift or rotate image 2 and redraw it. Dragging on
 * the result measures distance and angle into the status bar. FormShow calls Start and FormHide
 * calls Finish, around one session.
 */
#include "ImgCompare.h"

#include "Application.h"
#include "AtomicFile.h"
#include "Canvas.h"
#include "Controls.h"
#include "Dialogs.h"
#include "ImageControl.h"
#include "IniLayout.h"
#include "Language.h"
#include "PrintFrm.h"
#include "SysUtils.h"
#include "WaitCursor.h"
#include "WindowRules.h"
#include "main.h"
#include "motiondetect.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImageWriter>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Set by Execute; the destructor clears it only while it still points at that dialog.
TFrmImgCompare *FrmImgCompare = nullptr;

namespace {

// A plain frame of fixed size filled with one colour; used as the colour keys beside the share
// figures.
QFrame *colourShape(QWidget *parent, const char *name, const char *colour, int w, int h)
{
    auto *f = Named(new QFrame(parent), name);
    f->setFixedSize(w, h);
    f->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(colour)));
    return f;
}

// The tooltip falls back to the button text when no hint is given.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = Named(new QToolButton(parent), name);
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    return b;
}

// The fraction is multiplied by 100 before formatting and followed by "%", so 0.25 shows as a
// share of 25.
QString shareText(double fraction)
{
    return plat::FormatFixed(static_cast<long double>(fraction) * 100, 5, 2) + QStringLiteral("%");
}

} // namespace

TFrmImgCompare::TFrmImgCompare(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImgCompare"));
    setWindowTitle(QStringLiteral("Image Comparison"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Header: banner with the compare buttons.
    banner_ = MakeBrandBanner(this);
    // The banner is kept in banner_; its panel, gradient image and logo are also kept in the
    // dialog's own fields.
    GradientPanel = banner_.Panel;
    GradientImg = banner_.GradientImg;
    QUELTLogo = banner_.QUELTLogo;
    auto *head = new QHBoxLayout(GradientPanel);
    head->setContentsMargins(8, 8, 8, 8);
    Comparebtn = Named(new QPushButton(GradientPanel), "Comparebtn");
    CMPBinbtn = Named(new QPushButton(GradientPanel), "CMPBinbtn");
    // One call sets the captions of both compare buttons.
    SetCompareCaptions(QStringLiteral("&Compare"));
    MotionCheckbtn = Named(new QPushButton(QStringLiteral("&Motion"), GradientPanel), "MotionCheckbtn");
    exitbtn = Named(new QPushButton(QStringLiteral("E&xit"), GradientPanel), "exitbtn");
    // Both take the caption the language table gives them, each with the
    // compare it runs after it; the tip says more.
    Comparebtn->setToolTip(QStringLiteral("Overlay compare: image 2 over image 1, 1 in blue, 2 in yellow"));
    CMPBinbtn->setToolTip(QStringLiteral("Binary compare: both in black and white, their differences in blue and "
                                         "yellow with their shares"));
    for (QPushButton *b : {Comparebtn, CMPBinbtn, MotionCheckbtn, exitbtn})
        head->addWidget(b);
    head->addStretch(1);
    layout->addWidget(GradientPanel);

    // Tool bar.
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(8, 0, 8, 0);
    Printbtn = toolButton(this, "Printbtn", QStringLiteral("Print"));
    Savebtn = toolButton(this, "Savebtn", QStringLiteral("Save"), QStringLiteral("Save Image"));
    MLinks = toolButton(this, "MLinks", QStringLiteral("\u2190"));
    MRechts = toolButton(this, "MRechts", QStringLiteral("\u2192"));
    MUp = toolButton(this, "MUp", QStringLiteral("\u2191"));
    MDown = toolButton(this, "MDown", QStringLiteral("\u2193"));
    MGegenUhr = toolButton(this, "MGegenUhr", QStringLiteral("\u21BA"));
    MUhr = toolButton(this, "MUhr", QStringLiteral("\u21BB"));
    for (QToolButton *b : {Printbtn, Savebtn, MLinks, MRechts, MUp, MDown, MGegenUhr, MUhr})
        tools->addWidget(b);
    tools->addStretch(1);
    layout->addLayout(tools);

    // Side panel and result picture.
    auto *body = new QHBoxLayout;
    // The side panel scrolls where the screen is too low for both thumbnails.
    auto *sidePanel = Named(new QWidget, "SidePanel");
    auto *side = new QGridLayout(sidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    Img1Openbtn = Named(new QPushButton(QStringLiteral("Open 1"), this), "Img1Openbtn");
    Img2Openbtn = Named(new QPushButton(QStringLiteral("Open 2"), this), "Img2Openbtn");
    Zoom1btn = Named(new QPushButton(QStringLiteral("Zoom"), this), "Zoom1btn");
    Zoom2btn = Named(new QPushButton(QStringLiteral("Zoom"), this), "Zoom2btn");
    // Builds a fixed ThumbSize square image inside a frame with a coloured border and returns the
    // frame through the reference. The colours match the result's colours for image 1 (blue) and
    // image 2 (yellow).
    auto thumb = [this](const char *name, const char *frameName, const char *colour, QFrame *&frame) {
        frame = Named(new QFrame(this), frameName);
        // The selector names the frame itself, so the border is not drawn around the image inside
        // it too.
        frame->setStyleSheet(QStringLiteral("QFrame#%1 { border: 3px solid %2; }")
                                 .arg(QLatin1String(frameName), QLatin1String(colour)));
        auto *l = new QVBoxLayout(frame);
        l->setContentsMargins(3, 3, 3, 3);
        l->setSizeConstraint(QLayout::SetFixedSize); // the frame hugs its thumbnail
        auto *img = Named(new TImage(frame), name);
        img->setFixedSize(ThumbSize, ThumbSize);
        img->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->addWidget(img);
        return img;
    };
    sImg1 = thumb("sImg1", "Shape1", "blue", Shape1);
    sImg2 = thumb("sImg2", "Shape2", "yellow", Shape2);
    Img1Name = Named(new QLabel(QStringLiteral("noname"), this), "Img1Name");
    Img2Name = Named(new QLabel(QStringLiteral("noname"), this), "Img2Name");
    Img1Param = Named(new QLabel(this), "Img1Param");
    Img2Param = Named(new QLabel(this), "Img2Param");
    for (QLabel *l : {Img1Name, Img2Name, Img1Param, Img2Param})
        l->setTextFormat(Qt::PlainText); // file names are shown as they are
    Shape3 = colourShape(this, "Shape3", "blue", 16, 16);
    Shape4 = colourShape(this, "Shape4", "yellow", 16, 16);
    DIFFResBlue = Named(new QLabel(QStringLiteral(" - -"), this), "DIFFResBlue");
    DiffResYellow = Named(new QLabel(QStringLiteral(" - -"), this), "DiffResYellow");
    side->addWidget(Img1Openbtn, 0, 0);
    side->addWidget(Zoom1btn, 0, 1);
    side->addWidget(Shape1, 1, 0, 1, 2);
    side->addWidget(Img1Name, 2, 0, 1, 2);
    side->addWidget(Img1Param, 3, 0, 1, 2);
    side->addWidget(Img2Openbtn, 4, 0);
    side->addWidget(Zoom2btn, 4, 1);
    side->addWidget(Shape2, 5, 0, 1, 2);
    side->addWidget(Img2Name, 6, 0, 1, 2);
    side->addWidget(Img2Param, 7, 0, 1, 2);
    // The empty last row takes the spare height, keeping the controls at the top.
    side->setRowStretch(8, 1);
    // The shares stand in the tool row, always in view: below the
    // thumbnails they scrolled out of a laptop screen's height.
    tools->insertSpacing(tools->count() - 1, 12);
    for (QWidget *w : std::initializer_list<QWidget *>{Shape3, DIFFResBlue, Shape4, DiffResYellow})
        tools->insertWidget(tools->count() - 1, w);
    for (QLabel *l : {DIFFResBlue, DiffResYellow})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(shareText(1.0)) + 8);
    auto *sideBox = Named(new QScrollArea(this), "SideScrollBox");
    sideBox->setWidget(sidePanel);
    sideBox->setWidgetResizable(true);
    sideBox->setFrameShape(QFrame::NoFrame);
    sideBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum width adds a scroll bar's width to the panel's, so a vertical scroll bar never
    // covers the panel; horizontal scrolling is off.
    sideBox->setMinimumWidth(sidePanel->minimumSizeHint().width() +
                             sideBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    body->addWidget(sideBox);

    ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
    ResImage = Named(new TImage, "ResImage");
    // The result keeps its fixed size; ScrollBox1 scrolls it when the window is smaller.
    ResImage->setFixedSize(ImageWidth, ImageHeight);
    ResImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidget(ResImage);
    ScrollBox1->setMinimumSize(660, 540);
    body->addWidget(ScrollBox1, 1);
    layout->addLayout(body, 1);

    // Three panels: distance, angle, and a third panel 50 wide.
    StatusBar1 = new TStatusBar(this, QStringLiteral("StatusBar1"), 3, 200);
    StatusBar1->Panels[2].SetWidth(50);
    layout->addWidget(StatusBar1);

    OpenPictureDialog1 = new TOpenDialog(this, QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->Filter = QStringLiteral("Bitmaps (*.bmp; *.png)|*.bmp;*.png");
    OpenPictureDialog1->InitialDir = QStringLiteral("./Images");
    SavePictureDialog1 = new TSaveDialog(this, QStringLiteral("SavePictureDialog1"));
    SavePictureDialog1->Filter = QStringLiteral("JPEG (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
    SavePictureDialog1->DefaultExt = QStringLiteral("jpg");
    SavePictureDialog1->Title = QStringLiteral("Save Image");

    connect(Comparebtn, &QPushButton::clicked, this, [this] { ComparebtnClick(); });
    connect(CMPBinbtn, &QPushButton::clicked, this, [this] { CMPBinbtnClick(); });
    connect(MotionCheckbtn, &QPushButton::clicked, this, [this] { MotionCheckbtnClick(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { exitbtnClick(); });
    connect(Printbtn, &QToolButton::clicked, this, [this] { PrintbtnClick(); });
    connect(Savebtn, &QToolButton::clicked, this, [this] { SavebtnClick(); });
    connect(MLinks, &QToolButton::clicked, this, [this] { MLinksClick(); });
    connect(MRechts, &QToolButton::clicked, this, [this] { MRechtsClick(); });
    connect(MUp, &QToolButton::clicked, this, [this] { MUpClick(); });
    connect(MDown, &QToolButton::clicked, this, [this] { MDownClick(); });
    connect(MUhr, &QToolButton::clicked, this, [this] { MUhrClick(); });
    connect(MGegenUhr, &QToolButton::clicked, this, [this] { MGegenUhrClick(); });
    connect(Img1Openbtn, &QPushButton::clicked, this, [this] { Img1OpenbtnClick(); });
    connect(Img2Openbtn, &QPushButton::clicked, this, [this] { Img2OpenbtnClick(); });
    connect(Zoom1btn, &QPushButton::clicked, this, [this] { Zoom1btnClick(); });
    connect(Zoom2btn, &QPushButton::clicked, this, [this] { Zoom2btnClick(); });
    // A press passes on whether the left button was pressed and whether the left button is held,
    // so a right press while the left is held can add a point. A release is passed on only for the
    // left button.
    for (int n = 1; n <= 2; ++n) {
        TImage *t = n == 1 ? sImg1 : sImg2;
        t->OnMouseDown = [this, n](TMouseButton b, TShiftState s, int X, int Y) {
            thumbDown(n, b == TMouseButton::mbLeft, s.Left, X, Y);
        };
        t->OnMouseUp = [this, n](TMouseButton b, TShiftState, int, int) {
            if (b == TMouseButton::mbLeft)
                thumbUp(n);
        };
    }
    ResImage->OnMouseDown = [this](TMouseButton b, TShiftState, int X, int Y) {
        if (b == TMouseButton::mbLeft)
            ResImageMouseDown(X, Y);
    };
    // Moves pass on whether the left button is held; the handler ignores a move without it.
    ResImage->OnMouseMove = [this](TShiftState s, int X, int Y) { ResImageMouseMove(s.Left, X, Y); };
    ResImage->OnMouseUp = [this](TMouseButton b, TShiftState, int X, int Y) {
        if (b == TMouseButton::mbLeft)
            ResImageMouseUp(X, Y);
    };
    resize(1100, 820);

    // FormCreate: thumbnails and result picture at their sizes.
    sImg1Picture = TBitmap(ThumbSize, ThumbSize);
    sImg2Picture = TBitmap(ThumbSize, ThumbSize);
    ResPicture = TBitmap(ImageWidth, ImageHeight);
    ResPicture.Image().fill(Qt::white);
    showThumb(1, TBitmap());
    showThumb(2, TBitmap());
    refreshRes();
}

TFrmImgCompare::~TFrmImgCompare()
{
    if (FrmImgCompare == this)
        FrmImgCompare = nullptr;
}

void TFrmImgCompare::Execute(QWidget *Owner)
{
    // Makes the dialog the current FrmImgCompare, translates it, fits it on the screen and runs it
    // modally. Deleting it afterwards resets the global through the destructor.
    auto *f = new TFrmImgCompare(Owner);
    FrmImgCompare = f;
    f->SetLanguage();
    // Fitted onto the screen, it leaves the main window's menus within reach.
    plat::KeepMenuBarFree(f, Owner);
    f->exec();
    delete f;
}

void TFrmImgCompare::SetCompareCaptions(const QString &compare)
{
    // One word for both compares would leave the operator guessing which
    // button runs which; the second gets an access key of its own.
    Comparebtn->setText(compare + QStringLiteral(" (overlay)"));
    // For example, "&Compare" gives "&Compare (overlay)" and "Compare (&binary)". The "&" is
    // removed from the second caption so that b is its only access key.
    CMPBinbtn->setText(QString(compare).remove(QLatin1Char('&')) + QStringLiteral(" (&binary)"));
}

void TFrmImgCompare::SetLanguage()
{
    int m = LangSection(QStringLiteral("IMGCOMPFRM"));
    if (m > 0) {
        // The title is entry m + 1 and the compare captions entry m + 3 of the section.
        setWindowTitle(LangText(m + 1));
        SetCompareCaptions(LangText(m + 3));
    }
    m = LangSection(QStringLiteral("MAINMENU"));
    if (m >= 0)
        exitbtn->setText(LangText(m + 13));
}

void TFrmImgCompare::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show and hide events come from the window system, such as minimising and
    // restoring. Only show and hide events sent by the program start or finish a session.
    if (!e->spontaneous()) {
        FormShow();
        FormActivate();
    }
}

void TFrmImgCompare::hideEvent(QHideEvent *e)
{
    if (!e->spontaneous())
        FormHide();
    QDialog::hideEvent(e);
}

bool TFrmImgCompare::eventFilter(QObject *o, QEvent *e)
{
    // A resize of the banner panel places the banner's parts again; every event is then passed on.
    if (o == GradientPanel && e->type() == QEvent::Resize)
        GradientPanelResize();
    return QDialog::eventFilter(o, e);
}

void TFrmImgCompare::FormShow()
{
    Start();
    // Both measuring points are zeroed, so DrawMark draws no line until a press sets a start.
    StartPos = OldMark = TPoint{};
}

void TFrmImgCompare::FormActivate()
{
    SetLanguage();
    banner_.Refresh();
}

void TFrmImgCompare::FormHide()
{
    Finish();
}

void TFrmImgCompare::GradientPanelResize()
{
    banner_.Place(3);
}

// ---- pictures ----------------------------------------------------------------

void TFrmImgCompare::showThumb(int n, const TBitmap &from)
{
    TBitmap &pic = n == 1 ? sImg1Picture : sImg2Picture;
    // The thumbnail is rebuilt from scratch, which also removes the reference marks drawn on it.
    // An empty source leaves it white; otherwise RedrawImg draws the source at that thumbnail's
    // zoom.
    pic = TBitmap(ThumbSize, ThumbSize);
    TCanvas &c = pic.Canvas();
    c.Brush.Color = clWhite;
    c.Brush.Style = bsSolid;
    c.FillRect(Rect(0, 0, ThumbSize, ThumbSize));
    if (!from.Empty())
        RedrawImg(c, from, n == 1 ? Zoom1 : Zoom2);
    (n == 1 ? sImg1 : sImg2)->setPixmap(QPixmap::fromImage(pic.Image()));
}

void TFrmImgCompare::refreshRes()
{
    // The label shows a pixmap made from ResPicture, so each change to ResPicture needs this call
    // before it is seen.
    ResImage->setPixmap(QPixmap::fromImage(ResPicture.Image()));
}

void TFrmImgCompare::showResult(const TBitmap &C, bool caption)
{
    TCanvas &c = ResPicture.Canvas();
    // C is drawn from the origin over the old result; the caption is black text with no box behind
    // it.
    c.Draw(0, 0, C);
    if (caption) {
        c.Brush.Style = bsClear;
        c.Font.Color = clBlack;
        c.TextOut(5, 5, QStringLiteral("PPI=12700 ~ 2µm / Pixel"));
        c.Brush.Style = bsSolid;
    }
    refreshRes();
}

// ---- opening ------------------------------------------------------------------

void TFrmImgCompare::openImage(int n)
{
    (n == 1 ? Zoom1 : Zoom2) = 1;
    TCanvas &c = ResPicture.Canvas();
    c.Brush.Color = clWhite;
    c.Brush.Style = bsSolid;
    c.Pen.Color = clBlack;
    c.Rectangle(0, 0, ResPicture.Width(), ResPicture.Height());
    refreshRes();
    const int m = LangSection(QStringLiteral("IMGCOMPFRM"));
    if (m > 0)
        OpenPictureDialog1->Title = LangText(m + 2) + (n == 1 ? QStringLiteral(" 1") : QStringLiteral(" 2"));
    if (!OpenPictureDialog1->Execute())
        return;
    const QString file = OpenPictureDialog1->FileName;
    QString param;
    try {
        WaitCursor wait;
        // PrintTypeCount is recomputed before each load. OpenImage gets the main window's
        // DensTHbar position, or 0 without a main window.
        PrintTypeCount = PrintBuiltInCount + (FrmMain ? FrmMain->CDPPlateTypesCount : 0);
        param = OpenImage(n, file, FrmMain && FrmMain->DensTHbar ? FrmMain->DensTHbar->Position() : 0);
    } catch (const Exception &e) {
        Application.ShowException(e);
        return;
    }
    (n == 1 ? Img1Name : Img2Name)->setText(QFileInfo(file).fileName());
    (n == 1 ? Img1Param : Img2Param)->setText(param);
    showThumb(n, n == 1 ? bmp1 : bmp2);
}

void TFrmImgCompare::Img1OpenbtnClick() { openImage(1); }
void TFrmImgCompare::Img2OpenbtnClick() { openImage(2); }

void TFrmImgCompare::zoom(int n)
{
    int &z = n == 1 ? Zoom1 : Zoom2;
    // Zoom cycles 1 → 2 → 1. For example, z = 2 gives 3 > 2, so z becomes 1. Reference points are
    // dropped because they were picked in the old zoom's thumbnail pixels.
    z = z + 1 > 2 ? 1 : z + 1;
    showThumb(n, n == 1 ? bmp1 : bmp2);
    ManPtsCount = 0;
}

void TFrmImgCompare::Zoom1btnClick() { zoom(1); }
void TFrmImgCompare::Zoom2btnClick() { zoom(2); }

// ---- reference points ---------------------------------------------------------

void TFrmImgCompare::thumbDown(int n, bool left, bool leftHeld, int X, int Y)
{
    // A left press shows the bitmap that ThumbLeftDown returns.
    if (left) {
        showThumb(n, ThumbLeftDown(n, X, Y));
        return;
    }
    // A right press while the left is held adds a point if ThumbRightDown accepts it. The point is
    // marked by one red pixel, checked against the thumbnail's bounds, and only the label is
    // updated, so earlier marks stay.
    if (leftHeld && ThumbRightDown(X, Y)) {
        TBitmap &pic = n == 1 ? sImg1Picture : sImg2Picture;
        if (X >= 0 && Y >= 0 && X < pic.Width() && Y < pic.Height())
            pic.Canvas().SetPixel(X, Y, clRed);
        (n == 1 ? sImg1 : sImg2)->setPixmap(QPixmap::fromImage(pic.Image()));
    }
}

void TFrmImgCompare::thumbUp(int n)
{
    // The count is read before ThumbLeftUp runs, since that call may change ManPtsCount.
    const int count = ManPtsCount;
    const TBitmap *from = nullptr;
    try {
        from = ThumbLeftUp(n);
    } catch (const Exception &e) {
        Application.ShowException(e);
        return;
    }
    if (from) {
        showThumb(n, *from);
    } else if (count == 2) {
        TBitmap &pic = n == 1 ? sImg1Picture : sImg2Picture;
        TCanvas &c = pic.Canvas();
        c.Pen.Color = clRed;
        c.Brush.Style = bsClear;
        c.MoveTo(ManPts[0].X, ManPts[0].Y);
        c.LineTo(ManPts[1].X, ManPts[1].Y);
        c.Ellipse(ManPts[0].X - 3, ManPts[0].Y - 3, ManPts[0].X + 3, ManPts[0].Y + 3);
        // Pen and brush go back to black and solid for later drawing on this thumbnail.
        c.Pen.Color = clBlack;
        c.Brush.Style = bsSolid;
        (n == 1 ? sImg1 : sImg2)->setPixmap(QPixmap::fromImage(pic.Image()));
    }
}

// ---- comparing ----------------------------------------------------------------

void TFrmImgCompare::CMPBitmaps(bool isbin)
{
    // Offb comes from the main window's configuration file, or is 30 without a main window.
    Offb = FrmMain ? ini::KAVR3::OFFB.Read(FrmMain->cf_inifile) : 30;
    TBitmap C;
    bool registered = false;
    try {
        WaitCursor wait;
        registered = TImgCompareModel::CMPBitmaps(isbin, C);
    } catch (const Exception &e) {
        Application.ShowException(e);
        return;
    }
    // The shares and the caption are updated only when the compare reports success; C is drawn in
    // either case.
    if (registered)
        showShares(isbin);
    showResult(C, registered);
}

void TFrmImgCompare::showShares(bool isbin)
{
    // Figures appear only after a binary compare; an overlay compare resets both to " - -".
    DIFFResBlue->setText(isbin ? shareText(BlueShare) : QStringLiteral(" - -"));
    DiffResYellow->setText(isbin ? shareText(YellowShare) : QStringLiteral(" - -"));
}

void TFrmImgCompare::ComparebtnClick()
{
    // Lastcmp records which compare ran last, so redraws, moves and turns refresh the shares only
    // after a binary one.
    Lastcmp = false;
    CMPBitmaps(false);
}

void TFrmImgCompare::CMPBinbtnClick()
{
    Lastcmp = true;
    CMPBitmaps(true);
}

void TFrmImgCompare::BmpRedraw()
{
    TBitmap C;
    TImgCompareModel::BmpRedraw(C);
    // The shares are refreshed only after a binary compare; the redrawn result has no caption.
    if (Lastcmp)
        showShares(true);
    showResult(C, false);
}

void TFrmImgCompare::moveImage2(int dx, int dy)
{
    TBitmap C;
    // When MoveImage2 reports failure, the result and the shares are left unchanged.
    if (!MoveImage2(dx, dy, C))
        return;
    if (Lastcmp)
        showShares(true);
    showResult(C, false);
}

// The offsets go to MoveImage2 as they stand: up (0, 1), down (0, -1), left (1, 0), right (-1, 0).
void TFrmImgCompare::MUpClick() { moveImage2(0, 1); }
void TFrmImgCompare::MDownClick() { moveImage2(0, -1); }
void TFrmImgCompare::MLinksClick() { moveImage2(1, 0); }
void TFrmImgCompare::MRechtsClick() { moveImage2(-1, 0); }

void TFrmImgCompare::turn(bool clockwise)
{
    // A turn needs AllPoints to report all reference points; the turned result is shown with its
    // caption.
    if (!AllPoints())
        return;
    WaitCursor wait;
    TBitmap C;
    TurnImage2(clockwise, C);
    if (Lastcmp)
        showShares(true);
    showResult(C, true);
}

void TFrmImgCompare::MUhrClick() { turn(true); }
void TFrmImgCompare::MGegenUhrClick() { turn(false); }

void TFrmImgCompare::MotionCheckbtnClick()
{
    // Needs both rbmp1 and rbmp2. Image 1 becomes the reference, image 2 is fed as the next frame
    // at tolerance 2000, and the resulting mask is shown without a caption.
    if (rbmp1.Empty() || rbmp2.Empty())
        return;
    TMotionDetect_bmp detector;
    TBitmap reference(rbmp1), next(rbmp2), mask;
    detector.initialize(reference);
    detector.setTolerance(2000);
    detector.feedFrame(next);
    detector.getImage(mask, true);
    showResult(mask, false);
}

// ---- measuring on the result ----------------------------------------------------

void TFrmImgCompare::DrawMark(TCanvas &Canvas, int X, int Y, bool Kreis)
{
    // Marks at X or Y below 1, including the zeroed points, draw nothing. Drawing uses pmNot, and
    // the move and release handlers rely on this to erase a mark by drawing it again at the same
    // place.
    if (X < 1 || Y < 1)
        return;
    Canvas.Pen.Mode = pmNot;
    Canvas.Pen.Width = 1;
    Canvas.Brush.Style = bsClear;
    // The line from the start point appears only once a press has set StartPos.
    if (StartPos.X > 0 && StartPos.Y > 0) {
        Canvas.MoveTo(StartPos.X, StartPos.Y);
        Canvas.LineTo(X, Y);
    }
    if (Kreis) {
        // The horizontal arm runs 123 to each side, and the vertical arm 123 * XYRatio. The six
        // ellipses have radii 123 - 24.6 * i (123, 98.4, 73.8, 49.2, 24.6, 0), with vertical
        // radius r / XYRatio.
        Canvas.MoveTo(X - 123, Y);
        Canvas.LineTo(X + 123, Y);
        Canvas.MoveTo(X, plat::RoundInt(Y - 123 * XYRatio));
        Canvas.LineTo(X, plat::RoundInt(Y + 123 * XYRatio));
        for (int i = 0; i <= 5; ++i) {
            const double r = 123 - 24.6 * i, v = r / XYRatio;
            Canvas.Ellipse(plat::RoundInt(X - r), plat::RoundInt(Y - v), plat::RoundInt(X + r),
                           plat::RoundInt(Y + v));
        }
    }
    Canvas.Pen.Mode = pmCopy;
    Canvas.Brush.Style = bsSolid;
}

void TFrmImgCompare::readOut()
{
    // The units come from the main window, or 1 without it.
    const int units = FrmMain ? FrmMain->Units : 1;
    StatusBar1->Panels[0].Text = DistanceText(StartPos, OldMark, XYRatio, units);
    StatusBar1->Panels[1].Text = AngleText(StartPos, OldMark, XYRatio);
}

void TFrmImgCompare::ResImageMouseDown(int X, int Y)
{
    // A press sets the start and the current mark to the same point, draws the mark once and
    // resets the readouts to zero.
    StartPos = Point(X, Y);
    DrawMark(ResPicture.Canvas(), X, Y, true);
    OldMark = Point(X, Y);
    StatusBar1->Panels[0].Text = QStringLiteral("0 mm");
    StatusBar1->Panels[1].Text = QStringLiteral("0°");
    refreshRes();
}

void TFrmImgCompare::ResImageMouseMove(bool leftHeld, int X, int Y)
{
    if (!leftHeld)
        return;
    // Draws the previous mark again to erase it, then draws one at the pointer.
    DrawMark(ResPicture.Canvas(), OldMark.X, OldMark.Y, true);
    DrawMark(ResPicture.Canvas(), X, Y, true);
    OldMark = Point(X, Y);
    readOut();
    refreshRes();
}

void TFrmImgCompare::ResImageMouseUp(int X, int Y)
{
    // The last mark is erased and the reading is taken from the start to the release point. Both
    // points are then zeroed, so no stray line is drawn later.
    DrawMark(ResPicture.Canvas(), OldMark.X, OldMark.Y, true);
    OldMark = Point(X, Y);
    readOut();
    StartPos = OldMark = TPoint{};
    refreshRes();
}

// ---- save and print --------------------------------------------------------------

void TFrmImgCompare::SavebtnClick()
{
    const int m = LangSection(QStringLiteral("OPENPICDLG"));
    if (m > 0)
        SavePictureDialog1->Title = LangText(m + 5);
    if (!SavePictureDialog1->Execute())
        return;
    const QString file = SavePictureDialog1->FileName;
    try {
        // Only a "jpg" suffix, in any letter case, takes this path; "a.jpeg" goes to SaveToFile.
        // The JPEG is encoded in memory at quality 75, so nothing is written when encoding fails.
        if (QFileInfo(file).suffix().toUpper() == QStringLiteral("JPG")) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(75);
            writer.setOptimizedWrite(true);
            if (!writer.write(ResPicture.Image()))
                throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(file, writer.errorString()));
            plat::SaveBytes(file, bytes);
        } else {
            ResPicture.SaveToFile(file);
        }
    } catch (const Exception &e) {
        Application.ShowException(e);
    }
}

void TFrmImgCompare::PrintbtnClick()
{
    // FrmPrint points at the print dialog while it is shown. Only the piImageCompare entry gets
    // true for both flags of SetItem.
    auto *print = new TFrmPrint(this);
    FrmPrint = print;
    print->SetLanguage();
    for (int i = 0; i < print->PrintList->count(); ++i)
        print->SetItem(i, i == piImageCompare, i == piImageCompare);
    print->ShowModal();
    delete print;
    FrmPrint = nullptr;
}

void TFrmImgCompare::exitbtnClick()
{
    // close hides the dialog, which calls FormHide and so Finish, and then exec returns.
    close();
}
