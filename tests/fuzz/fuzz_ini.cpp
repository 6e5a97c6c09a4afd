// The INI reader: the profile functions, the typed layout and
// LoadAnalysisSettings on any file contents. Reading never fails or runs into
// undefined behaviour (the sanitizers watch the arithmetic on the values), and
// writing one key keeps every other value as it was.
#include "FuzzSupport.h"

#include "Analyze_Settings.h"
#include "IniLayout.h"
#include "Profile.h"

#include <QList>

namespace {

// A value the text decoders could not take apart cleanly (a replacement
// character, or half of a surrogate pair) may be spelled anew by a rewrite.
bool cleanText(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QChar::ReplacementCharacter)
            return false;
        if (s[i].isHighSurrogate() && !(i + 1 < s.size() && s[i + 1].isLowSurrogate()))
            return false;
        if (s[i].isLowSurrogate() && !(i > 0 && s[i - 1].isHighSurrogate()))
            return false;
    }
    return true;
}

// A section and key named by the input itself: the first header and the first
// key line after it, so the reader's matching sees names the fuzzer chose.
void firstNames(const QByteArray &bytes, QString &section, QString &key)
{
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &l : lines) {
        const QByteArray t = l.trimmed();
        if (section.isNull() && t.startsWith('[')) {
            const qsizetype close = t.indexOf(']');
            section = QString::fromLatin1(t.mid(1, close < 0 ? -1 : close - 1)).trimmed();
        } else if (!section.isNull() && t.contains('=')) {
            key = QString::fromLatin1(t.left(t.indexOf('='))).trimmed();
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString ini = fuzz::WriteScratch(QStringLiteral("KAVR3PRO.ini"), bytes);

    LoadAnalysisSettings(ini);
    namespace K = ini::KAVR3;
    (void)K::Language.Read(ini);
    (void)K::FMX.Read(ini);
    (void)K::FMY.ReadCount(ini);
    (void)K::IMGSHARPNESS.Read(ini);
    (void)K::GGAIN.Read(ini);
    (void)K::PixelPerInch.ReadCount(ini);
    (void)ini::KAVR3PRO::COM.Read(ini);

    QString section, key;
    firstNames(bytes, section, key);
    if (section.isNull())
        section = K::Section;
    if (key.isEmpty())
        key = QStringLiteral("GAIN");
    const QString before = GetPrivateProfileString(section, key, QStringLiteral("<none>"), 4096, ini);
    const int beforeInt = GetPrivateProfileInt(section, key, -12345, ini);
    for (int size : {0, 1, 2, 7})
        if (GetPrivateProfileString(section, key, QStringLiteral("dflt"), size, ini).size() > qMax(0, size - 1))
            fuzz::Fail("a text longer than its buffer");

    // Writing another key keeps this one, and the new value reads back.
    if (!WritePrivateProfileString(QStringLiteral("FUZZ WRITE"), QStringLiteral("Probe"), QStringLiteral("v 123"), ini))
        return 0; // a file that cannot be read is never replaced
    if (GetPrivateProfileString(QStringLiteral("fuzz write"), QStringLiteral("PROBE"), QString(), 255, ini) !=
        QLatin1String("v 123"))
        fuzz::Fail("a written value does not read back");
    if (section.compare(QLatin1String("FUZZ WRITE"), Qt::CaseInsensitive) == 0 || !cleanText(before))
        return 0;
    const QString after = GetPrivateProfileString(section, key, QStringLiteral("<none>"), 4096, ini);
    if (after != before)
        fuzz::Fail("writing one key changed another", section + QLatin1Char('/') + key + QStringLiteral(": ") +
                                                           before + QStringLiteral(" -> ") + after);
    if (GetPrivateProfileInt(section, key, -12345, ini) != beforeInt)
        fuzz::Fail("writing one key changed another's number");
    return 0;
}
