// Changes the settings file cannot take, once the operator knows it cannot
// (a damaged file left as it is, a file that cannot be written): the INI
// layer hands each such write to a teller, which the window layer sets.
#pragma once
#include <QString>

namespace ini {

// Whether the operator has been told that File cannot be stored
// (SettingsFileTold).
bool SettingsFileIsTold(const QString &File);
// Says that a change cannot be stored into File (why), where the operator
// made it. A write to a told file that fails goes to the teller instead of
// raising anything; start-up's own writes do not.
using TUnstoredTeller = void (*)(const QString &File, const QString &Why);
void SetUnstoredTeller(TUnstoredTeller Teller);

} // namespace ini
