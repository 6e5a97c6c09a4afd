/*
 * Resolves the statistics folder settings by one rule; the two wrappers supply the program folder
 * and their own default.
 */
#include "StatFolders.h"

#include "IniLayout.h"
#include "MatRefFrm.h"
#include "Paths.h"
#include "Settings.h"

#include <QDir>
#include <QLineEdit>

QString ResolveStatFolder(const QString &setting, const QString &programFolder, const QString &defaultFolder)
{
    const QString folder = plat::FromIniPath(setting);
    if (folder.isEmpty())
        return defaultFolder;
    // With program folder C:/Prog, "stat" becomes C:/Prog/stat; cleanPath also folds "..". An
    // absolute folder is returned as converted.
    return QDir::isRelativePath(folder) ? QDir::cleanPath(plat::JoinPath(programFolder, folder)) : folder;
}

QString JobStatisticsFolder()
{
    const QString home = TFrmMatRef::ProgramFolder();
    const QString setting = FrmSettings && FrmSettings->StatPathEdit ? FrmSettings->StatPathEdit->text() : QString();
    return ResolveStatFolder(setting, home, ini::VOZAZUZEV::StatPathDefault(home));
}

QString StatisticDialogFolder(const QString &setting)
{
    const QString home = TFrmMatRef::ProgramFolder();
    return ResolveStatFolder(setting, home, plat::JoinPath(home, QStringLiteral("STATISTIC")));
}
