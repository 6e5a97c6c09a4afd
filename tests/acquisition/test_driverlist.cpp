// The camera choice at start-up and the driver list window, on fake cameras.
#include "Controls.h"
#include "DriverList.h"
#include "FakeCamera.h"
#include "Language.h"
#include "Preview.h"
#include "Pump.h"
#include "ScriptedDialogs.h"
#include "SelectVDriver.h"
#include "SimCamera.h"
#include "TempProgramDir.h"
#include "VCap.h"
#include "main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QListWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Name of the measuring camera. When two are attached the second is reported with the suffix "
// (2)", as ExpectChoice shows.
const QString Measuring = QStringLiteral("Videology USB-C");

// Each test runs with a temporary program folder, a fake clock and scripted dialogs. FrmMain,
// FrmPreview and FrmDriverList are set in SetUp and released in TearDown.
class DriverListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before TFrmMain is built, so the main window and the language files are read from
        // the temporary folder.
        TFrmMain::ProgramFolder = dir.path();
        plat::SetLanguageBaseDir(dir.path());
        // Built in the order main window, preview, driver list; TearDown deletes them in the
        // reverse order.
        main = std::make_unique<TFrmMain>();
        FrmMain = main.get();
        FrmPreview = new TFrmPreview;
        FrmDriverList = new TFrmDriverList;
    }
    void TearDown() override
    {
        delete FrmDriverList;
        delete FrmPreview;
        FrmPreview = nullptr;
        FrmMain = nullptr;
        main.reset();
        TFrmMain::ProgramFolder.clear();
        plat::SetLanguageBaseDir(QString());
        // Emptying the device lists and providers makes the next test enumerate its own cameras
        // afresh.
        ClearDeviceLists();
        plat::SetCameraProviders({});
    }
    // Installs a FakeProvider with the given device names. notStarting lists the indices of
    // devices that fail to start.
    void Cameras(QStringList names, QList<int> notStarting = {})
    {
        provider = std::make_shared<FakeProvider>(std::move(names));
        provider->notStarting = std::move(notStarting);
        plat::SetCameraProviders({provider});
    }
    // Acts on the first modal window that comes up (during the choice or its wait).
    void OnModal(std::function<void(QWidget *)> act)
    {
        // A zero timer fires at the next turn of an event loop, which during a modal window is
        // that window's own loop. If no modal window is active then, act is not called and
        // modalSeen stays false. The timer fires once, so only one modal window is handled.
        QTimer::singleShot(0, [this, act] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                modalSeen = true;
                act(w);
            }
        });
    }
    static void Click(QWidget *w)
    {
        // Press and release at (5, 5) are sent straight to the widget, so the click is handled
        // without running the event loop.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    // The choice is stored in four places, and all must agree.
    void ExpectChoice(int index, const QString &name)
    {
        EXPECT_EQ(VideoDriverName, name);
        EXPECT_EQ(FrmMain->drvindex, index);
        EXPECT_EQ(FrmPreview->MyDrvIndex, index);
        EXPECT_EQ(FrmPreview->camera, name);
    }

    testsupport::TempProgramDir dir;
    // clock is declared before scoped, so it is built first and still exists when scoped is
    // destroyed.
    plat::FakeClock clock;
    plat::ScopedClock scoped{clock};
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<TFrmMain> main;
    std::shared_ptr<FakeProvider> provider;
    bool modalSeen = false;
};

} // namespace

TEST_F(DriverListTest, OfTwoMeasuringCamerasOnlyTheWorkingOneIsChosenWithoutTheWindow)
{
    // Index 1 fails to start, so only device 2 works. It is chosen without showing the window,
    // under the name with the " (2)" suffix.
    Cameras({QStringLiteral("Webcam"), Measuring, Measuring}, {1});
    OnModal([](QWidget *w) { w->close(); });
    const uint32_t t0 = clock.Peek();
    FrmDriverList->GetDriverName();
    EXPECT_FALSE(modalSeen);
    // The fake clock advanced at least 3000 ms, the pause taken with more than one measuring
    // camera.
    EXPECT_GE(clock.Peek() - t0, 3000u); // the cameras' pause, on the pump's clock
    ExpectChoice(2, Measuring + QStringLiteral(" (2)"));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DriverListTest, WithBothCamerasWorkingTheOperatorChooses)
{
    struct Case {
        const char *name;
        std::function<void(QWidget *)> act;
        int chosen;
    } cases[] = {
        {"closed without a click", [](QWidget *w) { w->close(); }, 1},
        {"first picture clicked", [](QWidget *w) { Click(w->findChild<QWidget *>(QStringLiteral("VCap1"))); }, 0},
        {"second picture clicked", [](QWidget *w) { Click(w->findChild<QWidget *>(QStringLiteral("VCap2"))); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh provider and a cleared modalSeen, so the previous case's choice
        // does not carry over.
        Cameras({Measuring, Measuring});
        modalSeen = false;
        OnModal([&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Select KAVR³PRO Video Driver"));
            c.act(w);
        });
        FrmDriverList->GetDriverName();
        EXPECT_TRUE(modalSeen);
        // Closing without a click keeps the second camera (index 1). Clicking picture VCap1 or
        // VCap2 picks index 0 or 1.
        ExpectChoice(c.chosen, c.chosen == 0 ? Measuring : Measuring + QStringLiteral(" (2)"));
    }
}

TEST_F(DriverListTest, OneMeasuringCameraOrNone)
{
    Cameras({QStringLiteral("Webcam"), Measuring});
    const uint32_t t0 = clock.Peek();
    FrmDriverList->GetDriverName();
    ExpectChoice(1, Measuring);
    EXPECT_LT(clock.Peek() - t0, 3000u); // no pause with one camera

    // With no measuring camera the choice is index -1 with an empty name, and no message is shown.
    Cameras({QStringLiteral("Webcam")});
    FrmDriverList->GetDriverName();
    ExpectChoice(-1, QString());
    EXPECT_TRUE(dialogs.shown().empty());

    // With no device at all, language message 1 is shown. The next check confirms it is the
    // language text rather than the fallback for a missing entry.
    Cameras({});
    FrmDriverList->GetDriverName();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{LangMessage(1)});
    EXPECT_NE(LangMessage(1), QStringLiteral("1 not found"));
}

TEST_F(DriverListTest, SelectItemAppliesDeviceFormatAndCameraSettings)
{
    Cameras({QStringLiteral("Webcam"), Measuring});
    struct Case {
        int shutter, gain;
        bool mirror, flip;
        int sentShutter, sentGain;
    } cases[] = {
        {19, 200, true, false, 19, 200}, // index 19 has no row but is applied as asked; so is a gain above 127
        {5, 32, false, true, 5, 32},
        {0, 0, false, false, 0, 20}, // the camera takes gains from 20
    };
    // Each case checks the gain field, the device and format rows, drvindex and a running preview.
    // The last four calls reaching the camera must be mirror, flip, gain and shutter, in that
    // order.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shutter);
        ASSERT_TRUE(FrmDriverList->SelectItem(Measuring, QStringLiteral("1280x1024"), c.shutter, c.gain, c.mirror,
                                              c.flip));
        EXPECT_EQ(FrmDriverList->GainEdit->Value(), c.gain);
        EXPECT_EQ(FrmDriverList->DriverList->currentRow(), 1);
        EXPECT_TRUE(FrmDriverList->RVList->currentItem()->text().startsWith(QStringLiteral("1280x1024")));
        EXPECT_EQ(FrmMain->drvindex, 1);
        EXPECT_EQ(FrmPreview->VideoStatus, 1);
        EXPECT_TRUE(FrmPreview->gCap->Previewing());
        ASSERT_NE(provider->last, nullptr);
        const QStringList calls = provider->last->calls;
        ASSERT_GE(calls.size(), 4);
        EXPECT_EQ(calls.mid(calls.size() - 4),
                  (QStringList{QStringLiteral("mirror %1").arg(int(c.mirror)), QStringLiteral("flip %1").arg(int(c.flip)),
                               QStringLiteral("gain %1").arg(c.sentGain),
                               QStringLiteral("shutter %1").arg(c.sentShutter)}));
    }
    // 19 rows, so shutter index 19 in the first case has no row but is still sent.
    EXPECT_EQ(FrmDriverList->ShutterCombo->count(), 19);

    // A format the device does not list, or a device not attached: False, nothing applied.
    FrmPreview->VideoStatus = 0;
    EXPECT_FALSE(FrmDriverList->SelectItem(Measuring, QStringLiteral("800x600"), 5, 32, false, false));
    EXPECT_EQ(FrmDriverList->RVList->count(), 2); // the device was opened and its formats listed
    EXPECT_FALSE(FrmDriverList->SelectItem(QStringLiteral("Other camera"), QStringLiteral("1280x1024"), 5, 32, false,
                                           false));
    EXPECT_EQ(FrmPreview->VideoStatus, 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

// The format chosen is the one the camera delivers, on a simulated camera
// that comes up in 640 x 512 and lists 1280 x 1024 second: the calibration's
// choice of "1280x1024", the page set-ups restarting the camera after it,
// and the window's Apply of the other row.
TEST_F(DriverListTest, TheChosenFormatIsTheOneDelivered)
{
    auto sim = std::make_shared<SimCameraProvider>();
    sim->Settings()->manualTrigger = true;
    sim->Settings()->formats = {{640, 512}, {1280, 1024}};
    plat::SetCameraProviders({sim});
    const QString name = QString::fromLatin1(SimCamera::kFriendlyName);
    // Triggers two frames, handles the posted frame events and reads the size of the preview's
    // camera bitmap.
    auto delivered = [&] {
        SimCamera *cam = sim->ActiveCamera();
        EXPECT_NE(cam, nullptr);
        for (int i = 0; cam && i < 2; ++i) {
            EXPECT_TRUE(cam->Trigger());
            QCoreApplication::sendPostedEvents();
        }
        return QSize(FrmPreview->bmp_cam.Width(), FrmPreview->bmp_cam.Height());
    };
    ASSERT_TRUE(FrmDriverList->SelectItem(name, QStringLiteral("1280x1024"), 12, 32, true, true));
    EXPECT_EQ(delivered(), QSize(1280, 1024));
    // Refresh restarts the camera with the same settings; the chosen format must survive it.
    FrmPreview->Refresh(12, 32, true, true, false);
    EXPECT_EQ(delivered(), QSize(1280, 1024));

    // Picking row 0 and pressing Apply must switch the delivered format to 640 x 512 and keep it
    // across another Refresh.
    FrmDriverList->RVList->setCurrentRow(0);
    ASSERT_TRUE(FrmDriverList->RVList->currentItem()->text().startsWith(QStringLiteral("640x512")));
    FrmDriverList->Applybtn->click();
    EXPECT_EQ(delivered(), QSize(640, 512));
    FrmPreview->Refresh(12, 32, true, true, false);
    EXPECT_EQ(delivered(), QSize(640, 512));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DriverListTest, DeviceClickKeepsThePreviousFormatWhenOffered)
{
    Cameras({Measuring, QStringLiteral("Other")});
    FrmDriverList->RefreshbtnClick();
    ASSERT_EQ(FrmDriverList->DriverList->count(), 2);
    FrmDriverList->DriverList->setCurrentRow(0);
    FrmDriverList->DriverListClick();
    ASSERT_EQ(FrmDriverList->RVList->count(), 2);
    EXPECT_EQ(FrmDriverList->RVList->currentRow(), 0);
    // The format in use is the second one: choosing the other device marks it there too.
    FrmPreview->gCap->SetVCapMode(1);
    FrmDriverList->DriverList->setCurrentRow(1);
    FrmDriverList->DriverListClick();
    EXPECT_EQ(FrmPreview->camera, QStringLiteral("Other"));
    EXPECT_EQ(FrmDriverList->RVList->currentRow(), 1);
}

TEST_F(DriverListTest, TheWindowDrivenThroughItsControls)
{
    EXPECT_EQ(FrmDriverList->windowTitle(), QStringLiteral("Video Driver")); // language section DRIVERLISTFRM
    EXPECT_EQ(FrmDriverList->Video->text(), QStringLiteral("Video"));
    // Controls are looked up by object name, as the form's own signals would reach them.
    auto *combo = FrmDriverList->findChild<QComboBox *>(QStringLiteral("ShutterCombo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("    1/30 second"));

    Cameras({QStringLiteral("Webcam"), Measuring});
    FrmDriverList->findChild<QPushButton *>(QStringLiteral("Refreshbtn"))->click();
    auto *devices = FrmDriverList->findChild<QListWidget *>(QStringLiteral("DriverList"));
    ASSERT_EQ(devices->count(), 2);
    devices->setCurrentRow(1);
    // Emitting itemClicked runs the same slot a mouse click on the row would.
    emit devices->itemClicked(devices->item(1));
    EXPECT_EQ(FrmDriverList->RVList->count(), 2);
    // The operator's choice of shutter row 12 ("1/500 second") is what Apply sends.
    combo->setCurrentIndex(12);
    // setCurrentIndex alone does not emit activated, so the signal is emitted to run the combo's
    // handler.
    emit combo->activated(12);
    FrmDriverList->GainEdit->SetValue(50);
    FrmDriverList->findChild<QPushButton *>(QStringLiteral("Applybtn"))->click();
    ASSERT_NE(provider->last, nullptr);
    // Apply must send the gain from the field, then shutter row 12, as the last two camera calls.
    EXPECT_EQ(provider->last->calls.mid(provider->last->calls.size() - 2),
              (QStringList{QStringLiteral("gain 50"), QStringLiteral("shutter 12")}));
    EXPECT_EQ(FrmMain->drvindex, 1);
    EXPECT_EQ(FrmPreview->camera, Measuring);
}

// The dialog list keeps every dialog's name in its place, but only the
// dialogs the open camera has can be chosen, and one of them is chosen.
TEST_F(DriverListTest, OnlyTheCamerasOwnDialogsCanBeChosen)
{
    Cameras({Measuring});
    FrmDriverList->RefreshbtnClick();
    FrmDriverList->DriverList->setCurrentRow(0);
    FrmDriverList->DriverListClick();
    QComboBox *box = FrmDriverList->DLGbox;
    // The box lists all 14 dialog names. Row i is enabled exactly when the open camera's dialog
    // set contains dialog i.
    ASSERT_EQ(box->count(), 14);
    EXPECT_EQ(box->itemText(0), QStringLiteral("cdVFORMAT"));
    const TCaptureDialogs have = FrmPreview->gCap->Dialogs();
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < box->count(); ++i)
        EXPECT_EQ(model->item(i)->isEnabled(), InDialogs(have, TCaptureDialog(i))) << i;
    // A camera with no dialogs has no row that could be selected, so the current row is only
    // checked when the set is non-empty.
    if (have != 0) {
        EXPECT_TRUE(InDialogs(have, TCaptureDialog(box->currentIndex())));
    }
}
