/*
 * Collects the program's own folder and every output folder the INI settings name, each with how
 * many subfolder levels below it the program writes, so temporaries left by interrupted writes can
 * be swept at start-up. OutputFolders builds the list without duplicates. RemoveStaleOutputTemps
 * walks that list and adds up what plat::RemoveStaleTemps removes in each folder.
 */
#include "OutputFolders.h"

#include "AtomicFile.h"
#include "IniLayout.h"
#include "Paths.h"
#include "SysUtils.h"

#include <QDir>

namespace {

// The deepest the program writes below its own folder:
// Reports/N3PLATECHECK/IMAGES/<picture>.
constexpr int HomeDepth = 3;

QString Resolved(const QString &setting, const QString &homeDir)
{
    // An unset setting gives an empty result, which add then drops. A relative setting is taken
    // below homeDir, so "Reports" under "/opt/app" resolves to "/opt/app/Reports".
    const QString p = plat::FromIniPath(setting);
    if (p.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::isRelativePath(p) ? plat::JoinPath(homeDir, p) : p);
}

} // namespace

QList<TOutputFolder> OutputFolders(const QString &homeDir, const QString &iniFile)
{
    QList<TOutputFolder> out;
    auto add = [&out](const QString &path, int depth) {
        if (path.isEmpty())
            return;
        // A folder named twice keeps the greater depth: a setting that points at homeDir itself
        // adds 0, and the home tree's 3 stays.
        for (TOutputFolder &f : out)
            if (f.Path == path) {
                f.Depth = std::max(f.Depth, depth);
                return;
            }
        out.append({path, depth});
    };
    add(QDir::cleanPath(homeDir), HomeDepth);
    using namespace ini;
    // Folders the files go straight into.
    for (const IniText *folder : {&VOZAZUZEV::PATH, &VOZAZUZEV::XMLPATHOUTPUT, &STATISTIC::STATISTICPATH,
                                  &STATISTIC::STATREFPATH, &KAVR3PRINT::FN})
        add(Resolved(folder->Read(iniFile), homeDir), 0);
    // STATPATH falls back to a default under homeDir, so its folder is listed even when the key is
    // absent.
    add(Resolved(VOZAZUZEV::STATPATH.Read(iniFile, VOZAZUZEV::StatPathDefault(homeDir)), homeDir), 0);
    // Files the program rewrites where they are.
    for (const IniText *file : {&VOZAZUZEV::LASTSHIFT, &STATISTIC::LASTFILE, &STATISTIC::LASTFILELINE,
                                &STATISTIC::LASTFILEPC, &KAVR3::SNINI}) {
        const QString path = Resolved(file->Read(iniFile), homeDir);
        if (!path.isEmpty())
            add(ExtractFileDir(path), 0);
    }
    return out;
}

int RemoveStaleOutputTemps(const QString &homeDir, const QString &iniFile)
{
    int removed = 0;
    for (const TOutputFolder &f : OutputFolders(homeDir, iniFile))
        removed += plat::RemoveStaleTemps(f.Path, f.Depth);
    return removed;
}
