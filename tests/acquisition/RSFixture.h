// A program folder, the main window, the interface window and the built-in
// head and gauge on pseudo-terminals, all on a fake clock. Port items that no
// simulator takes lead nowhere, so no real device is ever opened.
#pragma once
#include "GaugeSimulator.h"
#include "HeadSimulator.h"
#include "Language.h"
#include "Profile.h"
#include "PtyClock.h"
#include "RS.h"
#include "ScriptedDialogs.h"
#include "Serial.h"
#include "TempProgramDir.h"
#include "main.h"

#include <gtest/gtest.h>

#include <memory>

class RSFixture : public ::testing::Test {
protected:
    static constexpr int HeadItem = 3;
    static constexpr int GaugeItem = 5;

    testsupport::TempProgramDir dir;
    testsupport::ScriptedDialogs dialogs;
    PtyClock clock;
    std::unique_ptr<plat::ScopedClock> scoped;
    VirtualHead head;
    std::unique_ptr<HeadSimulator> headSim;
    std::unique_ptr<GaugeSimulator> gaugeSim;

    void SetUp() override
    {
        scoped = std::make_unique<plat::ScopedClock>(clock);
        plat::SetLanguageBaseDir(dir.path());
        FrmMain = new TFrmMain;
        dialogs.clear(); // the test executable's folder holds no INI: "NOT FOUND!"
        FrmMain->HomeDir = dir.path();
        FrmMain->cf_inifile = dir.iniPath();
        LoadLanguage(QStringLiteral("English"));
        plat::ClearComPortOverrides();
        for (int i = 0; i < 8; ++i)
            plat::SetComPortOverride(i, dir.filePath(QStringLiteral("noport") + QString::number(i)));
        headSim = std::make_unique<HeadSimulator>(head);
        gaugeSim = std::make_unique<GaugeSimulator>();
        ASSERT_TRUE(headSim->IsOpen() && gaugeSim->IsOpen());
        plat::SetComPortOverride(HeadItem, headSim->SlavePath());
        plat::SetComPortOverride(GaugeItem, gaugeSim->SlavePath());
        clock.OnIdle.push_back([this] {
            headSim->Poll();
            gaugeSim->Poll();
        });
        FrmRS = new TFrmRS;
        FlapQueryBusy = false;
        HeadAnswered = false;
    }

    void TearDown() override
    {
        delete FrmRS;
        FrmRS = nullptr;
        delete FrmMain;
        FrmMain = nullptr;
        plat::ClearComPortOverrides();
        clock.OnIdle.clear();
        scoped.reset();
    }

    void setIni(const char *section, const char *key, const QString &value)
    {
        ASSERT_TRUE(WritePrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value,
                                              dir.iniPath()));
    }
    int iniInt(const char *section, const char *key, int def = -99)
    {
        return GetPrivateProfileInt(QString::fromLatin1(section), QString::fromLatin1(key), def, dir.iniPath());
    }
    // Opens the head port on the simulator as CONNECT does.
    void connectHead()
    {
        FrmRS->Comgrp->SetItemIndex(HeadItem);
        FrmRS->ConnectbtnClick();
    }
};
