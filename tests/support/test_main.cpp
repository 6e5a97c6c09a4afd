// Test entry point: every suite runs inside a QApplication on the offscreen
// platform, so windows can be created without a display, and with scripted
// dialogs, so no message box ever waits for a click. The application is the
// program's own, so an uncaught error is shown (and recorded) as it would be.
#include "Application.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    plat::GuiApplication app(argc, argv);
    testsupport::ScriptedDialogs dialogs;
    return RUN_ALL_TESTS();
}
