// The simulated camera in manual trigger for the main-window tests: opened
// by the preview host, lit by the fixture's virtual head (through the head
// simulator, so the program's own LED commands light it), with a log of every
// frame it delivers, from the camera's own frame log: the shutter, gain, LED
// mask and power it was taken at, and whether the preview host stored it as a
// frame of the running series.
#pragma once
#include "Preview.h"
#include "RS.h"
#include "SimCamera.h"
#include "SimDevice.h"
#include "VCap.h"
#include "VirtualHead.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class SimCameraRig {
public:
    struct Frame {
        int shutter;
        int gain;
        uint16_t mask, power;
        bool stored;
    };
    std::shared_ptr<SimCameraProvider> sim = std::make_shared<SimCameraProvider>();
    SimCamera *cam = nullptr;
    std::vector<Frame> frames;

    SimCameraRig(VirtualHead &head, SimSceneKind scene, const std::string &qrText = "KAVR3PRO000001017")
        : saved_(PreviewLinks)
    {
        sim->Settings()->scene.kind = scene;
        sim->Settings()->scene.qrText = qrText;
        testsupport::UseSimCamera(sim, head);
        PreviewLinks.SetLEDString = [](const QString &s) { FrmRS->SetLEDString(s); };
        PreviewLinks.Light = [] { return FrmRS->Light; };
        const QStringList names = GetVCapDeviceNames(true);
        EXPECT_FALSE(names.isEmpty());
        if (!names.isEmpty()) {
            EXPECT_EQ(FrmPreview->InitCam(0, names[0], 0, 12, 32, true, true), 2);
        }
        cam = sim->ActiveCamera();
        EXPECT_NE(cam, nullptr);
        FrmPreview->VideoStatus = 4;
    }
    ~SimCameraRig()
    {
        PreviewLinks = saved_;
        if (FrmPreview)
            FrmPreview->VideoStatus = 0;
        ClearDeviceLists();
    }

    // One frame through the preview host's frame machine.
    void trigger()
    {
        const int before = FrmPreview->bmpcount;
        const int status = FrmPreview->VideoStatus;
        sim->Settings()->ClearFrameLog();
        // The program reopens the camera when a page's set-up restarts the
        // picture: trigger the one open now.
        cam = sim->ActiveCamera();
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(cam->Trigger());
        QCoreApplication::sendPostedEvents();
        // What the camera logged for the frame it just delivered.
        const std::vector<SimFrameRecord> log = sim->Settings()->FrameLog();
        ASSERT_EQ(log.size(), 1u);
        const SimFrameRecord &r = log.back();
        frames.push_back({r.shutter, r.gain, r.mask, r.power, status >= 5 && FrmPreview->bmpcount > before});
    }
    // Frames until the running series has ended.
    void runSeries()
    {
        for (int guard = 0; guard < 80 && FrmPreview->VideoStatus >= 5; ++guard)
            trigger();
        EXPECT_LT(FrmPreview->VideoStatus, 5);
    }
    std::vector<Frame> stored() const
    {
        std::vector<Frame> s;
        for (const Frame &f : frames)
            if (f.stored)
                s.push_back(f);
        return s;
    }

private:
    TPreviewLinks saved_;
};
