#include "IniLayout.h"
#include "IniTeller.h"

#include "Profile.h"
#include "Runtime.h"
#include "SysUtils.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace ini {

namespace {
QSet<QString> g_told;          // settings files the operator knows cannot be stored
int g_startWrites = 0;         // live TStartWrites
QString g_startFile, g_startWhy; // the first write start-up could not store
TUnstoredTeller g_teller = nullptr;
} // namespace

void WriteText(const QString &File, const QString &Section, const QString &Key, const QString &Value)
{
    // A null text would delete the key; the program only ever writes values.
    const QString value = Value.isNull() ? QStringLiteral("") : Value;
    QString why;
    if (WritePrivateProfileString(Section, Key, value, File, &why))
        return;
    if (g_startWrites > 0) {
        if (g_startFile.isEmpty() && !g_told.contains(File)) {
            g_startFile = File;
            g_startWhy = why;
        }
        return;
    }
    // Once told, the operator hears of a change that is not stored where he
    // makes it (the teller says it once per window, not for every setting),
    // and the change goes on in the running program.
    if (g_told.contains(File)) {
        if (g_teller)
            g_teller(File, why);
        return;
    }
    throw EFCreateError(QStringLiteral("Can not write the settings file %1! %2").arg(File, why));
}

void SettingsFileTold(const QString &File)
{
    g_told.insert(File);
}

bool SettingsFileIsTold(const QString &File)
{
    return g_told.contains(File);
}

void SetUnstoredTeller(TUnstoredTeller Teller)
{
    g_teller = Teller;
}

TStartWrites::TStartWrites()
{
    ++g_startWrites;
}

TStartWrites::~TStartWrites()
{
    if (--g_startWrites == 0)
        g_startFile.clear();
}

QString TStartWrites::Failure()
{
    const QString file = std::exchange(g_startFile, QString()), why = std::exchange(g_startWhy, QString());
    if (file.isEmpty() || g_told.contains(file))
        return QString();
    g_told.insert(file);
    return QStringLiteral("Can not write the settings file %1! %2\nThe program goes on with the settings it has, but "
                          "what is changed now is not kept.")
        .arg(file, why);
}

namespace {
// A value from the file is clamped into the key's range; the default the
// caller passes is its own and stays as it is.
int inRange(int v, int Def, int Min, int Max)
{
    return v == Def ? Def : std::clamp(v, Min, Max);
}
} // namespace

int IniInt::Read(const QString &File, int Def) const
{
    return inRange(GetPrivateProfileInt(Section, Key, Def, File), Def, Min, Max);
}

int IniInt::ReadCount(const QString &File, int Def) const
{
    const int v = GetPrivateProfileInt(Section, Key, Def, File);
    return v < 0 ? Def : inRange(v, Def, Min, Max);
}

void IniInt::Write(const QString &File, int Value) const
{
    WriteText(File, Section, Key, QString::number(Value));
}

bool IniFlag::Read(const QString &File, bool Def) const
{
    const int v = GetPrivateProfileInt(Section, Key, Def ? 1 : 0, File);
    return OnlyOne ? v == 1 : v != 0;
}

void IniFlag::Write(const QString &File, bool Value) const
{
    WriteText(File, Section, Key, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString IniText::Read(const QString &File, const QString &Def) const
{
    return GetPrivateProfileString(Section, Key, Def, Size, File);
}

void IniText::Write(const QString &File, const QString &Value) const
{
    WriteText(File, Section, Key, Value);
}

namespace {
// Divided in extended precision and then kept as a double, as the settings are.
double scaled(int raw, int factor)
{
    return static_cast<double>(static_cast<long double>(raw) / factor);
}
} // namespace

double IniScaled::Read(const QString &File) const
{
    return scaled(ReadRaw(File), Factor);
}

double IniScaled::ReadCount(const QString &File) const
{
    return scaled(Raw().ReadCount(File), Factor);
}

void IniScaled::Write(const QString &File, long double Value) const
{
    Raw().Write(File, plat::RoundInt(Value * Factor));
}

namespace {
QString indexed(const char *prefix, int n)
{
    return QLatin1String(prefix) + QString::number(n);
}
} // namespace

namespace KAVR3 {

IniText CALREF(int n)
{
    static const char *const defaults[4] = {"9.5", "28.0", "72.0", "90.5"};
    return {Section, indexed("CALREF", n), (n >= 1 && n <= 4) ? QString::fromLatin1(defaults[n - 1]) : QString(), 255};
}

IniInt IMGSHARP(int n)
{
    return {Section, indexed("IMGSHARP", n), IMGSHARPNESS.Default};
}

IniInt QVDSHARP(int n, int Default)
{
    return {Section, indexed("QVDSHARP", n), Default};
}

IniInt LEDPWRL(char Led, int n)
{
    return {Section, QStringLiteral("LEDPWR") + QLatin1Char(Led) + QLatin1Char('L') + QString::number(n), 0, 0,
            range::LedPower};
}

int ReadUnits(const QString &File)
{
    const QString u = Units.Read(File);
    if (u == QLatin1String("L/cm"))
        return 0;
    if (u == QLatin1String("L/Inch"))
        return 1;
    return 2;
}

void WriteUnits(const QString &File, int Value)
{
    Units.Write(File, Value == 0 ? QStringLiteral("L/cm") : Value == 1 ? QStringLiteral("L/Inch") : QStringLiteral("MIXED"));
}

int ReadBrand(const QString &File)
{
    // The brand indexes the logo and banner lists, so nothing outside 0..6 gets through.
    const int b = BRAND.Read(File);
    return (b < 0 || b > 6) ? 0 : b;
}

IniInt BRREFLPOS(int Page, int n)
{
    return {Section, QStringLiteral("BRREFLPOS") + QChar(u'A' + Page) + QString::number(n), 0};
}

TBrReflPos ReadBrReflPos(const QString &File, int Page, int n, int Fallback)
{
    const int v = BRREFLPOS(Page, n).Read(File, INT_MIN);
    if (v == INT_MIN)
        return {Fallback, false};
    if (v >= 81)
        return {v - 100, true};
    return {v, false};
}

void WriteBrReflPos(const QString &File, int Page, int n, const TBrReflPos &Value)
{
    BRREFLPOS(Page, n).Write(File, Value.MaxBR ? Value.Position + 100 : Value.Position);
}

} // namespace KAVR3

namespace PORTS {
IniText COM(int Item)
{
    return {Section, indexed("COM", Item), QStringLiteral("/dev/ttyUSB") + QString::number(Item), 255};
}
} // namespace PORTS

namespace VOZAZUZEV {
QString StatPathDefault(const QString &HomeDir)
{
    return HomeDir + QStringLiteral("/JOBSTATISTIC");
}
} // namespace VOZAZUZEV

namespace STATISTIC {
IniText PATCH(int n)
{
    return {Section, indexed("PATCH", n), "", 255};
}
IniText LINEPATCH(int n)
{
    return {Section, indexed("LINEPATCH", n), "", 255};
}
IniText PATCHPC(int n)
{
    return {Section, indexed("PATCHPC", n), "", 255};
}
IniText PATCHPCTOL(int n)
{
    return {Section, indexed("PATCHPCTOL", n), "", 255};
}
IniText COL(int n)
{
    return {Section, indexed("COL", n), "", 20};
}
IniText PCTXT(int n)
{
    static const char *const defaults[4] = {"Left", "Top", "Right", "Bottom"};
    return {Section, indexed("PCTXT", n), (n >= 1 && n <= 4) ? QString::fromLatin1(defaults[n - 1]) : QString(), 10};
}
} // namespace STATISTIC

} // namespace ini
