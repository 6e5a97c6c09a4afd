#include "Language.h"

#include "Dialogs.h"
#include "Paths.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList *LanguageTable = nullptr;

namespace {

QString g_languageBaseDir;
// The language file last said to be unreadable: loading it again (a start
// loads the language twice, the main window and then the settings' list)
// says nothing more until another file has loaded.
QString g_toldUnreadable;

QString notFound(int index)
{
    return QString::number(index) + QStringLiteral(" not found");
}

// The English language file built into the program.
const QString BuiltInEnglish = QStringLiteral(":/LANGUAGE/English.txt");

// The lines of a language file; false when it cannot be read or is no text
// at all (a NUL character: a binary file, or UTF-16 without its mark).
bool readLanguageFile(const QString &path, QStringList &lines)
{
    QString text;
    if (!plat::ReadTextFile(path, text, plat::DefaultTextBound))
        return false;
    if (text.contains(QChar(0)))
        return false;
    lines = plat::SplitLines(text);
    return true;
}

} // namespace

namespace plat {

void SetLanguageBaseDir(const QString &Dir)
{
    g_languageBaseDir = Dir;
}

QString LanguageBaseDir()
{
    return g_languageBaseDir.isEmpty() ? ProgramDir() : g_languageBaseDir;
}

} // namespace plat

void CreateLanguageTable()
{
    if (!LanguageTable)
        LanguageTable = new QStringList;
}

void FreeLanguageTable()
{
    delete LanguageTable;
    LanguageTable = nullptr;
    g_toldUnreadable.clear();
}

bool LoadLanguage(const QString &Name)
{
    // The name comes from the INI or the language list; it names a file, never a path.
    if (!plat::IsPlainName(Name))
        return false;
    const QString path = plat::FindFileCaseless(
        plat::JoinPath(plat::LanguageBaseDir(), QStringLiteral("LANGUAGE/") + Name + QStringLiteral(".txt")));
    if (!QFileInfo(path).isFile())
        return false;
    QStringList lines;
    if (!readLanguageFile(path, lines)) {
        // A file that is there but unusable: say which, once, and go on in English.
        if (path != g_toldUnreadable)
            ShowMessage(QStringLiteral("The language file %1 can not be read!\nThe built-in English texts are used.")
                            .arg(QDir::toNativeSeparators(path)));
        g_toldUnreadable = path;
        if (!readLanguageFile(BuiltInEnglish, lines))
            return false;
    } else {
        g_toldUnreadable.clear();
    }
    CreateLanguageTable();
    *LanguageTable = lines;
    return true;
}

int LangSection(const QString &Marker)
{
    if (!LanguageTable)
        return -1;
    for (qsizetype i = 0; i < LanguageTable->size(); ++i)
        if (LanguageTable->at(i).compare(Marker, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QString LangText(int Index)
{
    // A negative index comes from an unguarded caller whose section is missing;
    // it reads as missing too rather than ending the operation.
    if (!LanguageTable || Index < 0 || Index >= LanguageTable->size())
        return notFound(Index);
    return LanguageTable->at(Index);
}

QString LangTextNoAmp(int Index)
{
    QString s = LangText(Index);
    if (LanguageTable && Index >= 0 && Index < LanguageTable->size()) {
        const qsizetype amp = s.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            s.remove(amp, 1);
    }
    return s;
}

QString LangMessage(int N)
{
    const int m = LangSection(QStringLiteral("MESSAGES"));
    if (m < 0)
        return notFound(N);
    // A file that ends before the message (or a number below the section)
    // shows the number as missing, as any other missing text does.
    const qint64 index = static_cast<qint64>(m) + N;
    if (index < 0 || index >= LanguageTable->size())
        return notFound(N);
    QString s = LanguageTable->at(index);
    s.replace(QLatin1Char('#'), QLatin1Char('\r'));
    return s;
}
