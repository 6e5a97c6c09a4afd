// Rows kept at a signal are named at the next start also when neither the
// settings folder nor the home folder takes the note: the note then goes
// beside the kept file, and the start looks there.
#include "../mainwindow/MainWindowFixture.h"

#include "JobStat.h"
#include "JobStatLogic.h"
#include "Paths.h"
#include "TextFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

namespace {

class KeptRowsNotePlaces : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        oldHome = qgetenv("HOME");
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        MainWindowFixture::TearDown();
    }
    QByteArray oldHome;
    QTemporaryDir home;
};

TEST_F(KeptRowsNotePlaces, ANoteNeitherTheSettingsNorTheHomeFolderTakesIsFoundBesideTheRows)
{
    start();
    // Neither place takes a note: a folder stands where each would go.
    const QString noteName = QFileInfo(FrmMain->cf_inifile).completeBaseName() + QStringLiteral("-KEPTROWS.txt");
    const QString settingsNote = QFileInfo(FrmMain->cf_inifile).absoluteDir().filePath(noteName);
    ASSERT_TRUE(QDir().mkpath(settingsNote));
    ASSERT_TRUE(QDir().mkpath(QDir(home.path()).filePath(noteName)));
    const QString statFolder = JobStatFrm->StatFolder();
    ASSERT_NE(QDir(statFolder).absolutePath(), QFileInfo(settingsNote).absolutePath());

    JobStatFrm->ValGrid->Cells(JobStatFrm->ValGrid->ColCount() - 1, 0) = QStringLiteral("PL-NOTE");
    JobStatFrm->KeepRowsUnasked();
    const QStringList kept = QDir(statFolder).entryList({QStringLiteral("* KEPT *.txt")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << "the rows are in the statistics folder";
    const QString keptFile = QDir(statFolder).filePath(kept[0]);

    freeWindows();
    dialogs.clear();
    start();
    const std::vector<QString> told = dialogs.messages();
    EXPECT_EQ(std::count_if(told.begin(), told.end(), [&](const QString &m) { return m.contains(keptFile); }), 1)
        << "the start names the kept file";
    freeWindows();
    dialogs.clear();
    start();
    for (const QString &m : dialogs.messages())
        EXPECT_FALSE(m.contains(keptFile)) << "told once";
}

} // namespace
