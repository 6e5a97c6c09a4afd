// The companion measuring program (KAVR3HR) as a TCP peer for tests: it
// listens on port 50000 of a loopback address of its own (127.x.y.z, chosen
// from the process id and a counter, so parallel tests never meet) and
// answers the link's requests with UTF-8 lines:
//   GetMess, GetImg, GetGraph  "IMAGE:" + type letter and TAB fields + TAB "]" n,
//                              then n bytes of a bitmap file
//   GetData                    "DATA:" + type letter and TAB fields
//   SaveMess:<folder>, SaveImg:<folder>, SaveGraph:<folder>
//                              writes KAVR3HRSTREAM.bmp into the folder, "SaveMessOK"
// A script makes it fall silent, answer "QUIT", send garbage lines first,
// send fewer bytes than it announces, or announce a picture without "]".
#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class CompanionSimulator : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 Port = 50000;

    enum class Script {
        Answer,  // answers every request
        Silent,  // reads requests, answers nothing
        Quit,    // answers a request with "QUIT"
        Garbage, // sends lines the link only logs, then the answer
        Short,   // announces the picture but sends half of its bytes
        NoCount, // an "IMAGE:" line without "]" and no bytes
    };

    explicit CompanionSimulator(QObject *parent = nullptr);
    ~CompanionSimulator() override;

    bool IsListening() const;
    QString Host() const { return host_; }

    Script Mode = Script::Answer;
    // The bitmap file sent with every picture (a small test picture at first).
    QByteArray Picture;
    // What follows "IMAGE:" or "DATA:" in the answers: type letter and fields.
    QString MessFields = QStringLiteral("F\t45.2\t152 L/Inch\t\t38.1");
    QString ImgFields = QStringLiteral("P");
    QString GraphFields = QStringLiteral("R");
    QString DataFields = QStringLiteral("K\t0.85");

    // Every line received, in order.
    QStringList Received;
    int Connections() const { return static_cast<int>(clients_.size()); }
    // Sends raw bytes to every connected client.
    void SendToAll(const QByteArray &bytes);
    // A small 24-bit bitmap file of the given size.
    static QByteArray MakePicture(int width, int height);

private:
    void onConnection();
    void onReadable(QTcpSocket *client);
    void answer(QTcpSocket *client, const QString &line);
    void sendPicture(QTcpSocket *client, const QString &fields);
    static void send(QTcpSocket *client, const QByteArray &bytes);

    QTcpServer *server_;
    QString host_;
    QList<QTcpSocket *> clients_;
    QHash<QTcpSocket *, QByteArray> pending_;
};
