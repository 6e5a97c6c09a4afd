#include "SettingStore.h"

#include "Dialogs.h"
#include "Profile.h"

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
