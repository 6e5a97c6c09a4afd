// The PDF viewer and the help commands: the manual for the language, the
// built-in viewer or the desktop by NOACROBAT, and files it cannot show.
#include "../mainwindow/MainWindowFixture.h"

#include "HelpFrm.h"
#include "PdfText.h"
#include "TestPrinters.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTimer>

namespace {

// A small valid PDF.
void writePdf(testsupport::TempProgramDir &dir, const QString &name)
{
    // QPdfWriter writes the file as the painter draws; the painter is declared second, so it is
    // destroyed first and ends the page before the writer is destroyed.
    QPdfWriter w(dir.filePath(name));
    QPainter p(&w);
    p.drawText(100, 100, QStringLiteral("Manual"));
}

// Starts the main window with an empty dialog log and puts a recorder in place of the desktop
// opener, so a test can see whether a command used the built-in viewer or asked the desktop.
class Viewer : public MainWindowFixture {
protected:
    // Each path the desktop opener was asked to open, in call order; tests clear it before each
    // case.
    QStringList opened;
    // The opener that was in place before SetUp, put back by TearDown.
    plat::DocumentOpener previous;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
        // SetDocumentOpener hands back the opener it replaces. The recorder always returns true,
        // so the code under test sees each desktop open as a success.
        previous = plat::SetDocumentOpener([this](const QString &f) {
            opened << f;
            return true;
        });
    }
    void TearDown() override
    {
        // The old opener goes back before the base teardown, so nothing calls the recorder, which
        // captures this fixture, while the fixture is torn down.
        plat::SetDocumentOpener(previous);
        MainWindowFixture::TearDown();
    }

    // Runs a command; returns the file the built-in viewer showed (closing
    // it), empty when none was shown.
    template <typename F> QString shownBy(F command)
    {
        QString shown;
        // The zero timer only fires once an event loop runs, which here is inside command() while
        // the viewer is open. The check therefore sees the window while it is shown. If no viewer
        // is up then, shown stays empty.
        QTimer::singleShot(0, [&] {
            if (TFrmHelp *v = ShownPDFViewer()) {
                // The shown file is read before close, while the viewer still holds it.
                shown = v->LastFname;
                EXPECT_TRUE(v->isVisible());
                EXPECT_EQ(v->windowTitle(), QStringLiteral("HELP"));
                // Closing the viewer lets command() return, so shownBy does not block.
                v->close();
            }
        });
        command();
        return shown;
    }
};

} // namespace

// Each row gives a language, a file stem and the codes to try, and names the file ManualFile must
// return. "Deutsch" finds the DE file, but "deutsch" falls back to GB. JP is a listed code with no
// file, so Japanese also gets GB. "Francais" gets GB under the KAVR stem, which has no FR file,
// and the FR file under ORBEN_MicroPerf.
TEST(ManualFile, LanguageCodesAndFallback)
{
    testsupport::TempProgramDir dir(false);
    // Each file is only a PDF marker. Both stems have a GB file. KAVR has a DE file, ORBEN has an
    // FR file, and no VOZAZuzev file exists at all.
    for (const char *f : {"KAVR Software Manual GB.pdf", "KAVR Software Manual DE.pdf", "ORBEN_MicroPerf GB.pdf",
                          "ORBEN_MicroPerf FR.pdf"})
        dir.writeFile(QString::fromLatin1(f), "%PDF");
    const QStringList all{QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("ES"), QStringLiteral("IT"),
                          QStringLiteral("RU"), QStringLiteral("JP")};
    // The shorter list has no JP, so Japanese falls to GB here even if a JP file existed.
    const QStringList perf{QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("ES"), QStringLiteral("IT")};
    const struct {
        const char *language, *stem;
        QStringList codes;
        const char *file;
    } rows[] = {
        {"Deutsch", "KAVR Software Manual ", all, "KAVR Software Manual DE.pdf"},
        {"deutsch", "KAVR Software Manual ", all, "KAVR Software Manual GB.pdf"},
        {"Japanese", "KAVR Software Manual ", all, "KAVR Software Manual GB.pdf"}, // no JP file
        {"Francais", "KAVR Software Manual ", all, "KAVR Software Manual GB.pdf"},
        {"Francais", "ORBEN_MicroPerf ", perf, "ORBEN_MicroPerf FR.pdf"},
        {"Japanese", "ORBEN_MicroPerf ", perf, "ORBEN_MicroPerf GB.pdf"},
        {"English", "VOZAZuzev Manual ", perf, "VOZAZuzev Manual GB.pdf"}, // not there: still the GB name
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.language) + " " + r.stem);
        // The expected value is always a full path inside the program dir, even for the missing
        // VOZAZuzev manual.
        EXPECT_EQ(ManualFile(dir.path(), QString::fromLatin1(r.language), QString::fromLatin1(r.stem), r.codes),
                  dir.filePath(QString::fromLatin1(r.file)));
    }
}

// F1 opens the manual. With NOACROBAT missing or "0", the built-in viewer shows it. With "1" or
// "2", the desktop opener gets the same path. Either way no viewer is left open, the global
// FrmHelp is unchanged and no message is shown.
TEST_F(Viewer, BuiltInOrDesktopByNoAcrobat)
{
    writePdf(dir, QStringLiteral("KAVR Software Manual GB.pdf"));
    const QString gb = dir.filePath(QStringLiteral("KAVR Software Manual GB.pdf"));
    // The FrmHelp pointer from start-up; the help command must not replace it.
    TFrmHelp *startUp = FrmHelp;
    // There is no JP manual, so the GB file is the expected one in every row.
    FrmMain->Sprache = QStringLiteral("Japanese");
    EXPECT_EQ(FrmMain->Help2->shortcut(), QKeySequence(Qt::Key_F1));
    const struct {
        const char *value; // NOACROBAT, null: missing
        bool desktop;
    } rows[] = {{nullptr, false}, {"0", false}, {"1", true}, {"2", true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.value ? r.value : "missing");
        if (r.value)
            setIni("KAVR3", "NOACROBAT", QString::fromLatin1(r.value));
        opened.clear();
        // Triggered through the action, the same path the F1 shortcut takes.
        const QString shown = shownBy([] { FrmMain->Help2->trigger(); });
        EXPECT_EQ(shown, r.desktop ? QString() : gb);
        EXPECT_EQ(opened, r.desktop ? QStringList{gb} : QStringList{});
        // Once the timer has closed it, no viewer is reported as shown.
        EXPECT_EQ(ShownPDFViewer(), nullptr);
        EXPECT_EQ(FrmHelp, startUp);
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

// Each failure returns false and shows exactly one message that names the full path. With "0", a
// missing file and a malformed PDF fail in the viewer. With "1", a missing file and a shell script
// fail without the desktop opener ever being called.
TEST_F(Viewer, FilesItCannotShowAreNamed)
{
    dir.writeFile(QStringLiteral("broken.pdf"), "%PDF-1.4 not really");
    dir.writeFile(QStringLiteral("script.sh"), "#!/bin/sh\n");
    const struct {
        const char *noacrobat, *file;
    } rows[] = {{"0", "missing.pdf"}, {"0", "broken.pdf"}, {"1", "missing.pdf"}, {"1", "script.sh"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.noacrobat) + " " + r.file);
        setIni("KAVR3", "NOACROBAT", QString::fromLatin1(r.noacrobat));
        dialogs.clear();
        opened.clear();
        const QString file = dir.filePath(QString::fromLatin1(r.file));
        // The expectation sits inside the lambda, so the return value is checked while shownBy
        // still waits for a viewer.
        QString shown = shownBy([&] { EXPECT_FALSE(ShowPDFFile(file, QStringLiteral("HELP"))); });
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].contains(file)) << dialogs.messages()[0].toStdString();
    }
    // The help items all reach the viewer (their manuals missing here).
    setIni("KAVR3", "NOACROBAT", QStringLiteral("0"));
    dialogs.clear();
    // None of these manuals exists here, so each item yields one message, in trigger order, and
    // each names its GB file. This shows each item reached the viewer with its own file name.
    for (QAction *a : {FrmMain->HelpVOZAZuzev1, FrmMain->HelpVOZAZuzevWorkflowIntegration1,
                       FrmMain->HelpMicroPerforation1})
        a->trigger();
    const auto m = dialogs.messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_TRUE(m[0].contains(QStringLiteral("VOZAZuzev Manual GB.pdf")));
    EXPECT_TRUE(m[1].contains(QStringLiteral("KAVR3PRO v6.x Workflow Manual GB.pdf")));
    EXPECT_TRUE(m[2].contains(QStringLiteral("ORBEN_MicroPerf GB.pdf")));
    // The workflow item must sit in the Help1 menu, not only exist as an action.
    EXPECT_TRUE(FrmMain->Help1->actions().contains(FrmMain->HelpVOZAZuzevWorkflowIntegration1));
}

// The manuals laid out at build time beside the program: each Help item
// opens its own, and each covers what its item promises.
TEST_F(Viewer, EveryHelpItemOpensItsBuiltManual)
{
#ifndef KAVR_PROGRAM_DIR
    // Without the build-time folder there are no manuals to copy, so the test is skipped instead
    // of failing.
    GTEST_SKIP() << "built without the manuals";
#else
    // "0" forces the built-in viewer, so shownBy can report the path.
    setIni("KAVR3", "NOACROBAT", QStringLiteral("0"));
    const struct {
        // A pointer to member, so one row can name the action and the loop reaches it as
        // FrmMain->*item.
        QAction *TFrmMain::*item;
        const char *file;
        // Phrases the manual's text must contain, matched case-insensitively.
        std::vector<const char *> covers;
    } rows[] = {
        {&TFrmMain::Help2, "KAVR Software Manual GB.pdf",
         {"Software Manual", "F1", "F10", "F11", "Ctrl+M", "report window", "Material references", "Print window",
          "Statistics", "shift log", "Image Comparison", "Settings", "Calibration", "Tintorra"}},
        {&TFrmMain::HelpVOZAZuzev1, "VOZAZuzev Manual GB.pdf",
         {"Shift Log", "Operators", "New plate", "Add measure", "Save + Close + New", "QR", "PASS"}},
        {&TFrmMain::HelpVOZAZuzevWorkflowIntegration1, "KAVR3PRO v6.x Workflow Manual GB.pdf",
         {"Workflow", "hot folder", "KAVR3PRO.xml", "REF_", "KAVR3PRO_PRODUCTIONLOG", "Work orders",
          "KAVR3WOSIM"}},
        {&TFrmMain::HelpMicroPerforation1, "ORBEN_MicroPerf GB.pdf",
         {"Micro-Perforation", "hole table", "NEW JOB", "Delete last", "HoleReports", "QVD"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.file);
        // KAVR_PROGRAM_DIR is a string literal, joined with "/" at compile time.
        const QString built = QStringLiteral(KAVR_PROGRAM_DIR "/") + QString::fromLatin1(r.file);
        ASSERT_TRUE(QFile::exists(built)) << "built with the program";
        // The manual is copied into the temporary program folder, which is where the expected
        // shown path points.
        ASSERT_TRUE(QFile::copy(built, dir.filePath(QString::fromLatin1(r.file))));
        dialogs.clear();
        // Triggered while shownBy waits, so the built-in viewer's file is captured.
        const QString shown = shownBy([&] { (FrmMain->*r.item)->trigger(); });
        EXPECT_EQ(shown, dir.filePath(QString::fromLatin1(r.file)));
        EXPECT_TRUE(dialogs.messages().empty());
        // simplified() turns each run of whitespace into one space, so a phrase broken across
        // lines in the PDF still matches.
        const QString text = testsupport::PdfText(built).simplified();
        for (const char *c : r.covers)
            EXPECT_TRUE(text.contains(QString::fromUtf8(c), Qt::CaseInsensitive)) << c;
    }
#endif
}
