// A temporary program folder: the data files laid beside the executable
// (LANGUAGE/, the default KAVR3PRO.ini, logos...) copied into a fresh folder
// that is removed with the object.
#pragma once
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempProgramDir {
public:
    // copyData: copy the project's data/ folder in (when it exists).
    explicit TempProgramDir(bool copyData = true);
    bool isValid() const { return dir_.isValid(); }
    // The folder, without a trailing separator (as HomeDir).
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const;
    QString iniPath() const { return filePath(QStringLiteral("KAVR3PRO.ini")); }
    // Writes a file of the given bytes (folders created as needed).
    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

private:
    QTemporaryDir dir_;
};

// Copies a folder tree; false when something could not be copied.
bool CopyTree(const QString &from, const QString &to);

} // namespace testsupport
