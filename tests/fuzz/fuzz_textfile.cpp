// Text files: any bytes decode (a byte-order mark choosing UTF-8 or UTF-16,
// otherwise Windows-1252), and lines written back in the encoding they were
// read with come back as the same lines.
#include "FuzzSupport.h"

#include "SysUtils.h"
#include "TextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString path = fuzz::WriteScratch(QStringLiteral("text.txt"), bytes);

    QStringList lines;
    plat::TextEncoding enc{};
    QString why;
    if (!plat::ReadTextLines(path, lines, &enc, &why)) {
        // Only a file beyond the readers' bound is refused.
        if (bytes.size() > plat::DefaultTextBound.MaxBytes ||
            plat::SplitLines(plat::DecodeText(bytes)).size() > plat::DefaultTextBound.MaxLines)
            return 0;
        fuzz::Fail("a readable file was refused", why);
    }
    for (const QString &l : lines)
        if (l.contains(QLatin1Char('\r')) || l.contains(QLatin1Char('\n')))
            fuzz::Fail("a line holds a line break");
    if (enc == plat::TextEncoding::Ansi && plat::ToAnsi(plat::FromAnsi(bytes)) != bytes)
        fuzz::Fail("Windows-1252 bytes do not survive decoding and encoding");

    // Lines saved in the encoding they came in read back as the same lines
    // (bytes that are no valid UTF-8 were already replaced on the first read,
    // and the replacement character saves and loads as itself).
    const QString out = fuzz::ScratchDir() + QStringLiteral("/saved.txt");
    if (!plat::WriteTextLines(out, lines, enc))
        fuzz::Fail("writing the lines failed");
    TStringList again;
    try {
        again.LoadFromFile(out);
    } catch (const Exception &e) {
        fuzz::Fail("reloading the saved lines raised", e.Message());
    }
    if (again.Encoding != enc)
        fuzz::Fail("the saved file reads as another encoding");
    if (QStringList(again) != lines)
        fuzz::Fail("saved lines read back differently", lines.value(0).left(40));
    return 0;
}
