// Test entry point: every suite runs inside a QApplication on the offscreen
// platform, so windows can be created without a display, and with scripted
// dialogs, so no message box ever waits for a click. The application is the
// program's own, so an uncaught error is shown (and recorded) as it would be.
#include "Application.h"
#include "Camera.h"
#include "Dialogs.h"
#include "ScriptedDialogs.h"
#include "SimCamera.h"
#include "VCap.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// No test lists the cameras of the machine it runs on: what a test sees comes
// from the simulated head alone, whatever webcam or media back end the machine
// has (a media back end also keeps its device monitors, and their sound server
// connection, to the end of the process). The simulated camera is listed when
// the test's INI turns the simulator on, as the program lists it; a test that
// needs other cameras installs its own.
class SimulatedCameraOnly : public plat::CameraProvider {
public:
    QVector<Entry> Enumerate() override { return SimulatorSwitchedOn() ? sim_->Enumerate() : QVector<Entry>{}; }
    std::unique_ptr<plat::CameraDevice> Open(const QString &id) override
    {
        return SimulatorSwitchedOn() ? sim_->Open(id) : nullptr;
    }

private:
    std::shared_ptr<SimCameraProvider> sim_ = MakeBuiltInCameraProvider();
};

} // namespace

int main(int argc, char **argv)
{
    // The smallest screen the program serves, 1366 x 768: every window a test
    // shows is fitted on it as on an operator's laptop. A test that checks
    // another screen runs its case in a process of its own, which names the
    // size in KAVR_TEST_SCREEN ("800x600").
    int screenWidth = 1366, screenHeight = 768;
    if (const QList<QByteArray> size = qgetenv("KAVR_TEST_SCREEN").split('x'); size.size() == 2) {
        bool w = false, h = false;
        const int width = size[0].toInt(&w), height = size[1].toInt(&h);
        if (w && h && width >= 320 && height >= 240) {
            screenWidth = width;
            screenHeight = height;
        }
    }
    QTemporaryDir screenDir;
    const QString screenFile = screenDir.filePath(QStringLiteral("screen.json"));
    QFile screen(screenFile);
    if (screenDir.isValid() && screen.open(QIODevice::WriteOnly) &&
        screen.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(screenWidth)
                         .arg(screenHeight)
                         .toUtf8()) > 0) {
        screen.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screenFile));
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without a session's runtime folder (ctest from a plain shell) the tests
    // get a private one, mode 0700 and removed at the end: Qt then starts
    // without a warning, and the processes a test starts share it.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    ::testing::InitGoogleTest(&argc, argv);
    plat::GuiApplication app(argc, argv);
    testsupport::ScriptedDialogs dialogs;
    // No test hands a file to the desktop: one that checks what would be
    // opened installs its own recorder.
    plat::SetDocumentOpener([](const QString &) { return true; });
    plat::SetCameraProviders({std::make_shared<SimulatedCameraOnly>()});
    return RUN_ALL_TESTS();
}
