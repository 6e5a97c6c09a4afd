// Several keys of one INI section written in one replacement of the file
// (the profile functions of Profile.h otherwise write one key at a time).
#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Writes Key=Value for every pair in Section: all of them or, when the file
// cannot be written, none. On failure Error (when given) says why.
bool WritePrivateProfileStrings(const QString &Section, const QList<QPair<QString, QString>> &Values,
                                const QString &FileName, QString *Error = nullptr);
