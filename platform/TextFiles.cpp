#include "TextFiles.h"
#include "AtomicFile.h"
#include "CodePage.h"
#include "Paths.h"
#include "SysUtils.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 control of the
// same value (0x81 -> U+0081), so every byte survives a read and write.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ansiOf(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u)
            return char(0x80 + i);
    return '?';
}

} // namespace

namespace plat {

QString FromAnsi(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uchar(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray ToAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character outside the code page: one '?'
        out.append(QChar::isSurrogate(u) ? '?' : ansiOf(u));
    }
    return out;
}

bool AnsiCanHold(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isSurrogate(u) || (u != '?' && ansiOf(u) == '?'))
            return false;
    }
    return true;
}

QString DecodeText(const QByteArray &bytes, TextEncoding *encoding)
{
    auto set = [&](TextEncoding e) {
        if (encoding)
            *encoding = e;
    };
    // The mark that selected the encoding is cut off here; the decoder keeps
    // whatever follows, so a U+FEFF that belongs to the text survives.
    // A surrogate without its partner (broken UTF-16) becomes U+FFFD here, as
    // an invalid UTF-8 sequence does: a text read is one that writes back as it is.
    auto decode = [](QStringDecoder::Encoding e, const QByteArray &text) -> QString {
        QStringDecoder dec(e, QStringDecoder::Flag::ConvertInitialBom);
        QString out = dec(text);
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
                ++i;
            else if (out[i].isSurrogate())
                out[i] = QChar::ReplacementCharacter;
        }
        return out;
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        set(TextEncoding::Utf8Bom);
        return decode(QStringDecoder::Utf8, bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool le = uchar(bytes[0]) == 0xFF;
        set(le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE);
        return decode(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, bytes.mid(2));
    }
    set(TextEncoding::Ansi);
    return FromAnsi(bytes);
}

QByteArray EncodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi:
        return ToAnsi(text);
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool le = encoding == TextEncoding::Utf16LE;
        QStringEncoder enc(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(enc(text));
    }
    }
    return ToAnsi(text);
}

namespace {

// Calls line(start, length) for every line, as SplitLines cuts them.
template <typename F> void ForEachLine(const QString &text, F line)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        line(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        line(start, n - start);
}

QString TooMany(qint64 bound, const char *what)
{
    return QStringLiteral("The file holds more than %1 %2, far more than the program writes into a file of "
                          "its kind; it is not read.")
        .arg(bound)
        .arg(QLatin1String(what));
}

} // namespace

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    ForEachLine(text, [&](qsizetype start, qsizetype length) { lines.append(text.mid(start, length)); });
    return lines;
}

QString JoinLines(const QStringList &lines, const QString &eol)
{
    QString out;
    for (const QString &l : lines) {
        out += l;
        out += eol;
    }
    return out;
}

bool ReadFileBytes(const QString &fileName, qint64 maxBytes, QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile f(FindFileCaseless(fileName));
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    if (f.size() > maxBytes)
        return fail(TooMany(maxBytes, "bytes"));
    // Read in blocks up to one byte past the bound: a file that tells no
    // size, or grows while it is read, is held to the bound too.
    QByteArray out;
    out.reserve(qsizetype(std::min(f.size(), maxBytes)));
    while (out.size() <= maxBytes) {
        const QByteArray block = f.read(std::min<qint64>(qint64(1) << 20, maxBytes + 1 - out.size()));
        if (block.isEmpty())
            break;
        out += block;
    }
    if (f.error() != QFileDevice::NoError)
        return fail(f.errorString());
    if (out.size() > maxBytes)
        return fail(TooMany(maxBytes, "bytes"));
    bytes = std::move(out);
    return true;
}

bool ReadTextFile(const QString &fileName, QString &text, const TTextBound &bound, TextEncoding *encoding,
                  QString *error)
{
    QByteArray bytes;
    if (!ReadFileBytes(fileName, bound.MaxBytes, bytes, error))
        return false;
    TextEncoding enc = TextEncoding::Ansi;
    QString decoded = DecodeText(bytes, &enc);
    qsizetype count = 0;
    ForEachLine(decoded, [&count](qsizetype, qsizetype) { ++count; });
    if (count > bound.MaxLines) {
        if (error)
            *error = TooMany(bound.MaxLines, "lines");
        return false;
    }
    if (encoding)
        *encoding = enc;
    text = std::move(decoded);
    return true;
}

bool ReadTextLines(const QString &fileName, QStringList &lines, TextEncoding *encoding, QString *error)
{
    return ReadTextLines(fileName, lines, DefaultTextBound, encoding, error);
}

bool ReadTextLines(const QString &fileName, QStringList &lines, const TTextBound &bound, TextEncoding *encoding,
                   QString *error)
{
    QString text;
    if (!ReadTextFile(fileName, text, bound, encoding, error))
        return false;
    lines = SplitLines(text);
    return true;
}

bool WriteTextLines(const QString &fileName, const QStringList &lines, TextEncoding encoding, QString *error)
{
    return WriteFileAtomic(fileName, EncodeText(JoinLines(lines), encoding), error);
}

bool AppendTextLines(const QString &fileName, const QStringList &lines, TextEncoding encoding, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = FindFileCaseless(fileName);
    // Appended where it lies, as a replaced file is written: a link at the
    // name (a dangling one too) is refused, never written through.
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd < 0)
        return fail(errno == ELOOP ? LinkRefusal(target) : SystemReason(errno));
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(SystemReason(err));
    }
    const off_t oldSize = st.st_size;
    QByteArray bytes = EncodeText(JoinLines(lines), encoding);
    // The byte-order mark belongs only at the start of the file.
    if (oldSize > 0) {
        if (encoding == TextEncoding::Utf8Bom)
            bytes.remove(0, 3);
        else if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE)
            bytes.remove(0, 2);
    }
    // The lines go in whole or not at all: a short write (a full disk) is
    // cut back to the old end, so the next reader never sees half a line.
    int err = WriteAllBytes(fd, bytes);
    if (err != 0 && S_ISREG(st.st_mode)) {
        // The write's reason is the one told, whether or not the cut succeeds.
        [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
    }
    // A network file system may report a failed write only when the file is closed.
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
    return err == 0 || fail(SystemReason(err));
}

QStringList LoadStrings(const QString &fileName, TextEncoding *encoding)
{
    QStringList lines;
    QString why;
    if (!ReadTextLines(fileName, lines, encoding, &why))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why));
    return lines;
}

void SaveStrings(const QString &fileName, const QStringList &lines, TextEncoding encoding)
{
    SaveBytes(fileName, EncodeText(JoinLines(lines), encoding));
}

} // namespace plat

void TStringList::LoadFromFile(const QString &fileName)
{
    plat::TextEncoding enc = plat::TextEncoding::Ansi;
    QStringList lines = plat::LoadStrings(fileName, &enc);
    QStringList::operator=(std::move(lines));
    Encoding = enc;
}

void TStringList::SaveToFile(const QString &fileName) const
{
    plat::SaveStrings(fileName, *this, Encoding);
}
