// The plate work-order web service as an HTTP/1.1 peer on 127.0.0.1 (a free
// port): it serves GET plateworkorders/, GET plates/ and PUT plates/<id>
// under /api/ from a small data set, checks the Authorization header, and
// keeps a log of every request. A script makes it answer with a fixed status,
// fall silent, send garbage or redirect elsewhere. Runs on the thread that
// creates it; the event loop (or the pump) drives it.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class WorkOrderSimulator : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString method;
        QByteArray target;                      // the request line's target as sent
        QString path;                           // decoded, without the query
        QList<QPair<QString, QString>> query;   // decoded, in order
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray Header(const QByteArray &name) const;
        QString QueryValue(const QString &key) const;
    };

    enum class Script {
        Answer,   // serves the data set
        Status,   // answers every request with StatusCode / StatusReason and Body (default a small JSON detail)
        Silent,   // reads requests, answers nothing
        Garbage,  // answers with bytes that are no HTTP, then closes
        Redirect, // answers 302 with RedirectTo + the request's path and query; a request
                  // that came by such a redirect (its path begins with RedirectTo's path,
                  // when that has one) is served from the data set
        Huge,     // answers 200 with a body of HugeBytes blanks
        Onward,   // answers 302 to a new address of its own every time ("/on" + the request's path and query)
        EndlessHeader, // answers 200 and a header line of HugeBytes letters that never ends, then falls silent
    };

    explicit WorkOrderSimulator(QString token = QStringLiteral("sim-token"), QObject *parent = nullptr);
    ~WorkOrderSimulator() override;

    // Listens on 127.0.0.1 at the port (0: a free one).
    bool Listen(quint16 port = 0);
    quint16 Port() const;
    // The base URL the program's settings take: "http://127.0.0.1:<port>/api/".
    QString BaseUrl() const;
    QString Token() const { return token_; }

    Script Mode = Script::Answer;
    int StatusCode = 500;
    QByteArray StatusReason = "Internal Server Error";
    QByteArray Body;
    QString RedirectTo; // e.g. "http://localhost:1234", or "http://127.0.0.1:<own port>/moved"
    qsizetype HugeBytes = 9 * 1024 * 1024;

    // Every request received, in order; and one text line per request with
    // method, path, decoded query, headers (the Authorization value masked)
    // and body.
    QList<Request> Log;
    QStringList LogLines;
    // The bodies PUT per plate id, in order.
    QHash<QString, QList<QByteArray>> Puts;

    // Connections a client holds open now.
    int OpenConnections() const { return int(pending_.size()); }

    // The data set's answers (public, so tests write their golden texts next to them).
    static QByteArray WorkOrdersJson(const QString &q, bool activeOnly);
    static QByteArray PlatesJson(const QString &workorder, const QString &color);

signals:
    void RequestLogged(const QString &line);

private:
    void onConnection();
    void onReadable(QTcpSocket *client);
    void handle(QTcpSocket *client, const Request &r);
    static void respond(QTcpSocket *client, int status, const QByteArray &reason, const QByteArray &body,
                        const QByteArray &extraHeaders = QByteArray());

    QString token_;
    QTcpServer *server_;
    QHash<QTcpSocket *, QByteArray> pending_;
};
