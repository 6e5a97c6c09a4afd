// The serial port component the head and gauge links are written against:
// port, speed, data bits, parity, stop bits, handshake, connect, send, flush,
// DTR and RTS, and a receive event on the GUI thread. Underneath is a
// QSerialPort, or an in-process fake for unit tests of line changes.
//
// The program counts its ports as items 0..7; an item maps to a device path
// through section [PORTS] of the INI (keys COM0..COM7, default /dev/ttyUSB<n>).
// Pseudo-terminals work: line changes a pty refuses are ignored.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

enum class SerialParity { None, Even, Odd, Mark, Space };
enum class SerialStopBits { One, Two };
enum class SerialHandshake { None, RtsCts, XonXoff };

struct SerialSettings {
    qint32 BaudRate = 19200;
    int DataBits = 8;
    SerialParity Parity = SerialParity::None;
    SerialStopBits StopBits = SerialStopBits::One;
    SerialHandshake HwFlow = SerialHandshake::None;
};

// What a port component needs of the device underneath.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    virtual bool Open(const SerialSettings &s) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Hands the bytes to the device; false when they could not all go out in time.
    virtual bool Write(const QByteArray &data, int timeoutMs) = 0;
    virtual QByteArray ReadAll() = 0;
    virtual void Flush(bool input, bool output) = 0;
    virtual void SetDTR(bool on) = 0;
    virtual void SetRTS(bool on) = 0;
    // Called on the GUI thread when bytes are waiting.
    std::function<void()> OnReadyRead;
    // Called when the device went away (unplugged); the port closes itself.
    std::function<void()> OnLost;
};

// The port component. Settings take effect at the next Connect.
class CommPort : public QObject {
public:
    explicit CommPort(QObject *parent = nullptr);
    ~CommPort() override;

    QString Port; // device path (see ComPortPath)
    SerialSettings Settings;
    int OutputTimeout = 4000; // ms a send may take

    // Opens the port with the settings and raises DTR; true when open.
    bool Connect();
    void Disconnect();
    bool Connected() const;
    // Sends raw bytes / a text in Latin-1; false when the port is closed or the send timed out.
    bool SendData(const QByteArray &data);
    bool SendString(const QString &s);
    void FlushBuffers(bool input, bool output);
    void ToggleDTR(bool on);
    void ToggleRTS(bool on);

    // Received bytes, on the GUI thread, as they arrive.
    std::function<void(const QByteArray &)> OnReceiveData;

private:
    void readyRead();
    void retire(std::unique_ptr<SerialDevice> dev);
    std::unique_ptr<SerialDevice> dev_;
    QString devPath_;
    int receiving_ = 0; // depth of OnReceiveData calls on the stack
    std::vector<std::unique_ptr<SerialDevice>> retired_; // replaced inside a receive handler
};

// Device path of port item 0..7: an override set by the built-in simulator,
// else [PORTS] COM<n> of iniFile, default /dev/ttyUSB<n>. Items outside 0..7
// give an empty path (nothing opens).
QString ComPortPath(int item, const QString &iniFile);
void SetComPortOverride(int item, const QString &path); // empty path removes it
void ClearComPortOverrides();

// Counts every send on a serial line, of the program's ports and of the
// simulators' devices alike: a test clock sees from it that bytes are on
// their way and gives the line time before it lets fake time pass.
uint64_t SerialActivity();
void NoteSerialActivity();

// An in-process port for unit tests. A CommPort whose Port names a registered
// fake opens it instead of a device. Every line change, flush and write is
// recorded with the tick count of the time source.
class FakeSerialPort {
public:
    struct Event {
        enum Kind { Open, Close, Dtr, Rts, FlushIn, FlushOut, Write } kind;
        bool on = false;     // Dtr, Rts: the new level
        QByteArray data;     // Write: the bytes
        qint64 tick = 0;     // time of the event in ms
    };

    // Registers a fake under name (for example "fake:gauge"); it lives until Remove.
    static std::shared_ptr<FakeSerialPort> Create(const QString &name);
    static std::shared_ptr<FakeSerialPort> Find(const QString &name);
    static void Remove(const QString &name);

    // Time source of the events (ms); the default is the pump's tick count.
    std::function<qint64()> Clock;
    // The peer's side: bytes for the program, delivered through the event loop
    // while the port is open (dropped otherwise). Like a terminal line whose far
    // end stays open, bytes not yet read stay in the line across a close and
    // reopen until they are read or the input is flushed.
    void Receive(const QByteArray &bytes);
    // The peer sees what the program sends.
    std::function<void(const QByteArray &)> OnWrite;
    bool FailOpen = false;

    bool IsOpen() const { return open_; }
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }
    SerialSettings Settings() const { return settings_; }
    std::vector<Event> Events;
    QByteArray Written; // everything sent since creation

private:
    friend class FakeDevice;
    qint64 now() const;
    void deliver(); // posts a read of the pending bytes to the open device
    void record(Event::Kind k, bool on = false, const QByteArray &data = {});
    bool open_ = false, dtr_ = false, rts_ = false;
    SerialSettings settings_;
    QByteArray pending_;
    class FakeDevice *device_ = nullptr;
};

} // namespace plat
