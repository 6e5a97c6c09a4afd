// Device lists, media type identifiers and the settings record TGraphConfig.
#include "VCap.h"

#include "BuiltInDevice.h"
#include "Profile.h"
#include "MeasureHost.h"
#include "SimCamera.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

// The four global device lists. EnumDeviceCategory fills only the video-input category, so the
// other three lists always come out of it empty.
TCapDeviceList VCapDevices;
TCapDeviceList ACapDevices;
TCapDeviceList VCompDevices;
TCapDeviceList ACompDevices;

namespace {

// Builds an identifier whose first field is the given four-character code and whose other fields
// are fixed, so two codes give equal identifiers exactly when the codes are equal.
TGUID fourccGuid(uint32_t fourcc)
{
    return TGUID{fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// Works like fourccGuid but with a different fixed tail; among the RGB entries of the table only
// the first field varies.
TGUID rgbGuid(uint32_t d1)
{
    return TGUID{d1, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
}

// Packs the first four bytes of s with the first character in the lowest byte, so "ABCD" gives
// 0x44434241. s must hold at least four bytes.
uint32_t fourcc(const char *s)
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

struct SubtypeName {
    const char *name;
    TGUID guid;
};

const std::vector<SubtypeName> &subtypes()
{
    // Built once on first use and scanned front to back by MediaSubTypeOf and MediaSubTypeName,
    // both of which stop at the first match.
    static const std::vector<SubtypeName> list = {
        {"RGB1", rgbGuid(0xE436EB78)},   {"RGB4", rgbGuid(0xE436EB79)},   {"RGB8", rgbGuid(0xE436EB7A)},
        {"RGB565", rgbGuid(0xE436EB7B)}, {"RGB555", rgbGuid(0xE436EB7C)}, {"RGB24", rgbGuid(0xE436EB7D)},
        {"RGB32", rgbGuid(0xE436EB7E)},
        {"ARGB32", TGUID{0x773C9AC0, 0x3274, 0x11D0, {0xB7, 0x24, 0x00, 0xAA, 0x00, 0x6C, 0x1A, 0x01}}},
        {"YVU9", fourccGuid(fourcc("YVU9"))}, {"Y411", fourccGuid(fourcc("Y411"))},
        {"Y41P", fourccGuid(fourcc("Y41P"))}, {"YUY2", fourccGuid(fourcc("YUY2"))},
        {"YVYU", fourccGuid(fourcc("YVYU"))}, {"UYVY", fourccGuid(fourcc("UYVY"))},
        {"Y211", fourccGuid(fourcc("Y211"))}, {"MJPG", fourccGuid(fourcc("MJPG"))},
        {"NV12", fourccGuid(fourcc("NV12"))}, {"YV12", fourccGuid(fourcc("YV12"))},
        {"I420", fourccGuid(fourcc("I420"))},
    };
    return list;
}

// Friendly name without leading and trailing blanks and control characters.
QString trimmedName(const QString &s)
{
    // Code points up to the space character count as blanks at both ends. A name made only of them
    // gives an empty string, which EnumDeviceCategory uses to skip nameless cameras.
    int b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace

TGUID MediaTypeVideo()
{
    return fourccGuid(fourcc("vids"));
}

TGUID MediaSubTypeOf(const QString &name)
{
    // Names match the table without regard to case, so "yuy2" finds the YUY2 entry. Any other
    // four-character name is packed as a code of its own, and anything else yields a
    // default-constructed TGUID.
    for (const auto &s : subtypes())
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return s.guid;
    if (name.size() == 4) {
        const QByteArray l = name.toLatin1();
        return fourccGuid(fourcc(l.constData()));
    }
    return TGUID{};
}

QString MediaSubTypeName(const TGUID &subtype)
{
    // Only exact matches against the table count, so an identifier built by the four-character
    // fallback of MediaSubTypeOf comes back as an empty name.
    for (const auto &s : subtypes())
        if (s.guid == subtype)
            return QLatin1String(s.name);
    return {};
}

void EnumDeviceCategory(TDeviceCategory category, TCapDeviceList &list)
{
    // The list is emptied before the category check, so asking for any category other than video
    // input leaves it empty.
    list.clear();
    if (category != TDeviceCategory::VideoInput)
        return;
    // Providers must be in place before enumeration; this installs them if none have been set yet.
    EnsureCameraProviders();
    for (auto &m : plat::EnumerateCameras()) {
        const QString name = m->friendlyName;
        // Blank or control-only names are skipped, but the name kept is stored untrimmed.
        if (trimmedName(name).isEmpty())
            continue;
        // Counts the entries already holding this raw name. The first camera keeps its plain name,
        // and a second and third of the same name are listed as "Name (2)" and "Name (3)"; lookups
        // by name use this numbered form.
        int n = 1;
        for (const auto &e : list)
            if (e->DeviceName == name)
                ++n;
        const QString inList = n > 1 ? QStringLiteral("%1 (%2)").arg(name).arg(n) : name;
        // The entry takes the moniker moved out of the enumeration result.
        list.push_back(std::make_unique<TCapDeviceInfo>(name, inList, std::move(m)));
    }
}

void EnumVCapDevices() { EnumDeviceCategory(TDeviceCategory::VideoInput, VCapDevices); }
void EnumACapDevices() { EnumDeviceCategory(TDeviceCategory::AudioInput, ACapDevices); }
void EnumVCompDevices() { EnumDeviceCategory(TDeviceCategory::VideoCompressor, VCompDevices); }
void EnumACompDevices() { EnumDeviceCategory(TDeviceCategory::AudioCompressor, ACompDevices); }

void EnumAllDevices()
{
    EnumVCapDevices();
    EnumACapDevices();
    EnumVCompDevices();
    EnumACompDevices();
}

void ClearDeviceLists()
{
    VCapDevices.clear();
    ACapDevices.clear();
    VCompDevices.clear();
    ACompDevices.clear();
}

QStringList GetVCapDeviceNames(bool Refresh)
{
    // Enumerates on first use or on request. While no camera is found the list stays empty, so
    // every call enumerates again. The names returned are the numbered ones that MonikerByName
    // expects.
    if (Refresh || VCapDevices.empty())
        EnumVCapDevices();
    QStringList out;
    for (const auto &e : VCapDevices)
        out << e->DeviceNameInList;
    return out;
}

int FindDeviceByMoniker(const TCapDeviceList &list, const plat::CameraMonikerPtr &moniker)
{
    // A null moniker or no match gives -1; otherwise the position of the entry whose moniker
    // compares equal under CameraMonikerPtr's operator==.
    if (!moniker)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Moniker == moniker)
            return int(i);
    return -1;
}

QString DeviceNameByMoniker(const TCapDeviceList &list, const plat::CameraMonikerPtr &moniker)
{
    const int i = FindDeviceByMoniker(list, moniker);
    return i < 0 ? QString() : list[size_t(i)]->DeviceNameInList;
}

plat::CameraMonikerPtr MonikerByName(const TCapDeviceList &list, const QString &name)
{
    // Case-sensitive match on the numbered list name; gives null when no entry carries it.
    for (const auto &e : list)
        if (e->DeviceNameInList == name)
            return e->Moniker;
    return nullptr;
}

void InstallCameraProviders(bool simulator)
{
    std::vector<std::shared_ptr<plat::CameraProvider>> list;
    // When wanted, the simulator's provider is placed ahead of the Qt Multimedia one in the list
    // handed to the platform layer.
    if (simulator)
        list.push_back(MakeBuiltInCameraProvider());
    list.push_back(MakeQtCameraProvider());
    plat::SetCameraProviders(std::move(list));
}

void EnsureCameraProviders()
{
    // Installs only once. After providers are set, a later change of the simulator setting takes
    // effect only through a direct call to InstallCameraProviders.
    if (plat::CameraProvidersSet())
        return;
    InstallCameraProviders(SimulatorSwitchedOn());
}

bool SimulatorSwitchedOn()
{
    // The ini file comes from the measuring host when one exists, otherwise from a fixed file name
    // in the executable's folder.
    const QString ini = MeasureHost() ? MeasureHost()->IniFile()
                                      : QCoreApplication::applicationDirPath() + QStringLiteral("/KAVR3PRO.ini");
    return SimulatorSwitchedOn(ini);
}

// ---- TGraphConfig ----------------------------------------------------------

namespace {

// The comma text of a string list: items quoted when they hold a blank, a
// control character, a comma or a quote, inner quotes doubled.
QString toCommaText(const QStringList &items)
{
    // Example: the items a b and x become "a b",x, and say "hi" becomes "say ""hi""". An empty
    // item is written as nothing between two commas.
    QStringList out;
    for (const QString &s : items) {
        bool quote = false;
        for (QChar c : s)
            if (c.unicode() <= ' ' || c == QLatin1Char('"') || c == QLatin1Char(','))
                quote = true;
        if (quote) {
            QString q = s;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << s;
        }
    }
    return out.join(QLatin1Char(','));
}

QStringList fromCommaText(const QString &text)
{
    // Reads what toCommaText writes. Unquoted items end at a blank or a comma, so a b,c gives the
    // three items a, b and c. A quoted item ends at a single quote, a doubled quote inside stands
    // for one, and an unclosed quote runs to the end. Empty text gives an empty list.
    QStringList out;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        // Blanks are the code points up to space, except NUL, which is not skipped.
        while (i < n && text[i].unicode() <= ' ' && text[i].unicode() != 0)
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i].unicode() > ' ' && text[i] != QLatin1Char(','))
                item += text[i++];
        }
        out << item;
        skipBlanks();
        // A comma after the last item adds an empty item, so "a," gives a and an empty string. A
        // comma at the very start likewise gives an empty first item.
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            if (i >= n)
                out << QString();
        }
    }
    return out;
}

QString valueOf(const QStringList &items, const char *key)
{
    // Takes the text after the first '=' of the first item whose key equals key, compared without
    // case. Later duplicates are ignored, the value may itself contain '=', and a missing key
    // gives an empty string, which intOf turns into its default.
    const QString k = QLatin1String(key);
    for (const QString &s : items) {
        const int eq = s.indexOf(QLatin1Char('='));
        if (eq >= 0 && s.left(eq).compare(k, Qt::CaseInsensitive) == 0)
            return s.mid(eq + 1);
    }
    return {};
}

// Integer with a default for an empty or malformed text.
long long intOf(const QString &s, long long def)
{
    // Surrounding blanks are ignored. Empty text, non-digits or a number outside long long give
    // def.
    bool ok = false;
    const long long v = s.trimmed().toLongLong(&ok);
    return ok ? v : def;
}

} // namespace

void TGraphConfig::Clear()
{
    // These are the defaults RestoreGraph starts from. The flags are false here, while
    // RestoreGraph reads a missing flag as true.
    WantBitmaps = WantCapture = WantPreview = WantDVAudio = WantAudio = false;
    WantAudioPreview = true;
    DoPreallocFile = false;
    PreallocFileSize = 0;
    UseTempFile = false;
    TempCaptureFileName = QStringLiteral("captemp.avi");
    CaptureFileName = QStringLiteral("capture.avi");
    ACapMode = TACapMode{};
    VCapMode = TVCapMode{};
    DVResolution = dvrFull;
    PixelFormat = pf24bit;
    VCapSource.clear();
    ACapSource.clear();
    AComp.clear();
    VComp.clear();
}

QString TGraphConfig::SaveGraph() const
{
    QStringList l;
    // Only false flags are written, as Name=0, and true ones are left out. RestoreGraph reads a
    // missing flag as true, so all eight flags come back as saved.
    const std::pair<const char *, bool> flags[] = {
        {"WantBitmaps", WantBitmaps}, {"WantCapture", WantCapture},           {"WantPreview", WantPreview},
        {"WantDVAudio", WantDVAudio}, {"WantAudio", WantAudio},               {"WantAudioPreview", WantAudioPreview},
        {"DoPreallocFile", DoPreallocFile}, {"UseTempFile", UseTempFile}};
    for (const auto &f : flags)
        if (!f.second)
            l << QLatin1String(f.first) + QStringLiteral("=0");
    // File and device names go in unquoted. toCommaText quotes each whole Key=value item that
    // holds a blank, comma or quote.
    l << QStringLiteral("PreallocFileSize=%1").arg(PreallocFileSize)
      << QStringLiteral("TempCaptureFileName=") + TempCaptureFileName
      << QStringLiteral("CaptureFileName=") + CaptureFileName
      << QStringLiteral("DVResolution=%1").arg(int(DVResolution)) << QStringLiteral("PixelFormat=%1").arg(int(PixelFormat))
      << QStringLiteral("VCapSource=") + VCapSource << QStringLiteral("ACapSource=") + ACapSource
      << QStringLiteral("AComp=") + AComp << QStringLiteral("VComp=") + VComp;
    l << QStringLiteral("ACapModeMediaSubType=") + GUIDToHexStr(ACapMode.MediaSubType)
      << QStringLiteral("ACapModeSampleRate=%1").arg(ACapMode.SampleRate)
      << QStringLiteral("ACapModeAvgSampleRate=%1").arg(ACapMode.AvgSampleRate)
      << QStringLiteral("ACapModeSampleSize=%1").arg(ACapMode.SampleSize)
      << QStringLiteral("ACapModeChannels=%1").arg(ACapMode.Channels);
    l << QStringLiteral("VCapModeMediaSubType=") + GUIDToHexStr(VCapMode.MediaSubType)
      << QStringLiteral("VCapModeWidth=%1").arg(VCapMode.Width)
      << QStringLiteral("VCapModeHeight=%1").arg(VCapMode.Height)
      << QStringLiteral("VCapModeBits=%1").arg(VCapMode.BitCount);
    // The compressor state bytes are stored as hex text, read back by HexStrToBin.
    l << QStringLiteral("VCompState=") + BinToHexStr(VCompState);
    return toCommaText(l);
}

void TGraphConfig::RestoreGraph(const QString &layout)
{
    // Every field is overwritten below, so the result depends only on layout. An empty layout
    // gives all eight flags true, zero sizes and the default file names.
    Clear();
    const QStringList l = fromCommaText(layout);
    // A flag is true when its value is missing, malformed or above zero, and false only for zero
    // or a negative number.
    auto flag = [&](const char *k) { return intOf(valueOf(l, k), 1) > 0; };
    WantBitmaps = flag("WantBitmaps");
    WantCapture = flag("WantCapture");
    WantPreview = flag("WantPreview");
    WantDVAudio = flag("WantDVAudio");
    WantAudio = flag("WantAudio");
    WantAudioPreview = flag("WantAudioPreview");
    DoPreallocFile = flag("DoPreallocFile");
    UseTempFile = flag("UseTempFile");
    PreallocFileSize = uint32_t(intOf(valueOf(l, "PreallocFileSize"), 0));
    TempCaptureFileName = valueOf(l, "TempCaptureFileName");
    if (TempCaptureFileName.isEmpty())
        TempCaptureFileName = QStringLiteral("captemp.avi");
    CaptureFileName = valueOf(l, "CaptureFileName");
    if (CaptureFileName.isEmpty())
        CaptureFileName = QStringLiteral("capture.avi");
    // Values outside 0..4 fall back to dvrFull; a missing value gives 1.
    const long long dv = intOf(valueOf(l, "DVResolution"), 1);
    DVResolution = (dv < 0 || dv > 4) ? dvrFull : TDVResolution(dv);
    // Values outside 0..8 fall back to pf24bit; a missing value gives 6.
    const long long pf = intOf(valueOf(l, "PixelFormat"), 6);
    PixelFormat = (pf < 0 || pf > 8) ? pf24bit : TPixelFormat(pf);
    VCapSource = valueOf(l, "VCapSource");
    ACapSource = valueOf(l, "ACapSource");
    AComp = valueOf(l, "AComp");
    VComp = valueOf(l, "VComp");
    ACapMode.MediaSubType = HexStrToGUID(valueOf(l, "ACapModeMediaSubType"));
    ACapMode.SampleRate = int(intOf(valueOf(l, "ACapModeSampleRate"), 0));
    ACapMode.AvgSampleRate = int(intOf(valueOf(l, "ACapModeAvgSampleRate"), 0));
    ACapMode.SampleSize = int(intOf(valueOf(l, "ACapModeSampleSize"), 0));
    ACapMode.Channels = int(intOf(valueOf(l, "ACapModeChannels"), 0));
    VCapMode.MediaSubType = HexStrToGUID(valueOf(l, "VCapModeMediaSubType"));
    VCapMode.Width = int(intOf(valueOf(l, "VCapModeWidth"), 0));
    VCapMode.Height = int(intOf(valueOf(l, "VCapModeHeight"), 0));
    VCapMode.BitCount = int(intOf(valueOf(l, "VCapModeBits"), 0));
    VCompState = HexStrToBin(valueOf(l, "VCompState"));
}

bool TGraphConfig::SaveGraphToStream(QIODevice *stream) const
{
    // Writes a 4-byte little-endian count of UTF-16 code units, then each unit low byte first, so
    // "A" becomes 01 00 00 00 41 00. Returns true only when both writes complete, and false for a
    // null stream.
    if (!stream)
        return false;
    const QString text = SaveGraph();
    const qint32 len = qToLittleEndian(qint32(text.size()));
    QByteArray chars(text.size() * 2, '\0');
    for (int i = 0; i < text.size(); ++i) {
        chars[2 * i] = char(text[i].unicode() & 0xFF);
        chars[2 * i + 1] = char(text[i].unicode() >> 8);
    }
    const bool a = stream->write(reinterpret_cast<const char *>(&len), 4) == 4;
    const bool b = stream->write(chars) == chars.size();
    return a && b;
}

bool TGraphConfig::RestoreGraphFromStream(QIODevice *stream)
{
    if (!stream)
        return false;
    qint32 len = 0;
    // A short header read fails before the record is touched.
    if (stream->read(reinterpret_cast<char *>(&len), 4) != 4)
        return false;
    len = qFromLittleEndian(len);
    if (len < 0)
        return false;
    // Reads up to the announced byte count. A short read is still passed to RestoreGraph, so the
    // record is replaced by what arrived, and the return value reports the shortfall.
    const QByteArray chars = stream->read(qint64(len) * 2);
    QString text;
    // An odd trailing byte is dropped.
    for (int i = 0; i + 1 < chars.size(); i += 2)
        text += QChar(char16_t(uint8_t(chars[i]) | (uint8_t(chars[i + 1]) << 8)));
    RestoreGraph(text);
    return chars.size() == qint64(len) * 2;
}
