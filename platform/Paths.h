// Paths: the program folder has no trailing separator, paths are joined with
// '/', a folder setting read from an INI may hold '\' as its separator, a
// file the program names is found even when its letter case on disk differs,
// and wildcard masks match without regard to case.
#pragma once
#include <QString>
#include <QStringList>

namespace plat {

// The folder of the executable, without a trailing separator.
QString ProgramDir();
// dir + '/' + name, with '\' in either taken as a separator and no doubled separators.
QString JoinPath(const QString &dir, const QString &name);
// A folder or file setting as stored in the INI: '\' becomes '/', a trailing
// separator is dropped (except for the root).
QString FromIniPath(const QString &text);
// The path of an existing file or folder whose letters match path without
// regard to case, component by component. Components that do not exist are
// kept as given, so the result also names a new file in the right folder.
QString FindFileCaseless(const QString &path);
// Wildcard match ('*' any run, '?' one character) with the given letter-case rule.
bool MatchesPattern(const QString &name, const QString &mask, Qt::CaseSensitivity cs);
// Wildcard match ('*' any run, '?' one character), without regard to case.
// "*.*" and "*" match every name.
bool MatchesMask(const QString &fileName, const QString &mask);

} // namespace plat

// File-name helpers on '/' paths.
bool FileExists(const QString &fileName);       // a file, found whatever its letter case
bool DirectoryExists(const QString &dirName);   // a folder, found whatever its letter case
bool ForceDirectories(const QString &dirName);  // creates the folder and its parents
QString ExtractFileName(const QString &fileName);  // after the last separator
QString ExtractFilePath(const QString &fileName);  // up to and including the last separator
QString ExtractFileDir(const QString &fileName);   // up to the last separator, without it
QString ExtractFileExt(const QString &fileName);   // ".ext" or empty
QString ChangeFileExt(const QString &fileName, const QString &ext);
// True when a name typed by an operator or read from a list or XML file can be
// joined into a file name as it stands: not empty, not ".", no path separator, no "..",
// no drive colon and no control character (TAB, line breaks). A name that is
// not plain names no file of the program.
namespace plat {
bool IsPlainName(const QString &name);
}
