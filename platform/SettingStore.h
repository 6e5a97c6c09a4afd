// A setting the operator changed, stored in the INI with its failure told.
#pragma once
#include "WidgetsLayer.h"

#include <QList>
#include <QPair>
#include <QString>

// Stores Key=Value in Section of the INI File. When the file cannot be
// written the operator is told which file and which setting, and the result
// is false: the caller then keeps the value it had, so nothing unsaved is
// presented as saved.
bool StoreSetting(const QString &File, const QString &Section, const QString &Key, const QString &Value);
bool StoreSetting(const QString &File, const QString &Section, const QString &Key, int Value);
// Stores several settings that belong together (one calibration) in one
// write: all of them or none, the operator told which were not stored.
bool StoreSettings(const QString &File, const QString &Section, const QList<QPair<QString, int>> &Values);
// The same for settings held as text (dates, references) beside numbers.
bool StoreSettingTexts(const QString &File, const QString &Section, const QList<QPair<QString, QString>> &Values);

// Tells the operator that a change cannot be stored into a settings file he
// has been told of already (damaged and left as it is, or not writable): once
// for each window he changes something in, not once for every setting. The
// window is the modal one up, else the active one; with neither, the change
// is the program's own and not told. Set as the INI layer's teller by the
// application object.
void TellUnstoredChange(const QString &File, const QString &Why);
