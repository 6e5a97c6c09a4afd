// The device chooser and the port-search window.
#include "FrmSearchDevice.h"
#include "Language.h"
#include "SelectDevice.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class DeviceChoice : public ::testing::Test {
protected:
    // Each test gets its own temporary folder with an empty LANGUAGE subfolder, and the language
    // base directory points there before the language table is created.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("LANGUAGE"));
        plat::SetLanguageBaseDir(dir.path());
        CreateLanguageTable();
    }
    // The table is freed and the base directory is cleared so that no later test reads from this
    // fixture's deleted folder.
    void TearDown() override
    {
        FreeLanguageTable();
        plat::SetLanguageBaseDir(QString());
    }
    // Writes the text as LANGUAGE/T.txt and loads language "T"; the test fails early if the file
    // cannot be written or loaded.
    void language(const QByteArray &text)
    {
        QFile f(dir.path() + QStringLiteral("/LANGUAGE/T.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        ASSERT_TRUE(LoadLanguage(QStringLiteral("T")));
    }
    // A file whose section Marker stands at line Index, with lines "<Marker> +k".
    static QByteArray section(const char *marker, int index, int count)
    {
        QByteArray b;
        for (int i = 0; i < index; ++i)
            b += "line " + QByteArray::number(i) + "\r\n";
        b += QByteArray(marker) + "\r\n";
        for (int k = 1; k <= count; ++k)
            b += QByteArray(marker) + " +" + QByteArray::number(k) + "\r\n";
        return b;
    }
    QTemporaryDir dir;
};

TEST_F(DeviceChoice, ChooserKeepsTheSelectedName)
{
    TFrmConnect frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("CONNECT"));
    frm.FileList->addItems({QStringLiteral("1234KAVR3PRO"), QStringLiteral("KAVR3PRO")});

    // With no row selected, confirming leaves the name empty; cancelling clears a name already
    // taken.
    frm.exitbtnClick(); // nothing selected
    EXPECT_TRUE(frm.inifile.isEmpty());
    frm.FileList->setCurrentRow(0);
    frm.exitbtnClick();
    EXPECT_EQ(frm.inifile, QStringLiteral("1234KAVR3PRO"));
    frm.MainCancelbtnClick();
    EXPECT_TRUE(frm.inifile.isEmpty());
}

TEST_F(DeviceChoice, ModalChoiceThroughTheButtons)
{
    language(section("MAINMENU", 3, 40));
    TFrmConnect frm;
    frm.FileList->addItems({QStringLiteral("1234KAVR3PRO"), QStringLiteral("77KAVR3PRO")});
    QString caption;
    // A zero-delay timer fires only once exec() runs its event loop, so the lambda works the
    // buttons of the open modal dialog.
    QTimer::singleShot(0, &frm, [&] {
        caption = frm.windowTitle();
        frm.FileList->setCurrentRow(1);
        frm.findChild<QPushButton *>(QStringLiteral("exitbtn"))->click();
    });
    EXPECT_EQ(frm.exec(), QDialog::Accepted);
    EXPECT_EQ(caption, QStringLiteral("MAINMENU +31"));
    EXPECT_EQ(frm.inifile, QStringLiteral("77KAVR3PRO"));

    QTimer::singleShot(0, &frm, [&] { frm.findChild<QPushButton *>(QStringLiteral("MainCancelbtn"))->click(); });
    EXPECT_EQ(frm.exec(), QDialog::Rejected);
    EXPECT_TRUE(frm.inifile.isEmpty());
}

TEST_F(DeviceChoice, ChooserCaptionWithoutTheSectionReadsLine30)
{
    language(section("OTHER", 0, 40)); // line 30 is "OTHER +30"
    TFrmConnect frm;
    frm.FormActivate();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("OTHER +30"));
}

TEST_F(DeviceChoice, SearchWindowCaption)
{
    struct Case {
        QByteArray file;
        QString caption;
    };
    const Case cases[] = {
        {section("RSFORM", 2, 18), QStringLiteral("RSFORM +17")},
        {section("RSFORM", 0, 18), QStringLiteral("Search")}, // a marker on the first line counts as missing
        {section("MAINMENU", 2, 18), QStringLiteral("Search")},
    };
    // A new window is built for each loaded file, so each caption is read from that case's file.
    for (const Case &c : cases) {
        language(c.file);
        TFrmSearchDev frm;
        EXPECT_EQ(frm.windowTitle(), c.caption);
        ASSERT_NE(frm.findChild<QLabel *>(QStringLiteral("Image1")), nullptr);
    }
}

} // namespace

namespace {

// The chooser's title is the menu text without its key mark.
TEST_F(DeviceChoice, ChooserTitleWithoutTheMenuKeyMark)
{
    for (const auto &[menu, title] : {std::pair{"Select &Device", "Select Device"}, {"Head && &Gauge", "Head & Gauge"}}) {
        language(section("MAINMENU", 2, 30) + menu + "\r\n");
        TFrmConnect frm;
        frm.FormActivate();
        EXPECT_EQ(frm.windowTitle(), QString::fromLatin1(title));
    }
}

} // namespace
