// The customised plate-type lists of the main window and their list files in
// the program folder: one line per plate type, every field followed by a TAB.
#include "main.h"

#include "CodePage.h"
#include "Dialogs.h"
#include "Paths.h"
#include "TextFiles.h"
#include "PlateTables.h"

#include <algorithm>
#include <limits>

namespace {

const char *const ListFiles[4] = {"TRPLATETYPES.txt", "REFPLATETYPES.txt", "D3PLATETYPES.txt", "PRINTTYPES.txt"};
constexpr int MaxPlateTypes = 32;

// The leading whole number of a field: an optional sign and the digits up to
// the first other character ("12x" is 12, "" and "x" are 0). A number too
// large for an Integer reads as 0, like one that is no number at all.
int LeadingInt(const QString &field)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == u'-' || field[i] == u'+'))
        negative = field[i++] == u'-';
    long long v = 0;
    for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
        v = v * 10 + (field[i].unicode() - u'0');
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(v);
}

QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

QString ListLine(const TPlatetype &p, int gainBase)
{
    const QStringList fields{p.Name,
                             QString::number(static_cast<int>(p.atype)),
                             Flag(p.isPos),
                             QString::number(p.Shutter),
                             QString::number(static_cast<long long>(p.Gain) - gainBase),
                             QString::number(p.BRPos),
                             Flag(p.OVExp),
                             QString::number(p.FFTD),
                             QString::number(p.BR),
                             QString::number(p.CONT),
                             Flag(p.Smooth),
                             p.Light,
                             QString::number(p.EDGE),
                             Flag(p.Fuzzy),
                             Flag(p.SuST),
                             QString::number(p.page),
                             QString::number(p.LEDPwr),
                             QString::number(p.Capture),
                             QString::number(p.HDRCIc),
                             QString::number(p.BRCont)};
    QString line;
    for (const QString &f : fields)
        line += f + QLatin1Char('\t');
    return line;
}

TPlatetype FromListLine(const QString &line, bool mirror, bool flip, int gainBase)
{
    // Cut at TABs from the left; the last field is the rest of the line.
    QStringList f;
    qsizetype from = 0;
    while (f.size() < 19) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'), from);
        if (tab < 0)
            break;
        f << line.mid(from, tab - from);
        from = tab + 1;
    }
    f << line.mid(from);
    while (f.size() < 20)
        f << QString();
    auto num = [&f](int i) { return LeadingInt(f[i]); };
    TPlatetype p;
    p.Name = f[0];
    // A group outside the known ones reads as the first (the record keeps one byte).
    const int grp = num(1);
    p.atype = grp >= T_TRANSPLATE && grp <= T_PRINT ? static_cast<TPlateGrp>(grp) : T_TRANSPLATE;
    p.isPos = num(2) != 0;
    p.Shutter = num(3);
    const long long gain = static_cast<long long>(num(4)) + gainBase;
    p.Gain = gain >= std::numeric_limits<int>::min() && gain <= std::numeric_limits<int>::max()
                 ? static_cast<int>(gain)
                 : 0;
    p.BRPos = num(5);
    p.OVExp = num(6) != 0;
    p.FFTD = num(7);
    p.BR = num(8);
    p.CONT = num(9);
    p.Smooth = num(10) != 0;
    p.Light = f[11];
    p.EDGE = num(12);
    p.Fuzzy = num(13) != 0;
    p.SuST = num(14) != 0;
    p.page = num(15);
    p.LEDPwr = num(16);
    p.Capture = num(17);
    p.HDRCIc = num(18);
    p.BRCont = num(19);
    p.Mirror = mirror;
    p.Flip = flip;
    return p;
}

} // namespace

void TFrmMain::LoadPlateTypeList(const QString &FileName, TPlateTypeList &List, int &Count, bool Mirror, bool Flip,
                                 int GainBase)
{
    List = TPlateTypeList{};
    Count = 0;
    QStringList lines;
    if (!FileExists(FileName) || !plat::ReadTextLines(FileName, lines))
        return;
    for (const QString &line : lines) {
        if (Count >= MaxPlateTypes)
            break;
        List[Count++] = FromListLine(line, Mirror, Flip, GainBase);
    }
}

bool TFrmMain::SavePlateTypeList(const QString &FileName, const TPlateTypeList &List, int Count, int GainBase,
                                 QString *Error)
{
    QStringList lines;
    for (int i = 0; i < Count && i < MaxPlateTypes; ++i)
        lines << ListLine(List[i], GainBase);
    // The file keeps the encoding it has (ANSI when new). A text ANSI cannot
    // hold (read from a UTF file) is never turned into '?': such a list is
    // written as UTF-8 with its byte-order mark, which the reader detects.
    plat::TextEncoding encoding = plat::TextEncoding::Ansi;
    QStringList old;
    if (FileExists(FileName))
        plat::ReadTextLines(FileName, old, &encoding);
    if (encoding == plat::TextEncoding::Ansi || encoding == plat::TextEncoding::Utf8) {
        const bool fits = std::all_of(lines.begin(), lines.end(), [](const QString &l) { return plat::AnsiCanHold(l); });
        if (!fits)
            encoding = plat::TextEncoding::Utf8Bom;
    }
    return plat::WriteTextLines(FileName, lines, encoding, Error);
}

QString TFrmMain::PlateTypeListFile(int list) const
{
    return HomeDir + QLatin1Char('/') + QLatin1String(ListFiles[list]);
}

void TFrmMain::LoadCustomizedPT()
{
    // Each list's entries take the mirror and flip its page's camera uses.
    TPlateTypeList *lists[4] = {&CTRPlateTypes, &CREFPlateTypes, &CDSPlateTypes, &CDPPlateTypes};
    int *counts[4] = {&CTRPlateTypesCount, &CREFPlateTypesCount, &CDSPlateTypesCount, &CDPPlateTypesCount};
    for (int i = 0; i < 4; ++i)
        LoadPlateTypeList(PlateTypeListFile(i), *lists[i], *counts[i], PageMirror[i], PageFlip[i], Gain);
}

void TFrmMain::SaveCustomizedPT()
{
    const TPlateTypeList *lists[4] = {&CTRPlateTypes, &CREFPlateTypes, &CDSPlateTypes, &CDPPlateTypes};
    const int counts[4] = {CTRPlateTypesCount, CREFPlateTypesCount, CDSPlateTypesCount, CDPPlateTypesCount};
    for (int i = 0; i < 4; ++i) {
        QString error;
        if (!SavePlateTypeList(PlateTypeListFile(i), *lists[i], counts[i], Gain, &error))
            ShowMessage(QStringLiteral("Can not write the plate-type list ") + PlateTypeListFile(i) +
                        QStringLiteral("!\n") + error);
    }
}

void TFrmMain::SetGainBase(int gain)
{
    TPlateTypeList *lists[4] = {&CTRPlateTypes, &CREFPlateTypes, &CDSPlateTypes, &CDPPlateTypes};
    const int counts[4] = {CTRPlateTypesCount, CREFPlateTypesCount, CDSPlateTypesCount, CDPPlateTypesCount};
    const long long shift = static_cast<long long>(gain) - Gain;
    for (int l = 0; l < 4; ++l)
        for (int i = 0; i < counts[l] && i < MaxPlateTypes; ++i) {
            TPlatetype &p = (*lists[l])[size_t(i)];
            p.Gain = static_cast<int>(std::clamp<long long>(p.Gain + shift, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
        }
    Gain = gain;
}
