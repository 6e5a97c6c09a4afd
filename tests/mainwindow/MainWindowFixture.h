// The main window as the main block makes it: a temporary program folder with
// the shipped data, every long-lived window, and the built-in head and gauge
// on pseudo-terminals, all on a fake clock (the interface window's fixture,
// with the main window created in its program folder).
#pragma once
#include "../acquisition/RSFixture.h"
#include "LongLivedWindows.h"
#include "Preview.h"
#include "Pump.h"
#include "SelectDevice.h"
#include "SimCamera.h"
#include "SimDevice.h"
#include "Settings.h"
#include "main.h"
#include "main_Peers.h"
#include "Myimage_Ink.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

class MainWindowFixture : public RSFixture {
protected:
    void SetUp() override
    {
        TFrmMain::ProgramFolder = dir.path();
        RSFixture::SetUp();
        // The tests make the windows in the main block's order themselves.
        freeOne(FrmRS);
        freeOne(FrmMain);
        // The ink types outlive the windows (a customised print type or a
        // hue chosen on the panel sets them): each test starts with those
        // the program starts with, whatever the test before it chose.
        CyanInkType = 1;
        MagentaInkType = 1;
        setIni("KAVR3PRO", "COM", QString::number(HeadItem));
        setIni("KAVR3PRO", "COM_M", QString::number(GaugeItem));
        dialogs.clear();
    }

    void TearDown() override
    {
        freeWindows();
        TFrmMain::ProgramFolder.clear();
        plat::SetLanguageBaseDir(QString());
        RSFixture::TearDown();
    }

    // The windows in the main block's order.
    void createWindows() { CreateLongLivedWindows(); }
    // Creates the windows and runs the first activation.
    uint32_t simLastFrame = 0; // the fake clock's time of the last live frame

    void start()
    {
        createWindows();
        FrmMain->FormActivate();
        ASSERT_FALSE(FrmMain->onstart);
    }

    // Starts the windows on the simulated camera in manual trigger, lit by the
    // virtual head, so the program's own LED commands light what it sees.
    void startOnSimCamera(const std::shared_ptr<SimCameraProvider> &sim)
    {
        testsupport::UseSimCamera(sim, head);
        start();
        dialogs.clear();
    }
    // The simulated camera's frame period on the fake clock.
    static constexpr uint32_t kSimFrameMs = 40;
    // As startOnSimCamera, the camera then running as a live one: whenever
    // the pump lets time pass, a frame is due every kSimFrameMs.
    void startOnLiveSimCamera(const std::shared_ptr<SimCameraProvider> &sim)
    {
        clock.OnIdle.push_back([this, cam = sim.get()] {
            if (clock.Peek() - simLastFrame < kSimFrameMs)
                return;
            simLastFrame = clock.Peek();
            if (SimCamera *c = cam->ActiveCamera())
                c->Trigger();
        });
        startOnSimCamera(sim);
    }
    // Capture and Analyse in the main window once the live picture runs
    // (Preview pressed, or a report panel that made it live).
    static void captureAndAnalyseLive()
    {
        ASSERT_TRUE(plat::WaitUntil([] { return FrmPreview->VideoStatus == 2; }, 2000));
        plat::WaitFor(3 * kSimFrameMs);
        FrmMain->Capturebtn->click();
        ASSERT_TRUE(plat::WaitUntil([] { return !FrmMain->Capturing; }, 20000));
        FrmMain->Analysebtn->click();
    }
    // Preview, Capture and Analyse in the main window.
    static void previewCaptureAnalyse()
    {
        FrmMain->Previewbtn->click();
        captureAndAnalyseLive();
    }
    // Every box shown so far is a failure (a measurement that should run quietly).
    void expectNoBoxShown()
    {
        for (const auto &d : dialogs.shown())
            ADD_FAILURE() << "box shown: " << d.text.toStdString();
    }

    // One frame from the simulated camera the program has open now.
    static void triggerSimFrame(SimCameraProvider &sim)
    {
        SimCamera *cam = sim.ActiveCamera();
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(cam->Trigger());
        QCoreApplication::sendPostedEvents();
    }

    // Makes a page (shown in the tabs if it was hidden) the active one with
    // its set-up, the picture standing still so that commands act on the
    // image in place.
    void switchToStill(QWidget *page)
    {
        QTabWidget *tabs = FrmMain->ImgPageControl;
        tabs->setTabVisible(tabs->indexOf(page), true);
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        FrmPreview->VideoStatus = 4;
        ASSERT_EQ(tabs->currentWidget(), page);
    }

    // One tick of the SELVO page's timer with the gauge showing mm millimetres.
    void selvoTick(double mm)
    {
        gaugeSim->SetMillimetres(mm);
        FrmMain->SelvoTimerTimer();
    }
    // A gauge reading started and stopped through its button, one tick between.
    void selvoMeasure(QPushButton *button, double mm)
    {
        button->click();
        selvoTick(mm);
        button->click();
    }

    template <class T> static void freeOne(T *&w)
    {
        delete w;
        w = nullptr;
    }
    void freeWindows() { FreeLongLivedWindows(); }

    QString iniText(const char *section, const char *key)
    {
        return GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("?"), 256,
                                       dir.iniPath());
    }
    // The last LED command the head received ("" when none).
    QString lastLedCommand() const
    {
        for (qsizetype i = headSim->Commands.size() - 1; i >= 0; --i)
            if (headSim->Commands[i].startsWith(QStringLiteral("SL")))
                return headSim->Commands[i];
        return QString();
    }
    template <class T = QWidget> T *control(const char *name) const
    {
        T *w = FrmMain->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    bool shown(const char *name) const
    {
        QWidget *w = control(name);
        return w && !w->isHidden();
    }
    bool tabShown(QWidget *tab) const { return FrmMain->ImgPageControl->isTabVisible(FrmMain->ImgPageControl->indexOf(tab)); }
};

// The main window on a simulated camera of its own: a test triggers its
// frames (startOnSimCamera) or the clock does (startOnLiveSimCamera); the
// camera lists are cleared once the windows are gone.
class SimCameraFixture : public MainWindowFixture {
protected:
    std::shared_ptr<SimCameraProvider> sim = std::make_shared<SimCameraProvider>();

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        ClearDeviceLists();
    }
    void trigger() { triggerSimFrame(*sim); }
    // The live picture after three triggered frames.
    void liveByTrigger()
    {
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(trigger());
        ASSERT_EQ(FrmPreview->VideoStatus, 2);
    }
    // Capture, fed frame by frame until it completes.
    void captureByTrigger()
    {
        FrmMain->CapturebtnClick();
        for (int n = 0; n < 300 && FrmMain->Capturing; ++n)
            ASSERT_NO_FATAL_FAILURE(trigger());
        ASSERT_FALSE(FrmMain->Capturing);
    }
};

// The main window started with the picture standing still, so that
// commands act on the image in place.
class StillFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
        FrmPreview->VideoStatus = 4;
    }
};
