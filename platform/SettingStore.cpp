#include "SettingStore.h"

#include "Dialogs.h"
#include "Profile.h"
#include "ProfileWriteMany.h"

bool StoreSetting(const QString &File, const QString &Section, const QString &Key, const QString &Value)
{
    if (WritePrivateProfileString(Section, Key, Value.isNull() ? QStringLiteral("") : Value, File))
        return true;
    ShowMessage(QStringLiteral("Can not write the settings file %1! %2 is not stored.").arg(File, Key));
    return false;
}

bool StoreSetting(const QString &File, const QString &Section, const QString &Key, int Value)
{
    return StoreSetting(File, Section, Key, QString::number(Value));
}

bool StoreSettings(const QString &File, const QString &Section, const QList<QPair<QString, int>> &Values)
{
    QList<QPair<QString, QString>> texts;
    QStringList keys;
    for (const auto &[key, value] : Values) {
        texts.append({key, QString::number(value)});
        keys.append(key);
    }
    if (WritePrivateProfileStrings(Section, texts, File))
        return true;
    ShowMessage(QStringLiteral("Can not write the settings file %1! %2 is not stored.").arg(File, keys.join(QStringLiteral(", "))));
    return false;
}
