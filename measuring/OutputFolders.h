// The folders the program writes its reports and outputs into, for the
// start-up clean-up of the temporaries that writes cut off by a crash left.
#pragma once
#include <QList>
#include <QString>

struct TOutputFolder {
    QString Path;
    int Depth = 0; // levels of subfolders below Path that the program writes into
};

// The program folder's own tree and every folder the settings name for
// outputs: the report copies, the hot folder, the statistics folders, the
// folders the file dialogs last wrote to and those of the files the program
// keeps rewriting (shift, statistics tables, device file). Each folder once;
// unset settings are left out.
QList<TOutputFolder> OutputFolders(const QString &homeDir, const QString &iniFile);

// Removes our temporaries from all of them; returns how many.
int RemoveStaleOutputTemps(const QString &homeDir, const QString &iniFile);
