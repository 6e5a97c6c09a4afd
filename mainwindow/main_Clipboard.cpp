// The copy commands: result rows as TAB-separated text, the page image with
// its result box as a JPEG picture. The rows are built in ClipboardLogic.h.
#include "Analyze_Model.h"
#include "ClipboardLogic.h"
#include "Controls.h"
#include "SaveImageLogic.h"
#include "main.h"
#include "main_Peers.h"
#include "main_SaveImage.h"

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace {

bool Shows(const QWidget *w) { return w && !w->isHidden(); }

QString Caption(const QLabel *l) { return l ? l->text() : QString(); }

// A caption of the mottle or hole panel, made by that panel's own code.
QString PanelCaption(const QWidget *panel, const char *name, const QString &otherwise = QString())
{
    const QLabel *l = panel ? panel->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
    return l ? l->text() : otherwise;
}

cliptext::TClipInputs ClipInputs(const TFrmMain &m)
{
    cliptext::TClipInputs in;
    in.Page = ResultPageOf(m.PageKindOf(m.ImgPageControl->currentWidget()));
    in.DotAreaResult = Caption(m.DotAreaResult);
    in.LcmResult = Caption(m.LcmResult);
    in.ResDotSize = Caption(m.ResDotSize);
    in.ResFlaeche = Caption(m.ResFlaeche);
    in.ResPerimeter = Caption(m.ResPerimeter);
    in.ResEdgeFactor = Caption(m.ResEdgeFactor);
    in.DotVoidRes = Caption(m.DotVoidRes);
    in.SlurFaktorRes = Caption(m.SlurFaktorRes);
    in.ResAlpha3D = Caption(m.ResAlpha3D);
    in.ResDiameter10 = Caption(m.ResDiameter10);
    in.ResDiameter30 = Caption(m.ResDiameter30);
    in.ResDiameter60 = Caption(m.ResDiameter60);
    in.DiamText = Caption(m.DiamText);
    in.HeightText = Caption(m.HeightText);
    in.AngleText = Caption(m.AngleText);
    in.PlateType3D = m.PlateType3DCombo->currentIndex();
    in.UCMean = m.UCMean;
    // The copies name the first four undercut values; the window keeps more.
    constexpr size_t copied = std::extent_v<decltype(cliptext::TClipInputs::UCValues)>;
    static_assert(std::extent_v<decltype(TFrmMain::UCValues)> >= copied);
    std::copy_n(std::begin(m.UCValues), copied, std::begin(in.UCValues));
    in.PixelPerInch3D = CurPixelPerInch3D;
    in.PixelPerInch = CurPixelPerInch;
    in.Units = m.Units;
    in.MottlePanel = Shows(m.Mottlepanel);
    in.MottleRes = PanelCaption(m.Mottlepanel, "MottleRes");
    in.MottleDensRes = PanelCaption(m.Mottlepanel, "MottleDensRes");
    in.MottleHueRes = PanelCaption(m.Mottlepanel, "MottleHueRes");
    in.ColourItem = m.RGBGroup->currentIndex();
    in.HoleHead0 = PanelCaption(m.HolePanel, "Label5", QStringLiteral("Ø µm"));
    in.HoleHead1 = PanelCaption(m.HolePanel, "Label6", QStringLiteral("µm²"));
    for (int r = 0; r < m.HoleGrid->RowCount(); ++r)
        in.HoleRows.push_back({m.HoleGrid->Cell(0, r), m.HoleGrid->Cell(1, r)});
    in.LineWidthShown = Shows(m.ResLineWidth);
    in.ResLineWidth = Caption(m.ResLineWidth);
    in.Gll = m.Gll;
    in.Glr = m.Glr;
    in.Gll1 = m.Gll1;
    in.Glr1 = m.Glr1;
    return in;
}

// The text of the statistics windows when one of them takes the command:
// the statistics window's rows, or (for copy data and copy all data) every
// line of the result statistics.
bool StatisticsText(bool resultStatistics, QString &text)
{
    if (FrmStatistics && FrmStatistics->isVisible()) {
        text = FrmStatistics->GetDataString();
        return true;
    }
    if (resultStatistics && FrmResStat && FrmResStat->isVisible() && FrmResStat->Memo1) {
        text = FrmResStat->Memo1->Lines.Text();
        return true;
    }
    return false;
}

// The text replaces the clipboard's content, also when it is empty.
void PutText(const QString &text) { QGuiApplication::clipboard()->setText(text); }

// The picture as JPEG, and the image that JPEG decodes to for programs that paste images.
void PutJpeg(const TBitmap &picture)
{
    if (picture.Empty()) { // nothing shown: nothing to copy
        PutText(QString());
        return;
    }
    const QByteArray jpeg = saveimage::EncodeJpeg(picture);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/jpeg"), jpeg);
    mime->setImageData(QImage::fromData(jpeg, "JPEG"));
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

namespace {

// A text command: the statistics windows' text when one takes it, else the rows of the active page.
void CopyText(const TFrmMain &m, bool resultStatistics, QString (*rows)(const cliptext::TClipInputs &))
{
    QString text;
    if (!StatisticsText(resultStatistics, text))
        text = rows(ClipInputs(m));
    PutText(text);
}

} // namespace

void TFrmMain::CopyData1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    CopyText(*this, true, cliptext::CopyDataText);
}

void TFrmMain::CopyAllData1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    CopyText(*this, true, cliptext::CopyAllDataText);
}

void TFrmMain::CopyLine1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    CopyText(*this, false, cliptext::CopyLineText);
}

void TFrmMain::CopyImage1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    const int page = GetPageIndex(ImgPageControl->currentWidget());
    const TBitmap &shown = ShownPagePicture(*this, page);
    TBitmap picture;
    if (page == 2 && PopUpShift.Shift) {
        // A band of the side view around the clicked row, with the logo and the scale bar.
        const TRect band =
            saveimage::DotShapeBand(shown.Width(), shown.Height(), StartPos.Y, zoomon, UCMess);
        picture.SetImage(shown.Image().copy(band.Left, band.Top, band.Right - band.Left, band.Bottom - band.Top));
        DrawImgLogo(picture.Canvas(), picture.Width() - 140, picture.Height() - 20);
    } else if (page == 2) {
        picture = shown;
        if (!UCMess) {
            DrawCrossSection(*this, picture);
            DrawValues(picture, 2, picture.Height() - saveimage::CopiedBoxRise(page));
        }
    } else {
        picture = shown;
        DrawValues(picture, 2, picture.Height() - saveimage::CopiedBoxRise(page));
    }
    PutJpeg(picture);
}

void TFrmMain::CopyImageClick(QObject *Sender)
{
    if (Img2Save < 5) {
        CopyImage1Click(Sender);
        return;
    }
    PutJpeg(SpectrumPicture(*this));
}
