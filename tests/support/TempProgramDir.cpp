/*
 * Builds a throwaway program folder on a QTemporaryDir, optionally filled with a copy of the data
 * folder named at build time, and writes and reads files inside it. CopyTree walks the source
 * recursively, hidden entries included, recreating folders and copying files to the same relative
 * paths.
 */
#include "TempProgramDir.h"
#include "Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

bool CopyTree(const QString &from, const QString &to)
{
    const QDir src(from);
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString target = plat::JoinPath(to, src.relativeFilePath(p));
        if (it.fileInfo().isDir())
            ok = QDir().mkpath(target) && ok;
        else
            ok = (QFile::exists(target) || QFile::copy(p, target)) && ok;
        if (!it.fileInfo().isDir())
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
    return ok;
}

TempProgramDir::TempProgramDir(bool copyData)
{
#ifdef KAVR_DATA_DIR
    // Without KAVR_DATA_DIR defined, or when it names no folder, the program folder starts empty.
    if (copyData && dir_.isValid() && QFileInfo(QStringLiteral(KAVR_DATA_DIR)).isDir()) {
        EXPECT_TRUE(CopyTree(QStringLiteral(KAVR_DATA_DIR), dir_.path())) << "copying the data folder failed";
    }
#else
    (void)copyData;
#endif
}

QString TempProgramDir::filePath(const QString &name) const
{
    return plat::JoinPath(dir_.path(), name);
}

void TempProgramDir::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString fn = filePath(name);
    QDir().mkpath(QFileInfo(fn).path());
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << fn.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray TempProgramDir::readFile(const QString &name) const
{
    // FindFileCaseless lets a read find a file whose stored name differs only in letter case.
    QFile f(plat::FindFileCaseless(filePath(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
