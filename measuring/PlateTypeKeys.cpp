#include "PlateTypeKeys.h"

#include "IniLayout.h"
#include "PlateTables.h"
#include "Profile.h"

namespace platekeys {

namespace {

// The text a key holds, or a null string when the file has no such key.
QString RawValue(const QString &iniFile, const QString &key)
{
    static const QString missing = QStringLiteral("\x01");
    const QString v = GetPrivateProfileString(ini::KAVR3::Section, key, missing, 256, iniFile);
    return v == missing ? QString() : v;
}

// The key that remembers the type chosen last in each list.
const ini::IniInt *Remembered(int list)
{
    static const ini::IniInt *const keys[ListCount] = {&ini::KAVR3::TRPLATETYPE, &ini::KAVR3::RFPLATETYPE,
                                                      &ini::KAVR3::D3PLATETYPE, &ini::KAVR3::C4PLATETYPE};
    return list >= 0 && list < ListCount ? keys[list] : nullptr;
}

bool Put(const QString &iniFile, const QString &key, const QString &value, QString *error)
{
    if (WritePrivateProfileString(ini::KAVR3::Section, key, value, iniFile))
        return true;
    if (error)
        *error = QStringLiteral("Can not write %1 of [%2] in %3.").arg(key, ini::KAVR3::Section, iniFile);
    return false;
}

} // namespace

int FirstCustomIndex(int list)
{
    switch (list) {
    case 0: return TRBuiltInCount;
    case 1: return ReflBuiltInCount;
    case 2: return D3BuiltInCount;
    case 3: return PrintBuiltInCount;
    default: return 0;
    }
}

QStringList IndexKeys(int list, int n)
{
    if (list < 0 || list >= ListCount)
        return {};
    QStringList keys;
    // The brightness memory's page letter is 'A' + the list's index. The Dot
    // Shape page keeps no brightness per type: its combo is another one.
    if (list != 2)
        keys << ini::KAVR3::BRREFLPOS(list, n).Key;
    if (list == 1)
        keys << ini::KAVR3::IMGSHARP(n).Key;
    if (list == 3)
        for (char led : {'R', 'G', 'B', 'W', 'K'})
            keys << ini::KAVR3::LEDPWRL(led, n).Key;
    return keys;
}

QString RememberedKey(int list)
{
    const ini::IniInt *k = Remembered(list);
    return k ? k->Key : QString();
}

int RememberedDefault(int list)
{
    const ini::IniInt *k = Remembered(list);
    return k ? k->Default : 0;
}

bool DeleteKeys(const QString &iniFile, const QStringList &keys, QString *error)
{
    for (const QString &key : keys)
        if (!RawValue(iniFile, key).isNull() && !Put(iniFile, key, QString(), error))
            return false;
    return true;
}

bool RemoveTypeKeys(const QString &iniFile, int list, int k, int count, QString *error)
{
    if (list < 0 || list >= ListCount || k < 0 || k >= count)
        return true;
    const int first = FirstCustomIndex(list);
    // Each later type's keys move into the place before it; the last place is left empty.
    for (int n = first + k; n < first + count; ++n) {
        const QStringList to = IndexKeys(list, n);
        const QStringList from = n + 1 < first + count ? IndexKeys(list, n + 1) : QStringList();
        for (int i = 0; i < to.size(); ++i) {
            const QString value = i < from.size() ? RawValue(iniFile, from[i]) : QString();
            if (value.isNull()) {
                if (!DeleteKeys(iniFile, {to[i]}, error))
                    return false;
            } else if (!Put(iniFile, to[i], value, error)) {
                return false;
            }
        }
    }
    const QString remembered = RememberedKey(list);
    const QString text = RawValue(iniFile, remembered);
    bool ok = false;
    const int r = text.trimmed().toInt(&ok);
    if (!ok || r < first + k)
        return true;
    const int now = r == first + k ? RememberedDefault(list) : r - 1;
    return Put(iniFile, remembered, QString::number(now), error);
}

} // namespace platekeys
