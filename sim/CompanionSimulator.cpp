/*
 * Runs a TCP server on a loopback address of its own and answers newline-ended text requests with
 * canned lines and a bitmap file. The constructor tries candidate addresses until one listens.
 * Each accepted socket joins clients_, and its bytes gather in pending_ until a newline completes
 * a line. onReadable records every line in Received and passes it to answer, which picks the
 * fields for the request, lets Mode drop, replace or prefix the reply, then sends the DATA line,
 * the save confirmation or the picture. A disconnecting socket leaves both clients_ and pending_.
 */
#include "CompanionSimulator.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

namespace {

// A loopback address for this process and this simulator: the process id
// and a counter spread over 127.1.0.1 .. 127.254.255.253.
QHostAddress Candidate(quint32 serial)
{
    const quint64 v = static_cast<quint64>(::getpid()) * 8 + (serial % 8);
    const quint32 z = 1 + static_cast<quint32>(v % 253);
    const quint32 y = static_cast<quint32>((v / 253) % 256);
    const quint32 x = 1 + static_cast<quint32>((v / 253 / 256) % 254);
    return QHostAddress((127u << 24) | (x << 16) | (y << 8) | z);
}

// Shared by every simulator in the process, so a second one starts from another candidate;
// Candidate uses it modulo 8, so one process has eight distinct addresses and the 64 attempts
// revisit them.
quint32 g_serial = 0;

} // namespace

CompanionSimulator::CompanionSimulator(QObject *parent) : QObject(parent), server_(new QTcpServer(this))
{
    Picture = MakePicture(32, 24);
    // Stops at the first address that listens; when none does, host_ stays empty and IsListening
    // reports false.
    for (int attempt = 0; attempt < 64 && !server_->isListening(); ++attempt) {
        const QHostAddress a = Candidate(g_serial++);
        if (server_->listen(a, Port))
            host_ = a.toString();
    }
    connect(server_, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

CompanionSimulator::~CompanionSimulator()
{
    for (QTcpSocket *c : clients_)
        c->abort();
}

bool CompanionSimulator::IsListening() const { return server_->isListening(); }

QByteArray CompanionSimulator::MakePicture(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb((x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1), 128));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

void CompanionSimulator::SendToAll(const QByteArray &bytes)
{
    for (QTcpSocket *c : clients_)
        send(c, bytes);
}

void CompanionSimulator::send(QTcpSocket *client, const QByteArray &bytes)
{
    client->write(bytes);
    // flush writes what the socket takes now, so the bytes leave without waiting for the event
    // loop.
    client->flush();
}

void CompanionSimulator::onConnection()
{
    // One signal may stand for several connections, so every pending one is taken.
    while (QTcpSocket *c = server_->nextPendingConnection()) {
        clients_.append(c);
        connect(c, &QTcpSocket::readyRead, this, [this, c] { onReadable(c); });
        // Removing the socket from clients_ and pending_ before deleteLater keeps SendToAll and
        // later reads from reaching a deleted socket.
        connect(c, &QTcpSocket::disconnected, this, [this, c] {
            clients_.removeAll(c);
            pending_.remove(c);
            c->deleteLater();
        });
    }
}

void CompanionSimulator::onReadable(QTcpSocket *client)
{
    // Bytes without a newline stay in the client's buffer until a later read completes the line.
    QByteArray &buf = pending_[client];
    buf += client->readAll();
    for (qsizetype eol = buf.indexOf('\n'); eol >= 0; eol = buf.indexOf('\n')) {
        QByteArray raw = buf.left(eol);
        buf.remove(0, eol + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        Received << line;
        answer(client, line);
    }
}

void CompanionSimulator::answer(QTcpSocket *client, const QString &line)
{
    QString fields;
    if (line == QLatin1String("GetMess"))
        fields = MessFields;
    else if (line == QLatin1String("GetImg"))
        fields = ImgFields;
    else if (line == QLatin1String("GetGraph"))
        fields = GraphFields;
    const bool data = line == QLatin1String("GetData");
    const bool save = line.startsWith(QLatin1String("SaveMess:")) || line.startsWith(QLatin1String("SaveImg:")) ||
                      line.startsWith(QLatin1String("SaveGraph:"));
    if (fields.isEmpty() && !data && !save)
        return; // an identification or an unknown line: no answer
    // Mode acts only on requests that get an answer. Silent and Quit end here, Garbage sends its
    // junk and falls through to the normal answer, and NoCount sends an IMAGE line without a count
    // even for GetData or a save, with ImgFields when the request has no fields.
    switch (Mode) {
    case Script::Silent:
        return;
    case Script::Quit:
        send(client, "QUIT\r\n");
        return;
    case Script::Garbage:
        send(client, "garbage SaveMessOK\r\n\x01\x02\xff\xfe not UTF-8\r\nDATA without colon\r\nIMAGE no colon ]12\r\n");
        break;
    case Script::NoCount:
        send(client, QStringLiteral("IMAGE:%1\r\n").arg(fields.isEmpty() ? ImgFields : fields).toUtf8());
        return;
    default:
        break;
    }
    if (data) {
        send(client, QStringLiteral("DATA:%1\r\n").arg(DataFields).toUtf8());
    } else if (save) {
        // Everything after the first colon is the folder.
        const QString folder = line.mid(line.indexOf(QLatin1Char(':')) + 1);
        QSaveFile f(QDir(folder).filePath(QStringLiteral("KAVR3HRSTREAM.bmp")));
        // QSaveFile replaces the file only on commit; SaveMessOK goes out only when the open, the
        // full write and the commit all succeed, otherwise nothing is sent.
        if (f.open(QIODevice::WriteOnly) && f.write(Picture) == Picture.size() && f.commit())
            send(client, "SaveMessOK\r\n");
    } else
        sendPicture(client, fields);
}

void CompanionSimulator::sendPicture(QTcpSocket *client, const QString &fields)
{
    // The count is always the full size, also in Short mode: a 3000-byte picture is announced as
    // ]3000 and only 1500 bytes follow.
    send(client, QStringLiteral("IMAGE:%1\t]%2\r\n").arg(fields).arg(Picture.size()).toUtf8());
    send(client, Mode == Script::Short ? Picture.left(Picture.size() / 2) : Picture);
}
