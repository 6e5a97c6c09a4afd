// The camera device layer under the capture control:
// providers list their devices by friendly name and open them; an opened
// device offers its video modes, streams frames to a callback on its own
// thread, reports when it is lost, and may carry the camera vendor's control
// interface (gain, mirror, flip, shutter index, reset).
#pragma once
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace plat {

// One capture format of a device. Frame rates in frames per second, 0 when unknown.
struct VideoMode {
    QString subtype; // "RGB24", "RGB32", "YUY2", "MJPG", ...
    int width = 0;
    int height = 0;
    int bitCount = 0;
    double frameRate = 0;
    double minFrameRate = 0;
    double maxFrameRate = 0;
};

// What a delivered frame buffer holds: width x height pixels of bitCount bits,
// blue byte first, top row first, each row padded to a multiple of 4 bytes.
struct FrameFormat {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int Stride() const { return ((width * bitCount + 31) / 32) * 4; }
    size_t Size() const { return size_t(Stride()) * size_t(height > 0 ? height : 0); }
};

// The camera vendor's control interface: one 32-bit argument each, no result.
class CameraControl {
public:
    virtual ~CameraControl() = default;
    virtual void SetGain(uint32_t gain) = 0;
    virtual void SetMirror(uint32_t on) = 0;
    virtual void SetFlip(uint32_t on) = 0;
    virtual void SetShutter(uint32_t index) = 0;
    virtual void Reset() = 0;
};

// Called on the device's streaming thread for every frame.
using FrameCallback = std::function<void(const uint8_t *data, size_t length)>;
// Called (on any thread) once when the device disappears while streaming.
using LostCallback = std::function<void()>;

class CameraDevice {
public:
    virtual ~CameraDevice() = default;
    virtual QString FriendlyName() const = 0;
    virtual QVector<VideoMode> Modes() const = 0;
    // Position of the current mode in Modes(), -1 when none.
    virtual int CurrentMode() const = 0;
    virtual bool SetMode(int index) = 0;
    // Requests a frame rate; false when the device cannot take one.
    virtual bool SetFrameRate(double framesPerSecond) = 0;
    // Layout of the frames Start delivers (always 24 bit from our providers).
    virtual FrameFormat Format() const = 0;
    virtual bool Start(FrameCallback onFrame, LostCallback onLost) = 0;
    // Returns when no frame callback runs any more.
    virtual void Stop() = 0;
    virtual bool Streaming() const = 0;
    // The vendor control interface, nullptr when the camera has none.
    virtual CameraControl *Control() { return nullptr; }
    virtual bool HasPropertyDialog() const { return false; }
    virtual bool ShowPropertyDialog(QWidget *parent);
};

class CameraProvider {
public:
    struct Entry {
        QString id;
        QString friendlyName;
    };
    virtual ~CameraProvider() = default;
    // The devices present now, in the provider's order.
    virtual QVector<Entry> Enumerate() = 0;
    // nullptr when the device cannot be opened (gone, busy).
    virtual std::unique_ptr<CameraDevice> Open(const QString &id) = 0;
};

// A device found by enumeration; device lists compare these by identity.
struct CameraMoniker {
    std::shared_ptr<CameraProvider> provider;
    QString id;
    QString friendlyName;
    std::unique_ptr<CameraDevice> Bind() const { return provider ? provider->Open(id) : nullptr; }
};
using CameraMonikerPtr = std::shared_ptr<const CameraMoniker>;

// The providers asked, in this order, when devices are listed.
void SetCameraProviders(std::vector<std::shared_ptr<CameraProvider>> providers);
std::vector<std::shared_ptr<CameraProvider>> CameraProviders();
bool CameraProvidersSet();
// One moniker per device of every provider, providers in order.
std::vector<CameraMonikerPtr> EnumerateCameras();

} // namespace plat
