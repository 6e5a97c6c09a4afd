// The program starts on whatever its settings file holds: a file it cannot
// read, a damaged one, or one it cannot store to. It starts, says so once
// (naming the file and the reason), and keeps what it cannot use beside it.
#include "MainWindowFixture.h"

#include "AtomicFile.h"
#include "IniLayout.h"
#include "SettingsFileCheck.h"
#include "TextFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>

namespace {

class SettingsFile : public MainWindowFixture {
protected:
    QByteArray sound; // the INI the fixture starts on
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        sound = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
    }
    QString copyPath() const { return dir.filePath(QStringLiteral("KAVR3PRO-damaged.INI")); }
};

QByteArray RandomBytes(int n, quint32 seed)
{
    QByteArray b(n, '\0');
    QRandomGenerator g(seed);
    for (char &c : b)
        c = char(g.bounded(256));
    return b;
}

enum class Outcome { Sound, Mended, MovedAside };

TEST_F(SettingsFile, StartsOnEveryFileAndSaysOnceWhatIsWrong)
{
    const qsizetype cut = sound.indexOf("GGAIN") + 3; // a write cut off in the middle of a line
    const struct {
        const char *what;
        QByteArray bytes;
        Outcome outcome;
        const char *reason; // in the message
    } cases[] = {
        {"a sound file", sound, Outcome::Sound, ""},
        {"random bytes", RandomBytes(3000, 75), Outcome::Mended, "is damaged: line "},
        {"a file cut off", sound.left(cut), Outcome::Mended,
         "is neither a section, a setting nor a comment"},
        {"a file cut off in a value", sound.left(sound.indexOf("GAIN=32") + 6), Outcome::Mended,
         "has no line end: the file was cut off"},
        {"a file cut off between CR and LF", sound.left(sound.indexOf("GGAIN") - 1), Outcome::Mended,
         "has no line end: the file was cut off"},
        {"a binary blob", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20) + RandomBytes(500, 3),
         Outcome::Mended, "is damaged: line 1 "},
        {"more lines than any settings file", "[KAVR3]\r\n" + QByteArray("EXPERTMODE=1\r\n").repeated(70000),
         Outcome::MovedAside, "more than 65536 lines"},
        {"more bytes than any settings file", "[KAVR3]\r\nEXPERTMODE=1\r\n;" + QByteArray(5 << 20, 'x') + "\r\n",
         Outcome::MovedAside, "more than 4194304 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dir.writeFile(QStringLiteral("KAVR3PRO.ini"), c.bytes);
        QFile::remove(copyPath());
        dialogs.clear();
        ASSERT_NO_THROW(createWindows());
        ASSERT_NE(FrmReports, nullptr) << "every window is made";
        const std::vector<QString> told = dialogs.messages();
        if (c.outcome == Outcome::Sound) {
            EXPECT_EQ(told, std::vector<QString>());
            EXPECT_FALSE(QFileInfo::exists(copyPath()));
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_TRUE(told[0].startsWith(QStringLiteral("The settings file %1 ").arg(dir.iniPath())))
                << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QLatin1String(c.reason))) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QStringLiteral("It is kept as %1; ").arg(copyPath()))) << told[0].toStdString();
            EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO-damaged.INI")), c.bytes);
            // What stands at the settings file's name now is a sound file
            // (none, when the start had nothing to store).
            if (c.outcome == Outcome::Mended || QFileInfo::exists(dir.iniPath())) {
                QString text;
                ASSERT_TRUE(plat::ReadTextFile(dir.iniPath(), text, plat::DefaultTextBound));
                EXPECT_EQ(ini::IniDamage(text), QString());
            }
        }
        if (c.outcome == Outcome::MovedAside) {
            EXPECT_FALSE(FrmSettings->ExpertMode->isChecked()) << "the defaults";
        }
        if (c.outcome == Outcome::Mended && c.bytes.startsWith("; KAVR3PRO")) {
            EXPECT_EQ(ini::KAVR3::SERIAL.Read(dir.iniPath()), QStringLiteral("1234")) << "what could be read is kept";
            EXPECT_EQ(ini::KAVR3::GAIN.Read(dir.iniPath()), 32) << "a value cut short is not taken";
            EXPECT_FALSE(dir.readFile(QStringLiteral("KAVR3PRO.ini")).contains("GAIN=3\r\n"));
        }
        freeWindows();
    }
}

// Damaged files at several starts: every damaged file is kept, under the
// next free number, and the message names where; a copy that cannot be
// written is said, and the damaged file is then left exactly as it is for
// the whole run (no setting is stored into it).
TEST_F(SettingsFile, EveryDamagedFileIsKeptAndOneThatCannotBeCopiedIsLeftAsItIs)
{
    const QByteArray first = RandomBytes(2000, 7), second = RandomBytes(2000, 8);
    const QString copy2 = dir.filePath(QStringLiteral("KAVR3PRO-damaged-2.INI")),
                  copy3 = dir.filePath(QStringLiteral("KAVR3PRO-damaged-3.INI"));
    // A folder where the next copy would go counts as taken.
    ASSERT_TRUE(QDir().mkpath(copy2));
    const struct {
        QByteArray bytes;
        QString keptAs;
    } starts[] = {{first, copyPath()}, {second, copy3}};
    for (const auto &start : starts) {
        dir.writeFile(QStringLiteral("KAVR3PRO.ini"), start.bytes);
        dialogs.clear();
        ASSERT_NO_THROW(createWindows());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("It is kept as %1; ").arg(start.keptAs)))
            << dialogs.messages()[0].toStdString();
        EXPECT_EQ(QFile(start.keptAs).size(), start.bytes.size());
        freeWindows();
    }
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO-damaged.INI")), first);
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO-damaged-3.INI")), second);

    // The next copy cannot be written: its temporary's name is taken.
    const QString copy4 = dir.filePath(QStringLiteral("KAVR3PRO-damaged-4.INI"));
    ASSERT_TRUE(QDir().mkpath(plat::AtomicTempName(copy4)));
    const QByteArray third = sound + "this is no setting\r\n";
    dir.writeFile(QStringLiteral("KAVR3PRO.ini"), third);
    dialogs.clear();
    ASSERT_NO_THROW(createWindows());
    ASSERT_NO_THROW(FrmMain->FormActivate());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString told = dialogs.messages()[0];
    EXPECT_TRUE(told.contains(QStringLiteral("No copy of it can be kept"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("it is left as it is"))) << told.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy4));
    // Settings the run changes are not stored into it, and not told again.
    dialogs.clear();
    EXPECT_NO_THROW(ini::KAVR3::DECPT.Write(dir.iniPath(), 1));
    EXPECT_EQ(dialogs.messages(), std::vector<QString>());
    freeWindows();
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), third);
    QDir().rmdir(plat::AtomicTempName(copy4));
}

// A damaged settings file no copy of which can be kept is left as it is; a
// change the operator makes then says, where he makes it, that it is not
// kept: once in each window (Settings OK, the interface window's trigger
// time, the main window's placement at its close), not for every setting.
TEST_F(SettingsFile, AChangeTheFileLeftAsItIsCannotTakeIsSaidOncePerWindow)
{
    ASSERT_TRUE(QDir().mkpath(plat::AtomicTempName(copyPath()))); // no copy can be written
    const QByteArray damaged = sound + "this is no setting\r\n";
    dir.writeFile(QStringLiteral("KAVR3PRO.ini"), damaged);
    ASSERT_NO_THROW(createWindows());
    FrmMain->show();
    FrmMain->FormActivate();
    ASSERT_FALSE(FrmMain->onstart);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    ASSERT_TRUE(dialogs.messages()[0].contains(QStringLiteral("it is left as it is")));
    const auto notKept = [&] {
        int n = 0;
        for (const QString &m : dialogs.messages())
            if (m.contains(dir.iniPath()) && m.contains(QStringLiteral("is not kept")))
                ++n;
        return n;
    };
    const auto activate = [](QWidget *w) {
        w->show();
        w->activateWindow();
        for (int i = 0; i < 20 && QApplication::activeWindow() != w; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), w);
    };
    const struct {
        const char *what;
        std::function<void(int)> change; // the n-th change in the window
    } windows[] = {
        {"Settings OK",
         [](int n) {
             QTimer::singleShot(0, FrmSettings, [n] {
                 FrmSettings->ExpertMode->setChecked(n % 2 == 0);
                 FrmSettings->okbtn->click();
             });
             FrmMain->Settings1Click();
         }},
        {"the trigger time",
         [&](int n) {
             ASSERT_NO_FATAL_FAILURE(activate(FrmRS));
             FrmRS->TriggerEdit->setValue(200 + 10 * n);
         }},
        {"the main window's placement at its close",
         [&](int n) {
             ASSERT_NO_FATAL_FAILURE(activate(FrmMain));
             if (n == 0) {
                 FrmMain->close();
                 EXPECT_FALSE(FrmMain->isVisible());
             } else {
                 FrmMain->resize(FrmMain->width() - 10, FrmMain->height());
             }
         }},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.what);
        for (int n = 0; n < 2; ++n) {
            dialogs.clear();
            ASSERT_NO_THROW(w.change(n));
            EXPECT_EQ(notKept(), n == 0 ? 1 : 0) << "once per window";
            for (const QString &m : dialogs.messages())
                EXPECT_FALSE(m.contains(QStringLiteral("is not kept")) && n > 0) << m.toStdString();
        }
    }
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), damaged) << "left as it is";
    freeWindows();
    QDir().rmdir(plat::AtomicTempName(copyPath()));
}

// Settings whose section lines are lost are read by no key: the file is
// taken for damaged, kept, and the program says so instead of running on
// its defaults unseen.
TEST_F(SettingsFile, SettingsOutsideEverySectionAreDamage)
{
    QByteArray noSections;
    for (const QByteArray &line : sound.split('\n'))
        if (!line.trimmed().startsWith('['))
            noSections += line + '\n';
    noSections.chop(1);
    ASSERT_NE(noSections, sound);
    ASSERT_TRUE(noSections.contains("ON=1\r\n"));
    dir.writeFile(QStringLiteral("KAVR3PRO.ini"), noSections);
    ASSERT_NO_THROW(createWindows());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString told = dialogs.messages()[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("The settings file %1 is damaged: line ").arg(dir.iniPath())))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("is a setting outside any section"))) << told.toStdString();
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO-damaged.INI")), noSections);
    // A key before the first section of a sound file is as unreachable.
    EXPECT_EQ(ini::IniDamage(QStringLiteral("ON=1\r\n[SIMULATOR]\r\nON=1\r\n")),
              QStringLiteral("line 1 is a setting outside any section"));
    EXPECT_EQ(ini::IniDamage(QStringLiteral("; a comment\r\n\r\n[SIMULATOR]\r\nON=1\r\n")), QString());
    // So are those under a damaged section line: the mended file keeps none
    // of them, and is sound when checked again.
    QStringList kept;
    EXPECT_EQ(ini::IniDamage(QStringLiteral("[A]\r\nX=1\r\n[SIMULATOR\r\nON=1\r\n"), &kept),
              QStringLiteral("line 3 is a section name without its closing bracket (and 1 more of its 4 lines are "
                             "damaged)"));
    EXPECT_EQ(kept, QStringList({"[A]", "X=1"}));
}

// The language the settings name has a file that cannot be read: a start
// (the main window loads it, the settings dialog selects it in its list)
// says so once; the operator choosing it again hears of it again.
TEST_F(SettingsFile, ALanguageFileThatCannotBeReadIsToldOnceAtAStart)
{
    dir.writeFile(QStringLiteral("LANGUAGE/Wide.txt"), QByteArray("M\0A\0I\0N\0\r\0\n\0", 12));
    setIni("KAVR3", "Language", "Wide");
    const auto told = [&] {
        const std::vector<QString> shown = dialogs.messages();
        return std::count_if(shown.begin(), shown.end(),
                             [](const QString &m) { return m.contains(QStringLiteral("can not be read")); });
    };
    ASSERT_NO_THROW(createWindows());
    ASSERT_NO_THROW(FrmMain->FormActivate());
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(FrmSettings->LangFiles->Items().value(FrmSettings->LangFiles->ItemIndex()), QStringLiteral("Wide"));

    const int english = static_cast<int>(FrmSettings->LangFiles->Items().indexOf(QStringLiteral("English")));
    ASSERT_GE(english, 0);
    FrmSettings->LangFiles->SetItemIndex(english);
    EXPECT_EQ(told(), 1);
    FrmSettings->LangFiles->SetItemIndex(static_cast<int>(FrmSettings->LangFiles->Items().indexOf("Wide")));
    EXPECT_EQ(told(), 2);
}

// A settings file that cannot be stored to (a read-only program folder, a
// full disk) and lacks a key the start would store: the program starts, says
// so once, and later writes do not say it again.
TEST_F(SettingsFile, StartsOnAFileItCannotStoreToAndSaysSoOnce)
{
    QByteArray noDecPt = sound;
    noDecPt.replace("DECPT=0\r\n", "");
    ASSERT_NE(noDecPt, sound);
    dir.writeFile(QStringLiteral("KAVR3PRO.ini"), noDecPt);
    // Nothing can replace the file: its temporary's name is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(plat::AtomicTempName(dir.iniPath())));
    ASSERT_NO_THROW(createWindows());
    ASSERT_NE(FrmReports, nullptr) << "every window is made";
    // The start as a whole (the windows made, then their first activation)
    // says it once.
    ASSERT_NO_THROW(FrmMain->FormActivate());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString told = dialogs.messages()[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("Can not write the settings file %1! %2")
                                    .arg(dir.iniPath(), plat::SystemReason(EEXIST))))
        << told.toStdString();
    dialogs.clear();
    EXPECT_NO_THROW(ini::KAVR3::DECPT.Write(dir.iniPath(), 1));
    FrmMain->FormActivate();
    EXPECT_FALSE(FrmMain->onstart);
    for (const QString &m : dialogs.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("settings file"))) << m.toStdString();
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), noDecPt);
    QDir().rmdir(plat::AtomicTempName(dir.iniPath()));
}

} // namespace
