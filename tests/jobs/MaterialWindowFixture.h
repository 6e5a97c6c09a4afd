// The running program with its material table, for the tests of the
// material editor's imports and reference exchange.
#pragma once

#include "../mainwindow/MainWindowFixture.h"

#include "MatRefFrm.h"
#include "Settings.h"

#include <QDir>
#include <QLineEdit>

class MaterialWindowFixture : public MainWindowFixture {
protected:
    QString hot; // the reference exchange's hot folder, once UseHotFolder made it

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
    TMaterialTable &table() { return *FrmMatRef->MatTable; }
    // The settings' input hot folder, made in the test's folder.
    void UseHotFolder()
    {
        hot = dir.filePath(QStringLiteral("XMLIN"));
        QDir().mkpath(hot);
        FrmSettings->XMLHotFolderInput->setText(hot);
    }
};
