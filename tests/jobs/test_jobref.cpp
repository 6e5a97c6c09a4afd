// The job reference list: its keys, its file JOBREF.REF and its window.
#include "JobRef.h"

#include "Controls.h"
#include "FileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "main.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills slots 0, 1, 2, … with the given keys in order and sets count to match. All other fields
// keep their defaults. No bound is checked here, so callers keep the number of keys within
// RefList's slots.
std::unique_ptr<TJobRefList> ListWithKeys(const QStringList &keys)
{
    auto list = std::make_unique<TJobRefList>();
    for (const QString &k : keys)
        list->RefList[list->count++].Key = k;
    return list;
}

// Both ends are inclusive, and every key is "00" followed by one KeyAlphabet character. For
// example, Range(0, 10) gives eleven keys, the last being "00" plus alphabet entry 10.
QStringList Range(int from, int to)
{
    QStringList keys;
    for (int i = from; i <= to; ++i)
        keys << QStringLiteral("00") + jobref::KeyAlphabet[i];
    return keys;
}

const char kGoldenLine[] = "Plate \"A\" 1\t1\t129\tLight DLE\t6000\t250\t5012\t100\t1140\t500\t200\t50\t1140\t500\t0\t0\t"
                           "1140\t500\t0\t0\t1140\t500\t0\t0\t1140\t500\t20\t15\t00A\t\r\n";

// Each field is set so that its encoding in kGoldenLine can be checked: a TAB inside the material,
// a fractional dot area and tolerances on both scales.
TJobRef GoldenRef()
{
    TJobRef r;
    r.Material = QStringLiteral("Plate \"A\"\t1"); // a TAB in a text is written as a blank
    r.Units = 1;
    r.Ptype = 129;
    r.PTName = QStringLiteral("Light DLE");
    r.Lcm = 60;
    r.Lcmtol = 2.5;
    r.DotArea[0] = 50.125; // halves round to even: 5012
    r.DotArea[1] = 2;
    r.DotTol[0] = 1;
    r.DotTol[1] = 0.5;
    r.Thickness = 1.14;
    r.Relief = 0.5;
    r.THTol = 0.02;
    r.ReliefTol = 0.015;
    r.Key = QStringLiteral("00A");
    return r;
}

} // namespace

// Each case gives the keys already used and a start text. GetNextFreeKey first makes the text
// three characters long, padding in front or cutting at the end, then steps through the alphabet
// until it reaches a key not in the list.
TEST(JobRefKeys, TheOdometerOverTheKeyAlphabet)
{
    struct Case {
        const char *what;
        QStringList used;
        QString from, expected;
    } cases[] = {
        {"a free key is kept", {}, "000", "000"},
        {"000 and 001 used", {"000", "001"}, "000", "002"},
        {"000..009 used", Range(0, 9), "000", "00A"},
        {"00A used too", Range(0, 10), "000", "00B"},
        {"00B used too: Z comes before V", Range(0, 11), "000", "00Z"},
        {"a short text is padded in front", {}, "7", "007"},
        {"an empty text", {}, "", "000"},
        {"a long text is cut to three", {}, "ABCD", "ABC"},
        {"the third place runs over into the second", Range(0, 60), "000", "010"},
        {"the case of a key counts", {"abc"}, "ABC", "ABC"},
    };
    // SCOPED_TRACE names the failing case, because every case runs through the same EXPECT_EQ.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(jobref::GetNextFreeKey(*ListWithKeys(c.used), c.from), c.expected);
    }
}

TEST(JobRefKeys, AKeyBeyondTheCountOrOfTheEditedSlotIsFree)
{
    auto list = ListWithKeys({"000", "001"});
    list->count = 1; // a deleted reference's stale slot
    // Slot 1 still holds "001", but KeyInList only searches below count, so the key reports as
    // absent (-1).
    EXPECT_EQ(jobref::KeyInList(*list, "001"), -1);
    // The third argument is the slot being edited. That slot's own "000" is not counted as used,
    // so the start text comes back unchanged.
    EXPECT_EQ(jobref::GetNextFreeKey(*list, "000", 0), "000") << "the edited reference keeps its key";
}

TEST(JobRefFile, GoldenBytesAndTheWayBack)
{
    testsupport::TempProgramDir dir(false);
    // The folder is given with a backslash, yet the file is read back under "JOBSTATISTIC/", so
    // FileName must accept that separator.
    const QString file = jobref::FileName(dir.path() + QStringLiteral("\\JOBSTATISTIC"));
    auto list = std::make_unique<TJobRefList>();
    list->RefList[list->count++] = GoldenRef();
    // Only Material and Ptype are set here. The expected second line shows that every unset number
    // is written as 0 and the empty texts as empty fields.
    TJobRef reflection0;
    reflection0.Material = QStringLiteral("Refl");
    reflection0.Ptype = 128;
    list->RefList[list->count++] = reflection0;
    ASSERT_TRUE(jobref::Save(file, *list));
    const QByteArray bytes = dir.readFile(QStringLiteral("JOBSTATISTIC/JOBREF.REF"));
    // sizeof counts the terminating NUL, so one is taken off to compare exactly the golden line's
    // bytes. The rest of the file is compared separately below.
    EXPECT_EQ(bytes.left(int(sizeof kGoldenLine) - 1), QByteArray(kGoldenLine));
    EXPECT_EQ(bytes.mid(int(sizeof kGoldenLine) - 1),
              QByteArray("Refl\t0\t128\t\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\t\r\n"));

    auto back = std::make_unique<TJobRefList>();
    ASSERT_TRUE(jobref::Load(file, *back));
    ASSERT_EQ(back->count, 2);
    const TJobRef &r = back->RefList[0];
    EXPECT_EQ(r.Material, "Plate \"A\" 1");
    EXPECT_EQ(r.Ptype, 129);
    // The file holds hundredths, so 50.125 was stored as 5012 and reads back as 50.12.
    EXPECT_DOUBLE_EQ(r.DotArea[0], 50.12);
    EXPECT_DOUBLE_EQ(r.DotTol[1], 0.5);
    EXPECT_DOUBLE_EQ(r.Thickness, 1.14);
    EXPECT_DOUBLE_EQ(r.ReliefTol, 0.015);
    EXPECT_EQ(r.Key, "00A");
    EXPECT_EQ(back->RefList[1].Ptype, 128) << "reflection index 0";
}

TEST(JobRefFile, LongTruncatedAndUnreadableFiles)
{
    testsupport::TempProgramDir dir(false);
    const QString file = dir.filePath(QStringLiteral("JOBREF.REF"));
    auto list = std::make_unique<TJobRefList>();

    QByteArray many;
    // Writes 101 lines; the loader must stop at 100. Each key "KEY0", "KEY1", … is longer than
    // three characters, so it is cut.
    for (int i = 0; i < 101; ++i)
        many += "M" + QByteArray::number(i) + "\t0\t1\tT\t100\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"
                "\t0\t0\t0\t0\tKEY" + QByteArray::number(i) + "\t\r\n";
    dir.writeFile(QStringLiteral("JOBREF.REF"), many);
    ASSERT_TRUE(jobref::Load(file, *list));
    EXPECT_EQ(list->count, 100);
    EXPECT_EQ(list->RefList[99].Material, "M99");
    EXPECT_EQ(list->RefList[0].Key, "KEY") << "a key is cut to three characters";

    // There is no line end, and the fields stop after the ruling. 1234 hundredths reads as 12.34,
    // and every missing field falls back to 0 or empty.
    dir.writeFile(QStringLiteral("JOBREF.REF"), "Cut short\t2\t5\tName\t1234");
    ASSERT_TRUE(jobref::Load(file, *list));
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->RefList[0].Units, 2);
    EXPECT_DOUBLE_EQ(list->RefList[0].Lcm, 12.34);
    EXPECT_EQ(list->RefList[0].Lcmtol, 0.0);
    EXPECT_TRUE(list->RefList[0].Key.isEmpty());

    QFile::remove(file);
    // A folder with the file's name cannot be opened as a file. Load must return false, empty the
    // list and fill in the reason.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("JOBREF.REF"))); // there, but no file
    QString why;
    EXPECT_FALSE(jobref::Load(file, *list, &why));
    EXPECT_EQ(list->count, 0);
    EXPECT_FALSE(why.isEmpty());
}

// ---- the window ----

class JobRefWindow : public ::testing::Test {
protected:
    // Members are built in declaration order, so the temporary folder exists before the window;
    // TearDown destroys the window before the folder setting is cleared.
    testsupport::TempProgramDir dir{false};
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<TJobRefFrm> w;
    QString file;

    void SetUp() override
    {
        // The window works out its list's file from ProgramFolder, so the folder must be set
        // before the window is constructed.
        TFrmMain::ProgramFolder = dir.path();
        w = std::make_unique<TJobRefFrm>();
        // No settings window: the statistics folder of the program folder.
        file = w->JobRefFileName();
        ASSERT_TRUE(file.startsWith(dir.path()) && file.endsWith("/JOBREF.REF"));
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        TFrmMain::ProgramFolder.clear();
    }
    // This is the operator's sequence: New, type the material and the first dot target, then Save,
    // which writes the file.
    void AddRef(const QString &material, const QString &dot1 = QStringLiteral("50"))
    {
        QTest::mouseClick(w->NewREFbtn, Qt::LeftButton);
        w->MatEdit->setText(material);
        w->DotRefEdit[0]->setText(dot1);
        QTest::mouseClick(w->SaveRefBtn, Qt::LeftButton);
    }
    QStringList FileLines() const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Splitting on CRLF with empty parts skipped keeps the final line end from adding an empty
        // last line.
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    void Select(int row)
    {
        // setCurrentRow alone does not load the entry into the edits, so RefListboxClick is called
        // as a click would.
        w->RefListbox->setCurrentRow(row);
        w->RefListboxClick();
    }
};

TEST_F(JobRefWindow, NewReferencesGetTheNextKeysAndAnEditKeepsItsKey)
{
    // Save stays disabled until New, Edit or a selected entry gives it something to store.
    EXPECT_FALSE(w->SaveRefBtn->isEnabled());
    AddRef("First");
    AddRef("Second");
    ASSERT_EQ(w->RefListbox->count(), 2);
    QStringList lines = FileLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("First\t"));
    EXPECT_TRUE(lines[0].endsWith("\t000\t"));
    EXPECT_TRUE(lines[1].endsWith("\t001\t"));
    EXPECT_TRUE(lines[1].contains("\t5000\t")) << "the dot target as hundredths";

    Select(1);
    EXPECT_EQ(w->IDCEdit->text(), "001");
    // The target 50 comes back with two decimals, as it was stored as the hundredths 5000.
    EXPECT_EQ(w->DotRefEdit[0]->text(), "50.00");
    EXPECT_TRUE(w->DotRefEdit[1]->text().isEmpty()) << "an unused patch shows empty";
    QTest::mouseClick(w->EditRefBtn, Qt::LeftButton);
    w->MatEdit->setText("Second, changed");
    QTest::mouseClick(w->SaveRefBtn, Qt::LeftButton);
    lines = FileLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("Second, changed\t"));
    EXPECT_TRUE(lines[1].endsWith("\t001\t")) << "the edited reference keeps its key";
}

TEST_F(JobRefWindow, AnUnsavedNewGivesItsSlotBackAndADeleteIsWrittenAtOnce)
{
    AddRef("Keep");
    AddRef("Drop");
    QTest::mouseClick(w->NewREFbtn, Qt::LeftButton);
    // New takes a slot at once, so the count is 3 before any Save.
    EXPECT_EQ(w->JobRefList.count, 3);
    QTest::mouseClick(w->DelRefbtn, Qt::LeftButton); // ends the new reference
    EXPECT_EQ(w->JobRefList.count, 2);
    QTest::mouseClick(w->NewREFbtn, Qt::LeftButton);
    // An empty material makes Save drop the new slot, leaving both the count and the file at two.
    QTest::mouseClick(w->SaveRefBtn, Qt::LeftButton); // no material: nothing kept
    EXPECT_EQ(w->JobRefList.count, 2);
    EXPECT_EQ(FileLines().size(), 2);

    Select(1);
    QTest::mouseClick(w->DelRefbtn, Qt::LeftButton);
    const QStringList lines = FileLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Keep\t"));
}

TEST_F(JobRefWindow, NewDoesNothingAtOneHundred)
{
    // Fills every slot so that New has no room left.
    for (int i = 0; i < MaxJobRefs; ++i)
        w->JobRefList.RefList[i] = TJobRef{};
    w->JobRefList.count = MaxJobRefs;
    QTest::mouseClick(w->NewREFbtn, Qt::LeftButton);
    EXPECT_EQ(w->JobRefList.count, MaxJobRefs);
    // EditIndex -1 shows that no edit was begun.
    EXPECT_EQ(w->EditIndex, -1);
}

TEST_F(JobRefWindow, AFullDiskKeepsTheOldFileAndSaysSo)
{
    AddRef("Old");
    // The bytes before the failing save, kept to show afterwards that the file is unchanged.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    dialogs.clear();
    {
        // The limit holds only inside this block, so the file is read back after it has been
        // lifted.
        FileSizeLimit full(16);
        ASSERT_TRUE(full.ok());
        AddRef("A reference whose line does not fit on the disk");
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(file));
}

TEST_F(JobRefWindow, AnUnreadableListIsReportedAndNothingLoaded)
{
    w->hide();
    QFile::remove(file);
    // mkpath creates a folder at the list's file path, so reading the list must fail.
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file should be
    dialogs.clear();
    // Showing the window loads the list again; this is the load that must report the failure.
    w->show();
    EXPECT_EQ(w->JobRefList.count, 0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("JOBREF.REF"));
}

TEST_F(JobRefWindow, OperatorNames)
{
    dialogs.InputNext("Anna");
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    // This name matches "Anna" apart from case and must not be added. The empty answer that
    // follows adds nothing either, so two names remain.
    dialogs.InputNext("ANNA"); // already there, whatever the case
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    dialogs.InputNext("");
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    dialogs.InputNext("Ben");
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    ASSERT_EQ(w->OperatorList->count(), 2);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("KAVR³PRO"));
    EXPECT_EQ(dialogs.shown()[0].text, "Operator:");
    w->OperatorList->setCurrentRow(0);
    QTest::mouseClick(w->DelTrPbtn, Qt::LeftButton);
    ASSERT_EQ(w->OperatorList->count(), 1);
    EXPECT_EQ(w->OperatorList->item(0)->text(), "Ben");
}

// Save after a click on an entry stores what was typed into that entry, as
// Edit and Save do: the file is never rewritten as if an edit had worked.
TEST_F(JobRefWindow, SaveWithoutEditStoresTheEntryShown)
{
    AddRef("First");
    AddRef("Second");
    // Only a click, with no Edit, before Save.
    Select(0);
    ASSERT_TRUE(w->SaveRefBtn->isEnabled());
    w->MatEdit->setText("First, changed");
    w->DotRefEdit[0]->setText("45");
    QTest::mouseClick(w->SaveRefBtn, Qt::LeftButton);
    const QStringList lines = FileLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("First, changed\t")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("\t4500\t"));
    EXPECT_TRUE(lines[0].endsWith("\t000\t")) << "its key kept";
    EXPECT_TRUE(lines[1].startsWith("Second\t"));
    EXPECT_EQ(w->RefListbox->item(0)->text(), "First, changed");
    EXPECT_FALSE(w->SaveRefBtn->isEnabled());
    // Save again with nothing shown changes nothing.
    w->MatEdit->setText("stray");
    QTest::mouseClick(w->SaveRefBtn, Qt::LeftButton);
    EXPECT_EQ(FileLines(), lines);
}
