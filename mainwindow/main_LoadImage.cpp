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
#include "Paths.h"
#include "Preview.h"
#include "Profile.h"
#include "ProgressBar.h"
#include "RS.h"
#include "LoadImageChain.h"
#include "StoredImage.h"
#include "main_Peers.h"
#include "PlateTables.h"
#include "DriverList.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QCryptographicHash>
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
    ReloadAnalysisSettings();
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
    BRImg->setValue(0);
    ContImg->setValue(0);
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
        // The page's images folder, made as Save makes it: a folder that is
        // missing would send the dialog to the last folder it saw.
        QDir().mkpath(HomeDir + dlg.Folder);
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
    // The undercut measured is not the loaded picture's.
    if (kind == TPageKind::DotShape)
        ClearUnderCut();

    ResetAnalysis();
    // What was measured belongs to the picture replaced, the Dot Shape page's dot too.
    ForgetShownResults();
    LineWidthbtn->setEnabled(true);
    CalcMultiLinebtn->setEnabled(true);
    Fokustestbtn->setEnabled(true);
    if (LockScreenRuling < 2)
        CalcManbtn->setEnabled(true);
    Mottlebtn->hide();
    const QString file = plat::FindFileCaseless(LoadBMPDlg->FileName);
    SetStatusPanel(7, ExtractFileName(file));

    TLoadImageSettings s;
    s.Kind = kind;
    QComboBox *types = kind == TPageKind::DotShape ? PlateType3DCombo : PlateTypeTrans;
    for (int i = 0; i < types->count(); ++i)
        s.PlateTypes << types->itemText(i);
    s.ChannelCount = RGBGroup->count();
    s.Channel = RGBGroup->currentIndex();
    s.LockScreenRuling = LockScreenRuling;
    s.Surface = SuSTbx->isChecked();
    s.Histogram = AnalysisFrm && AnalysisFrm->isVisible();
    s.PixelPerInch = PixelPerInch;
    s.PixelPerInch3D = PixelPerInch3D;
    s.CustomTrans = &CTRPlateTypes;
    s.CustomRefl = &CREFPlateTypes;
    TLoadImageState state{.iBild = iBild, .rBild = rBild, .ibild3D = ibild3D, .rBild3D = rBild3D,
                          .FFTBild = FFTBild, .mBild = mBild, .g_scs = g_scs, .g_gain = g_gain,
                          .THr = THr, .THg = THg, .Thb = Thb};
    plat::ProgressBarAdapter bar(MyProgressBar);
    const TLoadImageResult r = LoadStoredImage(ReadStoredFile(file), s, state, &bar);
    if (kind != TPageKind::DotShape)
        PageThresholds.Keep();

    // Shown in the order an operator sees a capture's. The picture's
    // brightness is shown on its bar, never stored nor sent to the camera:
    // a load makes no setting.
    if (r.Histogram)
        AnalysisFrm->DrawHist(r.Histogram->Hist, r.Histogram->T1, r.Histogram->T2);
    if (kind == TPageKind::Color4)
        StainRes->hide();
    if (r.Brightness)
        ShowPictureBrightness(kind == TPageKind::DotShape, *r.Brightness);
    if (r.SettingsWarning)
        MessageBox(LangMessage(12) + *r.SettingsWarning, Application.GetTitle(), MB_OK);
    if (r.Scale) {
        (kind == TPageKind::DotShape ? CurPixelPerInch3D : CurPixelPerInch) = *r.Scale;
        ImgInfo->setText(ImgInfoText(*r.Scale));
        ImgInfo->show();
        ImgInfoPage = activePage;
    }
    if (r.Channel)
        RGBGroup->setCurrentIndex(*r.Channel);
    if (kind == TPageKind::QVD) {
        ImgReflPicture.Assign(iBild);
        ImgRefl->setPixmap(QPixmap::fromImage(ImgReflPicture.Image()));
    }
    DrawImg(kind == TPageKind::DotShape ? ibild3D : iBild, page);
    // Shown where a capture of the page is shown: at its middle.
    for (const auto &[k, box] : {std::pair{TPageKind::Transmission, TransScrollBox},
                                 {TPageKind::DotShape, DotShapeScrollbox},
                                 {TPageKind::QVD, QVDScrollBox},
                                 {TPageKind::Hole, HoleScrollBox}})
        if (k == kind)
            CenterSB(box);
    if (r.PlateType) {
        // Only the combo and the buttons of the type: the camera keeps its
        // settings, since the picture is not taken now.
        types->setCurrentIndex(*r.PlateType);
        ShowPlateTypeButtons(kind);
    }
    if (r.HoleAnalysed) {
        DrawImg(rBild, page);
        // The same picture loaded again enters no second row.
        const QImage &picture = iBild.Image();
        SetHoleValues(QCryptographicHash::hash(QByteArrayView(picture.constBits(), picture.sizeInBytes()),
                                               QCryptographicHash::Sha256));
    }
    if (r.InkButtons) {
        LineWidthbtn->setEnabled(r.InkButtons->LineWidth);
        CalcMultiLinebtn->setEnabled(r.InkButtons->MultiLine);
        CalcManbtn->setEnabled(r.InkButtons->Manual);
        Mottlebtn->setVisible(r.InkButtons->Mottle);
    }
    if (IsStoredImageNotice(StatusPanel(8)))
        SetStatusNotice(QString());
    if (!r.Notice.isEmpty())
        SetStatusNotice(r.Notice);
    Analysebtn->setEnabled(true);
    if (LockScreenRuling < 2)
        Alternativebtn->setEnabled(true);
    RedrawZoomed();
}

