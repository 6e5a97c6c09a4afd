/*
 * Maps port items to device paths and implements CommPort on top of a device behind SerialDevice:
 * either a QSerialPort wrapper or an in-process fake. Connect looks up the Port name in the fake
 * registry first; a registered fake gets a FakeDevice, and any other name gets a QtSerialDevice.
 * Received bytes go from the device's OnReadyRead through CommPort::readyRead to OnReceiveData. A
 * device replaced while that handler runs is parked in retired_ until the handler has returned.
 * Mutexes guard the override table and the fake registry, and an atomic counter counts sends for
 * test clocks.
 */
#include "Serial.h"

#include "Profile.h"
#include "IniLayout.h"
#include "Pump.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QSerialPort>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace plat {

// ---- the [PORTS] table ------------------------------------------------------

namespace {

// This lock guards only the override table; the INI read in ComPortPath runs outside it.
std::mutex portTableLock;
// A function-local static, built on first use whatever the order of static initialization.
QMap<int, QString> &portOverrides()
{
    static QMap<int, QString> table;
    return table;
}

} // namespace

QString ComPortPath(int item, const QString &iniFile)
{
    // Items outside 0..7 yield an empty path, which Connect refuses.
    if (item < 0 || item > 7)
        return {};
    {
        std::lock_guard<std::mutex> g(portTableLock);
        const auto it = portOverrides().constFind(item);
        if (it != portOverrides().constEnd())
            return it.value();
    }
    // An empty INI value falls back to /dev/ttyUSB<item>.
    const QString path = ini::PORTS::COM(item).Read(iniFile);
    return path.isEmpty() ? QStringLiteral("/dev/ttyUSB") + QString::number(item) : path;
}

void SetComPortOverride(int item, const QString &path)
{
    std::lock_guard<std::mutex> g(portTableLock);
    if (path.isEmpty())
        portOverrides().remove(item);
    else
        portOverrides().insert(item, path);
}

void ClearComPortOverrides()
{
    std::lock_guard<std::mutex> g(portTableLock);
    portOverrides().clear();
}

// ---- the device over QSerialPort --------------------------------------------

namespace {

class QtSerialDevice : public SerialDevice {
public:
    explicit QtSerialDevice(const QString &path)
    {
        port_.setPortName(path);
        // The lambdas capture this; their connections end when port_, a member, is destroyed with
        // the device.
        QObject::connect(&port_, &QSerialPort::readyRead, [this] {
            if (OnReadyRead)
                OnReadyRead();
        });
        QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            // A device that went away reports a resource error; anything else
            // (a line change a pty refuses, a time-out) is not fatal.
            if (e == QSerialPort::ResourceError && port_.isOpen()) {
                port_.close();
                // OnLost is called after the close, so IsOpen already reads false inside it.
                if (OnLost)
                    OnLost();
            }
        });
    }

    bool Open(const SerialSettings &s) override
    {
        // Reopening closes first, so each Open starts from a closed port.
        if (port_.isOpen())
            port_.close();
        // The port is opened before the line settings are applied. Their results are not checked,
        // and the error state is cleared at the end.
        if (!port_.open(QIODevice::ReadWrite)) {
            port_.clearError();
            return false;
        }
        port_.setBaudRate(s.BaudRate);
        // Data bits outside 5..8 are clamped.
        port_.setDataBits(static_cast<QSerialPort::DataBits>(qBound(5, s.DataBits, 8)));
        switch (s.Parity) {
        case SerialParity::None: port_.setParity(QSerialPort::NoParity); break;
        case SerialParity::Even: port_.setParity(QSerialPort::EvenParity); break;
        case SerialParity::Odd: port_.setParity(QSerialPort::OddParity); break;
        case SerialParity::Mark: port_.setParity(QSerialPort::MarkParity); break;
        case SerialParity::Space: port_.setParity(QSerialPort::SpaceParity); break;
        }
        port_.setStopBits(s.StopBits == SerialStopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop);
        switch (s.HwFlow) {
        case SerialHandshake::None: port_.setFlowControl(QSerialPort::NoFlowControl); break;
        case SerialHandshake::RtsCts: port_.setFlowControl(QSerialPort::HardwareControl); break;
        case SerialHandshake::XonXoff: port_.setFlowControl(QSerialPort::SoftwareControl); break;
        }
        port_.clearError();
        return port_.isOpen();
    }

    void Close() override
    {
        if (port_.isOpen())
            port_.close();
        port_.clearError();
    }

    bool IsOpen() const override { return port_.isOpen(); }

    bool Write(const QByteArray &data, int timeoutMs) override
    {
        if (!port_.isOpen())
            return false;
        // write only queues the bytes; a short queue counts as failure.
        if (port_.write(data) != data.size())
            return false;
        // Push the bytes to the device now, so a close right after the send
        // (the head link reopens its port for every command) loses nothing.
        port_.flush();
        QElapsedTimer t;
        t.start();
        // The loop waits in slices until the output buffer drains or timeoutMs runs out; the
        // result tells whether every byte left the buffer.
        while (port_.bytesToWrite() > 0 && t.elapsed() < timeoutMs)
            if (!port_.waitForBytesWritten(static_cast<int>(timeoutMs - t.elapsed())))
                break;
        return port_.bytesToWrite() == 0;
    }

    QByteArray ReadAll() override { return port_.readAll(); }

    void Flush(bool input, bool output) override
    {
        if (!port_.isOpen())
            return;
        QSerialPort::Directions d;
        if (input)
            d |= QSerialPort::Input;
        if (output)
            d |= QSerialPort::Output;
        // With neither direction set, nothing is cleared.
        if (d)
            port_.clear(d);
        port_.clearError();
    }

    // A pseudo-terminal has no modem lines: the refusal is ignored.
    void SetDTR(bool on) override
    {
        if (port_.isOpen())
            port_.setDataTerminalReady(on);
        port_.clearError();
    }
    void SetRTS(bool on) override
    {
        // With RTS/CTS handshaking the driver owns RTS; Qt refuses the call then.
        if (port_.isOpen() && port_.flowControl() != QSerialPort::HardwareControl)
            port_.setRequestToSend(on);
        port_.clearError();
    }

private:
    QSerialPort port_;
};

} // namespace

// ---- the in-process fake ----------------------------------------------------

namespace {
std::mutex fakeLock;
QMap<QString, std::shared_ptr<FakeSerialPort>> &fakes()
{
    static QMap<QString, std::shared_ptr<FakeSerialPort>> table;
    return table;
}
} // namespace

class FakeDevice : public SerialDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeSerialPort> f) : fake_(std::move(f)) {}
    ~FakeDevice() override
    {
        // Only the device that holds the fake releases it; another FakeDevice on the same fake
        // leaves it alone.
        if (fake_->device_ == this) {
            if (fake_->open_)
                Close();
            fake_->device_ = nullptr;
        }
    }

    bool Open(const SerialSettings &s) override
    {
        // A fake that another device has open stays with that device; the same device may reopen
        // it.
        if (fake_->FailOpen || (fake_->open_ && fake_->device_ != this))
            return false;
        fake_->device_ = this;
        fake_->open_ = true;
        fake_->settings_ = s;
        fake_->record(FakeSerialPort::Event::Open);
        // Bytes that waited in the line across a close are handed on now.
        fake_->deliver();
        return true;
    }
    void Close() override
    {
        if (!fake_->open_ || fake_->device_ != this)
            return;
        fake_->open_ = false;
        fake_->record(FakeSerialPort::Event::Close);
    }
    bool IsOpen() const override { return fake_->open_ && fake_->device_ == this; }
    bool Write(const QByteArray &data, int) override
    {
        if (!IsOpen())
            return false;
        // OnWrite runs inside the send, so a peer may answer at once with Receive; its delivery is
        // still queued.
        fake_->Written += data;
        fake_->record(FakeSerialPort::Event::Write, false, data);
        if (fake_->OnWrite)
            fake_->OnWrite(data);
        return true;
    }
    QByteArray ReadAll() override
    {
        QByteArray b;
        // Swaps out whatever is pending, without checking that this device is the open one.
        b.swap(fake_->pending_);
        return b;
    }
    void Flush(bool input, bool output) override
    {
        if (!IsOpen())
            return;
        if (input) {
            // Only an input flush drops pending bytes; an output flush is only recorded.
            fake_->pending_.clear();
            fake_->record(FakeSerialPort::Event::FlushIn);
        }
        if (output)
            fake_->record(FakeSerialPort::Event::FlushOut);
    }
    void SetDTR(bool on) override
    {
        if (!IsOpen())
            return;
        fake_->dtr_ = on;
        fake_->record(FakeSerialPort::Event::Dtr, on);
    }
    void SetRTS(bool on) override
    {
        if (!IsOpen())
            return;
        fake_->rts_ = on;
        fake_->record(FakeSerialPort::Event::Rts, on);
    }

    // Queued deliveries hold this guard, so none runs after the device is gone.
    QObject guard;

private:
    std::shared_ptr<FakeSerialPort> fake_;
};

std::shared_ptr<FakeSerialPort> FakeSerialPort::Create(const QString &name)
{
    // The registry holds a shared_ptr, so after Remove the fake lives on while a device or test
    // still holds it. Creating under an existing name replaces the entry.
    auto f = std::make_shared<FakeSerialPort>();
    std::lock_guard<std::mutex> g(fakeLock);
    fakes().insert(name, f);
    return f;
}

std::shared_ptr<FakeSerialPort> FakeSerialPort::Find(const QString &name)
{
    std::lock_guard<std::mutex> g(fakeLock);
    // An unknown name gives an empty pointer, which Connect treats as no fake.
    return fakes().value(name);
}

void FakeSerialPort::Remove(const QString &name)
{
    std::lock_guard<std::mutex> g(fakeLock);
    fakes().remove(name);
}

qint64 FakeSerialPort::now() const { return Clock ? Clock() : static_cast<qint64>(TickCount()); }

namespace {
// Atomic, so it can be read and increased without a lock.
std::atomic<uint64_t> activity{0};
}

uint64_t SerialActivity() { return activity.load(); }

void NoteSerialActivity() { ++activity; }

void FakeSerialPort::record(Event::Kind k, bool on, const QByteArray &data)
{
    Events.push_back(Event{k, on, data, now()});
}

void FakeSerialPort::Receive(const QByteArray &bytes)
{
    // Bytes for a closed line, or a fake with no device, are dropped, not queued.
    if (!open_ || !device_)
        return;
    pending_ += bytes;
    deliver();
}

void FakeSerialPort::deliver()
{
    if (pending_.isEmpty())
        return;
    FakeDevice *dev = device_;
    // Posted with the device's guard as context: if the FakeDevice is destroyed first, the queued
    // call goes with it, and a device closed in the meantime ignores it.
    QMetaObject::invokeMethod(
        &dev->guard,
        [dev] {
            if (dev->IsOpen() && dev->OnReadyRead)
                dev->OnReadyRead();
        },
        Qt::QueuedConnection);
}

// ---- the component ------------------------------------------------------------

CommPort::CommPort(QObject *parent) : QObject(parent) {}

CommPort::~CommPort() = default;

void CommPort::retire(std::unique_ptr<SerialDevice> dev)
{
    // A receive handler of the device may be what called us (its port's
    // signal is then still on the stack): such a device is kept until the
    // event loop turns, the next Connect runs outside a handler, or the
    // component goes, whichever comes first. Otherwise it is freed here.
    if (receiving_ == 0)
        return;
    retired_.push_back(std::move(dev));
    // The timer's context is this component, so the lambda never runs after the component is gone.
    QTimer::singleShot(0, this, [this] {
        if (receiving_ == 0)
            retired_.clear();
    });
}

bool CommPort::Connect()
{
    // Disconnect only closes; the device object is kept for reuse when the path is unchanged.
    Disconnect();
    if (receiving_ == 0)
        retired_.clear();
    auto fake = FakeSerialPort::Find(Port);
    // A changed path, or any registered fake, makes a fresh device, so a fake gets a new
    // FakeDevice on every Connect.
    if (dev_ && (devPath_ != Port || fake))
        retire(std::move(dev_));
    // An empty Port fails here, after any old device has been retired.
    if (Port.isEmpty())
        return false;
    if (!dev_) {
        if (fake)
            dev_ = std::make_unique<FakeDevice>(fake);
        else
            dev_ = std::make_unique<QtSerialDevice>(Port);
        devPath_ = Port;
        // OnLost is not hooked up, so a device that vanished simply reads as not connected.
        dev_->OnReadyRead = [this] { readyRead(); };
    }
    if (!dev_->Open(Settings))
        return false;
    // DTR is raised after every successful open.
    dev_->SetDTR(true);
    return true;
}

void CommPort::Disconnect()
{
    if (dev_)
        dev_->Close();
}

bool CommPort::Connected() const { return dev_ && dev_->IsOpen(); }

bool CommPort::SendData(const QByteArray &data)
{
    if (!Connected())
        return false;
    // Counted before the write, whether or not the write then succeeds.
    NoteSerialActivity();
    return dev_->Write(data, OutputTimeout);
}

// toLatin1 turns characters outside Latin-1 into '?'.
bool CommPort::SendString(const QString &s) { return SendData(s.toLatin1()); }

void CommPort::FlushBuffers(bool input, bool output)
{
    if (Connected())
        dev_->Flush(input, output);
}

void CommPort::ToggleDTR(bool on)
{
    if (Connected())
        dev_->SetDTR(on);
}

void CommPort::ToggleRTS(bool on)
{
    if (Connected())
        dev_->SetRTS(on);
}

void CommPort::readyRead()
{
    if (!dev_)
        return;
    // Bytes are read even when no handler is set; they are then discarded.
    const QByteArray data = dev_->ReadAll();
    if (data.isEmpty() || !OnReceiveData)
        return;
    // The depth counter tells retire and Connect that a handler is on the stack. A Connect from
    // inside the handler therefore keeps alive the device whose signal is running, and dev_ is not
    // touched after the call.
    ++receiving_;
    OnReceiveData(data);
    --receiving_;
}

} // namespace plat
