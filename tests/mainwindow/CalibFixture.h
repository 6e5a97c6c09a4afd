// The main window on the simulated device for the calibration and zeroing
// tests: the simulated camera in manual trigger, lit by the fixture's head
// and looking at a chosen scene, fed with a frame whenever the program waits
// (the pump's idle hook), on the fake clock.
#pragma once
#include "MainWindowFixture.h"

#include "Calibrate.h"
#include "ServiceWords.h"
#include "SimCamera.h"
#include "VCap.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class CalibFixture : public MainWindowFixture {
public:
    // A frame of the transmission target as the camera takes it in LED mode 0
    // (shutter 12, mirrored and flipped, transmission light).
    static TBitmap TargetFrame(int gain = 32)
    {
        auto settings = std::make_shared<SimCameraSettings>();
        settings->scene.kind = SimSceneKind::CalibrationTarget;
        settings->lighting = SimLighting{0x0040, 0};
        SimCamera cam(settings);
        cam.SetShutter(12);
        cam.SetGain(uint32_t(gain));
        cam.SetMirror(1);
        cam.SetFlip(1);
        return testsupport::FrameBitmap(cam);
    }

protected:
    std::shared_ptr<SimCameraProvider> sim = std::make_shared<SimCameraProvider>();
    bool feed = true; // frames while the program waits
    // The camera sources in force before the test, given back after it.
    std::vector<std::shared_ptr<plat::CameraProvider>> savedProviders;
    bool providersWereSet = false;

    void SetUp() override
    {
        providersWereSet = plat::CameraProvidersSet();
        savedProviders = plat::CameraProviders();
        testsupport::UseSimCamera(sim, head, true);
        MainWindowFixture::SetUp();
        setIni("KAVR3", "NOACROBAT", QStringLiteral("1"));
        testsupport::SetServiceWords(dir.iniPath());
        start();
        dialogs.clear();
        clock.OnIdle.push_back([this] {
            if (feed && cam() && FrmPreview && FrmPreview->VideoStatus >= 1000)
                cam()->Trigger();
        });
    }
    void TearDown() override
    {
        clock.OnIdle.clear();
        delete CalibFrm;
        CalibFrm = nullptr;
        MainWindowFixture::TearDown();
        if (providersWereSet)
            plat::SetCameraProviders(savedProviders);
        else
            InstallCameraProviders(true);
    }
    SimCamera *cam() const { return sim->ActiveCamera(); }
    void scene(SimSceneKind kind)
    {
        std::lock_guard<std::mutex> g(sim->Settings()->lock);
        sim->Settings()->scene = SimSceneParams{};
        sim->Settings()->scene.kind = kind;
    }
    // The calibration window, shown (its activation runs) but not modal.
    TCalibFrm &openCalib()
    {
        delete CalibFrm;
        CalibFrm = new TCalibFrm;
        CalibFrm->SetLanguage();
        FrmMain->MessMode = CALIBMODE;
        CalibFrm->show();
        return *CalibFrm;
    }
    // Runs body once the modal calibration window shows, then closes it.
    void whileModal(std::function<void()> body)
    {
        auto *t = new QTimer(FrmMain);
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, [t, body] {
            if (!CalibFrm || !CalibFrm->isVisible())
                return;
            t->stop();
            body();
            CalibFrm->close();
            t->deleteLater();
        });
        t->start();
    }
    template <class T = QWidget> T *calib(const char *name) const
    {
        T *w = CalibFrm->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};
