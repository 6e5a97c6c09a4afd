// The main window on the simulated camera looking at the sample stage, as the
// built-in device does: the head's flap turns the camera's view, and each
// page's (and plate type's) sample is laid under the head when the program
// asks for it. The stage is cleared after the test.
#pragma once

#include "MainWindowFixture.h"

#include "PageTable.h"
#include "SampleStage.h"
#include "SimCamera.h"

class SampleStageFixture : public SimCameraFixture {
protected:
    // Before the program starts: the camera renders the stage through the head's flap.
    void lookAtTheSampleStage()
    {
        sim->Settings()->stage = &TheSampleStage();
        sim->Settings()->flapSource = [this] { return head.Flap(); };
    }
    // Once the program runs: a page's sample, and with calibToo the zeroing's
    // white paper, is laid when the program asks.
    void laySamplesWhenAsked(bool calibToo = false)
    {
        FrmMain->LaySample = [this](TPageKind kind, int type) {
            TPageSample s;
            if (PageSample(PageNumberOf(kind), type, s))
                LaySample(s, TheSampleStage(), head);
        };
        if (calibToo)
            FrmMain->LayCalib = [this](int mode) {
                TPageSample s;
                if (CalibSample(mode, s))
                    LaySample(s, TheSampleStage(), head);
            };
    }
    void TearDown() override
    {
        TheSampleStage().SetScene(SimSceneParams{});
        SimCameraFixture::TearDown();
    }
};
