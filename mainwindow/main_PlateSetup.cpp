// TFrmMain: the plate-type change of every measuring page, the Customize
// Plate command, the histogram switch on the plate-type label and the first
// step of the auto measurement. The camera and LED set-up of each page is in
// main_PlateSetupCamera.cpp.
#include "main.h"

#include "Application.h"
#include "Controls.h"
#include "Dialogs.h"
#include "HIST.h"
#include "IniLayout.h"
#include "Language.h"
#include "Paths.h"
#include "PlateTables.h"
#include "Preview.h"
#include "RS.h"
#include "Settings.h"
#include "SysUtils.h"
#include "WaitCursor.h"
#include "main_Peers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace {

// Clicks and double clicks on labels, which have no click signal of their own.
class LabelClicks : public QObject {
public:
    LabelClicks(QObject *parent, QEvent::Type type, std::function<void(QObject *)> run)
        : QObject(parent), type_(type), run_(std::move(run))
    {
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == type_)
            run_(o);
        return QObject::eventFilter(o, e);
    }

private:
    QEvent::Type type_;
    std::function<void(QObject *)> run_;
};

} // namespace

void TFrmMain::BuildPlateSetup()
{
    BRReflBar->SetMin(-35);
    BRReflBar->SetMax(35);
    BR3DTrack->SetMin(-50);
    BR3DTrack->SetMax(50);
    BRSpin = new TSpinEdit(ShapeResPanel, QStringLiteral("BRSpin"));
    BRSpin->SetMinValue(-1);
    BRSpin->SetMaxValue(2);
    if (auto *grid = qobject_cast<QGridLayout *>(ShapeResPanel->layout()))
        grid->addWidget(BRSpin, grid->rowCount(), 0);
    Timer1->setInterval(10000);

    // Each handler runs on its own: an error it raises is shown and ends only that handler.
    const auto run = [](auto handler) { return [handler] { plat::RunHandler(handler); }; };

    connect(PlateTypeTrans, &QComboBox::activated, this, run([this] { PlateTypeTransChange(PlateTypeTrans); }));
    connect(PlateType3DCombo, &QComboBox::activated, this, run([this] { PlateTypeTransChange(PlateType3DCombo); }));
    connect(CustomizePlate1, &QAction::triggered, this, run([this] { CustomizePlate1Click(CustomizePlate1); }));
    connect(Timer1, &QTimer::timeout, this, run([this] { Timer1Timer(); }));
    auto *clicks = new LabelClicks(this, QEvent::MouseButtonPress,
                                   [this](QObject *o) { plat::RunHandler([this, o] { PlateTypeLabelClick(o); }); });
    PlateTypeLabel->installEventFilter(clicks);
    SubstrateLabel->installEventFilter(clicks);

    connect(OverExposeBx, &QCheckBox::toggled, this, run([this] { OverExposeBxClick(OverExposeBx); }));
    connect(FFTBx, &QCheckBox::toggled, this, run([this] { OverExposeBxClick(FFTBx); }));
    connect(BRReflBar, &TTrackBar::Change, this, run([this] { BRReflBarChange(BRReflBar); }));
    connect(TRHDRCbx, &QCheckBox::toggled, this, run([this] { TRHDRCbxClick(TRHDRCbx); }));
    connect(RGBGroup, &QComboBox::activated, this, run([this] { RGBGroupChange(RGBGroup); }));
    connect(BRSpin, &TSpinEdit::Change, this, run([this] { BRSpinChange(BRSpin); }));
    auto *dbl = new LabelClicks(this, QEvent::MouseButtonDblClick, [this](QObject *o) {
        plat::RunHandler([this, o] {
            if (o == BRGrayImage)
                BRGrayImageDblClick(o);
            else
                BRREFLValueDblClick(o);
        });
    });
    BRGrayImage->installEventFilter(dbl);
    BRREFLValue->installEventFilter(dbl);
}

void TFrmMain::PlateTypeTransChange(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (FrmPreview)
        FrmPreview->VideoStatus = 4; // frames keep coming, none is shown until the camera restarts
    WaitCursor wait;
    // The type is set up from the operator's brightness, not a loaded
    // picture's shown on the bar.
    TakeBackOperatorBrightness();
    const QScopedValueRollback<bool> setup(plateSetupRunning_, true);
    // The sharpness of the general setting; the Reflection and QVD types
    // (and a customised Dot Shape type) take their own below.
    ImgSharpness = ini::KAVR3::IMGSHARPNESS.ReadCount(cf_inifile);
    StainOffset = 0;
    StainGOffset = 20;
    BR3DTrack->SetPosition(0);
    BR3DValue->setText(QStringLiteral("B=0"));

    const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
    const int page = PageNumberOf(kind);
    const ini::KAVR3::TBrReflPos br = ini::KAVR3::ReadBrReflPos(cf_inifile, page, PlateTypeTrans->currentIndex());
    BRReflBar->SetPosition(br.Position);
    OverExposeBx->setChecked(br.MaxBR);

    GDensity = 0;
    coldwarmshape->hide();
    Mottlepanel->hide();
    POSNEGPanel->hide();
    PlateTypeTrans->setToolTip(QString());
    if (FrmRS && FrmRS->KavrPwrEdit)
        FrmRS->KavrPwrEdit->setValue(0);
    if (PlateTypeTrans->currentIndex() < 0 && PlateTypeTrans->count() > 1)
        PlateTypeTrans->setCurrentIndex(1);
    TRHDRCbx->setChecked(false);

    const bool iniExpert = ini::KAVR3::EXPERTMODE.Read(cf_inifile);
    int i = PlateTypeTrans->currentIndex();
    switch (kind) {
    case TPageKind::Transmission: {
        if (i <= TRStainType)
            LoadPlateTypeHint(); // only types 0..3 have a hint file
        SetTRCamParameters(true, i);
        ShowPlateTypeButtons(kind);
        const bool stain = i == TRStainType;
        if (stain)
            TREdgeBar->SetPosition(0);
        else
            ini::KAVR3::TRPLATETYPE.Write(cf_inifile, i);
        break;
    }
    case TPageKind::Reflection:
        Sharpbtn->setVisible(iniExpert);
        if (i == 4) { // "empty" is no plate type: the next one is taken
            PlateTypeTrans->setCurrentIndex(5);
            i = 5;
        }
        if ((i < 5 || i > 6) && LockScreenRuling > 1) {
            LockScreenRuling = 1;
            LockScreenRulingImgClick(nullptr); // steps back to automatic
        }
        POSNEGPanel->setVisible(FrmSettings && FrmSettings->ExpertMode->isChecked());
        SetReflCamParameters(true, i);
        PlateTypeTrans->setToolTip(QString());
        for (QWidget *w : std::initializer_list<QWidget *>{Analysebtn, Alternativebtn, CalcManbtn, LineWidthbtn,
                                                           CalcMultiLinebtn})
            w->show();
        Fokustestbtn->hide();
        break;
    case TPageKind::DotShape: {
        const int t = PlateType3DCombo->currentIndex();
        ShowPlateTypeButtons(kind);
        if (FrmRS && FrmRS->DeviceReady)
            FrmRS->ReadKlappe();
        Set3DCamParameters(true, t);
        ini::KAVR3::D3PLATETYPE.Write(cf_inifile, t);
        ini::KAVR3::D3INDEXREF.Write(cf_inifile, IndexRefList->currentIndex());
        break;
    }
    case TPageKind::Color4: {
        if (!settingsReapply_)
            for (QLabel *l : {CyanRes, MagentaRes, YellowRes, BlackRes})
                l->setText(QStringLiteral("--.-%"));
        ini::KAVR3::C4PLATETYPE.Write(cf_inifile, i);
        LoadWhiteReference(i);
        const auto power = [this, i](char led, int fallback) {
            const int v = ini::KAVR3::LEDPWRL(led, i).Read(cf_inifile);
            return v != 0 ? v : fallback;
        };
        LedPwrR = power('R', ini::KAVR3::LEDPWRR.Read(cf_inifile));
        LedPwrG = power('G', ini::KAVR3::LEDPWRG.Read(cf_inifile));
        LedPwrB = power('B', ini::KAVR3::LEDPWRB.Read(cf_inifile));
        LedPwrW = power('W', LedPwrWhiteMottle);
        const int a = ini::KAVR3::LEDPWRAL0.Read(cf_inifile); // one key for every print type
        LedPwrA = a != 0 ? a : LedPwrWhiteMottle;
        LedPwrK = power('K', 150);
        SetColorParameters(true, i);
        break;
    }
    case TPageKind::QVD:
        POSNEGPanel->hide();
        if (i >= 0 && i < QVDBuiltInCount) {
            if (FrmPreview)
                FrmPreview->Refresh(QVDShutterTable[i], QVDGainOffsetTable[i] + RefGain, PageMirror[4], PageFlip[4],
                                    false);
            ini::KAVR3::QVDPLATETYPE.Write(cf_inifile, i);
            ImgSharpness = ini::KAVR3::QVDSHARP(i, ReflSharpnessTable[i]).Read(cf_inifile) / 10000.0;
        }
        ShowSharpness();
        for (QWidget *w : std::initializer_list<QWidget *>{Analysebtn, Alternativebtn, CalcManbtn, Fokustestbtn})
            w->hide();
        LineWidthbtn->show();
        CalcMultiLinebtn->show();
        MessMode = DEFAULTMODE;
        for (QWidget *w : std::initializer_list<QWidget *>{CalcManbtn, Previewbtn, Capturebtn, Analysebtn,
                                                           Alternativebtn, AlternativeCBox, LineWidthbtn,
                                                           CalcMultiLinebtn, ZeroPaperbtn, Mottlebtn})
            w->setEnabled(true);
        break;
    case TPageKind::Hole:
        // Set up again for the settings, the page keeps its picture where
        // the operator scrolled it.
        if (!settingsReapply_)
            TopSB(HoleScrollBox);
        if (FrmPreview)
            FrmPreview->Refresh(TRShutterTable[5], Gain, PageMirror[6], PageFlip[6], false);
        if (FrmRS && FrmRS->DeviceReady) {
            FrmRS->SetLED(ledmask::Trans, 0);
            if (FrmRS->GetKlappe() != u'1')
                ShowMessage(LangMessage(9));
        }
        break;
    case TPageKind::Morvane:
    case TPageKind::Relief:
        break;
    }
    // The built-in device lays the sample the chosen plate type is for.
    if (LaySample)
        LaySample(kind, (kind == TPageKind::DotShape ? PlateType3DCombo : PlateTypeTrans)->currentIndex());
    // The type's camera, light and sample are in place only now: a capture
    // takes a frame exposed wholly under them, not one under way meanwhile.
    if (FrmPreview)
        FrmPreview->SettingsChanged();
    if (CustomPlateSetting && CustomPlateSetting->isVisible())
        CustomPlateSetting->GetSettings();
}

void TFrmMain::ShowPlateTypeButtons(TPageKind kind)
{
    if (kind == TPageKind::DotShape) {
        UnderCutbtn->setVisible(PlateType3DCombo->currentIndex() == D3UndercutType);
        return;
    }
    if (kind != TPageKind::Transmission)
        return;
    const int i = PlateTypeTrans->currentIndex();
    const bool stain = i == TRStainType;
    Sharpbtn->setVisible(!stain && ini::KAVR3::EXPERTMODE.Read(cf_inifile));
    for (QWidget *w : std::initializer_list<QWidget *>{Capturebtn, Analysebtn, Alternativebtn, CalcManbtn,
                                                       LineWidthbtn, CalcMultiLinebtn})
        w->setVisible(!stain);
    Fokustestbtn->setVisible(!stain && i == 4);
    for (QWidget *w : std::initializer_list<QWidget *>{Zerobtn, StainLevelBtn, StainLabel, StainRes})
        w->setVisible(stain);
}

void TFrmMain::LoadWhiteReference(int n)
{
    const QString own = BKRGBFileName(HomeDir, n, PlateTypeTrans->itemText(n));
    for (const QString &name : {own, BKRGBDefaultFileName(HomeDir)}) {
        if (name.isEmpty())
            continue;
        const QString path = plat::FindFileCaseless(name);
        if (!FileExists(path))
            continue;
        try {
            bRGBBild.LoadFromFile(path);
            return;
        } catch (const Exception &e) {
            // A damaged reference is reported and the next one taken, so the
            // print type is still set up.
            Application.ShowException(e);
        }
    }
    if (bRGBBild.Empty())
        bRGBBild.SetSize(ImageWidth, ImageHeight);
    bRGBBild.Image().fill(Qt::white);
}

bool TFrmMain::CustomizablePage() const
{
    const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
    return kind == TPageKind::Transmission || kind == TPageKind::Reflection || kind == TPageKind::DotShape;
}

QString TFrmMain::NotCustomizableText() const
{
    const QString served = QStringLiteral("Customize Plate sets up the plate types of the Transmission, Reflection and "
                                          "Dot Shape pages.");
    if (ImgPageControl->currentWidget() == ColorTab)
        return served + QStringLiteral("\nA print type of the 4Color page is stored in Settings, tab ORBEN+, with "
                                       "\"+\" of the Print list: it takes the camera, light, colour channel and ink "
                                       "settings the page has now.");
    return served + QStringLiteral("\nThe %1 page has no customised plate types.")
                        .arg(ImgPageControl->tabText(ImgPageControl->currentIndex()).remove(QLatin1Char('&')));
}

void TFrmMain::CustomizePlate1Click(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The dialog edits the plate-type record of the three plate pages; the
    // others have none it could fill, and the operator is told so.
    if (!CustomizablePage()) {
        ShowMessage(NotCustomizableText());
        return;
    }
    if (FrmPreview && (FrmPreview->VideoStatus == 0 || FrmPreview->VideoStatus > 2))
        Previewbtn->click(); // the Preview command starts the live picture
    if (CustomPlateSetting) {
        CustomPlateSetting->show();
        CustomPlateSetting->GetSettings();
    }
}

void TFrmMain::PlateTypeLabelClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (ini::KAVR3::CALMANON.Read(cf_inifile) != ini::ServiceValue)
        return;
    HistFrm = new THistFrm(this);
    HistFrm->exec();
    delete HistFrm;
    HistFrm = nullptr;
}

void TFrmMain::Timer1Timer()
{
    WaitCursor wait;
    GDensity = 0;
    if (FrmPreview && FrmPreview->gCap) {
        SetAltResult(nullptr);
        if (FrmPreview->DriverStatus > 0) {
            FrmPreview->VideoStatus = 1;
            if (!FrmPreview->gCap->Previewing())
                FrmPreview->gCap->StartPreview(true);
            FrmPreview->gCap->CaptureFrame();
        }
    }
    if (Timer2->interval() == 0)
        Timer2->setInterval(2000);
    Timer2->start();
}
