// The main window and the settings dialog in a temporary program folder, on a
// fake clock, with scripted dialogs: enough for the plate-type XML buttons and
// the companion link, without the head and gauge.
#pragma once
#include "Language.h"
#include "Profile.h"
#include "Pump.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TempProgramDir.h"
#include "main.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

class XmlLinkFixture : public ::testing::Test {
protected:
    testsupport::TempProgramDir dir;
    testsupport::ScriptedDialogs dialogs;
    plat::FakeClock clock;
    std::unique_ptr<plat::ScopedClock> scoped;

    void SetUp() override
    {
        scoped = std::make_unique<plat::ScopedClock>(clock);
        TFrmMain::ProgramFolder = dir.path();
        plat::SetLanguageBaseDir(dir.path());
        FrmMain = new TFrmMain;
        FrmMain->HomeDir = dir.path();
        FrmMain->cf_inifile = dir.iniPath();
        LoadLanguage(QStringLiteral("English"));
        FrmSettings = new TFrmSettings;
        dialogs.clear();
    }

    void TearDown() override
    {
        delete FrmSettings;
        FrmSettings = nullptr;
        delete FrmMain;
        FrmMain = nullptr;
        TFrmMain::ProgramFolder.clear();
        plat::SetLanguageBaseDir(QString());
        scoped.reset();
    }

    // The dialog's four list boxes and eight XML buttons, connected (once,
    // however often this is asked).
    void xmlControls()
    {
        FrmSettings->ConnectPlateTypeXmlButtons();
    }
    template <class T = QPushButton> T *find(const char *name) const
    {
        T *w = FrmSettings->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString iniText(const char *section, const char *key)
    {
        return GetPrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("?"), 256,
                                       dir.iniPath());
    }
};
