// The acquisition windows reach the main window through its host interface
// and the built-in device through the window's own hooks: both are set when
// the window is created, so the tests' windows and the program's are wired
// alike, and the host goes with its window.
#include "CalibFixture.h"

#include "MeasureHost.h"

#include <QPushButton>

#include <vector>

class MeasureHostWiring : public CalibFixture {};

TEST_F(MeasureHostWiring, CalibrationAndZeroingLayTheirSamplesThroughTheWindowsHook)
{
    ASSERT_TRUE(FrmMain->LaySample && FrmMain->LayCalib && FrmMain->LayGauge && FrmMain->LayPatch);
    std::vector<int> laid;
    FrmMain->LayCalib = [&laid](int Mode) { laid.push_back(Mode); };
    TCalibFrm &cf = openCalib();
    const int mode = cf.Mode();
    cf.Previewbtn->click();
    EXPECT_EQ(laid, std::vector<int>({mode, mode}));
    laid.clear();
    FrmMain->ZeroPaper(-1, nullptr);
    EXPECT_EQ(laid, std::vector<int>({-1}));
}

TEST_F(MeasureHostWiring, TheHostIsTheLiveWindowAndGoesWithIt)
{
    ASSERT_NE(MeasureHost(), nullptr);
    EXPECT_EQ(MeasureHost()->IniFile(), FrmMain->cf_inifile);
    EXPECT_EQ(HostIniFile(), FrmMain->cf_inifile);
    FrmMain->SerialNo = 4711;
    EXPECT_EQ(MeasureHost()->SerialNo(), 4711);
    MeasureHost()->SetDriverIndex(2);
    EXPECT_EQ(FrmMain->drvindex, 2);
    // A window that is gone leaves no host behind for the link or the
    // picture to call into.
    delete CalibFrm;
    CalibFrm = nullptr;
    delete FrmMain;
    FrmMain = nullptr;
    EXPECT_EQ(MeasureHost(), nullptr);
    EXPECT_TRUE(HostIniFile().isEmpty());
}
