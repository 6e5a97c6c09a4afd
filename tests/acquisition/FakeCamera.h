// A camera provider for the capture tests: devices by friendly name, frames
// delivered on demand with a chosen grey level, control calls recorded.
#pragma once
#include "Camera.h"

#include <QStringList>

#include <cstring>
#include <memory>
#include <vector>

// One object serves as both the device and its control interface; tests read and set the public
// fields directly.
class FakeCamera : public plat::CameraDevice, public plat::CameraControl {
public:
    explicit FakeCamera(QString name, bool withControl = true) : name_(std::move(name)), withControl_(withControl) {}
    ~FakeCamera() override { alive = false; }

    QString FriendlyName() const override { return name_; }
    QVector<plat::VideoMode> Modes() const override
    {
        return {plat::VideoMode{QStringLiteral("RGB24"), 1280, 1024, 24, 15, 1, 30},
                plat::VideoMode{QStringLiteral("YUY2"), 640, 480, 16, 30, 1, 30}};
    }
    int CurrentMode() const override { return mode; }
    // Only modes 0 and 1 exist, and the mode cannot change while streaming.
    bool SetMode(int index) override
    {
        if (index < 0 || index > 1 || streaming)
            return false;
        mode = index;
        return true;
    }
    // The rate is recorded even when acceptFrameRate is false and the call reports failure.
    bool SetFrameRate(double fps) override
    {
        frameRate = fps;
        return acceptFrameRate;
    }
    plat::FrameFormat Format() const override
    {
        // Both modes report 24 bits per pixel, so frames in the YUY2 mode are also delivered at 24
        // bits.
        return mode == 0 ? plat::FrameFormat{1280, 1024, 24} : plat::FrameFormat{640, 480, 24};
    }
    // When startFails is set, no callback is stored and streaming stays false, so Deliver then
    // returns false.
    bool Start(plat::FrameCallback f, plat::LostCallback l) override
    {
        if (startFails)
            return false;
        onFrame = std::move(f);
        onLost = std::move(l);
        streaming = true;
        return true;
    }
    void Stop() override { streaming = false; }
    bool Streaming() const override { return streaming; }
    plat::CameraControl *Control() override { return withControl_ ? this : nullptr; }

    void SetGain(uint32_t v) override { calls << QStringLiteral("gain %1").arg(v); }
    void SetMirror(uint32_t v) override { calls << QStringLiteral("mirror %1").arg(v); }
    void SetFlip(uint32_t v) override { calls << QStringLiteral("flip %1").arg(v); }
    void SetShutter(uint32_t v) override { calls << QStringLiteral("shutter %1").arg(v); }
    void Reset() override { calls << QStringLiteral("reset"); }

    // Delivers one frame of the grey level `grey` as the streaming thread would.
    bool Deliver(uint8_t grey)
    {
        // Runs on the calling test's thread, and the buffer lives only for the duration of the
        // callback.
        if (!streaming || !onFrame)
            return false;
        std::vector<uint8_t> buf(Format().Size(), grey);
        onFrame(buf.data(), buf.size());
        return true;
    }
    void Lose()
    {
        // streaming is cleared before onLost runs, so the callback already sees Streaming() as
        // false.
        streaming = false;
        if (onLost)
            onLost();
    }

    QStringList calls;
    int mode = 0;
    double frameRate = 0;
    bool acceptFrameRate = true;
    bool streaming = false;
    bool alive = true;
    bool startFails = false; // the camera opens but delivers no picture
    plat::FrameCallback onFrame;
    plat::LostCallback onLost;

private:
    QString name_;
    bool withControl_;
};

class FakeProvider : public plat::CameraProvider {
public:
    explicit FakeProvider(QStringList names) : names_(std::move(names)) {}
    // The ids are the positions as decimal text: "0", "1", and so on.
    QVector<Entry> Enumerate() override
    {
        QVector<Entry> out;
        for (int i = 0; i < names_.size(); ++i)
            out.push_back(Entry{QString::number(i), names_[i]});
        return out;
    }
    std::unique_ptr<plat::CameraDevice> Open(const QString &id) override
    {
        // A non-numeric id reads as 0 and opens the first device.
        const int i = id.toInt();
        if (i < 0 || i >= names_.size())
            return nullptr;
        auto cam = std::make_unique<FakeCamera>(names_[i]);
        cam->startFails = notStarting.contains(i);
        // A non-owning pointer to the most recently opened camera; the caller owns the device.
        last = cam.get();
        return cam;
    }
    FakeCamera *last = nullptr;
    QList<int> notStarting; // positions of the devices whose pictures never start

private:
    QStringList names_;
};
