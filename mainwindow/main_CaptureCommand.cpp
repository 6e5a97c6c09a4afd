// The Capture command: the page's recipe handed to the preview host.
#include "CaptureRecipes.h"
#include "PlateTables.h"
#include "Preview.h"
#include "RS.h"
#include "main_CaptureSteps.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "Controls.h"

// The default hook asks Qt for the live modifier state; DoCapture treats an empty hook as Ctrl not
// held, so the hook can be replaced or cleared.
std::function<bool()> TFrmMain::CtrlKeyHook = [] {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
};

namespace {

// Empty when no light link is set, so any non-empty first LED string then differs and is applied.
QString CurrentLight() { return PreviewLinks.Light ? PreviewLinks.Light() : QString(); }

// A series is running: the host would ignore a new one, so nothing may change.
bool SeriesRunning() { return FrmPreview && FrmPreview->VideoStatus >= 5; }

} // namespace

void TFrmMain::ConnectCaptureCommands()
{
    // Both the button and the menu action end in CapturebtnClick, so they behave alike.
    connect(Capturebtn, &QPushButton::clicked, this, [this] { CapturebtnClick(Capturebtn); });
    connect(Capture1, &QAction::triggered, this, [this] { Capture1Click(Capture1); });
}

void TFrmMain::CapturebtnClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The running-series check comes before the QR branch, so a QR capture cannot start mid-series
    // either.
    if (SeriesRunning())
        return;
    if (isqrCode) {
        QRCodeCapture();
        return;
    }
    QWidget *page = ImgPageControl->currentWidget();
    const TPageKind kind = PageKindOf(page);
    // Dot Shape takes its own plate combo, Relief always 0, and every other page the transmission
    // combo.
    int Index = 0;
    if (kind == TPageKind::DotShape)
        Index = PlateType3DCombo->currentIndex();
    else if (kind != TPageKind::Relief)
        Index = PlateTypeTrans->currentIndex();
    DoCapture(Index);
}

void TFrmMain::Capture1Click(QObject *Sender) { CapturebtnClick(Sender); }

void TFrmMain::RunRecipe(const TCaptureRecipe &r)
{
    if (!FrmPreview)
        return;
    // Noted before the first entry is applied: the series gives it back.
    if (r.Count > 1)
        FrmPreview->KeepCameraForSeries();
    // At most 19 entries are copied; extra ones are dropped, and with fewer the later slots keep
    // their old settings.
    for (size_t i = 0; i < r.Entries.size() && i < 19; ++i)
        FrmPreview->scam[i] = TCamSetting{r.Entries[i].sLED, r.Entries[i].Gain, r.Entries[i].Shutter};
    if (r.ApplyFirst && !r.Entries.empty()) {
        const TCamSetting &first = FrmPreview->scam[0];
        // The LED string is sent only when it differs from the current light and the link exists.
        if (first.sLED != CurrentLight() && PreviewLinks.SetLEDString)
            PreviewLinks.SetLEDString(first.sLED);
        const int p = GetPageIndex(ImgPageControl->currentWidget());
        // A negative shutter is clamped to 0; mirror and flip follow the current page's index.
        FrmPreview->SetShutterSpeed(std::max(first.Shutter, 0), first.Gain, PageMirror[p], PageFlip[p]);
    }
    // The series starts even when ApplyFirst is false or no entries were given.
    FrmPreview->StartCapture(r.Von, r.Count, r.Skip);
}

void TFrmMain::StartCaptureQRTrans(int ashutter, int again) { RunRecipe(RecipeQRTrans(ashutter, again)); }

TRecipeInputs TFrmMain::RecipeInputs(TPageKind kind, int Index) const
{
    // Without a preview the camera shutter and gain keep their defaults, and without the head
    // window so does the flap.
    TRecipeInputs in;
    in.Page = kind;
    in.PlateType = Index;
    in.Ctrl = CaptureCtrl;
    in.MaxBR = OverExposeBx->isChecked();
    in.HDRC = kind == TPageKind::DotShape ? ContrastCBX->isChecked() : TRHDRCbx->isChecked();
    in.Bar = BRReflBar->Position();
    in.Bar3D = BR3DTrack->Position();
    if (FrmPreview) {
        in.CamShutter = FrmPreview->myshutter;
        in.CamGain = FrmPreview->myGain;
    }
    in.Light = CurrentLight();
    if (FrmRS)
        in.Flap = FrmRS->Klappe;
    in.PosR = POSRbtn->isChecked();
    in.UCAngle = UCAngle;
    // HDRC series length and skip default to 10 and 2 frames when the INI lacks them.
    in.HdrcImgCount = capture::IniInt(*this, "VOZAZUZEV", "HDRCIMGCOUNT", 10);
    in.HdrcImgSkip = capture::IniInt(*this, "VOZAZUZEV", "HDRCIMGSKIP", 2);
    in.UseWhiteLed = capture::IniInt(*this, "KAVR3", "USEWHITELED", 0) != 0;
    in.Channel = RGBGroup->currentIndex();
    in.MVActivePanel = MVActivePanel;
    in.CTRPlate = CTRPlate;
    in.CREFPlate = CREFPlate;
    in.CDSPlate = CDSPlate;
    return in;
}

void TFrmMain::DoCapture(int Index)
{
    if (SeriesRunning())
        return; // the running series keeps its entries and the analysis its state
    // Stored in the window so RecipeInputs and the recipe see the state of Ctrl at the moment of
    // the command.
    CaptureCtrl = CtrlKeyHook ? CtrlKeyHook() : false;
    TakeBackOperatorBrightness();
    const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
    DotResPanel->setVisible(kind != TPageKind::QVD && kind != TPageKind::Hole);
    Mottlepanel->hide();
    coldwarmshape->hide();
    SlurFaktorLabel->hide();
    SlurFaktorRes->hide();
    InvTrans = invTR = inv3D = RGBCartoon = false;
    GDensity = 0;
    ResetAnalysis();
    // The panel goes with the classes: no live frame need come between the
    // last analysis and this capture (Zero, then Capture without Preview).
    ForgetShownResults();
    MyProgressBar->setValue(0);
    // The scale caption of a loaded picture goes with the picture: the Dot
    // Shape page captures its own, the other pages share one.
    if (ImgInfoPage && kind != TPageKind::Relief &&
        (ImgInfoPage == DotShapeTab) == (kind == TPageKind::DotShape)) {
        ImgInfo->clear();
        ImgInfoPage = nullptr;
    }
    // Set before the recipe is chosen; the None recipe resets it here, and otherwise CaptureImage
    // resets it when the capture completes.
    Capturing = true;

    auto enable = [](QWidget *w, bool on) { w->setEnabled(on); };
    switch (kind) {
    case TPageKind::Transmission:
        enable(CalcManbtn, true), enable(LineWidthbtn, true), enable(CalcMultiLinebtn, true);
        // These pages reset the working picture to 1280 by 1024 before the new frame arrives.
        iBild.SetSize(1280, 1024);
        CurPixelPerInch = PixelPerInch;
        break;
    case TPageKind::Reflection:
        enable(CalcManbtn, true), enable(LineWidthbtn, true), enable(CalcMultiLinebtn, true);
        break;
    case TPageKind::DotShape:
        ManPtsCount = 0;
        DotArea3D->setText(QStringLiteral("--.-%"));
        LCM3D->setText(QStringLiteral("---"));
        if (FrmRS)
            FrmRS->ReadKlappe();
        break;
    case TPageKind::Color4:
        SlurFaktorLabel->show();
        SlurFaktorRes->show();
        iBild.SetSize(1280, 1024);
        StainRes->hide();
        for (QLabel *l : {CyanRes, MagentaRes, YellowRes, BlackRes})
            l->setText(QStringLiteral("--.-%"));
        break;
    case TPageKind::Morvane:
        enable(CalcManbtn, true), enable(LineWidthbtn, false), enable(CalcMultiLinebtn, false);
        iBild.SetSize(1280, 1024);
        CurPixelPerInch = PixelPerInch;
        break;
    case TPageKind::QVD:
        CurPixelPerInch = PixelPerInch;
        enable(LineWidthbtn, true), enable(CalcMultiLinebtn, true);
        break;
    case TPageKind::Hole:
        enable(CalcManbtn, true);
        iBild.SetSize(1280, 1024);
        CurPixelPerInch = PixelPerInch;
        break;
    case TPageKind::Relief:
        break;
    }

    const TCaptureRecipe r = ChooseRecipe(RecipeInputs(kind, Index));
    if (r.SetsCapIndex)
        CapIndex = r.CapIndex;
    for (size_t i = 0; i < r.ShutterList.size() && i < 19; ++i)
        scam[i] = r.ShutterList[i];
    switch (r.Kind) {
    case TRecipeKind::None:
        Capturing = false; // nothing will complete
        break;
    case TRecipeKind::RGB:
        // RGB captures take their own path and skip RunRecipe.
        StartCaptureRGB();
        break;
    default:
        RunRecipe(r);
        break;
    }
}
