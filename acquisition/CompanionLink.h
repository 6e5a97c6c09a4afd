// The TCP link to the companion measuring program (KAVR3HR): UTF-8 lines on
// port 50000, and a picture as "IMAGE:" ... "]" n followed by n bytes of a
// bitmap file. The reply reader takes the received bytes one poll step at a
// time and knows nothing of sockets, so tests and the fuzzer drive it alone;
// the link adds the socket. No widgets: the settings dialog shows the results.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <algorithm>

class QTcpSocket;

// What one poll step found.
struct TCompanionStep {
    enum Kind {
        Nothing,        // no complete line (or the picture's bytes are still coming)
        Logged,         // a line that only goes into the log
        Quit,           // "QUIT": the companion ends the connection
        SaveMessOK,     // the companion saved its picture into the program folder
        Data,           // "DATA:" ...: the measured data is the line itself
        Picture,        // the picture's bytes are complete and stored
        PictureRefused, // the picture's bytes are complete but not stored (error says why)
        StreamBroken,   // the announced byte count is refused; the stream cannot be followed
    };
    Kind kind = Nothing;
    bool hasLine = false; // a line was received this step (line holds it)
    QString line;
    QString error;
};

class TCompanionReplyReader {
public:
    // The largest picture the companion may announce.
    static constexpr qint64 MaxPictureBytes = 64LL * 1024 * 1024;
    // The longest line (without its end) the companion may send; a longer
    // one breaks the stream instead of growing memory without bound.
    static constexpr qsizetype MaxLineBytes = 1024 * 1024;
    static QString PictureFileName() { return QStringLiteral("KAVR3HRSTREAM.bmp"); }

    // homeDir: the program folder, where the picture is stored.
    explicit TCompanionReplyReader(const QString &homeDir = QString()) : homeDir_(homeDir) {}
    void SetHomeDir(const QString &homeDir) { homeDir_ = homeDir; }
    QString PicturePath() const;

    // Bytes received from the connection.
    void Append(const QByteArray &bytes) { buffer_ += bytes; }
    // One poll step: the bytes of a pending picture, or else one line (with
    // the picture it announces, as far as its bytes are there).
    TCompanionStep Next();
    // The connection ended: what is buffered and a pending picture are dropped.
    void Reset();
    bool PictureOpen() const { return pending_ >= 0; }
    // Bytes received and not yet taken.
    qsizetype Buffered() const { return buffer_.size(); }
    // How many more bytes the reader takes now: a pending picture and a
    // line, or else one line and a byte (enough to see that it is too long).
    qint64 Room() const
    {
        const qint64 limit = PictureOpen() ? pending_ + MaxLineBytes : MaxLineBytes + 1;
        return std::max<qint64>(0, limit - buffer_.size());
    }

    // n of an "IMAGE:" line: the digits after the first "]" up to the first
    // other character (none: 0); -1 without "]"; above the maximum: the maximum + 1.
    static qint64 PictureCount(const QString &line);

private:
    TCompanionStep TakePicture(TCompanionStep step);
    QString homeDir_;
    QByteArray buffer_;
    qsizetype scanned_ = 0; // buffer_ holds no line end before this index
    qint64 pending_ = -1;   // bytes of the announced picture, -1 when none is announced
};

class TCompanionLink : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 Port = 50000;
    static constexpr int ConnectTimeoutMs = 5000;

    explicit TCompanionLink(QObject *parent = nullptr);
    ~TCompanionLink() override;

    // Connects to host on the companion's port; true when connected.
    bool Connect(const QString &host);
    void Disconnect();
    bool Connected() const;
    // Sends one line (UTF-8, CR LF); false when not connected.
    bool SendLine(const QString &line);
    // One poll step over what has arrived; the picture goes to homeDir.
    TCompanionStep Poll(const QString &homeDir);
    bool PictureOpen() const { return reader_.PictureOpen(); }

private:
    QTcpSocket *socket_;
    TCompanionReplyReader reader_;
};
