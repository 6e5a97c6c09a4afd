// Archiving a check from a hand-filled report window: the PDF buttons write
// the report page, the panel bitmaps, the history line, the job ID, the XML
// reports and the network copy; bad folders and files are reported by name.
#include "ReportFixture.h"

#include "Controls.h"
#include "FileSizeLimit.h"
#include "FixedDate.h"
#include "HelpFrm.h"
#include "HistoryGrid.h"
#include "main_Peers.h"
#include "IniLayout.h"
#include "PdfText.h"
#include "ReportHistoryLines.h"
#include "Reports_HistoryLogic.h"
#include "Profile.h"
#include "Settings.h"
#include "TextFiles.h"
#include "XmlPaths.h"

#include <QBuffer>
#include <QChartView>
#include <QLineSeries>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTest>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <map>
#include <gtest/gtest.h>

namespace {

using testsupport::FindWord;
using testsupport::FixedDate;
using testsupport::PdfWords;
using testsupport::PdfWord;

// Element names and texts in document order (only elements holding text).
QStringList XmlValues(const QString &file, QStringList *order = nullptr)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QXmlStreamReader x(&f);
    QStringList out;
    int depth = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (order && depth == 2)
                *order << x.name().toString();
        } else if (x.isEndElement()) {
            --depth;
        } else if (x.isCharacters() && !x.isWhitespace()) {
            out << x.text().toString();
        }
    }
    if (x.hasError())
        out << QStringLiteral("error: ") + x.errorString();
    return out;
}

// The history type selector, a combo box or a radio group.
[[maybe_unused]] void setType(QComboBox *c, int i)
{
    c->setCurrentIndex(i);
}
[[maybe_unused]] void setType(TRadioGroup *g, int i)
{
    g->SetItemIndex(i);
}

class Archive : public ReportFixture {
protected:
    std::unique_ptr<FixedDate> date;
    void SetUp() override
    {
        ReportFixture::SetUp();
        Mat laser{QStringLiteral("MatL"), QStringLiteral("011")};
        laser.lpType = 2;
        laser.ld50 = 50;
        laser.lScreen = 59.1; // L/cm; the window shows L/Inch
        laser.lStain = 1.0;
        addMaterial(laser);
        Mat plate{QStringLiteral("MatP"), QStringLiteral("017")};
        plate.pd0 = 48;
        addMaterial(plate);
        start();
        FrmMain->Units = 1;
        FrmSettings->PreviewReport->setChecked(false);
        dialogs.clear();
        date = std::make_unique<FixedDate>(2024, 9, 13, 8, 15, 2);
    }
    void TearDown() override
    {
        date.reset();
        ReportFixture::TearDown();
    }
    TFrmReports &r() { return *FrmReports; }
    QString reports(const QString &name = QString()) const
    {
        return dir.filePath(QStringLiteral("Reports") + (name.isEmpty() ? QString() : QStringLiteral("/") + name));
    }
    void xmlOn(const QString &hot)
    {
        ini::VOZAZUZEV::XMLFile.Write(dir.iniPath(), true);
        FrmSettings->XMLHotFolderOutput->setText(hot);
    }
    void fillLaser()
    {
        r().Reportspages->setCurrentWidget(r().LaserCheck);
        choose(r().MaterialCombo, QStringLiteral("MatL"));
        r().StainRes->setText("1.250");
        r().DotAreaResult->setText("51.00%");
        r().LcmResult->setText("150.3");
        r().MinDotAreaResult->setText("- - -.-%");
        r().MinDotLLcm->setText("- - -.-");
        r().ScreenRulingLabel->setText("L/Inch");
        r().ScreenRulingWSI->setText("L/Inch");
        r().DeviceEdit->setText("Setter A&B <1>");
        r().WattEdit->setText("12 W");
        r().RPMEdit->setText("300 rpm");
        r().WSIAreaResult->setText("49.80%");
        r().WSILLcm->setText("151");
        QStringList memo;
        for (int i = 1; i <= 12; ++i)
            memo << QStringLiteral("line%1").arg(i);
        r().MoreInfoMemo->setPlainText(memo.join('\n'));
        r().LLinImg.SetSize(64, 48);
        r().KAVR3HRImport->setVisible(false); // four pictures (arrangement B)
        std::fill(std::begin(r().CheckTol), std::end(r().CheckTol), uint8_t(0));
        r().CheckTol[1] = TolWithin;
        r().CheckTol[4] = TolOutside;
    }
    void fillPlate(int patches, bool structure)
    {
        r().Reportspages->setCurrentWidget(r().PlateCheck);
        choose(r().MaterialCombo2, QStringLiteral("MatP"));
        r().use3patches = patches;
        r().VDotLoss->setVisible(patches > 1);
        r().TDotLoss->setVisible(patches > 2);
        r().StructureLabel->setVisible(structure);
        r().DLDotAreaRes->setText("50.00%");
        r().DLLCMRes->setText("150.0");
        r().DotDiamRes->setText("40µm");
        r().VDLAreaRes->setText("49.00%");
        r().VDLLCMRes->setText("151.0");
        r().VDotDiamRes->setText("41µm");
        r().TDLAreaRes->setText("- - -.-%");
        r().TDLLCMRes->setText("152.0");
        r().TDotDiamRes->setText("20µm");
        r().LcmShadowLabel->setText("L/Inch");
        r().DotStructureIndex->setText("0.91");
        r().P100_Edit->setText("1.840");
        r().P50_Edit->setText("-0.060");
        r().TO_Edit->setText("0.500");
        r().ReliefdepthEdit->setText("1.840");
        r().DeviceEdit2->setText("CDI");
        r().JobIDEdit->setText("AB123");
        r().FarbauszugEdit->setText("Cyan");
        r().StructureEdit->setText("7");
        r().DANRef->setText("50%");
        r().PLinImg.SetSize(32, 32);
        r().VLinImg.SetSize(32, 32);
        r().TLinImg.SetSize(32, 32);
        std::fill(std::begin(r().CheckTol), std::end(r().CheckTol), uint8_t(0));
        r().CheckTol[5] = TolAt;
    }
    static bool near(const PdfWord *w, double x, double y)
    {
        return w && std::abs(w->xMin - x) < 1.5 && w->yMin >= y - 1 && w->yMin <= y + 6;
    }
    static bool hasImage(const QString &pdf, int w, int h)
    {
        const auto l = testsupport::PdfImages(pdf);
        return std::any_of(l.begin(), l.end(), [&](const auto &i) { return i.width == w && i.height == h; });
    }
    static bool endsAt(const PdfWord *w, double edge) { return w && std::abs(w->xMax - edge) < 1.5; }
};

TEST_F(Archive, LaserCheckWritesPdfBitmapHistoryLineAndBothXmls)
{
    fillLaser();
    xmlOn(QStringLiteral("HOT"));
    r().PDFInternbtn->click();
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();

    const QString stamp = QStringLiteral("20240913_081502");
    const QString pdf = reports("NLASERCHECK/LC" + stamp + ".pdf");
    EXPECT_EQ(r().LastReport, pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(reports("NLASERCHECK/IMG/LC" + stamp + ".bmp")));
    EXPECT_EQ(dir.readFile("Reports/NLASERCHECK/LC.txt"),
              QByteArray("LC20240913_081502.pdf\t1.250\t51.00%\t150.3\t- - -.-%\t- - -.-\tL/Inch\tSetter A&B <1>\t"
                         "MatL\t12 W\t300 rpm\t13.09.2024-08:15:02\t49.80%\t151L/Inch\t\r\n"));

    // The page: results with their deviations, right-aligned; the material; 10 of 12 memo lines.
    const std::vector<PdfWord> w = PdfWords(pdf);
    const PdfWord *dev = FindWord(w, "(1.00%)");
    EXPECT_TRUE(dev && endsAt(dev, 540) && std::abs(dev->yMin - 114) < 4);
    EXPECT_TRUE(FindWord(w, "(0.2)")); // 150.3 against 59.1 L/cm x 2.54
    EXPECT_TRUE(FindWord(w, "(0.250)"));
    EXPECT_TRUE(FindWord(w, "(-")); // the placeholder has no deviation: "(- -%)"
    EXPECT_FALSE(FindWord(w, "(-50.00%)"));
    // The material below the memo's band, above the lower rule.
    const PdfWord *material = FindWord(w, "MatL");
    EXPECT_TRUE(endsAt(material, 570) && material && std::abs(material->yMin - 750) < 4);
    EXPECT_TRUE(near(FindWord(w, "line1"), 24, 640));
    EXPECT_TRUE(near(FindWord(w, "line10"), 24, 730));
    EXPECT_FALSE(FindWord(w, "line11"));

    // Both XML files, parsed back: order, flags, escaping, the PDF's name.
    const QString xml = reports("NLASERCHECK/LC" + stamp + ".xml");
    QStringList order;
    const QStringList v = XmlValues(xml, &order);
    EXPECT_EQ(order, (QStringList{"MATERIAL", "UNITS", "INFO", "FOCUS", "LASERPOWER", "LASERLINEARITY", "LASERMINDOT",
                                  "KAVR3HR", "PDFREPORT"}));
    EXPECT_TRUE(v.contains("MatL"));
    EXPECT_TRUE(v.contains("Setter A&B <1>"));
    EXPECT_TRUE(v.contains("\"LC20240913_081502.pdf\""));
    const int dot = v.indexOf("51.00%");
    ASSERT_GE(dot, 0);
    EXPECT_EQ(v[dot + 2], "01"); // DOTAREATOL after DOTAREAREF
    EXPECT_TRUE(v.contains("04"));
    EXPECT_EQ(v.count("line12"), 1); // every memo line
    const QByteArray bytes = dir.readFile("Reports/NLASERCHECK/LC" + stamp + ".xml");
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<LASERCHECKREPORT>\r\n"));
    EXPECT_TRUE(bytes.endsWith("</LASERCHECKREPORT>\r\n"));
    EXPECT_TRUE(bytes.contains("<IMAGESETTER>Setter A&amp;B &lt;1&gt;</IMAGESETTER>\r\n"));
    EXPECT_EQ(dir.readFile("HOT/KAVR3PRO.xml"), bytes);

    // A second archive within the same second keeps the first report.
    r().DotAreaResult->setText("52.00%");
    r().PDFbtn->click();
    EXPECT_TRUE(QFile::exists(reports("NLASERCHECK/LC20240913_081503.pdf")));
    EXPECT_TRUE(QFile::exists(reports("NLASERCHECK/IMG/LC20240913_081503.bmp")));
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(reports("NLASERCHECK/LC.txt"), lines));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("LC20240913_081503.pdf\t1.250\t52.00%\t"));
    EXPECT_TRUE(lines[1].contains("\t13.09.2024-08:15:03\t"));
    // Plain "PDF": no deviations.
    EXPECT_FALSE(FindWord(PdfWords(reports("NLASERCHECK/LC20240913_081503.pdf")), "(2.00%)"));
}

// Arrangement A (the import group shown) and the closing entry.
TEST_F(Archive, LaserPageWithImportGroupAndWithoutMaterial)
{
    fillLaser();
    r().KAVR3HRImport->setVisible(true);
    r().CreatePdf(true);
    std::vector<PdfWord> w = PdfWords(r().LastReport);
    EXPECT_TRUE(endsAt(FindWord(w, "(1.00%)"), 510));
    EXPECT_TRUE(endsAt(FindWord(w, "49.80%"), 224));
    EXPECT_TRUE(near(FindWord(w, "MatL"), 310, 560));
    EXPECT_TRUE(near(FindWord(w, "line1"), 310, 570)); // below the material

    // The closing entry: no material, no deviations (the icon still comes from the flags).
    r().MaterialCombo->setCurrentIndex(r().MaterialCombo->count() - 1);
    r().CreatePdf(true);
    w = PdfWords(r().LastReport);
    EXPECT_FALSE(FindWord(w, "MatL"));
    EXPECT_FALSE(FindWord(w, "(1.00%)"));
    EXPECT_TRUE(FindWord(w, "51.00%"));
    EXPECT_TRUE(near(FindWord(w, "line1"), 310, 550));
    EXPECT_FALSE(r().PrintWT);
}

// No two texts of a laser page share a place, in either arrangement, with a
// material and memo lines (pdftotext's word boxes, pairwise).
// No two texts of the laser page overlap, and the material's name keeps a
// band of its own: memo lines, however many and however long, never share
// its height (a full memo of ten long lines in both arrangements).
TEST_F(Archive, LaserPageTextsNeverOverlap)
{
    for (const bool imports : {true, false}) {
        for (const int lines : {2, 10}) {
            SCOPED_TRACE(testing::Message() << (imports ? "arrangement A, " : "arrangement B, ") << lines);
            fillLaser();
            r().KAVR3HRImport->setVisible(imports);
            QStringList memo;
            for (int i = 1; i <= lines; ++i)
                memo << QStringLiteral("note%1 ").arg(i) + QStringLiteral("wide ").repeated(imports ? 8 : 16);
            r().MoreInfoMemo->setPlainText(memo.join('\n'));
            r().PDFInternbtn->click();
            const std::vector<PdfWord> w = PdfWords(r().LastReport);
            const PdfWord *material = FindWord(w, "MatL");
            ASSERT_TRUE(material);
            ASSERT_TRUE(FindWord(w, QStringLiteral("note%1").arg(lines)));
            for (size_t i = 0; i < w.size(); ++i)
                for (size_t j = i + 1; j < w.size(); ++j) {
                    const double dx = std::min(w[i].xMax, w[j].xMax) - std::max(w[i].xMin, w[j].xMin);
                    const double dy = std::min(w[i].yMax, w[j].yMax) - std::max(w[i].yMin, w[j].yMin);
                    EXPECT_FALSE(dx > 0.5 && dy > 0.5)
                        << w[i].text.toStdString() << " and " << w[j].text.toStdString();
                }
            for (const PdfWord &x : w)
                if (x.text.startsWith(QStringLiteral("note")) || x.text == QStringLiteral("wide")) {
                    const double dy = std::min(x.yMax, material->yMax) - std::max(x.yMin, material->yMin);
                    EXPECT_LE(dy, 0.5) << x.text.toStdString() << " at " << x.yMin;
                }
        }
    }
}

// The minimum dot's deviation is its own: 2.10 % against LDMin 2.00 prints
// (0.10%) at the minimum dot's place, never against the 50 % target.
TEST_F(Archive, MinimumDotDeviationIsAgainstItsOwnTarget)
{
    ASSERT_TRUE(table.Locate("Name", "MatL"));
    table.Edit();
    table.FieldByName("LDMin").SetAsFloat(2.0);
    table.FieldByName("LMScreen").SetAsFloat(59.1);
    table.Post();
    fillLaser();
    r().MinDotAreaResult->setText("2.10%");
    r().MinDotLLcm->setText("150.0");
    r().PDFInternbtn->click();
    const std::vector<PdfWord> w = PdfWords(r().LastReport);
    const PdfWord *dev = FindWord(w, "(0.10%)");
    EXPECT_TRUE(dev && endsAt(dev, 540) && std::abs(dev->yMin - 374) < 4);
    const PdfWord *ruling = FindWord(w, "(-0.1)"); // 150.0 against 59.1 L/cm x 2.54
    EXPECT_TRUE(ruling && endsAt(ruling, 540) && std::abs(ruling->yMin - 386) < 4);
    EXPECT_FALSE(FindWord(w, "(-47.90%)"));
}

TEST_F(Archive, ThreePatchPlateCheckWithStructure)
{
    fillPlate(3, true);
    r().PPlatestr.SetSize(40, 30);
    r().MyJobImg.SetSize(50, 40);
    xmlOn(QString());
    r().PDFInternbtn->click();
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
    const QString stamp = QStringLiteral("20240913_081502");
    const QString pdf = reports("N3PLATECHECK/FC3" + stamp + ".pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    for (const char *b : {"FC3", "FV3", "FT3", "FPS"})
        EXPECT_TRUE(QFile::exists(reports(QStringLiteral("N3PLATECHECK/IMG/") + b + stamp + ".bmp"))) << b;
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(reports("N3PLATECHECK/FC3.txt"), lines));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QString::fromUtf8("FC320240913_081502.pdf\t50.00%\t150.0\tL/Inch\t40µm\t49.00%\t151.0\tL/Inch\t"
                                          "41µm\t- - -.-%\t152.0\tL/Inch\t20µm\t0.91\t1.840\t-0.060\t0.500\t1.840\t"
                                          "CDI\tMatP\t13.09.2024-08:15:02\tAB123\t7\t"));
    EXPECT_EQ(GetPrivateProfileString("VOZAZUZEV", "JOBID", "", 255, dir.iniPath()), "AB123");

    const std::vector<PdfWord> w = PdfWords(pdf);
    EXPECT_TRUE(near(FindWord(w, "R:48.00%"), 24, 284));
    EXPECT_TRUE(near(FindWord(w, "D:2.00%"), 24, 294));
    EXPECT_TRUE(near(FindWord(w, "R:0.00%"), 24, 494)); // PD1 of the material
    EXPECT_TRUE(near(FindWord(w, "D:-"), 24, 714)); // "D:- -%": the test patch has no measurement
    EXPECT_TRUE(near(FindWord(w, "AB123"), 380, 350));
    EXPECT_TRUE(endsAt(FindWord(w, "7"), 400));
    EXPECT_TRUE(hasImage(pdf, 40, 30)); // the structure picture
    EXPECT_TRUE(hasImage(pdf, 50, 40)); // the job picture

    // The XML without a hot folder: beside the PDF, both optional blocks.
    QStringList order;
    XmlValues(reports("N3PLATECHECK/FC3" + stamp + ".xml"), &order);
    EXPECT_EQ(order, (QStringList{"MATERIAL", "INFO", "MINDOT3D", "PROCESS", "WORKFLOW", "TESTPATCH", "SELVO",
                                  "KAVR3HR", "PDFREPORT"}));
}

// One patch, plain "PDF": nominal references, no second or third patch.
TEST_F(Archive, OnePatchPlateCheckWithNominalReference)
{
    fillPlate(1, false);
    r().VDotAreaLabel->setText("VectorArea");
    xmlOn(QString());
    r().MyJobImg.SetSize(1, 1); // a cleared job picture is not printed
    r().PDFbtn->click();
    const QString pdf = reports("NPLATECHECK/FC20240913_081502.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(hasImage(pdf, 1, 1));
    EXPECT_TRUE(QFile::exists(reports("NPLATECHECK/IMG/FC20240913_081502.bmp")));
    EXPECT_TRUE(QFile::exists(reports("NPLATECHECK/IMG/FV20240913_081502.bmp")));
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(reports("NPLATECHECK/FC.txt"), lines));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].count('\t'), 16);
    const std::vector<PdfWord> w = PdfWords(pdf);
    EXPECT_TRUE(near(FindWord(w, "R:50%"), 24, 284));
    EXPECT_TRUE(near(FindWord(w, "D:0.00%"), 24, 294));
    EXPECT_FALSE(FindWord(w, "VectorArea:"));
    EXPECT_FALSE(FindWord(w, "MatP"));
    QStringList order;
    const QStringList v = XmlValues(reports("NPLATECHECK/FC20240913_081502.xml"), &order);
    EXPECT_FALSE(order.contains("WORKFLOW"));
    EXPECT_FALSE(order.contains("TESTPATCH"));
    EXPECT_TRUE(v.contains("02")); // DOTAREATOL of the dot-loss patch
    EXPECT_TRUE(v.contains("OPERATOR") || v.contains("GEAR"));
}

// The minimum dot's reference is the plate material's own, whatever was
// measured before and whether or not its picture file exists; a material
// without one shows none.
TEST_F(Archive, MinimumDotReferenceIsTheMaterialsOwn)
{
    // A material with its own structure index and picture, and no DSREF file.
    QImage red(200, 200, QImage::Format_RGB32);
    red.fill(qRgb(200, 0, 0));
    QByteArray bmp;
    QBuffer buf(&bmp);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buf, "BMP"));
    addMaterial({QStringLiteral("Shape7"), QStringLiteral("021")});
    ASSERT_TRUE(table.Locate("Name", "Shape7"));
    table.Edit();
    table.FieldByName("D3Structure").SetAsFloat(7);
    table.FieldByName("D3Tol").SetAsFloat(2);
    table.FieldByName("D3_10").SetAsFloat(12.5);
    table.FieldByName("D3Img").SetAsBytes(bmp);
    table.Post();
    addMaterial({QStringLiteral("Bare"), QStringLiteral("022")});
    r().LoadLists();

    // The last measurement on the Dot Shape page: index 42, a grey cross-section.
    TFrmMain &m = *FrmMain;
    m.ResAlpha3D->setText(" 42");
    m.QuerSchnImgPicture.SetSize(200, 200);
    m.QuerSchnImgPicture.Image().fill(QColor(90, 90, 90));

    fillPlate(2, false);
    choose(r().MaterialCombo2, QStringLiteral("Shape7"));
    EXPECT_EQ(r().DotStructureIndexRef->text(), QString::fromUtf8("7 \u00b12"));
    // The material's values are the reference's, never the page's reading.
    EXPECT_EQ(m.DI1Label->text(), "7");
    EXPECT_EQ(m.DI2Label->text(), "0.5mil"); // 12.5 µm in mil: the window works in inch
    EXPECT_EQ(m.ResAlpha3D->text(), " 42");
    ASSERT_EQ(r().MinDotRef->Picture.Width(), 200);
    EXPECT_EQ(r().MinDotRef->Picture.Image().pixel(100, 100), qRgb(200, 0, 0));
    xmlOn(QString());
    r().PDFInternbtn->click();
    std::vector<PdfWord> w = PdfWords(r().LastReport);
    const PdfWord *tol = FindWord(w, QString::fromUtf8("\u00b12"));
    EXPECT_TRUE(endsAt(tol, 370) && tol && std::abs(tol->yMin - 225) < 4);
    EXPECT_TRUE(FindWord(w, "7"));
    EXPECT_FALSE(FindWord(w, "42"));
    QStringList v = XmlValues(r().LastReport.chopped(4) + ".xml");
    EXPECT_TRUE(v.contains(QString::fromUtf8("7 \u00b12")));

    // A material without a 3-D reference clears it: no index, no tolerance, a white picture.
    m.ResAlpha3D->setText(" 42");
    choose(r().MaterialCombo2, QStringLiteral("Bare"));
    EXPECT_EQ(r().DotStructureIndexRef->text(), " - -");
    EXPECT_EQ(r().MinDotRef->Picture.Image().pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_EQ(DSIReference, 0);
    r().PDFInternbtn->click();
    w = PdfWords(r().LastReport);
    EXPECT_FALSE(FindWord(w, QString::fromUtf8("\u00b10")));
    EXPECT_FALSE(FindWord(w, "42"));
    v = XmlValues(r().LastReport.chopped(4) + ".xml");
    EXPECT_TRUE(v.contains(" - -"));
}

// Every value the operator can type into the report window (the stain
// density; the thickness, relief, 50 % and TO readings of the relief group)
// is judged as it enters, as a measured one: inside and outside its
// tolerance, in the window (verdict icon, or the edit's colour), on the
// P&DF +/- page (the verdict icon, or the value's colour) and in the XML.
// Rulings, dot areas and the minimum dot are results the window shows, not
// fields the operator types.
TEST_F(Archive, EveryTypedValueIsJudgedAsItEnters)
{
    FrmMain->Units = 0; // relief in mm, as the plate material
    xmlOn(QString());
    QLineEdit *const stain = r().StainRes;
    struct Field {
        const char *name;
        QLineEdit *edit;
        const char *xml;
    } fields[] = {{"stain", stain, "LASERPOWER/STAINDENSITY"},  // 1.000 +0.250
                  {"thickness", r().P100_Edit, "SELVO/THICKNESS"}, // 1.840 +-0.020
                  {"relief", r().ReliefdepthEdit, "SELVO/RELIEF"}, // 1.840 +-0.050
                  {"50 %", r().P50_Edit, "SELVO/DOT"},           // -0.060 +-0.050
                  {"TO", r().TO_Edit, "SELVO/TO"}};              // 0.500 +-0.050
    struct Value {
        const char *text;
        bool outside;
    };
    const std::map<QString, std::pair<Value, Value>> values = {
        {"stain", {{"1.100", false}, {"1.400", true}}},      {"thickness", {{"1.850", false}, {"1.900", true}}},
        {"relief", {{"1.800", false}, {"1.700", true}}},     {"50 %", {{"-0.040", false}, {"0.100", true}}},
        {"TO", {{"0.520", false}, {"0.700", true}}}};
    for (const Field &f : fields) {
        const auto &[inside, outside] = values.at(QString::fromLatin1(f.name));
        // Outside after inside, then inside again: each entry is judged anew.
        for (const Value &v : {inside, outside, inside}) {
            SCOPED_TRACE(testing::Message() << f.name << " " << v.text);
            const bool laser = f.edit == stain;
            r().Reportspages->setCurrentWidget(laser ? r().LaserCheck : r().PlateCheck);
            choose(laser ? r().MaterialCombo : r().MaterialCombo2, laser ? QStringLiteral("MatL") : QStringLiteral("MatP"));
            f.edit->setFocus();
            f.edit->selectAll();
            QTest::keyClicks(f.edit, QString::fromLatin1(v.text));
            ASSERT_EQ(f.edit->text(), QString::fromLatin1(v.text));
            if (laser) {
                EXPECT_EQ(icon(r().LStainOTImg), v.outside ? 3 : 1);
                EXPECT_EQ(r().CheckTol[0], v.outside ? TolOutside : TolWithin);
            } else {
                EXPECT_EQ(f.edit->styleSheet().contains(QStringLiteral("red")), v.outside);
            }
            r().PDFInternbtn->click();
            ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
            const QImage page = testsupport::PdfPageImage(r().LastReport, 1, 144);
            ASSERT_FALSE(page.isNull());
            auto red = [](QRgb px) { return qRed(px) > 150 && qGreen(px) < 90 && qBlue(px) < 90; };
            if (laser) {
                // The laser page's verdict icon (the stain alone holds a
                // verdict), in its disc above the tick or cross.
                const QRgb centre = page.pixel(2 * 545, 2 * 692);
                EXPECT_EQ(red(centre), v.outside) << std::hex << centre;
                EXPECT_EQ(qGreen(centre) > 100 && qRed(centre) < 80, !v.outside) << std::hex << centre;
            } else {
                const std::vector<PdfWord> w = PdfWords(r().LastReport);
                const PdfWord *word = FindWord(w, QString::fromLatin1(v.text));
                ASSERT_TRUE(word);
                bool anyRed = false;
                for (int y = int(2 * word->yMin); y <= int(2 * word->yMax); ++y)
                    for (int x = int(2 * word->xMin); x <= int(2 * word->xMax); ++x)
                        anyRed = anyRed || red(page.pixel(x, y));
                EXPECT_EQ(anyRed, v.outside);
            }
            QFile xf(r().LastReport.chopped(4) + ".xml");
            ASSERT_TRUE(xf.open(QIODevice::ReadOnly));
            QXmlStreamReader x(&xf);
            const QMap<QString, QString> at = testsupport::XmlTextsByPath(x);
            EXPECT_EQ(at.value(QString::fromLatin1(f.xml)), QString::fromLatin1(v.text));
            if (laser) {
                EXPECT_EQ(at.value(QStringLiteral("LASERPOWER/STAINTOL")),
                          v.outside ? QStringLiteral("04") : QStringLiteral("01"));
            }
            f.edit->clear();
        }
    }
}

// The verdict icon prints on white, and not at all without the verdict; the
// PDFCOMPR setting reaches the page streams.
TEST_F(Archive, VerdictIconOnWhiteAndTheCompressionSetting)
{
    fillPlate(1, false);
    ini::VOZAZUZEV::PDFCOMPR.Write(dir.iniPath(), false);
    r().FormActivate();
    fillPlate(1, false);
    r().CheckTol[5] = TolWithin;
    for (const bool verdict : {false, true}) {
        SCOPED_TRACE(verdict ? "P&DF +/-" : "&PDF");
        (verdict ? r().PDFInternbtn : r().PDFbtn)->click();
        const QImage page = testsupport::PdfPageImage(r().LastReport, 1, 72);
        ASSERT_FALSE(page.isNull());
        // The icon's place: 520, 680, 50 x 50. Its corners are paper white.
        for (const QPoint c : {QPoint(522, 682), QPoint(567, 682), QPoint(522, 727), QPoint(567, 727)}) {
            const QRgb px = page.pixel(c);
            EXPECT_TRUE(qRed(px) > 250 && qGreen(px) > 250 && qBlue(px) > 250)
                << c.x() << "," << c.y() << " " << std::hex << px;
        }
        // Blank without the verdict, the green "within" sign with it.
        const QRgb centre = page.pixel(537, 697); // inside the disc, off its tick
        if (verdict)
            EXPECT_TRUE(qGreen(centre) > 100 && qRed(centre) < 80) << std::hex << centre;
        else
            EXPECT_TRUE(qRed(centre) > 250 && qGreen(centre) > 250 && qBlue(centre) > 250) << std::hex << centre;
        EXPECT_FALSE(testsupport::PdfContentDict(dir.readFile(r().LastReport.mid(dir.path().size() + 1)))
                         .contains("/FlateDecode"));
    }
}

// Every patch's reference line on the plate page carries that patch's own
// reference: the material's target with the verdict, the patch's nominal
// label without, for one, two and three patches.
TEST_F(Archive, PlatePageReferencesPerPatch)
{
    ASSERT_TRUE(table.Locate("Name", "MatP"));
    table.Edit();
    table.FieldByName("PD1").SetAsFloat(33);
    table.FieldByName("PD2").SetAsFloat(12);
    table.Post();
    struct Line {
        const char *text;
        double y;
    };
    // R: and D: lines of the dot-loss, vector-oriented and test patch.
    const Line withMaterial[3][2] = {{{"R:48.00%", 284}, {"D:2.00%", 294}},
                                     {{"R:33.00%", 494}, {"D:2.50%", 504}},
                                     {{"R:12.00%", 704}, {"D:-1.75%", 714}}};
    const Line nominal[3][2] = {{{"R:50%", 284}, {"D:0.00%", 294}},
                                {{"R:40%", 494}, {"D:-4.50%", 504}},
                                {{"R:10%", 704}, {"D:0.25%", 714}}};
    for (int patches = 1; patches <= 3; ++patches) {
        for (const bool verdict : {true, false}) {
            SCOPED_TRACE(testing::Message() << patches << " patches, " << (verdict ? "P&DF +/-" : "&PDF"));
            fillPlate(patches, false);
            r().VDLAreaRes->setText("35.50%");
            r().TDLAreaRes->setText("10.25%");
            r().DANRef->setText("50%");
            r().DAVRef->setText("40%");
            r().DATRef->setText("10%");
            (verdict ? r().PDFInternbtn : r().PDFbtn)->click();
            const std::vector<PdfWord> w = PdfWords(r().LastReport);
            const auto &lines = verdict ? withMaterial : nominal;
            for (int p = 0; p < 3; ++p)
                for (const Line &l : lines[p]) {
                    const PdfWord *found = FindWord(w, QString::fromLatin1(l.text));
                    if (p < patches)
                        EXPECT_TRUE(near(found, 24, l.y)) << l.text;
                    else
                        EXPECT_FALSE(found) << l.text;
                }
        }
    }
}

// Every flag of the plate report's XML blocks is its own check's: cases in
// which the checks' flags all differ.
TEST_F(Archive, PlateXmlFlagsAreTheirOwnChecks)
{
    xmlOn(QString());
    const struct {
        uint8_t laser;
        uint8_t plate[4]; // bytes 5 to 8
    } cases[] = {{0, {TolAt, TolOutside, TolWithin, 0}}, {TolWithin, {TolOutside, TolAt, 0, TolWithin}}};
    for (const auto &c : cases) {
        fillPlate(3, false);
        std::fill(r().CheckTol, r().CheckTol + 5, c.laser);
        std::copy(std::begin(c.plate), std::end(c.plate), r().CheckTol + 5);
        r().PDFInternbtn->click();
        // Block/element -> text, as a parser reads the file.
        QFile f(r().LastReport.chopped(4) + ".xml");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader x(&f);
        const QMap<QString, QString> at = testsupport::XmlTextsByPath(x);
        ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
        const auto hex = [](uint8_t b) { return QStringLiteral("0%1").arg(b); };
        EXPECT_EQ(at.value("PROCESS/DOTAREATOL"), hex(c.plate[0]));
        EXPECT_EQ(at.value("PROCESS/SCREENTOL"), hex(c.plate[1]));
        EXPECT_EQ(at.value("WORKFLOW/DOTAREATOL"), hex(c.plate[2]));
        EXPECT_EQ(at.value("TESTPATCH/DOTAREATOL"), hex(c.plate[3]));
        EXPECT_FALSE(at.contains("WORKFLOW/SCREENTOL"));
        EXPECT_FALSE(at.contains("TESTPATCH/SCREENTOL"));
    }
}

// The Statistics tab writes the summary and no XML; the Data tab writes nothing.
TEST_F(Archive, SummaryAndDataTabs)
{
    xmlOn(QStringLiteral("HOT"));
    dir.writeFile("HOT/KAVR3PRO.xml", "previous");
    r().Reportspages->setCurrentWidget(r().StatTab);
    setType(r().CheckType, 1);
    r().PDFbtn->click();
    ASSERT_TRUE(QFile::exists(reports("FCSummary20240913_081502.pdf")));
    EXPECT_TRUE(testsupport::PdfText(reports("FCSummary20240913_081502.pdf")).contains(r().StatMaterialLabel->text()));
    setType(r().CheckType, 0);
    r().PDFbtn->click();
    EXPECT_TRUE(QFile::exists(reports("LCSummary20240913_081502.pdf")));
    EXPECT_EQ(dir.readFile("HOT/KAVR3PRO.xml"), QByteArray("previous"));

    r().Reportspages->setCurrentWidget(r().DataTAb);
    r().CreatePdf(true);
    EXPECT_EQ(QDir(reports()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
    EXPECT_TRUE(r().LastReport.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(".xml")));
    EXPECT_TRUE(dialogs.messages().empty());
}

// The copy for the network folder: proposed as job ID + colour, a plain name only, never over a file.
TEST_F(Archive, NetworkCopyOfAPlateReport)
{
    fillPlate(2, false);
    xmlOn(QString());
    const QString net = dir.filePath("NET");
    FrmSettings->UseVOZAZuzevPath->setChecked(true);
    FrmSettings->VOZAZuzevPath->setText(net);
    dialogs.InputNext("AB123Cyan");
    r().PDFInternbtn->click();
    ASSERT_FALSE(dialogs.shown().empty());
    const auto &ask = dialogs.shown().back();
    EXPECT_EQ(ask.caption, "Input JOB ID");
    EXPECT_EQ(ask.text, "Save copy of report:");
    EXPECT_EQ(ask.input.value, "AB123Cyan");
    EXPECT_EQ(dir.readFile("NET/AB123Cyan.pdf"), dir.readFile("Reports/NPLATECHECK/FC20240913_081502.pdf"));
    EXPECT_TRUE(QFile::exists(net + "/AB123Cyan.xml"));

    // The same name again: the existing copy stays, the operator is told.
    dialogs.clear();
    dialogs.InputNext("AB123Cyan");
    const QByteArray first = dir.readFile("NET/AB123Cyan.pdf");
    r().PDFInternbtn->click();
    EXPECT_EQ(dir.readFile("NET/AB123Cyan.pdf"), first);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("AB123Cyan.pdf"));

    // A name that is no plain file name makes no copy anywhere.
    dialogs.clear();
    dialogs.InputNext("../outside");
    r().PDFInternbtn->click();
    EXPECT_FALSE(QFile::exists(dir.filePath("outside.pdf")));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("../outside"));

    // An empty name: no copy, no message; the status line says so.
    dialogs.clear();
    dialogs.InputNext("");
    r().PDFInternbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(QDir(net).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(r().StatusText->text().contains("no copy")) << r().StatusText->text().toStdString();
}

// The folder for report copies typed in Settings and confirmed with OK is
// stored, so the copy is made after a restart; a copy that is skipped or
// fails says so on the status line, naming the file.
TEST_F(Archive, NetworkFolderFromSettingsAndTheStatusLine)
{
    const QString net = dir.filePath("NETCOPY");
    FrmSettings->UseVOZAZuzevPath->setChecked(true);
    FrmSettings->VOZAZuzevPath->setText(net);
    FrmSettings->okbtnClick();
    EXPECT_EQ(GetPrivateProfileString("VOZAZUZEV", "PATH", "", 255, dir.iniPath()), net);
    FrmSettings->VOZAZuzevPath->clear();
    FrmSettings->LoadDefaults(); // as the next start reads it
    EXPECT_EQ(FrmSettings->VOZAZuzevPath->text(), net);

    fillPlate(2, false);
    dialogs.InputNext("JOB7");
    r().PDFInternbtn->click();
    EXPECT_TRUE(QFile::exists(net + "/JOB7.pdf"));
    EXPECT_TRUE(r().StatusText->isHidden());

    // Skipped: no folder set.
    FrmSettings->VOZAZuzevPath->clear();
    r().PDFInternbtn->click();
    EXPECT_TRUE(r().StatusText->isVisibleTo(&r()));
    EXPECT_TRUE(r().StatusText->text().contains("no copy")) << r().StatusText->text().toStdString();

    // Failed: the name exists; the status line names the file.
    FrmSettings->VOZAZuzevPath->setText(net);
    dialogs.clear();
    dialogs.InputNext("JOB7");
    r().PDFInternbtn->click();
    EXPECT_TRUE(r().StatusText->text().contains(net + "/JOB7.pdf")) << r().StatusText->text().toStdString();
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// A disk that fills while the network copy is written: the operator is told
// the system's reason, and no part of a copy is left.
TEST_F(Archive, NetworkCopyOnAFullDiskGivesTheSystemsReason)
{
    // The disk fills once the operator has named the copy: the report itself is written.
    struct FullOnAnswer : testsupport::ScriptedDialogs {
        std::unique_ptr<FileSizeLimit> limit;
        bool Input(const plat::InputRequest &request, QString &value) override
        {
            limit = std::make_unique<FileSizeLimit>(1024);
            return ScriptedDialogs::Input(request, value);
        }
    } full;
    fillPlate(2, false);
    const QString net = dir.filePath("NET");
    FrmSettings->UseVOZAZuzevPath->setChecked(true);
    FrmSettings->VOZAZuzevPath->setText(net);
    full.InputNext("AB123Cyan");
    r().PDFInternbtn->click();
    ASSERT_TRUE(full.limit && full.limit->ok());
    full.limit.reset();
    ASSERT_GT(QFileInfo(r().LastReport).size(), 1024);
    EXPECT_EQ(full.messages(), std::vector<QString>{QStringLiteral("Cannot copy the report to \"%1\". %2")
                                                        .arg(net + "/AB123Cyan.pdf",
                                                             QString::fromLocal8Bit(std::strerror(EFBIG)))});
    EXPECT_EQ(QDir(net).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A history the archive has filled to what the history pages read (three
// reports, then empty lines up to the bound): the next report keeps the full
// file beside it and begins a new one, saying so, and Draw shows all four,
// oldest first.
TEST_F(Archive, AFullHistoryIsKeptAndANewOneBegun)
{
    QStringList old;
    for (int day = 10; day <= 12; ++day) {
        history::TPlateHistory h;
        h.File = QStringLiteral("FC202409%1_080000.pdf").arg(day);
        h.DLArea = QStringLiteral("4%1.00%").arg(day - 10);
        h.RulingUnit = QStringLiteral("L/Inch");
        h.Material = QStringLiteral("MatP");
        h.DateTime = QStringLiteral("%1.09.2024-08:00:00").arg(day);
        h.JobID = QStringLiteral("AB123");
        old << history::PlateHistoryLine(h);
    }
    const QByteArray full = plat::ToAnsi(old.join("\r\n") + "\r\n") +
                            QByteArray("\r\n").repeated(HistoryFileBound.MaxLines - old.size());
    dir.writeFile("Reports/NPLATECHECK/FC.txt", full);
    fillPlate(2, false);
    r().PDFInternbtn->click();
    const QString fc = reports("NPLATECHECK/FC.txt"), kept = reports("NPLATECHECK/FC-20240913_081502.txt");
    EXPECT_EQ(dialogs.messages(),
              std::vector<QString>{QStringLiteral("The history file \"%1\" is full: it is kept as \"%2\", and a new "
                                                  "one is begun.")
                                       .arg(fc, kept)});
    EXPECT_EQ(dir.readFile("Reports/NPLATECHECK/FC-20240913_081502.txt"), full);
    EXPECT_EQ(GetPrivateProfileString("VOZAZUZEV", "JOBID", "none", 255, dir.iniPath()), "AB123");

    dialogs.clear();
    r().Reportspages->setCurrentWidget(r().StatTab);
    r().CheckType->SetItemIndex(1);
    r().Drawbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(r().ChartGrid->RowCount(), 6); // headings, four reports, the working row
    const QStringList files{"FC20240910_080000.pdf", "FC20240911_080000.pdf", "FC20240912_080000.pdf",
                            "FC20240913_081502.pdf"};
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(r().ChartGrid->Cell(21, row), files[row - 1]);
    EXPECT_EQ(r().Series1->count(), 4);
}

// A Reports folder that cannot be made, and history files that cannot be
// opened: a message naming them, nothing lost.
TEST_F(Archive, UnwritableFolderAndHistoryFiles)
{
    fillLaser();
    dir.writeFile("Reports", "a file where the folder belongs");
    r().PDFInternbtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(reports())) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(dir.readFile("Reports"), QByteArray("a file where the folder belongs"));
    QFile::remove(reports());

    // LC.txt cannot be opened (a folder of that name): the PDF stays, the line is reported.
    dialogs.clear();
    ASSERT_TRUE(QDir().mkpath(reports("NLASERCHECK/LC.txt")));
    r().PDFInternbtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(reports("NLASERCHECK/LC.txt")));
    EXPECT_TRUE(QFile::exists(r().LastReport));

    // FC.txt likewise: no JOBID then.
    dialogs.clear();
    fillPlate(2, false);
    ASSERT_TRUE(QDir().mkpath(reports("NPLATECHECK/FC.txt")));
    r().PDFInternbtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("FC.txt"));
    EXPECT_EQ(GetPrivateProfileString("VOZAZUZEV", "JOBID", "none", 255, dir.iniPath()), "none");
}

// The history summary prints the filter and the chart; the job-statistics
// page the view's two charts and the cells of its two grids.
TEST_F(Archive, SummaryAndJobStatisticsPages)
{
    // The filter controls and the chart of the Statistics page.
    r().SJobID->setText("12*");
    r().FromDT->setDate(QDate(2024, 9, 1));
    r().ToDT->setDate(QDate(2024, 9, 13));
    QWidget *chart = r().Chart1;
    chart->resize(721, 397);
    r().Reportspages->setCurrentWidget(r().StatTab);
    r().PDFbtn->click();
    std::vector<PdfWord> w = PdfWords(r().LastReport);
    EXPECT_TRUE(near(FindWord(w, "From:"), 24, 128));
    EXPECT_TRUE(near(FindWord(w, "12*"), 150, 114));
    EXPECT_TRUE(near(FindWord(w, "01.09.2024"), 150, 128));
    EXPECT_TRUE(near(FindWord(w, "13.09.2024", FindWord(w, "01.09.2024") - w.data()), 150, 142));
    EXPECT_TRUE(hasImage(r().LastReport, chart->width(), chart->height()))
        << chart->width() << " x " << chart->height();

    TFrmJobStatView &view = *FrmJobStatView;
    view.DotAreaChart->resize(400, 200);
    view.THChart->resize(300, 150);
    TStringGrid *dots = view.DotGrid, *relief = view.ReliefGrid;
    dots->Cells(0, 0) = "Job";
    dots->Cells(5, 5) = "D55";
    relief->Cells(2, 10) = "R2_10";
    const QString fn = dir.filePath("jobstat.pdf");
    r().CreateJPPDF(fn, QString(), 3);
    w = PdfWords(fn);
    EXPECT_TRUE(near(FindWord(w, "Job"), 24, 310));
    EXPECT_TRUE(near(FindWord(w, "D55"), 274, 355));
    EXPECT_TRUE(near(FindWord(w, "R2_10"), 124, 690));
    EXPECT_TRUE(hasImage(fn, view.DotAreaChart->width(), view.DotAreaChart->height()));
    EXPECT_TRUE(hasImage(fn, view.THChart->width(), view.THChart->height()));
}

// With the preview on, the viewer opens once the history line and the XML are stored.
TEST_F(Archive, PreviewOpensAfterEverythingIsStored)
{
    fillLaser();
    xmlOn(QString());
    FrmSettings->PreviewReport->setChecked(true);
    QString shown;
    QByteArray lineWhenShown;
    bool xmlWhenShown = false;
    QTimer::singleShot(0, [&] {
        if (TFrmHelp *v = ShownPDFViewer()) {
            shown = v->LastFname;
            lineWhenShown = dir.readFile("Reports/NLASERCHECK/LC.txt");
            xmlWhenShown = QFile::exists(reports("NLASERCHECK/LC20240913_081502.xml"));
            v->close();
        }
    });
    r().PDFInternbtn->click();
    EXPECT_EQ(shown, reports("NLASERCHECK/LC20240913_081502.pdf"));
    EXPECT_TRUE(lineWhenShown.startsWith("LC20240913_081502.pdf\t"));
    EXPECT_TRUE(xmlWhenShown);
}

} // namespace
