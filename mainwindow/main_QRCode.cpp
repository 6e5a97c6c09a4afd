// The QR read: the QR panel's capture button, the series of transmission
// frames at falling exposure, and reading the stored frames one by one until
// the barcode reader finds a code.
#include "main.h"
#include "main_Peers.h"

#include "Analyze_Settings.h"
#include "BarcodeReader.h"
#include "CaptureChains.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Myimage_Basic.h"
#include "Paths.h"
#include "Preview.h"
#include "Profile.h"
#include "ProgressBar.h"
#include "QRRead.h"
#include "RS.h"
#include "PlateTables.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

namespace {

QString QRFrameFile(const QString &home, int n)
{
    return home + QStringLiteral("/QRIMG") + QString::number(n) + QStringLiteral(".bmp");
}

bool InvertQRFromIni(const QString &ini)
{
    return GetPrivateProfileInt(QStringLiteral("VOZAZUZEV"), QStringLiteral("INVQRCODE"), 0, ini) != 0;
}

// A series of the preview host is running: a QR or RGB start must leave its
// frames and its scam entries alone.
bool SeriesRunning()
{
    return FrmPreview && FrmPreview->VideoStatus >= 5;
}

} // namespace

void TFrmMain::QRCodeTestbtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (isqrCode) {
        QRCodeCapture();
        return;
    }
    isqrCode = true;
    QRAsker = TQRAsker::Main;
    PreviewbtnClick(Sender);
}

bool TFrmMain::QRCodeIsFor(TQRAsker w) const
{
    const TQRAsker asker = isqrCode ? QRAsker : TQRAsker::Main;
    return asker == w || (asker == TQRAsker::Main && w != TQRAsker::MaterialEditor);
}

void TFrmMain::QRCodeCapture()
{
    if (ImgPageControl->currentWidget() != TransmissionTab)
        return;
    // A second press while the series runs would rewrite its remaining
    // frames' settings and delete the frames it is about to store.
    if (SeriesRunning())
        return;
    QRCodeLabel->clear();
    for (int n = 0; n <= 6; ++n)
        if (FileExists(QRFrameFile(HomeDir, n)))
            QFile::remove(plat::FindFileCaseless(QRFrameFile(HomeDir, n)));
    isqrCode = true;
    invQRcode = InvertQRFromIni(cf_inifile);
    StartCaptureQRTrans(TRShutterTable[0], Gain + 2 * BRReflBar->Position());
}

bool TFrmMain::TestQRCode(int i, TRect aRect, bool inv)
{
    const QString f = QRFrameFile(HomeDir, i);
    if (!FileExists(f))
        return false;
    FObr1->SetActive(true);
    struct ReaderOff {
        TBarcodeReader *r;
        ~ReaderOff()
        {
            r->SetActive(false);
            r->Picture.Clear();
        }
    } off{FObr1};
    rBild.LoadFromFile(f);
    if (inv)
        InvertImageInPlace(rBild);
    // The crop is the reader's own picture: mBild is the 4Color page's mottle picture.
    TBitmap padded;
    PadQRCrop(rBild, aRect, padded);
    plat::ProgressBarAdapter bar(MyProgressBar);
    // The first attempt reads the padded crop; rBild then still holds the frame.
    return ReadQRAttempts(padded, rBild, *FObr1, HomeDir + QStringLiteral("/QRIMG.bmp"), &bar);
}

void TFrmMain::TestQRCodebtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    QRCodeLabel->clear();
    invQRcode = InvertQRFromIni(cf_inifile);
    bool read = false;
    for (int i = 0; i <= 6 && !read; ++i)
        read = TestQRCode(i, Rect(100, 100, 1100, 900), invQRcode);
    // The operator is told when the test read nothing, and why.
    if (!read)
        SetStatusNotice(FileExists(QRFrameFile(HomeDir, 0))
                            ? QStringLiteral("QR Test: no QR code could be read in the stored QR pictures.")
                            : QStringLiteral("QR Test: no QR pictures are stored yet: read a code with the QR "
                                             "button first."));
    else
        SetStatusNotice(QString());
    const QString scanned = HomeDir + QStringLiteral("/QRIMG.bmp");
    if (FileExists(scanned)) {
        iBild.LoadFromFile(plat::FindFileCaseless(scanned));
        // The picture the reader read is the page's picture now: what was
        // measured before is none of its results, and its map is its own.
        ResetAnalysis();
        ForgetShownResults();
        capture::TransmissionThresholds(iBild, SuSTbx->isChecked());
        PageThresholds.Keep();
        DrawImg(iBild, 0);
        rBild.Assign(iBild);
    }
    MyProgressBar->setValue(MyProgressBar->maximum());
    isqrCode = false;
}

void TFrmMain::FObr1BarcodeDetected(TBarcodeReader *Sender)
{
    ScannedCodeText.clear();
    for (int i = 0; i < Sender->BarcodeCount(); ++i)
        ScannedCodeText += Sender->BarcodeText(i) + QStringLiteral("\r\n");
    // The code is outside input: shown as the text it is, never as markup.
    QRCodeLabel->setText(ScannedCodeText);
    HandScannedCode(ScannedCodeText);
    isqrCode = false;
}

void TFrmMain::HandScannedCode(const QString &Text)
{
    // Each window decides itself whether it waits for a code: the report
    // window on stand-by selects the material, the shift log takes the job,
    // the material editor fills the code of the record it edits; a window
    // takes only a code that is for it.
    // One code is one job: with two in view neither is taken, never the
    // material of one with a job made of both.
    const QStringList codes = ScannedCodes(Text);
    if (codes.size() > 1) {
        MessageDlg(QStringLiteral("Two codes in view: nothing was taken from them. Show one code alone and read it "
                                  "again."),
                   mtWarning, mbOK);
        return;
    }
    const QString code = codes.isEmpty() ? Text : codes.first() + QStringLiteral("\r\n");
    if (FrmReports)
        FrmReports->HandleQRCode(code);
    if (JobStatFrm)
        JobStatFrm->HandleQRCode(code);
    if (FrmMatRef)
        FrmMatRef->HandleQRCode(code);
}

void TFrmMain::QRSeriesCaptured()
{
    if (!FrmPreview)
        return;
    // The series' frames are untagged, uncorrected and exposed for the code:
    // no picture to measure. Whether a code is found or not, and whatever a
    // window that takes the code raises, the page keeps its picture, the copy
    // of it and its map, and the read ends.
    struct PageBack {
        TFrmMain &m;
        const TBitmap page, result;
        ~PageBack()
        {
            m.iBild.Assign(page);
            m.rBild.Assign(result);
            m.PageThresholds.Restore();
            m.isqrCode = false;
            try {
                m.DrawImg(m.iBild, 0);
                m.MyProgressBar->setValue(m.MyProgressBar->maximum());
            } catch (...) {
                // The picture is back; only its drawing failed.
            }
        }
    } back{*this, iBild, rBild};
    // A frame the series did not store leaves no file: TestQRCode then skips it.
    for (int n = 0; n <= 6; ++n)
        if (!FrmPreview->bmpscan[n].Empty())
            FrmPreview->bmpscan[n].SaveToFile(QRFrameFile(HomeDir, n));
    invQRcode = InvertQRFromIni(cf_inifile);
    bool found = false;
    for (int i = 0; i <= 6 && !found; ++i)
        found = TestQRCode(i, Rect(100, 100, 1100, 900), invQRcode);
}
