// Companion replies: whatever bytes arrive, in whatever pieces, the reply
// reader ends every step without an error escaping, never hands on a line
// holding a line break, never takes a picture count above its limit, and stores
// a picture only when it is whole and a readable bitmap.
//
// Input: one byte giving the piece size (1..256), then the received bytes.
#include "FuzzSupport.h"

#include "CompanionLink.h"

#include <QFile>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0];
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    TCompanionReplyReader reader(fuzz::ScratchDir());
    QFile::remove(reader.PicturePath());

    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.Append(bytes.mid(at, piece));
        for (int steps = 0; steps <= bytes.size(); ++steps) {
            const TCompanionStep s = reader.Next();
            if (s.hasLine && (s.line.contains(QLatin1Char('\n')) || s.line.contains(QLatin1Char('\r'))))
                fuzz::Fail("a line holds its line break");
            if (s.kind == TCompanionStep::Picture) {
                if (QImage(reader.PicturePath(), "BMP").isNull())
                    fuzz::Fail("a stored picture is no bitmap");
                QFile::remove(reader.PicturePath());
            } else if ((s.kind == TCompanionStep::PictureRefused || s.kind == TCompanionStep::StreamBroken) &&
                       s.error.isEmpty())
                fuzz::Fail("a refused picture without a reason");
            if (s.kind == TCompanionStep::Nothing && !s.hasLine)
                break;
        }
        if (QFile::exists(reader.PicturePath()))
            fuzz::Fail("a picture was stored without being reported");
    }
    const qint64 n = TCompanionReplyReader::PictureCount(QString::fromUtf8(bytes));
    if (n > TCompanionReplyReader::MaxPictureBytes + 1)
        fuzz::Fail("a picture count above the limit");
    reader.Reset();
    return 0;
}
