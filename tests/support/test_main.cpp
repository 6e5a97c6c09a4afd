// Test entry point: every suite runs inside a QApplication on the offscreen
// platform, so windows can be created without a display, and with scripted
// dialogs, so no message box ever waits for a click.
#include "ScriptedDialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    testsupport::ScriptedDialogs dialogs;
    return RUN_ALL_TESTS();
}
