#include "PlateTypeXml.h"

#include "Analyze_Overlays.h"
#include "CodePage.h"
#include "Paths.h"
#include "Preview.h"
#include "TextFiles.h"

#include <QDir>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace ptxml {

QString Prefix(int mode)
{
    static const char *const prefixes[ModeCount] = {"TRP_", "REF_", "D3P_", "PRT_"};
    return mode >= 0 && mode < ModeCount ? QString::fromLatin1(prefixes[mode]) : QString();
}

int GainOffset(int mode)
{
    // One base for every list: a file from another head, whose own INI gains
    // differ, reads back with the gain it was exported with.
    return mode >= 0 && mode < ModeCount ? PlateTypeXMLGainOffset : 0;
}

QString Hex(int v)
{
    // Four digits read back as a signed 16-bit value: a value they cannot
    // carry that way gets all eight.
    const int width = v >= 0 && v <= INT16_MAX ? 4 : 8;
    return QStringLiteral("%1").arg(static_cast<uint32_t>(v), width, 16, QLatin1Char('0')).toUpper();
}

QString Hex4(int v)
{
    return QStringLiteral("%1").arg(static_cast<uint32_t>(v) & 0xFFFFu, 4, 16, QLatin1Char('0')).toUpper();
}

QString Escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QStringList PlateTypeXmlLines(const TPlatetype &t, int aGain)
{
    const auto flag = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
    QString flags;
    for (bool b : {t.OVExp, t.Smooth, t.Fuzzy, t.SuST, t.isPos, t.Mirror, t.Flip})
        flags += flag(b);
    const QString dash = QStringLiteral("-");
    QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
        QStringLiteral("<PLATETYPE>"),
        QStringLiteral("<NAME>") + Escape(t.Name) + QStringLiteral("</NAME>"),
        QStringLiteral("<PAGE>") + QString::number(t.page) + QStringLiteral("</PAGE>"),
        QStringLiteral("<BASETYPE>") + QString::number(static_cast<int>(t.atype)) + QStringLiteral("</BASETYPE>"),
        QStringLiteral("<CAMERA>") + Hex(t.Shutter) + dash + Hex4(t.Gain - aGain) + dash + Hex(t.BRPos) + dash +
            Hex(t.LEDPwr) + dash + Escape(t.Light) + QStringLiteral("</CAMERA>"),
        QStringLiteral("<CAPTURE>") + Hex(t.HDRCIc) + dash + Hex(t.Capture) + dash + Hex(t.BR) + dash + Hex(t.CONT) +
            dash + Hex(t.EDGE) + dash + Hex(t.FFTD) + QStringLiteral("</CAPTURE>"),
        QStringLiteral("<CFLAGS>") + flags + QStringLiteral("</CFLAGS>"),
    };
    // The brightness-contrast step has no place in the fields above. It goes
    // into an element of its own, which readers that do not know it skip;
    // a type without a step is written as before.
    if (t.BRCont != 0)
        lines << QStringLiteral("<BRCONT>") + QString::number(t.BRCont) + QStringLiteral("</BRCONT>");
    lines << QStringLiteral("</PLATETYPE>");
    return lines;
}

QByteArray PlateTypeXmlBytes(const QStringList &lines)
{
    return plat::JoinLines(lines).toUtf8();
}

QString DecodeXmlBytes(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(b);
    if (!utf8.hasError())
        return text;
    return plat::FromAnsi(b);
}

namespace {

// A field the reader could not take; the text says which and why.
struct FieldError {
    QString text;
};

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Eight digits: a 32-bit two's complement; four or fewer: a signed 16-bit
// value (the gain difference, and every value the writer gives four digits);
// five to seven: the positive value they spell.
int HexField(const QString &element, int index, const QString &field)
{
    if (field.isEmpty() || field.size() > 8 || !std::all_of(field.begin(), field.end(), IsHexDigit))
        throw FieldError{QStringLiteral("%1 field %2 \"%3\" is no hexadecimal number").arg(element).arg(index).arg(field)};
    const uint32_t v = field.toUInt(nullptr, 16);
    if (field.size() == 8)
        return static_cast<int32_t>(v);
    if (field.size() <= 4)
        return static_cast<int16_t>(static_cast<uint16_t>(v));
    return static_cast<int>(v);
}

// A decimal number rounded to an integer: "," read as ".", "°" and "%"
// dropped, an empty text 0, a number too large for an integer 0.
int DecimalField(const QString &element, const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.remove(QChar(0x00B0));
    t.remove(QLatin1Char('%'));
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || std::isnan(v))
        throw FieldError{QStringLiteral("%1 \"%2\" is no number").arg(element, text)};
    const double r = std::nearbyint(v);
    if (!(r >= static_cast<double>(INT_MIN) && r <= static_cast<double>(INT_MAX)))
        return 0;
    return static_cast<int>(r);
}

// The hexadecimal fields of an element split at "-"; with a tail, the text
// after the last of them (the LED string of CAMERA) is returned in tail.
QList<int> HexFields(const QString &element, const QString &text, int count, QString *tail)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    const bool enough = tail ? parts.size() > count : parts.size() == count;
    if (!enough)
        throw FieldError{QStringLiteral("%1 \"%2\" does not hold %3 fields").arg(element, text).arg(count + (tail ? 1 : 0))};
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << HexField(element, i + 1, parts[i]);
    if (tail)
        *tail = parts.mid(count).join(QLatin1Char('-'));
    return values;
}

bool HasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// The elements directly below PLATETYPE that hold only text, in document order.
struct Parsed {
    bool rootIsPlateType = false;
    QList<std::pair<QString, QString>> fields;
};

bool Parse(const QString &text, Parsed &out, QString &error)
{
    QXmlStreamReader r(text);
    int depth = 0;
    QString name, value;
    bool nested = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1)
                out.rootIsPlateType = r.name() == QLatin1String("PLATETYPE");
            else if (depth == 2) {
                name = r.name().toString();
                value.clear();
                nested = false;
            } else
                nested = true;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 2)
                value += r.text();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2 && out.rootIsPlateType && !nested)
                out.fields.append({name, value});
            --depth;
            break;
        default:
            break;
        }
    }
    if (r.hasError()) {
        error = QStringLiteral("%1 (line %2, column %3)").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber());
        return false;
    }
    return true;
}

} // namespace

QString NameError(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The plate type has no name");
    QString shown = name;
    for (QChar &c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return QStringLiteral("The plate type name \"%1\" can not be used as a file name").arg(shown);
}

ReadResult ReadPlateTypeXml(const QByteArray &bytes, int mode, int aGain, TPlatetype &t)
{
    Parsed parsed;
    QString error;
    if (!Parse(DecodeXmlBytes(bytes), parsed, error))
        return {ReadStatus::Malformed, error};
    if (!parsed.rootIsPlateType)
        return {ReadStatus::NoPlateType, QStringLiteral("no PLATETYPE element")};

    TPlatetype p;
    p.page = mode;
    bool otherPage = false;
    try {
        for (const auto &[name, text] : parsed.fields) {
            if (name == QLatin1String("NAME"))
                p.Name = text;
            else if (name == QLatin1String("PAGE")) {
                p.page = DecimalField(name, text);
                otherPage = p.page != mode;
            } else if (name == QLatin1String("BASETYPE")) {
                const int g = DecimalField(name, text);
                if (g < T_TRANSPLATE || g > T_PRINT)
                    throw FieldError{QStringLiteral("BASETYPE %1 is no plate group").arg(g)};
                p.atype = static_cast<TPlateGrp>(g);
            } else if (name == QLatin1String("CAMERA")) {
                QString light;
                const QList<int> v = HexFields(name, text, 4, &light);
                if (HasControl(light))
                    throw FieldError{QStringLiteral("the LED string of CAMERA holds a control character")};
                // The gain travels as four digits: a difference they cannot carry is no gain.
                if (v[1] < INT16_MIN || v[1] > INT16_MAX)
                    throw FieldError{QStringLiteral("the gain of CAMERA \"%1\" is out of range").arg(text)};
                p.Shutter = v[0];
                p.Gain = v[1] + aGain;
                p.BRPos = v[2];
                p.LEDPwr = v[3];
                p.Light = light;
            } else if (name == QLatin1String("CAPTURE")) {
                const QList<int> v = HexFields(name, text, 6, nullptr);
                p.HDRCIc = v[0];
                p.Capture = v[1];
                p.BR = v[2];
                p.CONT = v[3];
                p.EDGE = v[4];
                p.FFTD = v[5];
            } else if (name == QLatin1String("BRCONT")) {
                p.BRCont = DecimalField(name, text);
            } else if (name == QLatin1String("CFLAGS")) {
                const QString f = text.trimmed();
                if (f.size() < 7)
                    throw FieldError{QStringLiteral("CFLAGS \"%1\" holds fewer than seven flags").arg(text)};
                bool *flags[7] = {&p.OVExp, &p.Smooth, &p.Fuzzy, &p.SuST, &p.isPos, &p.Mirror, &p.Flip};
                for (int i = 0; i < 7; ++i)
                    *flags[i] = f[i] == u'1';
            }
        }
    } catch (const FieldError &e) {
        return {ReadStatus::Malformed, e.text};
    }
    if (!plat::IsPlainName(p.Name))
        return {ReadStatus::BadName, NameError(p.Name)};
    // The plate-type lists keep names in the Windows code page.
    if (!plat::AnsiCanHold(p.Name))
        return {ReadStatus::BadName,
                QStringLiteral("The plate type name \"%1\" holds characters the plate-type lists can not store")
                    .arg(p.Name)};
    t = p;
    if (otherPage)
        return {ReadStatus::OtherPage, QStringLiteral("PAGE %1 is not page %2").arg(p.page).arg(mode)};
    return {ReadStatus::Ok, QString()};
}

int PutPlateType(TPlateTypeList &list, int &count, const TPlatetype &t,
                 const std::function<bool(const QString &name)> &askReplace)
{
    const int n = std::clamp(count, 0, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i) {
        if (list[i].Name != t.Name)
            continue;
        // The plate-type comparison leaves the brightness-contrast step out;
        // a file that changes only the step still changes the type.
        if (PlateTypesEqual(list[i], t) && list[i].BRCont == t.BRCont)
            return -1;
        if (askReplace && askReplace(t.Name))
            list[i] = t;
        return i;
    }
    if (n >= static_cast<int>(list.size()))
        return -2;
    list[n] = t;
    count = n + 1;
    return n;
}

QString HotFolder(const QString &setting, const QString &homeDir)
{
    if (setting.trimmed().isEmpty())
        return QString();
    const QString folder = plat::FromIniPath(setting);
    if (folder == QLatin1String("/") && (setting == QLatin1String("\\") || setting == QLatin1String("/")))
        return QString();
    if (QDir::isRelativePath(folder))
        return QDir::cleanPath(plat::JoinPath(homeDir, folder));
    return QDir::cleanPath(folder);
}

} // namespace ptxml
