// Plate-type XML: the file format byte for byte, the reader's fields and its
// refusals, and export and import through the settings dialog's buttons.
#include "Analyze_Overlays.h"
#include "Controls.h"
#include "PlateTypeSample.h"
#include "PlateTypeXml.h"
#include "Preview.h"
#include "TextFiles.h"
#include "XmlLinkFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using testsupport::SampleType;

namespace {

// Builds a plate-type file by hand, with CRLF line ends, BASETYPE 2, a fixed CAPTURE and no BRCONT
// element. The camera, flags, name and page go in unchanged, so a test can hand the reader any of
// them malformed. With the defaults it is a legal type "Legacy" on page 0 whose seven CFLAGS
// digits alternate 1 and 0.
QByteArray Xml(const char *camera, const char *flags = "1010101", const char *name = "Legacy", const char *page = "0")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<PLATETYPE>\r\n<NAME>") + name +
           "</NAME>\r\n<PAGE>" + page + "</PAGE>\r\n<BASETYPE>2</BASETYPE>\r\n<CAMERA>" + camera +
           "</CAMERA>\r\n<CAPTURE>0001-0000-0000-0000-0000-0000</CAPTURE>\r\n<CFLAGS>" + flags +
           "</CFLAGS>\r\n</PLATETYPE>\r\n";
}

// The writer is checked byte for byte at gain offset 128. The name's &, < and > become entities,
// and every line ends in CRLF, the last one too. BRCONT follows CFLAGS only while the type has a
// brightness-contrast step.
TEST(PlateTypeXmlFormat, GoldenBytes)
{
    TPlatetype t = SampleType(0, QStringLiteral("A&<>B"));
    const QByteArray bytes = ptxml::PlateTypeXmlBytes(ptxml::PlateTypeXmlLines(t, 128));
    EXPECT_EQ(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                "<PLATETYPE>\r\n"
                                "<NAME>A&amp;&lt;&gt;B</NAME>\r\n"
                                "<PAGE>0</PAGE>\r\n"
                                "<BASETYPE>0</BASETYPE>\r\n"
                                "<CAMERA>000B-FFFE-0003-0104-07000104</CAMERA>\r\n"
                                "<CAPTURE>0005-0002-FFFFFFEC-012C-0007-0028</CAPTURE>\r\n"
                                "<CFLAGS>1010111</CFLAGS>\r\n"
                                "<BRCONT>-1</BRCONT>\r\n"
                                "</PLATETYPE>\r\n"));
    // A type without a brightness-contrast step is written as before.
    t.BRCont = 0;
    EXPECT_FALSE(ptxml::PlateTypeXmlBytes(ptxml::PlateTypeXmlLines(t, 128)).contains("BRCONT"));
    // A name outside ASCII is written in UTF-8, as the declaration says.
    t.Name = QString::fromUtf8("Müller");
    // The ü appears as the two bytes C3 BC, not as a single byte.
    EXPECT_TRUE(ptxml::PlateTypeXmlBytes(ptxml::PlateTypeXmlLines(t, 128)).contains("<NAME>M\xC3\xBCller</NAME>"));
}

// For each list the type is written and read back with that list's own GainOffset, while RefGain,
// D3Gain and RGBGain hold distinct values. They are restored after the loop. The read-back must
// equal the original in every compared field and in BRCont, so the reader has to undo exactly what
// the writer did with the offset.
TEST(PlateTypeXmlFormat, EveryListRoundTripsWithItsOwnGainOffset)
{
    const int saved[3] = {RefGain, D3Gain, RGBGain};
    RefGain = 40, D3Gain = 45, RGBGain = 250;
    for (int mode = 0; mode < ptxml::ModeCount; ++mode) {
        // The euro sign makes every list's name go through the UTF-8 path.
        TPlatetype t = SampleType(mode, QString::fromUtf8("Typ € ") + QString::number(mode));
        t.Gain = mode == 3 ? 0 : 255; // far from every offset, both ways
        t.CONT = 40000; // too large for four digits read as a signed 16-bit value
        const QByteArray bytes = ptxml::PlateTypeXmlBytes(ptxml::PlateTypeXmlLines(t, ptxml::GainOffset(mode)));
        TPlatetype back;
        back.Shutter = 99; // the reader starts from an empty record
        const ptxml::ReadResult r = ptxml::ReadPlateTypeXml(bytes, mode, ptxml::GainOffset(mode), back);
        EXPECT_EQ(r.status, ptxml::ReadStatus::Ok) << mode << " " << r.error.toStdString();
        EXPECT_TRUE(PlateTypesEqual(back, t)) << mode;
        EXPECT_EQ(back.BRCont, t.BRCont) << mode; // the step travels too
    }
    RefGain = saved[0], D3Gain = saved[1], RGBGain = saved[2];
}

// Reads hand-built files at offset 128 and checks how CAMERA is split. The second field is a
// signed hex gain added to the offset, the third is BRPos, the fourth is LEDPwr in hex, and
// everything after the fourth dash is the light text, kept whole. Worked: FF80 is -128, giving
// gain 0; 007F is 127, giving 255; FFFFFFEC is -20; 0104 is 260.
TEST(PlateTypeXmlFormat, FieldsReadAsWritten)
{
    struct Case {
        const char *camera;
        int gain, brpos, power;
        const char *light;
    } cases[] = {
        {"0001-FF80-0000-0032-07000032", 0, 0, 50, "07000032"},      // legacy gain -128 over 128
        {"0001-007F-0000-0032-07000032", 255, 0, 50, "07000032"},    // legacy gain 127 over 128
        {"0001-0000-FFFFFFEC-0104-1000-X", 128, -20, 260, "1000-X"}, // 8 digits, power above 127, light after the fourth "-"
        {"0001-0000-0003-0104-", 128, 3, 260, ""},
    };
    for (const Case &c : cases) {
        TPlatetype t;
        const ptxml::ReadResult r = ptxml::ReadPlateTypeXml(Xml(c.camera), 0, 128, t);
        ASSERT_EQ(r.status, ptxml::ReadStatus::Ok) << c.camera << " " << r.error.toStdString();
        EXPECT_EQ(t.Gain, c.gain) << c.camera;
        EXPECT_EQ(t.BRPos, c.brpos) << c.camera;
        EXPECT_EQ(t.LEDPwr, c.power) << c.camera;
        EXPECT_EQ(t.Light, QString::fromLatin1(c.light)) << c.camera;
        EXPECT_EQ(t.Name, QStringLiteral("Legacy"));
        EXPECT_EQ(t.atype, T_FILM);
        // The CFLAGS digits 1010101 map in order to OVExp, Smooth, Fuzzy, SuST, isPos, Mirror and
        // Flip.
        EXPECT_TRUE(t.OVExp && !t.Smooth && t.Fuzzy && !t.SuST && t.isPos && !t.Mirror && t.Flip);
    }
    // Older files were written in Windows-1252 under the same declaration.
    TPlatetype t;
    // The byte 0xFC alone is not valid UTF-8, yet the file is accepted and the byte read as ü.
    EXPECT_EQ(ptxml::ReadPlateTypeXml(Xml("0001-0000-0000-0032-07000032", "1010101", "M\xFCller"), 0, 128, t).status,
              ptxml::ReadStatus::Ok);
    EXPECT_EQ(t.Name, QString::fromUtf8("Müller"));
    // PAGE as the system reads numbers; a number too large for an integer is 0.
    for (const auto &[page, expected] : {std::pair{"1,4", ptxml::ReadStatus::OtherPage},
                                         std::pair{"0.4%", ptxml::ReadStatus::Ok},
                                         std::pair{"", ptxml::ReadStatus::Ok},
                                         std::pair{"99999999999", ptxml::ReadStatus::Ok}})
        EXPECT_EQ(ptxml::ReadPlateTypeXml(Xml("0001-0000-0000-0032-0", "1010101", "P", page), 0, 128, t).status,
                  expected)
            << page;
}

// Every refused file must return a non-empty error and leave the record exactly as before. The
// cases are broken XML and a wrong root. CAMERA fails with too few fields, a non-hex digit, a gain
// too long, or a carriage return in the light text. CFLAGS has six digits, or BASETYPE is 12. The
// name is missing, empty, "..", holds a separator, tab or line break, or holds Japanese
// characters.
TEST(PlateTypeXmlFormat, BadInputChangesNothing)
{
    const struct {
        QByteArray bytes;
        ptxml::ReadStatus status;
    } cases[] = {
        {"<PLATETYPE><NAME>x</NAME>", ptxml::ReadStatus::Malformed},
        {"not xml at all", ptxml::ReadStatus::Malformed},
        {"<?xml version=\"1.0\"?><REFERENCE><NAME>x</NAME></REFERENCE>", ptxml::ReadStatus::NoPlateType},
        {Xml("0001-0000-0000-0032-07000032", "101010"), ptxml::ReadStatus::Malformed},
        {Xml("0001-0000-0000-07000032"), ptxml::ReadStatus::Malformed},
        {Xml("0001-00G0-0000-0032-07000032"), ptxml::ReadStatus::Malformed},
        {Xml("0001-123456789-0000-0032-07000032"), ptxml::ReadStatus::Malformed},
        {Xml("0001-FFFE0-0000-0032-07000032"), ptxml::ReadStatus::Malformed}, // a gain four digits cannot carry
        {Xml("0001-0000-0000-0032-0700&#13;SL0"), ptxml::ReadStatus::Malformed},
        {Xml("0001-0000-0000-0032-0", "1010101", ""), ptxml::ReadStatus::BadName},
        {Xml("0001-0000-0000-0032-0", "1010101", "a/b"), ptxml::ReadStatus::BadName},
        {Xml("0001-0000-0000-0032-0", "1010101", "a\\b"), ptxml::ReadStatus::BadName},
        {Xml("0001-0000-0000-0032-0", "1010101", ".."), ptxml::ReadStatus::BadName},
        {Xml("0001-0000-0000-0032-0", "1010101", "a&#9;b"), ptxml::ReadStatus::BadName},
        {Xml("0001-0000-0000-0032-0", "1010101", "a\r\nb"), ptxml::ReadStatus::BadName},
        {Xml("0001-0000-0000-0032-0", "1010101", "Fl\xC3\xA4" "che \xE6\x97\xA5\xE6\x9C\xAC"), ptxml::ReadStatus::BadName},
        {Xml("0001-0000-0000-0032-0").replace("<BASETYPE>2", "<BASETYPE>12"), ptxml::ReadStatus::Malformed},
        {Xml("0001-0000-0000-0032-0").replace("<NAME>Legacy</NAME>", ""), ptxml::ReadStatus::BadName},
    };
    for (const auto &c : cases) {
        // Starting from a filled sample makes a partial write of any field show in the comparison.
        TPlatetype t = SampleType(0, QStringLiteral("Kept"));
        const TPlatetype before = t;
        const ptxml::ReadResult r = ptxml::ReadPlateTypeXml(c.bytes, 0, 128, t);
        EXPECT_EQ(r.status, c.status) << c.bytes.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << c.bytes.toStdString();
        EXPECT_TRUE(PlateTypesEqual(t, before)) << c.bytes.toStdString();
    }
}

// PutPlateType returns the index it stored at or kept, -1 when an equal entry already exists, and
// -2 when a new name finds the list full. For a differing entry with the same name it calls the
// ask function and replaces only on true. It returns the index either way, so a declined change
// still gives 0 while list[0] keeps the old shutter.
TEST(PlateTypeXmlFormat, ListUpdate)
{
    TPlateTypeList list{};
    int count = 0;
    TPlatetype a = SampleType(0, QStringLiteral("A"));
    int asked = 0;
    // Both ask functions count their calls; the comma expression then yields false or true.
    const auto no = [&](const QString &) { return ++asked, false; };
    const auto yes = [&](const QString &) { return ++asked, true; };
    EXPECT_EQ(ptxml::PutPlateType(list, count, a, no), 0);
    EXPECT_EQ(ptxml::PutPlateType(list, count, a, no), -1); // equal: nothing asked
    EXPECT_EQ(asked, 0);
    TPlatetype changed = a;
    changed.Shutter = 4;
    EXPECT_EQ(ptxml::PutPlateType(list, count, changed, no), 0);
    EXPECT_EQ(list[0].Shutter, a.Shutter);
    EXPECT_EQ(ptxml::PutPlateType(list, count, changed, yes), 0);
    EXPECT_EQ(list[0].Shutter, 4);
    EXPECT_EQ(asked, 2);
    // Only the brightness-contrast step differs: still a change, asked for.
    TPlatetype stepped = changed;
    stepped.BRCont = changed.BRCont + 1;
    EXPECT_EQ(ptxml::PutPlateType(list, count, stepped, yes), 0);
    EXPECT_EQ(list[0].BRCont, stepped.BRCont);
    EXPECT_EQ(asked, 3);
    // Names "1" to "31" fill indices 1 to 31, so 32 entries are stored and the next new name gets
    // -2 while count stays 32.
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(ptxml::PutPlateType(list, count, SampleType(0, QString::number(i)), no), i);
    EXPECT_EQ(ptxml::PutPlateType(list, count, SampleType(0, QStringLiteral("new")), no), -2);
    EXPECT_EQ(count, 32);
}

// ---- through the settings dialog ---------------------------------------------

class PlateTypeXmlButtons : public XmlLinkFixture {
protected:
    // The three arrays are indexed by mode, so entry m of each names the export button, import
    // button and list box of the same list.
    const char *exportNames[4] = {"TRPlatetypeXMLbtn", "REFPlateTypeXMLbtn", "D3PlateTypeXMLbtn", "PrintPlateTypeXMLbtn"};
    const char *importNames[4] = {"TRImportXMLbtn", "REFImportXMLbtn", "D3ImportXMLbtn", "PrintImportXMLbtn"};
    const char *boxNames[4] = {"CTrPlateTypes", "CRefPlateTypes", "CDSPlateTypes", "CPrintTypes"};
    QString out;

    void SetUp() override
    {
        XmlLinkFixture::SetUp();
        xmlControls();
        // Input and output hot folders share one path, so an exported file lies where the import
        // dialog opens.
        out = dir.filePath(QStringLiteral("hot/out"));
        FrmSettings->XMLHotFolderOutput->setText(out);
        FrmSettings->XMLHotFolderInput->setText(out);
    }
    static std::pair<TPlateTypeList *, int *> list(int mode) { return TFrmSettings::CustomList(mode); }
    // Appends at the list's current count and raises it, then calls SetCPTypes before any row is
    // selected.
    void put(int mode, const TPlatetype &t)
    {
        auto [l, n] = list(mode);
        (*l)[static_cast<size_t>((*n)++)] = t;
        FrmSettings->SetCPTypes();
    }
    void exportSelected(int mode, int row)
    {
        find<QListWidget>(boxNames[mode])->setCurrentRow(row);
        find(exportNames[mode])->click();
    }
    QString file(int mode, const QString &name) const
    {
        // Worked: mode 2 and name "Shape" give out + "/D3P_Shape.xml".
        return out + QLatin1Char('/') + ptxml::Prefix(mode) + name + QStringLiteral(".xml");
    }
};

// Each list's type is exported and imported back through the buttons. Since the file equals the
// stored entry, the list keeps one entry, a direct ImportXMLPlateType call returns -1 and no
// message is ever shown. FileNext queues the path that the next file dialog returns.
TEST_F(PlateTypeXmlButtons, ExportThenImportChangesNothingPerList)
{
    for (int mode = 0; mode < ptxml::ModeCount; ++mode) {
        const TPlatetype t = SampleType(mode, QStringLiteral("Type ") + QString::number(mode));
        put(mode, t);
        exportSelected(mode, 0);
        ASSERT_TRUE(QFile::exists(file(mode, t.Name))) << mode;
        EXPECT_EQ(FrmSettings->XMLMemo->Lines[0], QStringLiteral(
                                                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));

        dialogs.FileNext(file(mode, t.Name));
        find(importNames[mode])->click();
        auto [l, n] = list(mode);
        EXPECT_EQ(*n, 1) << mode;
        EXPECT_TRUE(PlateTypesEqual((*l)[0], t)) << mode;
        dialogs.FileNext(file(mode, t.Name));
        EXPECT_EQ(FrmSettings->ImportXMLPlateType(mode, ptxml::GainOffset(mode), *l, *n), -1);
        // The dialog offered the mode's files in the input hot folder.
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().file.filter,
                  ptxml::Prefix(mode) + QStringLiteral("*.xml|") + ptxml::Prefix(mode) + QStringLiteral("*.xml"));
        EXPECT_EQ(dialogs.shown().back().file.initialDir, out);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// After export the stored shutter becomes 2, so the file differs from the list. IDNO keeps 2,
// IDYES restores the exported value, and both return 0, the entry's index. The question starts
// with the type's name and has the caption "Plate Type".
TEST_F(PlateTypeXmlButtons, ImportAddsOrAsksBeforeReplacing)
{
    TPlatetype t = SampleType(0, QStringLiteral("Plate"));
    put(0, t);
    exportSelected(0, 0);
    FrmMain->CTRPlateTypes[0].Shutter = 2;

    dialogs.FileNext(file(0, t.Name));
    dialogs.AnswerNext(IDNO);
    EXPECT_EQ(FrmSettings->ImportXMLPlateType(0, 128, FrmMain->CTRPlateTypes, FrmMain->CTRPlateTypesCount), 0);
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].Shutter, 2);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], QStringLiteral("Plate: This plate type exists already. Replace it?"));
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Plate Type"));

    dialogs.FileNext(file(0, t.Name));
    dialogs.AnswerNext(IDYES);
    EXPECT_EQ(FrmSettings->ImportXMLPlateType(0, 128, FrmMain->CTRPlateTypes, FrmMain->CTRPlateTypesCount), 0);
    EXPECT_EQ(FrmMain->CTRPlateTypes[0].Shutter, t.Shutter);

    // A new name is appended and shown in the list box.
    FrmMain->CTRPlateTypes[0].Name = QStringLiteral("Other");
    // With the stored entry renamed "Other", the file's "Plate" is a new name and is appended at
    // index 1.
    dialogs.FileNext(file(0, t.Name));
    EXPECT_EQ(FrmSettings->ImportXMLPlateType(0, 128, FrmMain->CTRPlateTypes, FrmMain->CTRPlateTypesCount), 1);
    EXPECT_EQ(FrmMain->CTRPlateTypesCount, 2);
    EXPECT_EQ(find<QListWidget>("CTrPlateTypes")->item(1)->text(), QStringLiteral("Plate"));
}

// Each import into list 0 here returns -1 and leaves the count at 0. Some files are refused
// without a message: a file in another list's format or with another prefix, one without a prefix,
// a missing file, or one with a foreign root. A broken file, short flags or a bad name instead
// give one message starting with the file name and ": ".
TEST_F(PlateTypeXmlButtons, RefusedFilesChangeNothing)
{
    put(1, SampleType(1, QStringLiteral("Refl")));
    exportSelected(1, 0);
    QDir().mkpath(out);
    // The exported reflection file's bytes, empty if it cannot be opened; they are copied below
    // under the transmission prefix.
    const QByteArray refl = [&] {
        QFile f(file(1, QStringLiteral("Refl")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(out + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("TRP_Refl.xml"), refl);                                   // a Reflection type
    write(QStringLiteral("Plain.xml"), Xml("0001-0000-0000-0032-0"));              // no prefix
    write(QStringLiteral("TRP_Bad.xml"), "<PLATETYPE><NAME>x");                    // malformed
    write(QStringLiteral("TRP_Short.xml"), Xml("0001-0000-0000-0032-0", "10"));    // short CFLAGS
    write(QStringLiteral("TRP_Slash.xml"), Xml("0001-0000-0000-0032-0", "1010101", "../x"));
    write(QStringLiteral("TRP_Root.xml"), "<?xml version=\"1.0\"?><OTHER/>");
    const struct {
        const char *file;
        bool error; // a clear error box, or a quiet refusal
    } cases[] = {
        {"REF_Refl.xml", false}, {"TRP_Refl.xml", false},  {"Plain.xml", false},  {"TRP_Missing.xml", false},
        {"TRP_Root.xml", false}, {"TRP_Bad.xml", true},    {"TRP_Short.xml", true}, {"TRP_Slash.xml", true},
    };
    for (const auto &c : cases) {
        dialogs.clear();
        dialogs.FileNext(out + QLatin1Char('/') + QString::fromLatin1(c.file));
        EXPECT_EQ(FrmSettings->ImportXMLPlateType(0, 128, FrmMain->CTRPlateTypes, FrmMain->CTRPlateTypesCount), -1)
            << c.file;
        EXPECT_EQ(FrmMain->CTRPlateTypesCount, 0) << c.file;
        const auto messages = dialogs.messages();
        EXPECT_EQ(messages.size(), c.error ? 1u : 0u) << c.file;
        if (c.error && !messages.empty()) {
            EXPECT_TRUE(messages[0].startsWith(QString::fromLatin1(c.file) + QStringLiteral(": "))) << c.file;
        }
    }
    // Cancel refuses too.
    dialogs.CancelNextFile();
    EXPECT_EQ(FrmSettings->ImportXMLPlateType(0, 128, FrmMain->CTRPlateTypes, FrmMain->CTRPlateTypesCount), -1);
}

// Each name that is empty or would leave the folder gives one message on export, and nothing lands
// in out.
TEST_F(PlateTypeXmlButtons, ExportRefusesNamesThatLeadElsewhere)
{
    for (const char *name : {"", "../up", "a\\b", "tab\there", "line\nbreak"})
        put(0, SampleType(0, QString::fromLatin1(name)));
    for (int row = 0; row < FrmMain->CTRPlateTypesCount; ++row) {
        dialogs.clear();
        exportSelected(0, row);
        EXPECT_EQ(dialogs.messages().size(), 1u) << row;
    }
    EXPECT_FALSE(QDir(out).exists() && !QDir(out).isEmpty());

    // The plain reading of a file by name refuses such names as well.
    TPlatetype t;
    EXPECT_FALSE(FrmSettings->UpdatePlateTypesXML(0, 128, out, QStringLiteral("../x"), t));
}

// With the output folder cleared, the export still fills the memo: its third entry is the NAME
// element. No folder is created.
TEST_F(PlateTypeXmlButtons, WithoutOutputFolderTheTextStaysInTheMemo)
{
    put(0, SampleType(0, QStringLiteral("Memo")));
    FrmSettings->XMLHotFolderOutput->clear();
    exportSelected(0, 0);
    EXPECT_EQ(FrmSettings->XMLMemo->Lines[2], QStringLiteral("<NAME>Memo</NAME>"));
    EXPECT_FALSE(QDir(out).exists());
    // Nothing selected: nothing happens.
    FrmSettings->XMLMemo->Lines.Clear();
    find<QListWidget>("CTrPlateTypes")->clearSelection();
    find("TRPlatetypeXMLbtn")->click();
    EXPECT_EQ(FrmSettings->XMLMemo->Lines.Count(), 0);
}

// A second export under the same name, after the shutter changes to 1, replaces the first file.
// Reading it back gives shutter 1, and D3P_Shape.xml is the folder's only file.
TEST_F(PlateTypeXmlButtons, ExportReplacesTheOldFileWhole)
{
    TPlatetype t = SampleType(2, QStringLiteral("Shape"));
    put(2, t);
    exportSelected(2, 0);
    FrmMain->CDSPlateTypes[0].Shutter = 1;
    exportSelected(2, 0);
    TPlatetype back;
    ASSERT_TRUE(FrmSettings->UpdatePlateTypesXML(2, D3Gain, out, QStringLiteral("Shape"), back));
    EXPECT_EQ(back.Shutter, 1);
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("D3P_Shape.xml")});
}

} // namespace
