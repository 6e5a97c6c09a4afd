// TFrmMain: what the acquisition windows reach of it (MeasureHost.h) and the
// hooks to the built-in device. Both are set when the window is created, so
// every window that measures reaches the simulator the same way.
#include "main.h"

#include "BuiltInDevice.h"
#include "MeasureHost.h"
#include "SampleStage.h"

#include <QComboBox>
#include <QLabel>

#include "Dialogs.h"

namespace {

class TMainHost final : public TMeasureHost {
public:
    explicit TMainHost(TFrmMain &m) : m_(m) {}

    QString HomeDir() const override { return m_.HomeDir; }
    QString IniFile() const override { return m_.cf_inifile; }
    QString Caption() const override { return m_.windowTitle(); }
    int SerialNo() const override { return m_.SerialNo; }
    int Units() const override { return m_.Units; }
    bool ReliefInInch() const override { return m_.RUnits == 1; }
    int Brand() const override { return m_.brand; }
    const QVector<QImage> &Logos() const override { return m_.LogoImgs; }
    const QVector<QImage> &Banners() const override { return m_.GradientImgs; }
    bool Starting() const override { return m_.onstart; }
    QString DotAreaCaption() const override { return m_.DotAreaLabel ? m_.DotAreaLabel->text() : QString(); }
    QString ScreenRulingCaption() const override
    {
        return m_.ScreenRulingLabel ? m_.ScreenRulingLabel->text() : QString();
    }

    void SetMeasureMode(MessModes mode) override { m_.MessMode = mode; }
    void SetCameraSelected(bool selected) override { m_.CamSelected = selected; }
    void SetDriverIndex(int index) override { m_.drvindex = index; }
    void SetUnderCutFrame(TPoint rows) override { m_.UCFrame = rows; }
    void SetUnderCutAngle(double degrees) override { m_.UCAngle = degrees; }
    void SetGainBase(int gain) override { m_.SetGainBase(gain); }

    TBitmap &PageImage() override { return m_.iBild; }
    TBitmap &ResultImage() override { return m_.rBild; }
    TBitmap &Image3D() override { return m_.ibild3D; }
    TBitmap &Result3D() override { return m_.rBild3D; }

    bool WaitForImage(unsigned TimeOut, int count) override { return m_.WaitForImage(TimeOut, count); }
    void PreviewImage(TBitmap &bmp) override { m_.PreviewImage(bmp); }
    void CaptureImage(int Count, int von) override { m_.CaptureImage(Count, von); }
    bool CaptureMetalPlate() override { return m_.CaptureMetalPlate(); }
    QProgressBar *ProgressBar() const override { return m_.MyProgressBar; }
    bool AskImageFile(QString &FileName) override
    {
        if (!m_.LoadBMPDlg || !m_.LoadBMPDlg->Execute())
            return false;
        FileName = m_.LoadBMPDlg->FileName;
        return true;
    }

    int TransPlateType() const override { return m_.PlateTypeTrans->currentIndex(); }
    int TransPlateTypeCount() const override { return m_.PlateTypeTrans->count(); }
    void SetTransPlateType(int index) override { m_.PlateTypeTrans->setCurrentIndex(index); }
    const TBitmap &ZeroColourPaper(QProgressBar *bar) override
    {
        m_.SetActivePage(m_.ColorTab);
        m_.ImgPageControlChange(nullptr);
        m_.PlateTypeTrans->setCurrentIndex(0);
        m_.PlateTypeTransChange(nullptr);
        m_.RGBGroup->setCurrentIndex(0);
        m_.ZeroPaper(-1, bar);
        return m_.bRGBBild;
    }

    void SetStatusPanel(int i, const QString &text) override { m_.SetStatusPanel(i, text); }
    QString StatusPanel(int i) const override { return m_.StatusPanel(i); }

    void LayCalibSample(int Mode) override
    {
        if (m_.LayCalib)
            m_.LayCalib(Mode);
    }

private:
    TFrmMain &m_;
};

} // namespace

void TFrmMain::InstallHost()
{
    // Each lays nothing while the built-in device is off.
    LaySample = [](TPageKind kind, int PlateType) { LayPageSample(PageNumberOf(kind), PlateType); };
    LayCalib = [](int Mode) { LayCalibSample(Mode); };
    // Only the stage changes, so a real gauge is not affected.
    LayGauge = [](int Mode) { LayGaugeSample(Mode); };
    // A patch lies on the stage whenever the INI switches the simulator on,
    // also where the simulated camera runs without the built-in head.
    LayPatch = [this](int kind, int channel, double ppi) {
        if (SimulatorSwitchedOn(cf_inifile))
            LayOffsetPatch(kind, channel, ppi);
    };
    Host = std::make_unique<TMainHost>(*this);
    SetMeasureHost(Host.get());
}

void TFrmMain::RemoveHost()
{
    if (MeasureHost() == Host.get())
        SetMeasureHost(nullptr);
}
