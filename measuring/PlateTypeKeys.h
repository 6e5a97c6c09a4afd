// The [KAVR3] keys that belong to one plate type by its item index in the
// page's plate-type combo (brightness memory, reflection sharpness, the LED
// powers of a print type) and the page's remembered choice. A customised type
// deleted from its list takes its keys along; the keys of the types after it
// move one index down with them, so every remaining type keeps its own.
#pragma once
#include <QString>
#include <QStringList>

namespace platekeys {

// The customised lists: 0 Transmission, 1 Reflection, 2 Dot Shape, 3 4Color.
constexpr int ListCount = 4;

// The combo index of a list's first customised type (after the built-in ones).
int FirstCustomIndex(int list);
// The keys of [KAVR3] that plate type n of the list's page is known by.
QStringList IndexKeys(int list, int n);
// The key of the page's remembered plate type and its default.
QString RememberedKey(int list);
int RememberedDefault(int list);

// Forgets customised type k (0-based) of a list that held count types, as
// above; a remembered choice of the deleted type falls back to the page's
// default. False, with the reason, when the INI file cannot be written (the
// keys written until then stay written).
bool RemoveTypeKeys(const QString &iniFile, int list, int k, int count, QString *error = nullptr);

// Removes the keys from [KAVR3]; false, with the reason, when the file cannot
// be written. A type stored anew in a place drops that place's keys, so it
// starts from its own settings, not from those of a type stored there before.
bool DeleteKeys(const QString &iniFile, const QStringList &keys, QString *error = nullptr);

} // namespace platekeys
