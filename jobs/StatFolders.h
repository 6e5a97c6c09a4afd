// The statistics folders of the settings, each resolved one way wherever it
// is used: '\' read as '/', a relative folder taken in the program folder
// (never in the process's working folder), an empty setting the program
// folder's default.
#pragma once
#include <QString>

// The rule itself: setting (as typed or stored, '\' allowed) in programFolder;
// empty or blank: defaultFolder.
QString ResolveStatFolder(const QString &setting, const QString &programFolder, const QString &defaultFolder);
// The job statistics folder (the settings' StatPathEdit, INI STATPATH): shift
// files, production-control shifts and JOBREF.REF. Empty: the program folder's
// JOBSTATISTIC, the setting's default.
QString JobStatisticsFolder();
// A folder the statistics window's file dialogs remember (STATISTICPATH,
// STATREFPATH). Empty: the program folder's STATISTIC.
QString StatisticDialogFolder(const QString &setting);
