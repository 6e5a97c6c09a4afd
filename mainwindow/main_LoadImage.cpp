// Loading a stored image onto the active page (File, Load Bitmap), the two
// device-menu commands that open the head's interface window and the video
// source, the calibration entry, and the controls of this section.
#include "main.h"

#include "Analyseform.h"
#include "Analyze_Drivers.h"
#include "Analyze_Settings.h"
#include "Application.h"
#include "BarcodeReader.h"
#include "Calibrate.h"
#include "Canvas.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Language.h"
#include "MyFFT.h"
#include "Myimage_Basic.h"
#include "Myimage_Hist.h"
#include "Paths.h"
#include "Preview.h"
#include "Profile.h"
#include "ProgressBar.h"
#include "RS.h"
#include "StoredImage.h"
#include "main_Peers.h"
#include "PlateTables.h"
#include "DriverList.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Every command of this section runs inside the default error handler: an
// error shows its box and ends only that command.
template <class F> void Handler(F &&f)
{
    plat::RunHandler(std::forward<F>(f));
}

} // namespace

void TFrmMain::BuildQRLoadControls()
{
    FObr1 = new TBarcodeReader;
    FObr1->OnBarcodeDetected = [this](TBarcodeReader *r) { FObr1BarcodeDetected(r); };
    // The reader lives as long as the window.
    connect(this, &QObject::destroyed, [reader = FObr1] { delete reader; });

    QRCodeTestbtn = Named(new QPushButton(QStringLiteral("QR"), QRCodePanel), "QRCodeTestbtn");
    if (auto *l = qobject_cast<QVBoxLayout *>(QRCodePanel->layout()))
        l->addWidget(QRCodeTestbtn);
    QRCodeLabel->setTextFormat(Qt::PlainText);
    QRCodeLabel->setWordWrap(true);

    ImgInfo = Named(new QLabel(statusBar()), "ImgInfo");
    statusBar()->addWidget(ImgInfo);

    LoadBMPDlg = new TOpenDialog(this, QStringLiteral("LoadBMPDlg"));
    LoadBMPDlg->Filter = LoadBMPFilter;

    connect(QRCodeTestbtn, &QPushButton::clicked, this, [this] { Handler([this] { QRCodeTestbtnClick(QRCodeTestbtn); }); });
    connect(TestQRCodebtn, &QPushButton::clicked, this, [this] { Handler([this] { TestQRCodebtnClick(TestQRCodebtn); }); });
    connect(FileOpenBtn, &QPushButton::clicked, this, [this] { Handler([this] { FileOpenBtnClick(FileOpenBtn); }); });
    connect(LoadBitmap1, &QAction::triggered, this, [this] { Handler([this] { LoadBitmap1Click(LoadBitmap1); }); });
    connect(InitControlInterface1, &QAction::triggered, this,
            [this] { Handler([this] { InitControlInterface1Click(InitControlInterface1); }); });
    connect(InitVideoSource1, &QAction::triggered, this,
            [this] { Handler([this] { InitVideoSource1Click(InitVideoSource1); }); });
    connect(Calibrate1, &QAction::triggered, this, [this] { Handler([this] { Calibrate1Click(Calibrate1); }); });
}

void TFrmMain::LoadBitmap1Click(QObject *Sender)
{
    FileOpenBtnClick(Sender);
}

void TFrmMain::InitControlInterface1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (FrmRS)
        FrmRS->show();
}

void TFrmMain::InitVideoSource1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (!FrmDriverList || !FrmPreview)
        return;
    // The list has rows for indexes 0..18; index 19 is kept for Apply all the same.
    FrmDriverList->ShutterIndex = std::clamp(FrmPreview->myshutter, 0, 19);
    if (FrmDriverList->ShutterCombo)
        FrmDriverList->ShutterCombo->setCurrentIndex(FrmDriverList->ShutterIndex < FrmDriverList->ShutterCombo->count()
                                                         ? FrmDriverList->ShutterIndex
                                                         : -1);
    if (FrmDriverList->GainEdit)
        FrmDriverList->GainEdit->SetValue(FrmPreview->myGain);
    if (FrmDriverList->Mirror)
        FrmDriverList->Mirror->setChecked(FrmPreview->myMirror);
    if (FrmDriverList->Flip)
        FrmDriverList->Flip->setChecked(FrmPreview->myFlip);
    FrmDriverList->RefreshbtnClick();
    FrmDriverList->show();
}

void TFrmMain::Calibrate1Click(QObject *Sender)
{
    CalibFrm = new TCalibFrm;
    CalibFrm->SetLanguage();
    CalibFrm->resize(CalibFrm->width(), 660);
    if (CalibFrm->FullSizePrev)
        CalibFrm->FullSizePrev->setChecked(false);
    MessMode = CALIBMODE;
    const int g = GetPrivateProfileInt(QStringLiteral("KAVR3"), QStringLiteral("GAIN"), 32, cf_inifile);
    if (FrmPreview && FrmPreview->gCap) {
        if (FrmDriverList)
            FrmDriverList->SelectItem(VideoDriverName, QStringLiteral("1280x1024"), TRShutterTable[5], g, true, true);
        FrmPreview->SetShutterSpeed(TRShutterTable[5], g, PageMirror[0], PageFlip[0]);
        if (FrmRS && FrmRS->DeviceReady) {
            if (FrmRS->GetKlappe() != QLatin1Char('1'))
                MessageBox(LangMessage(9), Application.GetTitle(), MB_OK);
            FrmRS->SetLED(0x0040, 0);
        }
        FrmPreview->VideoStatus = 1;
        if (!FrmPreview->gCap->Previewing())
            FrmPreview->gCap->StartPreview(true);
        FrmPreview->gCap->CaptureFrame();
    } else if (FrmPreview) {
        FrmPreview->VideoStatus = 4;
        CamSelected = false;
    }
    CalibFrm->ShowModal();
    delete CalibFrm;
    CalibFrm = nullptr;
    // The main window comes back as the page it shows; the calibration wrote the INI.
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    CamSelected = false;
    MessMode = DEFAULTMODE;
    LoadAnalysisSettings(cf_inifile);
    ResetAnalysis();
    AlternativeCBox->clear();
    AlternativeCBox->setEditText(QString());
    SetAltResult(nullptr);
    ImgPageControlChange(Sender);
}

void TFrmMain::FileOpenBtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    QWidget *activePage = ImgPageControl->currentWidget();
    const TPageKind kind = PageKindOf(activePage);
    const int page = PageNumberOf(kind);
    EdgeFilter->setValue(0);
    DotResPanel->setVisible(kind != TPageKind::QVD && kind != TPageKind::Hole);
    Mottlepanel->hide();
    if (zoomon != 0) {
        zoomon = 0;
        ImageZoom->hide();
        ZoomOnPage[page] = 0;
    }
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    const TLoadDialogSetup dlg = LoadDialogFor(kind);
    if (!dlg.Keep) {
        LoadBMPDlg->InitialDir = HomeDir + dlg.Folder;
        LoadBMPDlg->Title = LangText(LangSection(QStringLiteral("OPENPICDLG")) + dlg.TitleLine);
    }
    if (kind == TPageKind::DotShape) {
        ShapeView = true;
        ManPtsCount = 0;
        DotArea3D->setText(QStringLiteral("--.-%"));
        LCM3D->setText(QStringLiteral("---"));
    }
    if (!LoadBMPDlg->Execute()) {
        RedrawZoomed();
        return;
    }

    ResetAnalysis();
    AlternativeCBox->clear();
    AlternativeCBox->setEditText(QString());
    SetAltResult(nullptr);
    LineWidthbtn->setEnabled(true);
    CalcMultiLinebtn->setEnabled(true);
    Fokustestbtn->setEnabled(true);
    if (LockScreenRuling < 2)
        CalcManbtn->setEnabled(true);
    Mottlebtn->hide();
    const QString file = plat::FindFileCaseless(LoadBMPDlg->FileName);
    SetStatusPanel(7, ExtractFileName(file));

    // The tags are read from the file as stored: a resize or a PNG stretch
    // would move or blur its last row.
    TBitmap stored;
    stored.LoadFromFile(file);
    const TImageTags tags = ReadImageTags(stored, g_scs, g_gain);
    g_scs = tags.SCS;
    g_gain = tags.Gain;
    TBitmap &input = kind == TPageKind::DotShape ? ibild3D : iBild;
    if (ExtractFileExt(file).toUpper() == QStringLiteral(".PNG")) {
        LoadPngIntoBitmap(input, file);
    } else {
        input = std::move(stored);
        iBild.SetSize(1280, 1024);
    }

    int contrast = 0, darkFraction = 0;
    auto warnSettings = [&](int builtIn, const TPlateTypeList &custom) {
        if (SettingsDiffer(tags, builtIn, PlateTypeTrans->count(), custom))
            MessageBox(LangMessage(12) + SettingsDifference(tags), Application.GetTitle(), MB_OK);
    };
    auto setScale = [&] {
        const int ppi = ScaleOfTags(tags, PixelPerInch);
        CurPixelPerInch = ppi;
        ImgInfo->setText(ImgInfoText(ppi));
    };
    auto cutFFT = [&](int x0) {
        TBitmap t(1024, 1024);
        TBitmap src(iBild);
        t.Canvas().CopyRect(Rect(0, 0, 1024, 1024), src.Canvas(), Rect(x0, 0, x0 + 1024, 1024));
        FFTBild = std::move(t);
    };
    auto reflectionTags = [&] {
        THr = tags.THR;
        THg = tags.THG;
        Thb = tags.THB;
        if (tags.ptype < PlateTypeTrans->count()) {
            PlateTypeTrans->setCurrentIndex(tags.ptype);
            if (tags.ptype == 6) {
                cutFFT(128);
                FFTBandFilter(FFTBild, FFTBild, 1024, 0, 200, 0, 0.0, true);
            }
        } else {
            PlateTypeTrans->setCurrentIndex(ReflPlateTypeOfTags(tags.ptype, PlateTypeTrans->count(), tags.SCS));
        }
    };

    switch (kind) {
    case TPageKind::Reflection:
        cutFFT(0);
        iBild.SetSize(1280, 1024);
        rBild.Assign(iBild);
        BRReflBar->setValue(tags.gbr - 20);
        warnSettings(12, CREFPlateTypes);
        setScale();
        DrawImg(iBild, 1);
        reflectionTags();
        break;
    case TPageKind::DotShape: {
        ibild3D.SetSize(1024, 1024);
        rBild3D.Assign(ibild3D);
        BR3DTrack->setValue(tags.gbr - 20);
        const int ppi = ScaleOfTags(tags, PixelPerInch3D);
        CurPixelPerInch3D = ppi;
        ImgInfo->setText(ImgInfoText(ppi));
        DrawImg(ibild3D, 2);
        AdaptiveThreshold(ibild3D, 35, 0, 170, contrast, darkFraction, false, true, 256);
        if (tags.ptype < PlateType3DCombo->count())
            PlateType3DCombo->setCurrentIndex(tags.ptype);
        break;
    }
    case TPageKind::Color4: {
        StainRes->hide();
        iBild.SetSize(1280, 1024);
        rBild.Assign(iBild);
        setScale();
        // A channel the combo does not have leaves the choice as it is.
        if (tags.aColor >= 0 && tags.aColor < RGBGroup->count())
            RGBGroup->setCurrentIndex(tags.aColor);
        PlateTypeTrans->setCurrentIndex(PrintPlateTypeOfTags(tags.ptype, PlateTypeTrans->count(), tags.SCS));
        DrawImg(iBild, 3);
        mBild.Assign(iBild);
        const int c = RGBGroup->currentIndex();
        const bool ink = c >= 0 && c <= 3;
        LineWidthbtn->setEnabled(ink);
        CalcMultiLinebtn->setEnabled(ink);
        CalcManbtn->setEnabled(LockScreenRuling <= 1 && ink);
        Mottlebtn->setVisible(ink || (c >= 6 && c <= 9));
        break;
    }
    case TPageKind::Morvane:
        rBild.Assign(iBild);
        DrawImg(iBild, 5);
        AdaptiveThreshold(iBild, 35, 0, 170, contrast, darkFraction, false, false, 256);
        BRReflBar->setValue(tags.gbr - 20);
        warnSettings(8, CTRPlateTypes);
        PlateTypeTrans->setCurrentIndex(TransPlateTypeOfTags(tags.ptype, PlateTypeTrans->count(), tags.SCS));
        break;
    case TPageKind::QVD:
        LineWidthbtn->setEnabled(true);
        CalcMultiLinebtn->setEnabled(true);
        cutFFT(0);
        iBild.SetSize(1280, 1024);
        rBild.Assign(iBild);
        setScale();
        ImgReflPicture.Assign(iBild);
        ImgRefl->setPixmap(QPixmap::fromImage(ImgReflPicture.Image()));
        DrawImg(iBild, 4);
        reflectionTags();
        break;
    case TPageKind::Hole: {
        rBild.Assign(iBild);
        setScale();
        DrawImg(iBild, 6);
        int fraction = 0;
        CalcGlobalThreshold(iBild, 0, fraction);
        FillThresholdMap(GlobalHist.TH);
        PlateTypeTrans->setCurrentIndex(TransPlateTypeOfTags(tags.ptype, PlateTypeTrans->count(), tags.SCS));
        plat::ProgressBarAdapter bar(MyProgressBar);
        AnalyseBiggestDot(iBild, rBild, &bar);
        DrawImg(rBild, 6);
        SetHoleValues();
        break;
    }
    default: { // Transmission (and the relief page, which counts as page 0)
        if (AnalysisFrm && AnalysisFrm->isVisible()) {
            THist &hist = TileHists[0][0];
            CalcHist(iBild, hist, Rect(320, 256, 960, 736), 0, 256);
            int fraction = 0, dark = 0, bright = 0, spread = 0;
            const int t1 = HistThresholdSearch(hist, 255, 170, fraction, dark, bright, spread);
            const int t2 = HistThresholdSearch(hist, t1, 170, fraction, dark, bright, spread);
            AnalysisFrm->DrawHist(hist, t1, t2);
        }
        rBild.Assign(iBild);
        BRReflBar->setValue(tags.gbr - 20);
        warnSettings(8, CTRPlateTypes);
        setScale();
        DrawImg(iBild, 0);
        if (SuSTbx->isChecked())
            CentreThreshold(iBild, 35, 0, 170, contrast, darkFraction, false, false, 256);
        else
            AdaptiveThreshold(iBild, 35, 0, 170, contrast, darkFraction, false, false, 256);
        PlateTypeTrans->setCurrentIndex(TransPlateTypeOfTags(tags.ptype, PlateTypeTrans->count(), tags.SCS));
        break;
    }
    }
    // Without a plate type tag the type came from a shutter value: say so,
    // since a film then reads as that plate type (its complement, say).
    if (IsStoredImageNotice(StatusPanel(8)))
        SetStatusNotice(QString());
    if (tags.ptype >= PlateTypeTrans->count() && kind != TPageKind::DotShape)
        SetStatusNotice(UntaggedPlateTypeText(PlateTypeTrans->currentText(), tags.Tagged));
    Analysebtn->setEnabled(true);
    if (LockScreenRuling < 2)
        Alternativebtn->setEnabled(true);
    RedrawZoomed();
}

