// The main window on the built-in head with a simulated camera in manual
// trigger, lit by the fixture's head: what a plate-type choice sets up shows
// on the camera, on the head's line and in the frames.
#pragma once
#include "MainWindowFixture.h"

#include "HeadProtocol.h"
#include "SimCamera.h"
#include "VCap.h"

#include <QComboBox>

#include <array>

class PlateSetupFixture : public MainWindowFixture {
protected:
    std::shared_ptr<SimCameraProvider> sim = std::make_shared<SimCameraProvider>();
    std::vector<std::shared_ptr<plat::CameraProvider>> savedProviders;
    bool providersWereSet = false;

    void SetUp() override
    {
        providersWereSet = plat::CameraProvidersSet();
        savedProviders = plat::CameraProviders();
        sim->Settings()->noiseAmplitude = 0;
        testsupport::UseSimCamera(sim, head);
        MainWindowFixture::SetUp();
        // Distinct gains and LED powers, so each table entry shows which one a set-up took.
        setIni("KAVR3", "GAIN", "40");
        setIni("KAVR3", "D3GAIN", "10");   // D3Gain 50
        setIni("KAVR3", "REFGAIN", "-10"); // RefGain 30
        setIni("KAVR3", "RGBGAIN", "6");   // RGBGain 46
        setIni("KAVR3", "GRGAINOFFSET", "3");
        setIni("KAVR3", "LEDPWRBLACK", "90");
        setIni("KAVR3", "LEDPWRBLACKb", "60");
        setIni("KAVR3", "LEDPWRBLACKc", "30"); // mean 60 = 3C
        setIni("KAVR3", "LEDPWROFFSET", "100"); // 64
        setIni("KAVR3", "LEDPWR3D", "80");      // 50
        setIni("KAVR3", "LEDPWRR", "70");       // 46
        setIni("KAVR3", "LEDPWRG", "50");       // 32
        start();
        ASSERT_TRUE(FrmRS->DeviceReady);
        dialogs.clear();
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        if (providersWereSet)
            plat::SetCameraProviders(savedProviders);
        else
            InstallCameraProviders(true);
        ClearDeviceLists();
    }

    SimCamera *camera() const { return sim->ActiveCamera(); }

    // The operator turns to a page (the page switch runs) with the head's flap at `flap`.
    void switchTo(QWidget *page, char flap = '1')
    {
        head.SetFlap(flap);
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
    }
    // The operator chooses item `index` of the page's plate-type combo.
    void choose(int index, bool dotShape = false)
    {
        QComboBox *box = dotShape ? FrmMain->PlateType3DCombo : FrmMain->PlateTypeTrans;
        box->setCurrentIndex(index);
        FrmMain->PlateTypeTransChange(box);
    }

    // Mean of each colour channel (blue, green, red) of the frame the camera would deliver now.
    std::array<double, 3> frameMeans() const
    {
        std::vector<uint8_t> buf;
        camera()->RenderFrame(buf);
        const int w = 1280, h = 1024, stride = (w * 3 + 3) & ~3;
        std::array<long double, 3> sum{};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[size_t(c)] += buf[size_t(y) * stride + size_t(x) * 3 + size_t(c)];
        std::array<double, 3> m{};
        for (int c = 0; c < 3; ++c)
            m[size_t(c)] = double(sum[size_t(c)] / ((long double)w * h));
        return m;
    }
    double frameMean() const
    {
        const auto m = frameMeans();
        return (m[0] + m[1] + m[2]) / 3;
    }

    static TPlatetype custom(const char *name, int shutter, int gain, bool mirror, bool flip, const char *light)
    {
        TPlatetype t;
        t.Name = QString::fromLatin1(name);
        t.Shutter = shutter;
        t.Gain = gain;
        t.Mirror = mirror;
        t.Flip = flip;
        t.Light = QString::fromLatin1(light);
        return t;
    }
};
