#include "CompanionLink.h"

#include "Paths.h"
#include "TextFiles.h"

#include <QImage>
#include <QTcpSocket>

QString TCompanionReplyReader::PicturePath() const
{
    return plat::FindFileCaseless(plat::JoinPath(homeDir_, PictureFileName()));
}

qint64 TCompanionReplyReader::PictureCount(const QString &line)
{
    const qsizetype bracket = line.indexOf(QLatin1Char(']'));
    if (bracket < 0)
        return -1;
    qint64 n = 0;
    for (qsizetype i = bracket + 1; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
        n = n * 10 + (line[i].unicode() - u'0');
        if (n > MaxPictureBytes)
            return MaxPictureBytes + 1;
    }
    return n;
}

void TCompanionReplyReader::Reset()
{
    buffer_.clear();
    scanned_ = 0;
    pending_ = -1;
}

TCompanionStep TCompanionReplyReader::TakePicture(TCompanionStep step)
{
    if (buffer_.size() < pending_) {
        step.kind = TCompanionStep::Nothing; // the rest comes with a later step
        return step;
    }
    const QByteArray bytes = buffer_.left(pending_);
    buffer_.remove(0, pending_);
    scanned_ = 0;
    pending_ = -1;
    // The picture replaces the last one only when it is whole and a bitmap.
    if (QImage::fromData(bytes, "BMP").isNull()) {
        step.kind = TCompanionStep::PictureRefused;
        step.error = QStringLiteral("The picture from KAVR3HR (%1 bytes) is no readable bitmap").arg(bytes.size());
        return step;
    }
    QString error;
    if (!plat::WriteFileAtomic(PicturePath(), bytes, &error)) {
        step.kind = TCompanionStep::PictureRefused;
        step.error = QStringLiteral("Can not write %1! %2").arg(PicturePath(), error).trimmed();
        return step;
    }
    step.kind = TCompanionStep::Picture;
    return step;
}

TCompanionStep TCompanionReplyReader::Next()
{
    if (pending_ >= 0)
        return TakePicture(TCompanionStep{});
    TCompanionStep step;
    // Each poll scans only the bytes that came since the last one.
    const qsizetype eol = buffer_.indexOf('\n', scanned_);
    if (eol > MaxLineBytes || (eol < 0 && buffer_.size() > MaxLineBytes)) {
        Reset();
        step.kind = TCompanionStep::StreamBroken;
        step.error = QStringLiteral("KAVR3HR sent a line longer than %1 bytes").arg(MaxLineBytes);
        return step;
    }
    if (eol < 0) {
        scanned_ = buffer_.size();
        return step;
    }
    QByteArray raw = buffer_.left(eol);
    buffer_.remove(0, eol + 1);
    scanned_ = 0;
    // Lines end in CR LF; a stray CR is no text and would break the line in
    // the log, whose last line must stay the whole answer.
    raw.replace('\r', QByteArray());
    step.hasLine = true;
    step.line = QString::fromUtf8(raw);
    step.kind = TCompanionStep::Logged;
    const QString &l = step.line;
    if (l.startsWith(QLatin1String("QUIT")))
        step.kind = TCompanionStep::Quit;
    else if (l.startsWith(QLatin1String("SaveMessOK")))
        step.kind = TCompanionStep::SaveMessOK;
    else if (l.startsWith(QLatin1String("DATA:")))
        step.kind = TCompanionStep::Data;
    else if (l.startsWith(QLatin1String("IMAGE:"))) {
        const qint64 n = PictureCount(l);
        if (n < 0)
            return step; // no "]": only logged
        if (n > MaxPictureBytes) {
            step.kind = TCompanionStep::StreamBroken;
            step.error = QStringLiteral("KAVR3HR announced a picture of more than %1 bytes").arg(MaxPictureBytes);
            return step;
        }
        pending_ = n;
        return TakePicture(step);
    }
    return step;
}

TCompanionLink::TCompanionLink(QObject *parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    // The socket holds no more than a picture and a line: a peer that sends
    // faster than the reader takes is slowed by TCP, not buffered without end.
    socket_->setReadBufferSize(TCompanionReplyReader::MaxPictureBytes + TCompanionReplyReader::MaxLineBytes);
}

TCompanionLink::~TCompanionLink() { socket_->abort(); }

bool TCompanionLink::Connect(const QString &host)
{
    if (Connected())
        return true;
    socket_->abort();
    reader_.Reset();
    socket_->connectToHost(host, Port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    return socket_->waitForConnected(ConnectTimeoutMs);
}

void TCompanionLink::Disconnect()
{
    socket_->abort();
    reader_.Reset();
}

bool TCompanionLink::Connected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

bool TCompanionLink::SendLine(const QString &line)
{
    if (!Connected())
        return false;
    socket_->write(line.toUtf8() + "\r\n");
    socket_->flush();
    return true;
}

TCompanionStep TCompanionLink::Poll(const QString &homeDir)
{
    if (socket_->bytesAvailable() > 0)
        reader_.Append(socket_->read(reader_.Room()));
    reader_.SetHomeDir(homeDir);
    return reader_.Next();
}
