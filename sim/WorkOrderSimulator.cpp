/*
 * Serves a fixed in-memory set of work orders, colours and plates over a minimal HTTP/1.1 server
 * on the loopback address. Each accepted socket gets a byte buffer in pending_. onReadable appends
 * incoming bytes and waits for the blank line that ends the head and for the declared body. It
 * then parses a Request, logs it and passes it to handle, which picks the answer by the scripted
 * Mode before it checks the token and routes by method and path. Every reply sent through respond
 * closes the connection, and the JSON texts are built by plain string concatenation from the
 * tables.
 */
#include "WorkOrderSimulator.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// A head that still lacks its blank line past 64 KiB is refused with 431, and a declared body
// above 1 MiB is refused with 413.
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kMaxBody = 1024 * 1024;

struct Colour {
    int id;
    const char *name, *description;
};
struct Order {
    int id;
    const char *identifier, *description;
    bool active;
    std::vector<Colour> colours;
};
struct Plate {
    int id, workorder, colour;
    int numpatch;
    double ruling, thickness, relief; // L/inch, inch, inch
};

// A function-local static, built on the first call and kept for the program's life, so the Colour
// pointers that ColourOf returns stay valid.
const std::vector<Order> &Orders()
{
    static const std::vector<Order> orders = {
        {123, "JOB-1", "Label run", true, {{1, "Cyan", "Process cyan"}, {2, "Black", "Process black"}}},
        {12, "JOB-12", "Carton", true, {{3, "Orange", "Pantone 151"}}},
        {7, "JOB 7 OLD", "Archived sleeve", false, {{4, "Magenta", "Process magenta"}}},
    };
    return orders;
}

// Fields in order are id, workorder, colour, numpatch, ruling, thickness and relief; plate 45, for
// example, belongs to order 123 with colour 2 (Black), has 7 patches and a ruling of 120.
const std::vector<Plate> &Plates()
{
    // 123 before 12, so a plate taken by an id prefix would take the wrong one.
    static const std::vector<Plate> plates = {
        {123, 123, 1, 2, 133, 0.045, 0.020},
        {12, 123, 1, 4, 150, 0.067, 0.028},
        {45, 123, 2, 7, 120, 0.067, 0.030},
        {46, 123, 2, 0, 175, 0.045, 0.018},
        {50, 12, 3, 1, 100, 0.114, 0.040},
        {70, 7, 4, 3, 150, 0.067, 0.028},
    };
    return plates;
}

// Searches the colours of every order, inactive ones included; when no order has the id it returns
// nullptr, and PlateJson then writes an empty name.
const Colour *ColourOf(int id)
{
    for (const Order &o : Orders())
        for (const Colour &c : o.colours)
            if (c.id == id)
                return &c;
    return nullptr;
}

// Six significant digits in shortest form, so 0.045 prints as "0.045" and 0.02 * 0.8 as "0.016".
QByteArray Num(double v)
{
    return QByteArray::number(v, 'g', 6);
}

QByteArray PlateJson(const Plate &p)
{
    const Colour *c = ColourOf(p.colour);
    QByteArray s = "{\"id\":" + QByteArray::number(p.id) + ",\"workorder\":" + QByteArray::number(p.workorder) +
                   ",\"color\":{\"id\":" + QByteArray::number(p.colour) + ",\"name\":\"" + (c ? c->name : "") +
                   "\"},\"plate_type\":\"Flexo 1.14\",\"num_patch\":" + QByteArray::number(p.numpatch);
    // Patches 1 %, 2 %, ... up to the plate's count (at most 9).
    static const double nominal[] = {0.02, 0.05, 0.10, 0.30, 0.80, 0.90, 0.95, 0.97, 0.99};
    // The nine-entry table caps the loop at 9 patches, and a plate with numpatch 0 gets no dot
    // fields at all.
    for (int i = 1; i <= std::min(p.numpatch, 9); ++i) {
        const QByteArray k = "\"dot_" + QByteArray::number(i);
        const double n = nominal[i - 1];
        // The reference is 80 % of the nominal, and dots 1 and 2 get a tolerance of 0.005 while
        // the rest get 0.02; i = 3 gives nominal 0.1, reference 0.08 and tolerance 0.02.
        s += "," + k + "_nominal\":" + Num(n) + "," + k + "_reference\":" + Num(n * 0.8) + "," + k +
             "_tolerance\":" + Num(i < 3 ? 0.005 : 0.02);
    }
    s += ",\"frequency\":" + Num(p.ruling) + ",\"frequency_tolerance\":2,\"thickness_reference\":" + Num(p.thickness) +
         ",\"thickness_tolerance\":0.001,\"relief_reference\":" + Num(p.relief) + ",\"relief_tolerance\":0.002}";
    return s;
}

// The text goes in unescaped, and every caller here passes a fixed text without quotes.
QByteArray Detail(const char *text)
{
    return QByteArray("{\"detail\":\"") + text + "\"}";
}

} // namespace

// Returns the first header whose name matches regardless of case; an absent header gives an empty
// array.
QByteArray WorkOrderSimulator::Request::Header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return QByteArray();
}

// The key is matched exactly, with case, and the first of repeated keys wins; a key sent without
// '=' gives an empty string, the same as a missing one.
QString WorkOrderSimulator::Request::QueryValue(const QString &key) const
{
    for (const auto &[k, v] : query)
        if (k == key)
            return v;
    return QString();
}

// server_ is a child of this object, so it is deleted with the simulator; nothing listens until
// Listen is called.
WorkOrderSimulator::WorkOrderSimulator(QString token, QObject *parent)
    : QObject(parent), token_(std::move(token)), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &WorkOrderSimulator::onConnection);
}

WorkOrderSimulator::~WorkOrderSimulator() = default;

// Binds to IPv4 loopback only and returns false if the port cannot be taken; with port 0 the
// system picks one, which Port then reports.
bool WorkOrderSimulator::Listen(quint16 port)
{
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 WorkOrderSimulator::Port() const
{
    return server_->serverPort();
}

QString WorkOrderSimulator::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api/").arg(Port());
}

// q matches case-insensitively as a substring of the identifier or the description, and an empty q
// matches every order; q "job 7" finds only order 7, or nothing when activeOnly is set. All
// results come as one page, so next and previous are always null.
QByteArray WorkOrderSimulator::WorkOrdersJson(const QString &q, bool activeOnly)
{
    QList<QByteArray> items;
    for (const Order &o : Orders()) {
        if (activeOnly && !o.active)
            continue;
        if (!q.isEmpty() && !QString::fromLatin1(o.identifier).contains(q, Qt::CaseInsensitive) &&
            !QString::fromLatin1(o.description).contains(q, Qt::CaseInsensitive))
            continue;
        QList<QByteArray> colours;
        for (const Colour &c : o.colours)
            colours << "{\"id\":" + QByteArray::number(c.id) + ",\"name\":\"" + c.name + "\",\"description\":\"" +
                           c.description + "\"}";
        items << "{\"id\":" + QByteArray::number(o.id) + ",\"job\":{\"identifier\":\"" + o.identifier +
                     "\",\"customer\":\"ACME\"},\"description\":\"" + o.description +
                     "\",\"active\":" + (o.active ? "true" : "false") + ",\"colors\":[" + colours.join(',') + "]}";
    }
    return "{\"count\":" + QByteArray::number(items.size()) + ",\"next\":null,\"previous\":null,\"results\":[" +
           items.join(',') + "]}";
}

// Compares decimal texts exactly, so "012" or an empty value matches nothing; workorder "123" with
// color "2" gives plates 45 and 46.
QByteArray WorkOrderSimulator::PlatesJson(const QString &workorder, const QString &color)
{
    QList<QByteArray> items;
    for (const Plate &p : Plates())
        if (QString::number(p.workorder) == workorder && QString::number(p.colour) == color)
            items << PlateJson(p);
    return "{\"count\":" + QByteArray::number(items.size()) + ",\"results\":[" + items.join(',') + "]}";
}

void WorkOrderSimulator::onConnection()
{
    // Drains every queued connection on each signal. The disconnect handler drops the buffer and
    // defers deletion of the socket that is emitting, and OpenConnections counts these entries.
    while (QTcpSocket *c = server_->nextPendingConnection()) {
        pending_.insert(c, QByteArray());
        connect(c, &QTcpSocket::readyRead, this, [this, c] { onReadable(c); });
        connect(c, &QTcpSocket::disconnected, this, [this, c] {
            pending_.remove(c);
            c->deleteLater();
        });
    }
}

void WorkOrderSimulator::onReadable(QTcpSocket *client)
{
    QByteArray &buf = pending_[client];
    buf += client->readAll();
    // The head ends at the first CRLF CRLF; a head that uses bare LF line ends is never recognised
    // and simply keeps growing toward kMaxHead.
    const qsizetype end = buf.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buf.size() > kMaxHead) {
            respond(client, 431, "Request Header Fields Too Large", Detail("Header too large."));
            buf.clear();
        }
        return;
    }
    // Lines are split on LF alone, and the trimmed() calls below strip the CR.
    const QList<QByteArray> lines = buf.left(end).split('\n');
    Request r;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    // The request line needs exactly three space-separated parts and an HTTP/1.x version: "GET
    // /api/plates/ HTTP/1.1" passes, but a target with a raw space fails.
    if (first.size() != 3 || !first[2].startsWith("HTTP/1.")) {
        respond(client, 400, "Bad Request", Detail("Not an HTTP request."));
        buf.clear();
        return;
    }
    r.method = QString::fromLatin1(first[0]);
    const QByteArray target = first[1];
    r.target = target;
    const qsizetype qm = target.indexOf('?');
    // The path and each query item are split before they are percent-decoded, so an encoded '?',
    // '&' or '=' stays part of the text; '+' is not turned into a space.
    r.path = QUrl::fromPercentEncoding(qm < 0 ? target : target.left(qm));
    if (qm >= 0)
        for (const QByteArray &item : target.mid(qm + 1).split('&')) {
            if (item.isEmpty())
                continue;
            const qsizetype eq = item.indexOf('=');
            r.query.append({QUrl::fromPercentEncoding(eq < 0 ? item : item.left(eq)),
                            eq < 0 ? QString() : QUrl::fromPercentEncoding(item.mid(eq + 1))});
        }
    // Without Content-Length the body is empty, a repeated header's last value counts, and
    // non-numeric text reads as 0.
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray l = lines[i].trimmed();
        const qsizetype colon = l.indexOf(':');
        // Skips lines with no colon or with one at the start; the loop starts at 1 to pass over
        // the request line.
        if (colon <= 0)
            continue;
        r.headers.append({l.left(colon).trimmed(), l.mid(colon + 1).trimmed()});
        if (l.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = l.mid(colon + 1).trimmed().toLongLong();
    }
    if (length < 0 || length > kMaxBody) {
        respond(client, 413, "Payload Too Large", Detail("Body too large."));
        buf.clear();
        return;
    }
    // The head is parsed again on each arrival until the body is complete: with end at 100 and a
    // length of 20, the buffer needs 124 bytes.
    if (buf.size() < end + 4 + length)
        return; // the body is still coming
    r.body = buf.mid(end + 4, length);
    // Removes only this request's bytes; anything after them stays in the buffer.
    buf.remove(0, end + 4 + length);

    QStringList query, headers;
    for (const auto &[k, v] : r.query)
        query << k + QLatin1Char('=') + v;
    for (const auto &[k, v] : r.headers)
        headers << QString::fromLatin1(k) + QStringLiteral(": ") +
                       (k.compare("Authorization", Qt::CaseInsensitive) == 0
                            ? QStringLiteral("(%1 characters)").arg(v.size())
                            : QString::fromLatin1(v));
    const QString line = r.method + QLatin1Char(' ') + r.path + QStringLiteral(" [") + query.join(QStringLiteral(", ")) +
                         QStringLiteral("] {") + headers.join(QStringLiteral("; ")) + QStringLiteral("} ") +
                         QString::fromUtf8(r.body);
    // Logging happens before handle, so every mode, Silent included, records the request.
    Log.append(r);
    LogLines.append(line);
    emit RequestLogged(line);
    handle(client, r);
}

void WorkOrderSimulator::handle(QTcpSocket *client, const Request &r)
{
    QString path = r.path;
    // The script decides before authentication; only Answer and a request that arrived by a
    // followed redirect reach the token check and the routing.
    switch (Mode) {
    case Script::Silent:
        return;
    case Script::Garbage:
        client->write(QByteArray("\x01\xff garbage \x7f\r\n\r\nnot http at all", 32));
        client->disconnectFromHost();
        return;
    case Script::Status:
        respond(client, StatusCode, StatusReason, Body.isEmpty() ? Detail("Scripted answer.") : Body);
        return;
    case Script::Redirect: {
        const QString moved = QUrl(RedirectTo).path();
        if (moved.isEmpty() || !path.startsWith(moved + QLatin1Char('/'))) {
            respond(client, 302, "Found", QByteArray(), "Location: " + RedirectTo.toUtf8() + r.target + "\r\n");
            return;
        }
        path = path.mid(moved.size()); // came by the redirect: served
        break;
    }
    case Script::Huge:
        // The body is HugeBytes spaces with a matching Content-Length.
        respond(client, 200, "OK", QByteArray(HugeBytes, ' '));
        return;
    case Script::Onward:
        // The Location is relative, and each hop adds another "/on" in front, so a client that
        // follows it never reaches a served path.
        respond(client, 302, "Found", QByteArray(), "Location: /on" + r.target + "\r\n");
        return;
    case Script::EndlessHeader:
        // Writes neither a header terminator nor a disconnect, so the connection stays open.
        client->write("HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(HugeBytes, 'a'));
        return;
    case Script::Answer:
        break;
    }
    // The header value must equal the token byte for byte, so any prefix in front of the token
    // fails.
    if (r.Header("Authorization") != token_.toUtf8()) {
        respond(client, 401, "Unauthorized", Detail("Invalid token."));
        return;
    }
    const QString api = QStringLiteral("/api/");
    // A path outside /api/ gives an empty resource and thus 404, and the trailing slash is
    // required: "plates" without it does not match.
    const QString resource = path.startsWith(api) ? path.mid(api.size()) : QString();
    if (r.method == QLatin1String("GET") && resource == QLatin1String("plateworkorders/")) {
        // The active filter applies only when the value is exactly "Y".
        respond(client, 200, "OK", WorkOrdersJson(r.QueryValue(QStringLiteral("q")),
                                                  r.QueryValue(QStringLiteral("active")) == QLatin1String("Y")));
    } else if (r.method == QLatin1String("GET") && resource == QLatin1String("plates/")) {
        respond(client, 200, "OK", PlatesJson(r.QueryValue(QStringLiteral("workorder")), r.QueryValue(QStringLiteral("color"))));
    } else if (r.method == QLatin1String("PUT") && resource.startsWith(QLatin1String("plates/"))) {
        // Drops "plates/" and keeps the rest as the id, so "plates/45/" gives "45/", which is
        // unknown and answered with 404.
        const QString id = resource.mid(7);
        bool known = false;
        for (const Plate &p : Plates())
            known = known || QString::number(p.id) == id;
        QJsonParseError error{};
        QJsonDocument::fromJson(r.body, &error);
        // The id is checked before the JSON, so an unknown plate gets 404 even with a malformed
        // body; a valid body is only parsed, and its contents are not examined.
        if (!known)
            respond(client, 404, "Not Found", Detail("Not found."));
        else if (error.error != QJsonParseError::NoError)
            respond(client, 400, "Bad Request", Detail("JSON parse error."));
        else {
            // Bodies are kept per id in arrival order; the id goes into the reply unquoted, and
            // every known id is all digits.
            Puts[id].append(r.body);
            respond(client, 200, "OK", "{\"id\":" + id.toUtf8() + ",\"status\":\"measured\"}");
        }
    } else {
        respond(client, 404, "Not Found", Detail("Not found."));
    }
}

// Every reply declares JSON and the body's exact length and then closes; extraHeaders must end
// with its own CRLF, as the Location callers' does.
void WorkOrderSimulator::respond(QTcpSocket *client, int status, const QByteArray &reason, const QByteArray &body,
                                 const QByteArray &extraHeaders)
{
    client->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: application/json\r\n" +
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
                  "\r\n" + body);
    // The close waits for pending bytes to be written, and the disconnected handler set up in
    // onConnection then drops the buffer.
    client->disconnectFromHost();
}
