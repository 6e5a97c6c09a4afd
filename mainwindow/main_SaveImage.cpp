// Zoom of the page images, the result box drawn into pictures that leave the
// program, saving page images and redrawing them without marks. What is
// decided without widgets is in SaveImageLogic.h.
#include "Application.h"
#include "Canvas.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Language.h"
#include "Myimage_Basic.h"
#include "Preview.h"
#include "SaveImageLogic.h"
#include "main.h"
#include "main_SaveImage.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

using saveimage::TBoxPair;

namespace {

bool Shows(const QWidget *w) { return w && !w->isHidden(); }

TBoxPair Pair(const QLabel *label, const QLabel *value)
{
    return TBoxPair{Shows(label), label ? label->text() : QString(), value ? value->text() : QString()};
}

// A result caption that the mottle panel's own code makes.
const QLabel *PanelLabel(const QWidget *panel, const char *name)
{
    return panel ? panel->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

saveimage::TResultBoxInputs ResultBoxInputs(const TFrmMain &m)
{
    saveimage::TResultBoxInputs in;
    // The line names the label that shows: the plate type, or the substrate on the 4Color page.
    const QLabel *plateLabel = Shows(m.PlateTypeLabel) ? m.PlateTypeLabel : m.SubstrateLabel;
    in.PlateType = TBoxPair{Shows(plateLabel), plateLabel->text(), m.PlateTypeTrans->currentText()};
    in.ShapePanel = Shows(m.ShapeResPanel);
    in.Alpha = Pair(m.Alpha3D, m.ResAlpha3D);
    in.Diameter10 = Pair(m.Diameter10, m.ResDiameter10);
    in.Diameter30 = Pair(m.Diameter30, m.ResDiameter30);
    in.Diameter60 = Pair(m.Diameter60, m.ResDiameter60);
    in.LineWidth = Pair(m.LineWidthLabel, m.ResLineWidth);
    in.Stain = Pair(m.StainLabel, m.StainRes);
    in.MottlePanel = Shows(m.Mottlepanel);
    in.Mottle = Pair(m.MottleLabel, PanelLabel(m.Mottlepanel, "MottleRes"));
    in.SpectrumShown = Shows(m.MottleImg);
    in.DotPanel = Shows(m.DotResPanel);
    in.DotArea = Pair(m.DotAreaLabel, m.DotAreaResult);
    in.Ruling = Pair(m.ScreenRulingLabel, m.LcmResult);
    in.DotSize = Pair(m.DotSizeLabel, m.ResDotSize);
    in.Flaeche = Pair(m.Flaechelabel, m.ResFlaeche);
    in.Perimeter = Pair(m.DotPerimeterLabel, m.ResPerimeter);
    in.EdgeFactor = Pair(m.EdgeFactorLabel, m.ResEdgeFactor);
    in.DotVoid = Pair(m.DotVoidLabel, m.DotVoidRes);
    in.ColourItem = Shows(m.RGBGroup) ? m.RGBGroup->currentIndex() : -1;
    return in;
}

namespace {

// The picture a label shows, as a bitmap (empty when it shows none).
TBitmap LabelPicture(const QLabel *label)
{
    TBitmap b;
    if (label && !label->pixmap().isNull())
        b.SetImage(label->pixmap().toImage());
    return b;
}

// Draws the top-left w x h of a label's picture at (x, y).
void DrawLabelPicture(TCanvas &c, const QLabel *label, int x, int y, int w, int h)
{
    const TBitmap picture = LabelPicture(label);
    if (picture.Empty())
        return;
    TBitmap part;
    part.SetImage(picture.Image().copy(0, 0, std::min(w, picture.Width()), std::min(h, picture.Height())));
    c.Draw(x, y, part);
}

// The zoom glyphs: a magnifier, with the enlargement it shows.
QImage ZoomGlyph(const QString &text)
{
    QImage g(32, 32, QImage::Format_ARGB32_Premultiplied); // the pixmap's own format
    g.fill(Qt::transparent);
    QPainter p(&g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setPen(QPen(Qt::black, 4));
    p.drawLine(QPointF(19, 19), QPointF(29, 29));
    if (!text.isEmpty()) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::darkBlue);
        p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, text);
    }
    return g;
}

// Writes the capture block back into an image's last row with the page's
// image type and, where given (0 or more), a new plate type or colour; the
// other values stay. A picture keeps its own kind: one of another page's
// (a Reflection capture saved from the Transmission tab) is left as it is.
// An image without a block gets neutral settings, those a picture without
// one is read with, so that it reads the same after the save as before: no
// scale, brightness and contrast at their middle, and the shutter and gain in
// force (lastSCS, lastGain), which an analysis takes for a picture without
// a block.
void RewriteCaptureBlock(TBitmap &b, ImgTypes type, int plateType, int colour, int lastSCS, int lastGain)
{
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 0, gbr = 0, br = 0, ct = 0, sh = 0;
    ImgTypes oldType = unknown;
    int oldColour = 0;
    if (!TFrmPreview::GetPPI(b, ppi, scs, gain, ptype, gbr, br, ct, sh, oldType, oldColour)) {
        ppi = 0;
        scs = uint8_t(lastSCS);
        gain = uint8_t(lastGain);
        ptype = sh = 0;
        gbr = 20;
        br = 100;
        ct = 30;
        oldColour = 0;
    } else if (oldType != unknown && oldType != type) {
        return;
    }
    if (plateType >= 0)
        ptype = uint8_t(plateType);
    TFrmPreview::SetPPI(b, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour >= 0 ? colour : oldColour);
}

// The frozen diameters (and a hand-drawn outline's points) are points of the
// picture as drawn: a redraw wipes them off, and with them the estimate.
void ForgetFrozenPoints(TFrmMain &m)
{
    std::fill(std::begin(m.ManPts), std::end(m.ManPts), TPoint{});
    std::fill(std::begin(m.ManPtsSize), std::end(m.ManPtsSize), 0.0);
    m.ManPtsCount = 0;
    m.DotArea3D->setText(QStringLiteral("--.-%"));
    m.LCM3D->setText(QStringLiteral("---"));
}

// Opens the save dialog; true with the chosen name.
bool ChooseFile(TSaveDialog &dlg, const QString &homeDir, const TLoadDialogSetup &setup, int filterIndex)
{
    dlg.FilterIndex = filterIndex;
    if (!setup.Keep) {
        // The images folder of the page, made when the program folder has none yet.
        QDir().mkpath(homeDir + setup.Folder);
        dlg.InitialDir = homeDir + setup.Folder;
        // A save dialog says so: the open-dialog titles of the pages would
        // tell the operator an image is about to be opened.
        dlg.Title = LangText(LangSection(QStringLiteral("OPENPICDLG")) + 5);
    }
    return dlg.Execute();
}

} // namespace

TBitmap &ShownPagePicture(TFrmMain &m, int page)
{
    switch (page) {
    case 1:
        return m.ImgReflPicture;
    case 2:
        return m.ImgshapePicture;
    case 3:
        return m.Img4ColorPicture;
    case 4:
        return m.ImgQVDPicture;
    case 5:
        return m.MorvaneImgPicture;
    case 6:
        return m.ImgHolePicture;
    default:
        return m.ImgTransPicture;
    }
}

void DrawCrossSection(TFrmMain &m, TBitmap &picture)
{
    DrawLabelPicture(picture.Canvas(), m.QuerSchnImg, saveimage::CrossSectionAt, saveimage::CrossSectionAt,
                     saveimage::CrossSectionSize, saveimage::CrossSectionSize);
}

TBitmap SpectrumPicture(TFrmMain &m)
{
    TBitmap picture = LabelPicture(m.MottleImg);
    if (picture.Empty())
        return picture;
    TCanvas &c = picture.Canvas();
    c.Brush.Style = bsClear;
    c.Font.Name = QStringLiteral("Arial");
    c.Font.SetSize(8);
    c.Font.Color = clWhite;
    c.TextOut(3, 0, m.Periode->text());
    return picture;
}

void TFrmMain::BuildSaveImageControls()
{
    SmallButtons = {ZoomGlyph(QString()), ZoomGlyph(QStringLiteral("2x")), ZoomGlyph(QStringLiteral("4x")),
                    ZoomGlyph(QStringLiteral("3x"))};
    Zoombtn->setIconSize(QSize(32, 32));
    Zoombtn->setIcon(QIcon(QPixmap::fromImage(SmallButtons[0])));

    SaveBmpDlg = new TSaveDialog(this, QStringLiteral("SaveBmpDlg"));
    SaveBmpDlg->DefaultExt = QStringLiteral("bmp");
    SaveBmpDlg->Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|Bitmaps (*.png)|*.png");

    CopyImage1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    CopyData1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    CopyAllData1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    CopyLine1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // The image popup offers the redraw of the menu as well.
    if (!ImagePopUp->actions().contains(RedrawImage1))
        ImagePopUp->addAction(RedrawImage1);

    const auto run = [](auto handler) { return [handler] { plat::RunHandler(handler); }; };
    connect(Zoombtn, &QPushButton::clicked, this, run([this] { ZoombtnClick(Zoombtn); }));
    connect(Savebtn, &QPushButton::clicked, this, run([this] { SavebtnClick(Savebtn); }));
    connect(SaveImage, &QAction::triggered, this, run([this] { SaveImageClick(SaveImage); }));
    connect(RedrawImage1, &QAction::triggered, this, run([this] { RedrawImage1Click(RedrawImage1); }));
    connect(CopyImage_, &QAction::triggered, this, run([this] { CopyImageClick(CopyImage_); }));
    connect(CopyImage1, &QAction::triggered, this, run([this] { CopyImage1Click(CopyImage1); }));
    connect(CopyData1, &QAction::triggered, this, run([this] { CopyData1Click(CopyData1); }));
    connect(CopyAllData1, &QAction::triggered, this, run([this] { CopyAllData1Click(CopyAllData1); }));
    connect(CopyLine1, &QAction::triggered, this, run([this] { CopyLine1Click(CopyLine1); }));
}

void TFrmMain::ZoombtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    zoomon = (zoomon + 1) % 3;
    RedrawZoomed();
}

void TFrmMain::RedrawZoomed()
{
    QWidget *active = ImgPageControl->currentWidget();
    const int page = GetPageIndex(active);
    ImageZoom->setVisible(zoomon != 0 && (active == TransmissionTab || active == ReflectionTab));
    ZoomOnPage[page] = zoomon;
    // The Dot Shape page shows its image 1, 2 and 3 times: the third size has a glyph of its own.
    const int glyph = page == 2 && zoomon == 2 ? 3 : zoomon;
    if (glyph >= 0 && glyph < SmallButtons.size()) {
        Zoombtn->setIcon(QIcon(QPixmap::fromImage(SmallButtons[glyph])));
        Zoombtn->update();
    }
    if (LastBmp[page]) {
        DrawImg(*LastBmp[page], page);
        InvTrans = false;
        inv3D = false;
        invTR = false;
    }
    // Points frozen at the old zoom are no points of the picture now shown.
    ForgetFrozenPoints(*this);
    Zoombtn->setDown(false);
}

void TFrmMain::DrawValues(TBitmap &abmp, int x, int y)
{
    const saveimage::TResultBox box = saveimage::ResultBoxLines(ResultBoxInputs(*this), y);
    TCanvas &c = abmp.Canvas();
    c.Pen = TPen{};
    c.Brush.Style = bsSolid;
    c.Brush.Color = clWhite;
    c.Rectangle(x, y, x + saveimage::BoxWidth, abmp.Height() - 2);
    c.Font.Name = QStringLiteral("Arial");
    c.Font.SetSize(12);
    c.Font.SetHeight(14);
    c.Font.Color = clBlack;
    c.Font.Style = 0;
    for (const saveimage::TBoxLine &l : box.Lines) {
        c.TextOut(x + saveimage::LabelX, l.Y, l.Label);
        if (!l.Value.isEmpty())
            c.TextOut(x + saveimage::ValueX, l.Y, l.Value);
    }
    if (box.Spectrum) {
        c.Rectangle(0, 0, saveimage::SpectrumFrame, saveimage::SpectrumFrame);
        DrawLabelPicture(c, MottleImg, saveimage::SpectrumAt, saveimage::SpectrumAt, saveimage::SpectrumSize,
                         saveimage::SpectrumSize);
    }
}

void TFrmMain::SavebtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
    const int page = PageNumberOf(kind);
    if (!ChooseFile(*SaveBmpDlg, HomeDir, saveimage::SaveDialogFor(kind), 1))
        return;
    const QString name = SaveBmpDlg->FileName;
    const saveimage::TSaveFormat format = saveimage::SaveFormatOf(name);
    if (format != saveimage::TSaveFormat::Jpeg)
        SetStatusPanel(7, QFileInfo(name).fileName());
    TBitmap &captured = page == 2 ? ibild3D : iBild;
    switch (format) {
    case saveimage::TSaveFormat::Bitmap:
        if (page == 0 || page == 1)
            RewriteCaptureBlock(iBild, page == 0 ? transmission : reflection, PlateTypeTrans->currentIndex(), -1, g_scs,
                                g_gain);
        else if (page == 3)
            RewriteCaptureBlock(iBild, colorprint, -1, RGBGroup->currentIndex(), g_scs, g_gain);
        captured.SaveToFile(name);
        break;
    case saveimage::TSaveFormat::Png:
        if (page == 3)
            RewriteCaptureBlock(iBild, colorprint, -1, RGBGroup->currentIndex(), g_scs, g_gain);
        SaveBitmapAsPng(captured, name);
        break;
    case saveimage::TSaveFormat::Jpeg: {
        ShowMessage(LangMessage(10));
        TBitmap picture = ShownPagePicture(*this, page);
        if (page == 2)
            DrawCrossSection(*this, picture);
        DrawValues(picture, 2, picture.Height() - saveimage::SavedBoxRise(page));
        saveimage::SaveJpeg(picture, name);
        break;
    }
    }
}

void TFrmMain::SaveImageClick(QObject *Sender)
{
    if (Img2Save < 5) {
        SavebtnClick(Sender);
        return;
    }
    // The spectrum view: JPEG offered first, the dialog's last folder.
    if (!ChooseFile(*SaveBmpDlg, HomeDir, TLoadDialogSetup{true, QString(), 0}, 2))
        return;
    const QString name = SaveBmpDlg->FileName;
    const TBitmap picture = SpectrumPicture(*this);
    switch (saveimage::SaveFormatOf(name)) {
    case saveimage::TSaveFormat::Jpeg:
        saveimage::SaveJpeg(picture, name);
        break;
    case saveimage::TSaveFormat::Png:
        SaveBitmapAsPng(picture, name);
        break;
    case saveimage::TSaveFormat::Bitmap:
        picture.SaveToFile(name);
        break;
    }
}

TBitmap *TFrmMain::CapturedPicture(int page)
{
    if (page == 0 || page == 1 || page == 3)
        return &iBild;
    return page == 2 ? &ibild3D : nullptr;
}

void TFrmMain::ShowCapturedPictures()
{
    const int shown = GetPageIndex(ImgPageControl->currentWidget());
    for (int page = 0; page <= 6; ++page) {
        const TBitmap *captured = CapturedPicture(page);
        if (!LastBmp[page] || LastBmp[page] == captured || (page == shown && LivePictureShown))
            continue;
        // The captured picture is the shown page's own; on a page not shown
        // it may be another page's capture, so that page shows none.
        if (page == shown && captured && !captured->Empty())
            RedrawImage1Click(nullptr);
        else
            ShowNoImg(page);
    }
}

void TFrmMain::RedrawImage1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (Img2Save < 5) {
        // The popup's page is the active one.
        const int page = GetPageIndex(ImgPageControl->currentWidget());
        if (TBitmap *captured = CapturedPicture(page))
            DrawImg(*captured, page);
    } else if (Img2Save == 5) {
        FFTamplitudeChange(nullptr);
    }
    ForgetFrozenPoints(*this);
}
