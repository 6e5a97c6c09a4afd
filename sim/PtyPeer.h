// PtyPeer: the device end of a pseudo-terminal. The program opens the slave
// path as its serial port; the peer reads and writes the master. The peer
// keeps its own descriptor of the slave open, so the master never sees EIO
// while the program closes and reopens the port, and it sets the line raw so
// nothing is echoed before the program opens it.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;
class QTimer;

class PtyPeer : public QObject {
    Q_OBJECT
public:
    explicit PtyPeer(QObject *parent = nullptr);
    ~PtyPeer() override;

    bool IsOpen() const { return master_ >= 0; }
    // Path the program opens, for example /dev/pts/7.
    QString SlavePath() const { return slavePath_; }
    // Writes to the program without blocking; what the line cannot take is dropped.
    void Send(const QByteArray &bytes);

    // Time source in ms for delays and periodic sends (default: the pump's tick count).
    std::function<qint64()> Clock;
    qint64 Now() const;

    // Runs the time-driven work (delayed replies, periodic sends). A timer
    // calls it every few milliseconds; tests may call it directly.
    virtual void Poll() {}

protected:
    virtual void BytesReceived(const QByteArray &bytes) = 0;

private:
    void readMaster();
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QSocketNotifier *notifier_ = nullptr;
    QTimer *poll_ = nullptr;
};
