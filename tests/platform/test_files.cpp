/*
 * Checks the platform layer's file handling: text decoding and encoding with byte order marks,
 * line splitting and CRLF output, appends that land whole lines or nothing, atomic replacement
 * that refuses a symbolic link at the final name and leaves no temporary behind, the
 * stale-temporary clean-up, read bounds on text and picture files, and the path, file-name and
 * mask helpers. Most tests build files inside a TempProgramDir and read them back with readFile,
 * so each expectation is the exact bytes on disk. While a FileSizeLimit object lives, writes past
 * its byte count fail with the EFBIG reason; its closing brace lifts the limit before the file is
 * checked again.
 */
#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "Graphics.h"
#include "Paths.h"
#include "SysUtils.h"
#include "TempProgramDir.h"
#include "TestPrinters.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using plat::TextEncoding;
using testsupport::TempProgramDir;

TEST(TextFiles, AnsiIsWindows1252)
{
    // Builds each byte value from 1 to 255 once; zero is left out of the round trip.
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 1; i < 256; ++i)
            b.append(char(i));
        return b;
    }();
    EXPECT_EQ(plat::ToAnsi(plat::FromAnsi(all)), all); // every byte round-trips
    // High bytes follow the Windows-1252 table, not Latin-1: 0x80 and 0x96 give the euro sign and
    // the en dash.
    EXPECT_EQ(plat::FromAnsi("\x80\x96\xB5\xE9"), QString::fromUtf8("€–µé"));
    // Characters with no single-byte form each become one '?', the emoji too although it is two
    // UTF-16 units, while ³ and µ map to 0xB3 and 0xB5.
    EXPECT_EQ(plat::ToAnsi(QString::fromUtf8("KAVR³ µm Ω 😀")), QByteArray("KAVR\xB3 \xB5m ? ?"));
}

TEST(TextFiles, ByteOrderMarksSelectTheEncoding)
{
    const QString text = QString::fromUtf8("Zeile 1\r\nµ€ Ω\r\n");
    // Pairs each encoding with the mark that EncodeText must write first and DecodeText must
    // recognise.
    struct Case {
        TextEncoding enc;
        const char *bom;
    } cases[] = {{TextEncoding::Utf8Bom, "\xEF\xBB\xBF"}, {TextEncoding::Utf16LE, "\xFF\xFE"},
                 {TextEncoding::Utf16BE, "\xFE\xFF"}};
    // Exactly one mark is taken off: a U+FEFF that starts the text itself stays.
    const QString marked = QChar(0xFEFF) + text;
    // Each encoding is tried on the plain text and on the text with its own leading U+FEFF; both
    // must decode unchanged, so only the written mark is stripped.
    for (const Case &c : cases)
        for (const QString &t : {text, marked}) {
            const QByteArray bytes = plat::EncodeText(t, c.enc);
            EXPECT_TRUE(bytes.startsWith(c.bom));
            // got starts as Ansi, which no case expects, so a DecodeText that never sets it fails
            // the check below.
            TextEncoding got = TextEncoding::Ansi;
            EXPECT_EQ(plat::DecodeText(bytes, &got), t);
            EXPECT_EQ(got, c.enc);
        }
    // Starts as Utf8 so the check can see DecodeText overwrite it: unmarked bytes, here a lone
    // 0xB5 that is not valid UTF-8, come back as Ansi and decode to µm.
    TextEncoding got = TextEncoding::Utf8;
    EXPECT_EQ(plat::DecodeText("\xB5m", &got), QString::fromUtf8("µm"));
    EXPECT_EQ(got, TextEncoding::Ansi);
}

TEST(TextFiles, LeadingZeroWidthSpaceSurvivesAFile)
{
    TempProgramDir d;
    const QString path = d.filePath("feff.txt");
    // The first line begins with a real U+FEFF, which a reader could take for a second mark.
    const QStringList lines{QString(QChar(0xFEFF)) + "first", "second"};
    plat::SaveStrings(path, lines, TextEncoding::Utf8Bom);
    // Two marks on disk: the one SaveStrings writes for Utf8Bom and the encoded U+FEFF of the
    // first line; every line, the last included, ends in CRLF.
    EXPECT_EQ(d.readFile("feff.txt"), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "first\r\nsecond\r\n"));
    TStringList back;
    // LoadFromFile strips only the leading mark, so the first line keeps its U+FEFF and Encoding
    // records Utf8Bom.
    back.LoadFromFile(path);
    EXPECT_EQ(QStringList(back), lines);
    EXPECT_EQ(back.Encoding, TextEncoding::Utf8Bom);
}

TEST(TextFiles, LinesSplitAtAnyBreakAndWriteCrLf)
{
    // CRLF, a lone LF and a lone CR each end a line.
    EXPECT_EQ(plat::SplitLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    // A final break starts no new line, so two CRLFs give "a" and one empty line, not two.
    EXPECT_EQ(plat::SplitLines("a\r\n\r\n"), (QStringList{"a", ""}));
    // Empty input gives no lines at all, not one empty line.
    EXPECT_EQ(plat::SplitLines(""), QStringList());
    TempProgramDir d(false);
    const QString fn = d.filePath("LC.txt");
    // With no encoding named, ä is written as the single byte 0xE4.
    ASSERT_TRUE(plat::WriteTextLines(fn, {"x", QString::fromUtf8("ä")}));
    EXPECT_EQ(d.readFile("LC.txt"), QByteArray("x\r\n\xE4\r\n"));
    // The append lands after the existing final CRLF, in the same default encoding.
    ASSERT_TRUE(plat::AppendTextLines(fn, {"y"}));
    EXPECT_EQ(d.readFile("LC.txt"), QByteArray("x\r\n\xE4\r\ny\r\n"));
    // Appending with Utf8Bom writes the mark only into a file that is missing or empty; the second
    // append adds none.
    ASSERT_TRUE(plat::AppendTextLines(d.filePath("u.txt"), {"1"}, TextEncoding::Utf8Bom));
    ASSERT_TRUE(plat::AppendTextLines(d.filePath("u.txt"), {"2"}, TextEncoding::Utf8Bom));
    EXPECT_EQ(d.readFile("u.txt"), QByteArray("\xEF\xBB\xBF" "1\r\n2\r\n")); // one mark, at the start
}

// A full disk mid-line: the file keeps its old bytes, never half a line.
TEST(TextFiles, AppendWritesWholeLinesOrNothing)
{
    TempProgramDir d(false);
    const QString fn = d.filePath("LC.txt");
    ASSERT_TRUE(plat::WriteTextLines(fn, {"old"}));
    {
        // "old\r\n" already takes 5 of the 8 bytes, so the long line would cross the limit part
        // way.
        FileSizeLimit limit(8);
        ASSERT_TRUE(limit.ok());
        QString error;
        // The append reports failure and fills error with the system's text for EFBIG.
        EXPECT_FALSE(plat::AppendTextLines(fn, {"a line too long for the disk"}, TextEncoding::Ansi, &error));
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    }
    // Once the limit is gone the file still holds only its first line: no part of the refused line
    // stayed.
    EXPECT_EQ(d.readFile("LC.txt"), QByteArray("old\r\n"));
    // A later append goes on normally after the failed one.
    ASSERT_TRUE(plat::AppendTextLines(fn, {"next"}));
    EXPECT_EQ(d.readFile("LC.txt"), QByteArray("old\r\nnext\r\n"));
}

TEST(TextFiles, StringListLoadsAndSavesKeepingEncoding)
{
    TempProgramDir d(false);
    // A UTF-16LE file with its mark, written under one letter case; the explicit length 10 keeps
    // the embedded zero bytes a C string would stop at.
    d.writeFile("LANGUAGE/Deutsch.txt", QByteArray("\xFF\xFE" "A\0\r\0\n\0\xA9\0", 10));
    TStringList l;
    l.LoadFromFile(d.filePath("language/deutsch.TXT")); // letter case differs on disk
    // The last line has no break yet still loads, giving two lines.
    EXPECT_EQ(l, (QStringList{"A", QString::fromUtf8("©")}));
    l.append("B");
    // SaveToFile keeps the encoding found at load: mark, UTF-16LE units and CRLF after each of the
    // three lines, 20 bytes.
    l.SaveToFile(d.filePath("LANGUAGE/Deutsch.txt"));
    EXPECT_EQ(d.readFile("LANGUAGE/Deutsch.txt"), QByteArray("\xFF\xFE" "A\0\r\0\n\0\xA9\0\r\0\n\0B\0\r\0\n\0", 20));
    // Text() joins the lines with CRLF and ends the last one with CRLF too.
    EXPECT_EQ(l.Text(), QString::fromUtf8("A\r\n©\r\nB\r\n"));

    TStringList keep{"unchanged"};
    // A failed load throws EFOpenError and leaves the list's old content in place.
    EXPECT_THROW(keep.LoadFromFile(d.filePath("missing.txt")), EFOpenError);
    EXPECT_EQ(keep, QStringList{"unchanged"});
    // A save into folders that do not exist throws EFCreateError; the folders are not made.
    EXPECT_THROW(keep.SaveToFile(d.filePath("no/such/dir/x.txt")), EFCreateError);
}

TEST(TextFiles, FailedReplaceLeavesTheOldFile)
{
    TempProgramDir d(false);
    // The write must fail without removing this file or turning it into a folder.
    d.writeFile("Reports", "old"); // a file where the write needs a folder
    EXPECT_FALSE(plat::WriteTextLines(d.filePath("Reports/NREFERENCE.TXT"), {"x"}));
    // A folder sits at the target name, so replacing it with a file fails, and why must carry a
    // reason.
    QDir().mkpath(d.filePath("busy.txt"));
    QString why;
    EXPECT_FALSE(plat::WriteFileAtomic(d.filePath("busy.txt"), "new", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(d.readFile("Reports"), QByteArray("old"));
    // Reports is still a regular file.
    EXPECT_TRUE(QDir(d.path()).entryList(QDir::Files).contains("Reports"));
    // Hidden entries are counted too, so a dot-named temporary would raise the count above Reports
    // and busy.txt.
    EXPECT_EQ(QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              2); // no temp files left
}

namespace {
// Lists every entry, hidden and system ones included, sorted so comparisons do not depend on
// directory order.
QStringList AllEntries(const QString &folder)
{
    QStringList out;
    for (const QString &e : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        out << e;
    out.sort();
    return out;
}
// The system's message for an errno value, in the form the expected error texts use.
QString Reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }
} // namespace

// A log or history whose name is a symbolic link is refused, naming it, as a
// replaced file is: neither the file it names nor a dangling link's target
// gets the line.
TEST(TextFiles, AppendRefusesALinkAtTheName)
{
    TempProgramDir d(false);
    d.writeFile("elsewhere/victim.txt", "theirs\r\n");
    const QString link = d.filePath("LC.txt"), dangling = d.filePath("AutoMess.log");
    ASSERT_TRUE(QFile::link(d.filePath("elsewhere/victim.txt"), link));
    // The second link points at a file that does not exist.
    ASSERT_TRUE(QFile::link(d.filePath("elsewhere/new.log"), dangling));
    // Both names must be refused with the same message naming the link, and each must remain a
    // link afterwards.
    for (const QString &name : {link, dangling}) {
        QString why;
        EXPECT_FALSE(plat::AppendTextLines(name, {"ours"}, TextEncoding::Ansi, &why)) << name.toStdString();
        EXPECT_EQ(why, QStringLiteral("\"%1\" is a symbolic link: the program does not write through it.").arg(name));
        EXPECT_TRUE(QFileInfo(name).isSymLink());
    }
    EXPECT_EQ(d.readFile("elsewhere/victim.txt"), QByteArray("theirs\r\n"));
    // The folder gains no new.log, so the dangling link was not followed to create its target.
    EXPECT_EQ(AllEntries(d.filePath("elsewhere")), QStringList{"victim.txt"});
}

// A link at the final name (planted in a shared hot folder, say) is refused,
// naming it: neither the file it names nor a dangling link's target is
// written. A linked folder on the way is written into.
TEST(AtomicWrite, FinalNameThatIsALinkIsRefused)
{
    TempProgramDir d(false);
    d.writeFile("elsewhere/victim.xml", "theirs");
    ASSERT_TRUE(QDir().mkpath(d.filePath("hot")));
    const QString link = d.filePath("hot/KAVR3PRO.xml"), dangling = d.filePath("hot/dangling.xml");
    ASSERT_TRUE(QFile::link(d.filePath("elsewhere/victim.xml"), link));
    ASSERT_TRUE(QFile::link(d.filePath("elsewhere/new.xml"), dangling));
    // Each case pairs the name written with the link the message must name; the second writes a
    // lower-case spelling that the caseless lookup resolves to the existing link, which must still
    // be refused.
    const struct {
        QString write, link;
    } cases[] = {{link, link}, {d.filePath("hot/kavr3pro.XML"), link}, {dangling, dangling}};
    for (const auto &c : cases) {
        QString why;
        EXPECT_FALSE(plat::WriteFileAtomic(c.write, "ours", &why)) << c.write.toStdString();
        EXPECT_TRUE(why.contains(QStringLiteral("\"%1\" is a symbolic link").arg(c.link))) << why.toStdString();
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
    }
    // SaveBytes throws rather than returning false; its message is the create-file text followed
    // by the same link reason.
    try {
        plat::SaveBytes(link, "ours");
        ADD_FAILURE() << "a link was written through";
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"%1\". \"%1\" is a symbolic link").arg(link)))
            << e.Message().toStdString();
    }
    EXPECT_EQ(d.readFile("elsewhere/victim.xml"), QByteArray("theirs"));
    EXPECT_EQ(AllEntries(d.filePath("elsewhere")), QStringList{"victim.xml"});
    // hot holds only the two links, so none of the refused writes left a temporary there.
    EXPECT_EQ(AllEntries(d.filePath("hot")), (QStringList{"KAVR3PRO.xml", "dangling.xml"})); // no temporary left

    // A link to a folder earlier in the path is followed: only the final name is refused, and the
    // file lands in the folder the link points to.
    ASSERT_TRUE(QFile::link(d.filePath("elsewhere"), d.filePath("linked")));
    EXPECT_TRUE(plat::WriteFileAtomic(d.filePath("linked/out.xml"), "ours"));
    EXPECT_EQ(d.readFile("elsewhere/out.xml"), QByteArray("ours"));
}

// A failed write names the system's reason, taken when the call failed.
TEST(AtomicWrite, FailureGivesTheSystemsReason)
{
    TempProgramDir d(false);
    d.writeFile("report.pdf", "old");
    QString why;
    {
        FileSizeLimit limit(1000); // the disk fills part way through the bytes
        ASSERT_TRUE(limit.ok());
        // 64 KiB against a 1000-byte limit fails after part of the data went out.
        EXPECT_FALSE(plat::WriteFileAtomic(d.filePath("report.pdf"), QByteArray(64 * 1024, 'x'), &why));
    }
    // why holds EFBIG, the error of the failing write.
    EXPECT_EQ(why, Reason(EFBIG));
    // The old content survives the failed replacement.
    EXPECT_EQ(d.readFile("report.pdf"), QByteArray("old"));
    {
        FileSizeLimit limit(1000);
        try {
            plat::SaveBytes(d.filePath("report.pdf"), QByteArray(64 * 1024, 'x'));
            ADD_FAILURE() << "a full disk was taken as saved";
        } catch (const EFCreateError &e) {
            // The thrown message is the create-file text plus the same system reason.
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". %2").arg(d.filePath("report.pdf"), Reason(EFBIG)));
        }
    }
    // A 300-character name exceeds the 255-byte name limit, giving ENAMETOOLONG.
    EXPECT_FALSE(plat::WriteFileAtomic(d.filePath(QString(300, u'n')), "x", &why));
    EXPECT_EQ(why, Reason(ENAMETOOLONG));
    // A missing folder gives ENOENT; WriteFileAtomic makes no folders.
    EXPECT_FALSE(plat::WriteFileAtomic(d.filePath("no/such/folder/x.txt"), "x", &why));
    EXPECT_EQ(why, Reason(ENOENT));
    // Only report.pdf is left: none of the failures left a temporary.
    EXPECT_EQ(AllEntries(d.path()), QStringList{"report.pdf"});
}

// Every name the file system takes can be saved: a name near its limit
// writes through a shortened temporary of its own, which the clean-up
// still knows as ours.
TEST(AtomicWrite, NamesUpToTheLimitAreSaved)
{
    TempProgramDir d(false);
    const QString umlauts(127, QChar(0xE4)); // 254 bytes in UTF-8
    // A plain temporary adds a leading dot and the suffix, 10 bytes in all: 245 a's make exactly
    // 255, 246 b's make 256, so from there the temporary is shortened; the two d-names differ only
    // in their last character and must still get distinct temporaries.
    const QString names[] = {QString(245, u'a'), QString(246, u'b'), QString(250, u'c'),
                             QString(254, u'd') + u'1', QString(254, u'd') + u'2', umlauts};
    QStringList temps;
    for (const QString &name : names) {
        const QString file = d.filePath(name);
        QString why;
        EXPECT_TRUE(plat::WriteFileAtomic(file, name.toUtf8(), &why)) << name.size() << ": " << why.toStdString();
        EXPECT_EQ(d.readFile(name), name.toUtf8());
        // The temporary's name must fit in 255 bytes, keep the dot and suffix that the clean-up
        // matches, and differ from every earlier one.
        const QString temp = QFileInfo(plat::AtomicTempName(file)).fileName();
        EXPECT_LE(QFile::encodeName(temp).size(), 255) << temp.toStdString();
        EXPECT_TRUE(temp.startsWith(u'.') && temp.endsWith(QLatin1String(plat::AtomicTempSuffix)));
        EXPECT_FALSE(temps.contains(temp)) << "two names share " << temp.toStdString();
        temps << temp;
    }
    EXPECT_EQ(AllEntries(d.path()).size(), std::size(names)); // no temporary left
    // A short name keeps its plain temporary.
    EXPECT_EQ(plat::AtomicTempName(d.filePath("FC.pdf")), d.filePath(".FC.pdf.kavr-tmp"));
    // A file at each temporary name plays a write cut off midway; RemoveStaleTemps at depth 0 must
    // know each shortened form and remove all six.
    for (const QString &t : temps)
        d.writeFile(t, "cut off");
    EXPECT_EQ(plat::RemoveStaleTemps(d.path(), 0), int(temps.size()));
    EXPECT_EQ(AllEntries(d.path()).size(), std::size(names));
}

// The clean-up reaches the depth it is given and removes only regular files
// of the temporaries' form.
TEST(AtomicWrite, CleanUpRemovesOnlyOurTemporariesDownToItsDepth)
{
    TempProgramDir d(false);
    // Temporaries from the root down to three folders deep, all within depth 3.
    const QString ours[] = {".a.txt.kavr-tmp", "Reports/.FC.txt.kavr-tmp", "Reports/NPLATECHECK/.FC.pdf.kavr-tmp",
                            "Reports/N3PLATECHECK/IMAGES/.FC3x.bmp.kavr-tmp"};
    for (const QString &f : ours)
        d.writeFile(f, "cut off");
    // Four folders down, one level past depth 3, so it must stay.
    d.writeFile("a/b/c/d/.deep.txt.kavr-tmp", "below the depth");
    // Near misses: no suffix, no leading dot, the suffix not at the end, or the suffix with no
    // name before it.
    const char *theirs[] = {".notes.txt", "x.kavr-tmp", ".x.kavr-tmp.txt", "Reports/.kavr-tmp.pdf"};
    for (const char *f : theirs)
        d.writeFile(f, "mine");
    // A folder and a link of the temporary's form must stay, as only regular files are removed.
    ASSERT_TRUE(QDir().mkpath(d.filePath(".folder.kavr-tmp")));
    ASSERT_TRUE(QFile::link(d.filePath(".notes.txt"), d.filePath(".link.kavr-tmp")));
    // A folder linked into the program folder leads outside it: not followed.
    TempProgramDir outside(false);
    outside.writeFile(".elsewhere.txt.kavr-tmp", "mine");
    // Reports/linked leads to another folder whose matching file is within depth 3.
    ASSERT_TRUE(QFile::link(outside.path(), d.filePath("Reports/linked")));
    // The count is exactly the four planted temporaries.
    EXPECT_EQ(plat::RemoveStaleTemps(d.path(), 3), int(std::size(ours)));
    EXPECT_EQ(outside.readFile(".elsewhere.txt.kavr-tmp"), QByteArray("mine"));
    for (const QString &f : ours)
        EXPECT_FALSE(QFileInfo::exists(d.filePath(f))) << f.toStdString();
    for (const char *f : theirs)
        EXPECT_EQ(d.readFile(f), QByteArray("mine")) << f;
    EXPECT_TRUE(QFileInfo(d.filePath(".folder.kavr-tmp")).isDir());
    EXPECT_TRUE(QFileInfo(d.filePath(".link.kavr-tmp")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(d.filePath("a/b/c/d/.deep.txt.kavr-tmp")));
    // Counted from a, the deep file is at depth 3 and is removed.
    EXPECT_EQ(plat::RemoveStaleTemps(d.filePath("a"), 3), 1);
}

// A reader takes a file up to its bound, counting lines as they are split,
// and refuses one beyond it unread, saying which bound it passes.
TEST(TextFiles, ReadersRefuseFilesBeyondTheirBound)
{
    TempProgramDir d(false);
    // 100 bytes and 3 lines, as the refusal texts below show.
    const plat::TTextBound bound{100, 3};
    const struct {
        const char *what;
        QByteArray bytes;
        const char *refused; // "" when read
    } cases[] = {
        {"three lines", "a\r\nb\r\nc\r\n", ""},
        {"a final break starts no line", "a\r\nb\r\nc", ""},
        {"an empty line counts", "a\r\nb\r\n\r\nc", "more than 3 lines"},
        {"CR and LF alone", "a\rb\nc\rd", "more than 3 lines"},
        {"UTF-16 counted as text", QByteArray("\xFF\xFE" "a\0\n\0b\0\n\0c\0\n\0d\0", 16), "more than 3 lines"},
        {"at the byte bound", QByteArray(100, 'x'), ""},
        {"one byte past it", QByteArray(101, 'x'), "more than 100 bytes"},
    };
    // f.txt is rewritten for each case; lines starts non-empty so a refusal can be seen to leave
    // it untouched.
    for (const auto &c : cases) {
        d.writeFile("f.txt", c.bytes);
        QStringList lines{"kept"};
        QString why;
        const bool read = plat::ReadTextLines(d.filePath("f.txt"), lines, bound, nullptr, &why);
        // An empty refused text marks a case that must read.
        EXPECT_EQ(read, *c.refused == 0) << c.what;
        if (read)
            continue;
        EXPECT_TRUE(why.contains(QLatin1String(c.refused))) << c.what << ": " << why.toStdString();
        EXPECT_EQ(lines, QStringList{"kept"}) << c.what;
    }
    // Readers that name no bound of their own: far beyond the program's INI
    // and lists, and refused with the file's name where they raise.
    QByteArray many;
    // Writes one line more than DefaultTextBound.MaxLines, so calls that pass no bound of their
    // own must refuse the file.
    for (qsizetype i = 0; i <= plat::DefaultTextBound.MaxLines; ++i)
        many += "k=v\r\n";
    d.writeFile("KAVR3PRO.ini", many);
    QStringList lines;
    EXPECT_FALSE(plat::ReadTextLines(d.filePath("KAVR3PRO.ini"), lines));
    try {
        // LoadStrings reports the same refusal by throwing EFOpenError whose message names the
        // file.
        plat::LoadStrings(d.filePath("KAVR3PRO.ini"));
        ADD_FAILURE() << "a file beyond the bound was read";
    } catch (const EFOpenError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \"%1\". The file holds more than 65536 lines")
                                               .arg(d.filePath("KAVR3PRO.ini"))))
            << e.Message().toStdString();
    }
}

// A picture file far larger than any picture is refused before a byte of it
// is read (a sparse file: no disk is used).
TEST(TextFiles, PictureFarLargerThanAnyIsRefusedUnread)
{
    TempProgramDir d(false);
    const QString file = d.filePath("Img1.bmp");
    QFile f(file);
    // resize makes the file one byte over MaxPictureFileBytes without writing its contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(plat::MaxPictureFileBytes + 1));
    f.close();
    TBitmap b;
    try {
        // The load is refused on size alone, with the byte bound in the message.
        b.LoadFromFile(file);
        ADD_FAILURE() << "the file was read";
    } catch (const EFOpenError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("more than %1 bytes").arg(plat::MaxPictureFileBytes)))
            << e.Message().toStdString();
    }
}

TEST(Paths, JoinAndIniFolders)
{
    struct Case {
        const char *dir, *name, *expect;
    } joins[] = {
        {"/opt/kavr", "\\KAVR3PRO.ini", "/opt/kavr/KAVR3PRO.ini"},
        {"/opt/kavr/", "LANGUAGE\\English.txt", "/opt/kavr/LANGUAGE/English.txt"},
        {"/", "x", "/x"},
        {"", "x", "x"},
        {"/a", "", "/a"},
    };
    // JoinPath turns backslashes into slashes and places exactly one separator between the parts;
    // an empty folder or name leaves the other part unchanged.
    for (const Case &c : joins)
        EXPECT_EQ(plat::JoinPath(c.dir, c.name), c.expect);
    // FromIniPath turns backslashes into slashes, so a UNC path starts with //, trims spaces, and
    // drops a trailing slash except on the root itself.
    EXPECT_EQ(plat::FromIniPath("\\\\server\\share\\Reports\\"), "//server/share/Reports");
    EXPECT_EQ(plat::FromIniPath(" /data/hot/ "), "/data/hot");
    EXPECT_EQ(plat::FromIniPath("/"), "/");
    // ProgramDir has no trailing slash, so a join adds the single separator.
    EXPECT_FALSE(plat::ProgramDir().endsWith('/'));
}

TEST(Paths, FileNameHelpers)
{
    EXPECT_EQ(ExtractFileName("/a/b/c.bmp"), "c.bmp");
    EXPECT_EQ(ExtractFilePath("/a/b/c.bmp"), "/a/b/");
    EXPECT_EQ(ExtractFileDir("/a/b/c.bmp"), "/a/b");
    // A dot in a folder name is no extension.
    EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
    // Only the last dot starts the extension.
    EXPECT_EQ(ExtractFileExt("c.tar.gz"), ".gz");
    EXPECT_EQ(ChangeFileExt("/a/c.bmp", ".png"), "/a/c.png");
    // With no extension, ChangeFileExt appends one.
    EXPECT_EQ(ChangeFileExt("/a.b/c", ".xml"), "/a.b/c.xml");
}

TEST(Paths, PlainNamesOnly)
{
    for (const char *ok : {"Cyan Print", "Lüsher plate", "a.b", "x-1"})
        EXPECT_TRUE(plat::IsPlainName(QString::fromUtf8(ok))) << ok;
    // Refused: empty, . and .., separators of either kind, a doubled dot inside a name, a colon,
    // and tab, LF or CR.
    for (const char *bad : {"", ".", "a/b", "a\\b", "..", "a..b", "C:x", "a\tb", "a\nb", "a\rb"})
        EXPECT_FALSE(plat::IsPlainName(QString::fromUtf8(bad))) << bad;
}

TEST(Paths, LetterCaseOnDiskIsFound)
{
    TempProgramDir d(false);
    d.writeFile("Images/TRANS/Plate.BMP", "x");
    const QString want = d.filePath("Images/TRANS/Plate.BMP");
    // Each component is mapped to its spelling on disk.
    EXPECT_EQ(plat::FindFileCaseless(d.filePath("images/trans/plate.bmp")), want);
    // Existing folders get their disk spelling and the missing file keeps the spelling asked for,
    // so a new file goes into the existing folders.
    EXPECT_EQ(plat::FindFileCaseless(d.filePath("IMAGES/trans/new.bmp")), d.filePath("Images/TRANS/new.bmp"));
    EXPECT_TRUE(FileExists(d.filePath("images/TRANS/PLATE.bmp")));
    // FileExists is false for a folder.
    EXPECT_FALSE(FileExists(d.filePath("images/TRANS")));
    // DirectoryExists accepts backslashes and a trailing separator, with the same caseless lookup.
    EXPECT_TRUE(DirectoryExists(d.path() + "\\IMAGES\\trans\\"));
    // ForceDirectories reuses the existing Images folder rather than making a second images
    // folder.
    EXPECT_TRUE(ForceDirectories(d.filePath("images/REFL/x")));
    EXPECT_TRUE(QFileInfo(d.filePath("Images/REFL/x")).isDir()); // made in the existing folder
}

TEST(Paths, MasksMatchWithoutCase)
{
    struct Case {
        const char *name, *mask;
        bool match;
    } cases[] = {
        {"TRP_Plate.xml", "TRP_*.xml", true}, {"trp_plate.XML", "TRP_*.xml", true},
        {"REF_x.xml", "TRP_*.xml", false},    {"0815KAVR3PRO.INI", "*KAVR3PRO.INI", true},
        {"KAVR3PRO.ini", "*KAVR3PRO.INI", true}, {"Img12.bmp", "Img??.bmp", true},
        {"Img1.bmp", "Img??.bmp", false},     {"noext", "*.*", true},
        {"a.b.c", "*.c", true},               {"abc", "a*b*c*", true},
        {"ab", "a*b*c", false},               {"", "*", true},
    };
    // Masks use * and ? without regard to case; *.* matches a name with no dot, and * matches the
    // empty name.
    for (const Case &c : cases)
        EXPECT_EQ(plat::MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}
