// Real cameras through Qt Multimedia: every video input of the system, its
// formats as capture modes, frames converted to 24-bit BGR rows.
#include "VCap.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstring>
#include <mutex>

namespace {

// Maps a Qt pixel format to a subtype name from the table MediaSubTypeOf uses and sets bits to its
// bits per pixel. Formats not listed are reported as RGB24 with 24 bits.
QString subtypeOf(QVideoFrameFormat::PixelFormat f, int &bits)
{
    switch (f) {
    case QVideoFrameFormat::Format_YUYV:
        bits = 16;
        return QStringLiteral("YUY2");
    case QVideoFrameFormat::Format_UYVY:
        bits = 16;
        return QStringLiteral("UYVY");
    case QVideoFrameFormat::Format_NV12:
        bits = 12;
        return QStringLiteral("NV12");
    case QVideoFrameFormat::Format_YUV420P:
        bits = 12;
        return QStringLiteral("I420");
    case QVideoFrameFormat::Format_YV12:
        bits = 12;
        return QStringLiteral("YV12");
    case QVideoFrameFormat::Format_Jpeg:
        bits = 24;
        return QStringLiteral("MJPG");
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_BGRA8888:
        bits = 32;
        return QStringLiteral("ARGB32");
    case QVideoFrameFormat::Format_XRGB8888:
    case QVideoFrameFormat::Format_BGRX8888:
    case QVideoFrameFormat::Format_RGBX8888:
    case QVideoFrameFormat::Format_XBGR8888:
        bits = 32;
        return QStringLiteral("RGB32");
    default:
        bits = 24;
        return QStringLiteral("RGB24");
    }
}

class QtCamera : public plat::CameraDevice {
public:
    // The format list is copied once here. Mode -1 marks a device that lists no formats; otherwise
    // the first format is selected.
    explicit QtCamera(const QCameraDevice &dev)
        : dev_(dev), formats_(dev.videoFormats()), mode_(formats_.isEmpty() ? -1 : 0)
    {
    }
    ~QtCamera() override { Stop(); }

    QString FriendlyName() const override { return dev_.description(); }
    // Gives one mode per stored format, in the same order, so an index from this list is what
    // SetMode takes. The frame rate given is the format's maximum.
    QVector<plat::VideoMode> Modes() const override
    {
        QVector<plat::VideoMode> out;
        for (const auto &f : formats_) {
            plat::VideoMode m;
            m.subtype = subtypeOf(f.pixelFormat(), m.bitCount);
            m.width = f.resolution().width();
            m.height = f.resolution().height();
            m.minFrameRate = f.minFrameRate();
            m.maxFrameRate = f.maxFrameRate();
            m.frameRate = f.maxFrameRate();
            out.push_back(m);
        }
        return out;
    }
    int CurrentMode() const override { return mode_; }
    // Refused while streaming; the chosen format is applied at the next Start.
    bool SetMode(int index) override
    {
        if (index < 0 || index >= formats_.size() || Streaming())
            return false;
        mode_ = index;
        return true;
    }
    // Changes nothing on the camera: it only reports whether fps lies in the current format's
    // range, with 0.01 of slack. With 15 to 30 fps, 30.005 passes and 30.02 fails. A format with
    // no positive bounds accepts every rate.
    bool SetFrameRate(double fps) override
    {
        if (mode_ < 0)
            return false;
        const QCameraFormat &f = formats_[mode_];
        return (f.minFrameRate() <= 0 && f.maxFrameRate() <= 0) ||
               (fps >= f.minFrameRate() - 0.01 && fps <= f.maxFrameRate() + 0.01);
    }
    // Always reports 24 bits per pixel whatever the camera delivers, because Deliver converts
    // every frame to 3-byte BGR rows of the selected size.
    plat::FrameFormat Format() const override
    {
        if (mode_ < 0)
            return {};
        return plat::FrameFormat{formats_[mode_].resolution().width(), formats_[mode_].resolution().height(), 24};
    }
    // A second Start while streaming returns true and keeps the first callbacks. The callbacks are
    // stored before any Qt object exists, frames reach Deliver on the thread that emits them, and
    // the device handler reports loss when this camera's id leaves the input list. Start returns
    // false only when the camera is inactive and reports an error right after start().
    bool Start(plat::FrameCallback onFrame, plat::LostCallback onLost) override
    {
        if (Streaming())
            return true;
        {
            std::lock_guard<std::mutex> g(lock_);
            onFrame_ = std::move(onFrame);
            onLost_ = std::move(onLost);
            running_ = true;
        }
        camera_ = std::make_unique<QCamera>(dev_);
        if (mode_ >= 0)
            camera_->setCameraFormat(formats_[mode_]);
        session_ = std::make_unique<QMediaCaptureSession>();
        sink_ = std::make_unique<QVideoSink>();
        session_->setCamera(camera_.get());
        session_->setVideoSink(sink_.get());
        QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
                         [this](const QVideoFrame &frame) { Deliver(frame); }, Qt::DirectConnection);
        devices_ = std::make_unique<QMediaDevices>();
        QObject::connect(devices_.get(), &QMediaDevices::videoInputsChanged, devices_.get(), [this] {
            for (const auto &d : QMediaDevices::videoInputs())
                if (d.id() == dev_.id())
                    return;
            plat::LostCallback lost;
            {
                std::lock_guard<std::mutex> g(lock_);
                // The callback is copied under the lock and called after releasing it, so the lock
                // is not held while it runs.
                lost = onLost_;
            }
            if (lost)
                lost();
        });
        camera_->start();
        if (!camera_->isActive() && camera_->error() != QCamera::NoError) {
            Stop();
            return false;
        }
        return true;
    }
    // Clearing running_ and onFrame_ under the lock first makes a frame already inside Deliver
    // drop itself; onLost_ is kept. The device watcher goes first, then the session before the
    // camera and sink it was given.
    void Stop() override
    {
        {
            std::lock_guard<std::mutex> g(lock_);
            running_ = false;
            onFrame_ = nullptr;
        }
        if (camera_)
            camera_->stop();
        devices_.reset();
        session_.reset();
        sink_.reset();
        camera_.reset();
    }
    bool Streaming() const override
    {
        std::lock_guard<std::mutex> g(lock_);
        return running_;
    }

private:
    // Scales and converts without the lock and takes it only for the copy. The callback runs with
    // the lock held, so it must not call Streaming, Start or Stop on this camera, and the bytes it
    // gets are overwritten by the next frame.
    void Deliver(const QVideoFrame &frame)
    {
        const plat::FrameFormat f = Format();
        if (f.width <= 0 || f.height <= 0)
            return;
        QImage img = frame.toImage();
        if (img.isNull())
            return;
        // Frames of another size are scaled to the selected mode's size, so the row copy below
        // never reads past a line.
        if (img.size() != QSize(f.width, f.height))
            img = img.scaled(f.width, f.height);
        img = img.convertToFormat(QImage::Format_BGR888);
        std::lock_guard<std::mutex> g(lock_);
        if (!running_ || !onFrame_)
            return;
        buffer_.resize(f.Size());
        // Each row fills width*3 bytes at the frame format's stride; any bytes beyond that keep
        // whatever buffer_ held.
        for (int y = 0; y < f.height; ++y)
            std::memcpy(buffer_.data() + size_t(y) * size_t(f.Stride()), img.constScanLine(y), size_t(f.width) * 3);
        onFrame_(buffer_.data(), buffer_.size());
    }

    QCameraDevice dev_;
    QList<QCameraFormat> formats_;
    int mode_ = 0;
    mutable std::mutex lock_;
    bool running_ = false;
    plat::FrameCallback onFrame_;
    plat::LostCallback onLost_;
    std::vector<uint8_t> buffer_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QMediaDevices> devices_;
};

class QtCameraProvider : public plat::CameraProvider {
public:
    QVector<Entry> Enumerate() override
    {
        QVector<Entry> out;
        for (const auto &d : QMediaDevices::videoInputs())
            out.push_back(Entry{QString::fromLatin1(d.id().toHex()), d.description()});
        return out;
    }
    std::unique_ptr<plat::CameraDevice> Open(const QString &id) override
    {
        // Searches the inputs present now, so a camera unplugged since Enumerate gives null.
        for (const auto &d : QMediaDevices::videoInputs())
            if (QString::fromLatin1(d.id().toHex()) == id)
                return std::make_unique<QtCamera>(d);
        return nullptr;
    }
};

} // namespace

std::shared_ptr<plat::CameraProvider> MakeQtCameraProvider()
{
    return std::make_shared<QtCameraProvider>();
}
