// The simulated measuring camera: a capture device whose pictures answer the
// head's LEDs, the shutter index and the gain. It renders a synthetic scene
// (SimScene.h) with seeded noise, mirrors and flips like the real camera, and
// streams at its frame rate on its own thread; in manual-trigger mode every
// Trigger() delivers exactly one frame on the calling thread instead.
#pragma once
#include "Camera.h"
#include "SimScene.h"

class SampleStage;
class QFormLayout;

#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// The head's LED state as the camera sees it: mask and power of the LED string.
struct SimLighting {
    uint16_t mask = 0x0040; // transmission light
    uint16_t power = 255;
};

// What one delivered frame was taken with: the head's LEDs and the camera's
// shutter index and gain (the frame log, read by tests).
struct SimFrameRecord {
    uint64_t frameNo = 0; // the camera's running frame number
    uint16_t mask = 0;
    uint16_t power = 0;
    int shutter = 0;
    int gain = 0;
    bool mirror = false;
    bool flip = false;
};

// Shared by the provider and every device it opens, so that settings made
// before a device is opened (scene, lighting, trigger mode) apply to it.
struct SimCameraSettings {
    std::mutex lock;
    SimSceneParams scene;
    // When set, the scene is what lies on this stage (not owned), and the
    // property page lays the operator's choice there instead of in `scene`.
    SampleStage *stage = nullptr;
    std::function<SimLighting()> lightingSource; // empty: `lighting`
    SimLighting lighting;
    bool manualTrigger = false;
    // A sensor that reads one frame out while it exposes the next: every
    // frame is delivered one frame late, exposed with the settings, light and
    // sample of the frame before (the first with those at the start).
    bool oneFrameLate = false;
    uint32_t noiseSeed = 12345;
    double noiseAmplitude = 2.0; // grey levels (standard deviation)
    // The capture formats a device lists, in its order (width, height; 24
    // bits); a device comes up in the first. Read when a device is opened.
    std::vector<std::pair<int, int>> formats{{1280, 1024}, {640, 512}};
    // The newest delivered frames, oldest first (at most kFrameLogSize).
    static constexpr size_t kFrameLogSize = 4096;
    std::deque<SimFrameRecord> frameLog;

    // The frame log under the lock: a copy of it, and emptying it.
    std::vector<SimFrameRecord> FrameLog();
    void ClearFrameLog();

    // The head's flap: a Dot Shape sample is seen from above at '1', else
    // through the side window. Empty: no flap (the scene is shown as it is).
    std::function<char()> flapSource;
    std::function<void(char)> setFlap;
};

class SimCamera : public plat::CameraDevice, public plat::CameraControl {
public:
    // The friendly name carries the name of the measuring camera, so start-up takes it for that.
    static const char *const kFriendlyName;
    // Exposure time of each shutter index is 1 / kExposureSteps[i] seconds.
    static const double kExposureSteps[20];

    SimCamera(std::shared_ptr<SimCameraSettings> settings, std::function<void(SimCamera *)> onDestroy = {});
    ~SimCamera() override;

    QString FriendlyName() const override;
    QVector<plat::VideoMode> Modes() const override;
    int CurrentMode() const override;
    bool SetMode(int index) override;
    bool SetFrameRate(double framesPerSecond) override;
    plat::FrameFormat Format() const override;
    bool Start(plat::FrameCallback onFrame, plat::LostCallback onLost) override;
    void Stop() override;
    bool Streaming() const override;
    plat::CameraControl *Control() override { return this; }
    // The property page chooses what lies under the simulated head.
    bool HasPropertyDialog() const override { return true; }
    bool ShowPropertyDialog(QWidget *parent) override;

    // Vendor control interface.
    void SetGain(uint32_t gain) override;
    void SetMirror(uint32_t on) override;
    void SetFlip(uint32_t on) override;
    void SetShutter(uint32_t index) override;
    void Reset() override;

    // Manual-trigger mode: renders and delivers one frame on this thread. False when not streaming.
    bool Trigger();

    // One frame as it would be delivered now (BGR, top row first).
    void RenderFrame(std::vector<uint8_t> &buffer);

    int Gain() const;
    int Shutter() const;
    bool Mirror() const;
    bool Flip() const;
    double FrameRate() const;

private:
    void StreamLoop();
    void DeliverOne();
    // Notes what the frame just rendered was taken with, and logs it once delivered.
    void NoteRendered(const SimLighting &light);
    SimFrameRecord Rendered() const;
    void LogDelivered(const SimFrameRecord &r);
    // The frame under exposure of a one-frame-late sensor (under the delivery lock).
    void ExposeNext();

    std::shared_ptr<SimCameraSettings> settings_;
    std::function<void(SimCamera *)> onDestroy_;
    std::vector<std::pair<int, int>> formats_; // fixed while the device is open
    mutable std::mutex stateLock_;
    int mode_ = 0;
    int gain_ = 64;
    int shutter_ = 10;
    bool mirror_ = false;
    bool flip_ = false;
    double frameRate_ = 15;
    uint64_t frameNo_ = 0;
    SimSceneParams renderedParams_{};
    int renderedW_ = 0, renderedH_ = 0;
    std::vector<SimScenePixel> scene_;
    SimFrameRecord rendered_{};

    mutable std::mutex streamLock_; // guards the callbacks, streaming_ and the thread
    std::condition_variable wake_;
    std::thread thread_;
    bool streaming_ = false;
    bool stopThread_ = false;
    plat::FrameCallback onFrame_;
    std::mutex deliverLock_; // one delivery at a time
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> exposing_;
    SimFrameRecord exposingRecord_{};
    bool exposingValid_ = false;
};

// The simulated camera's property page: the scene under the head.
class SimCameraPropertyPage : public QDialog {
public:
    SimCameraPropertyPage(std::shared_ptr<SimCameraSettings> settings, QWidget *parent = nullptr);
    // Writes the page's values into the settings (what OK does).
    void Apply();

    QComboBox *SceneCombo;
    QDoubleSpinBox *DotAreaEdit, *PeriodEdit, *AngleEdit;
    QCheckBox *OpaqueBox;
    QLineEdit *QrTextEdit;
    QComboBox *FlapCombo = nullptr; // '1', '2', '3'; only with a flap
    // ---- offset print ----
    QComboBox *OffsetInkCombo = nullptr, *OffsetPatchCombo = nullptr;
    QDoubleSpinBox *MottleEdit = nullptr, *LineWidthEdit = nullptr;

private:
    void AddFlapChoice(QFormLayout *form);
    void AddOffsetChoice(QFormLayout *form, const SimSceneParams &p);
    void ApplyFlap();

private:
    std::shared_ptr<SimCameraSettings> settings_;
};

// Lists the one simulated camera and opens it.
class SimCameraProvider : public plat::CameraProvider {
public:
    SimCameraProvider();
    QVector<Entry> Enumerate() override;
    std::unique_ptr<plat::CameraDevice> Open(const QString &id) override;

    std::shared_ptr<SimCameraSettings> Settings() const { return settings_; }
    // The device opened last and still alive, nullptr when none.
    SimCamera *ActiveCamera() const;

private:
    std::shared_ptr<SimCameraSettings> settings_;
    struct Registry {
        std::mutex lock;
        std::vector<SimCamera *> open;
    };
    std::shared_ptr<Registry> registry_;
};

// The built-in device's camera: lit by the LEDs of the built-in head, looking
// at the built-in sample stage.
std::shared_ptr<SimCameraProvider> MakeBuiltInCameraProvider();
