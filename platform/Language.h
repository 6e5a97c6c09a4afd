// The language table: the lines of the current language file
// (LANGUAGE/<name>.txt beside the executable). Windows find a section marker
// line and take their texts at fixed line offsets after it; numbered messages
// come from the MESSAGES section. A text that is missing shows its line number
// followed by " not found" instead of failing.
#pragma once
#include "WidgetsLayer.h"

#include <QString>
#include <QStringList>

// The table itself; null before CreateLanguageTable and after FreeLanguageTable.
extern QStringList *LanguageTable;

void CreateLanguageTable();
void FreeLanguageTable();
// Replaces the table by the lines of LANGUAGE/<Name>.txt; False (table
// unchanged) when there is no such file. A file that is there but cannot be
// read, or is no text, is named in a message box and the built-in English
// texts take its place.
bool LoadLanguage(const QString &Name);
// Index of the first line equal to Marker (ignoring case, nothing trimmed), -1 when none.
int LangSection(const QString &Marker);
QString LangText(int Index);
// LangText with the first "&" of the line removed (for hints).
QString LangTextNoAmp(int Index);
// Message N of the MESSAGES section, each "#" turned into a carriage return;
// "<N> not found" when the section or its line N is missing.
QString LangMessage(int N);

namespace plat {
// The folder that holds LANGUAGE/; the executable's folder unless a test sets another.
void SetLanguageBaseDir(const QString &Dir);
QString LanguageBaseDir();
} // namespace plat
