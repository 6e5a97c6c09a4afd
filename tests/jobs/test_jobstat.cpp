// The shift log window in the running program: rows filled from the main
// window's results and the dial gauge, red cells, the row's end with its
// identifier, verdict and outputs, the shift file and its XLS export.
#include "../mainwindow/MainWindowFixture.h"

#include "JobRef.h"
#include "JobStat.h"
#include "JobStatLogic.h"
#include "JobStatView.h"
#include "MatRefFrm.h"
#include "statistic.h"

#include "AtomicFile.h"
#include "Canvas.h"
#include "Controls.h"
#include "DotShapeLogic.h"
#include "FileSizeLimit.h"
#include "FixedDate.h"
#include "PageTable.h"
#include "Paths.h"
#include "PdfText.h"
#include "Profile.h"
#include "Termination.h"
#include "TextFiles.h"
#include "XlsRead.h"

#include <QFontMetrics>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>

#include <csignal>
#include <functional>

namespace {

std::map<QString, QString> XmlElements(const QByteArray &bytes, bool *ok = nullptr)
{
    std::map<QString, QString> out;
    QXmlStreamReader x(bytes);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement) {
            const QString tag = x.name().toString();
            out[tag] = x.readNext() == QXmlStreamReader::Characters ? x.text().toString() : QString();
        }
    if (ok)
        *ok = !x.hasError();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return out;
}

} // namespace

class ShiftLog : public SimCameraFixture {
protected:
    QStringList gauge; // the readings the gauge gives, in turn ("" gives none)

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnSimCamera(sim);
        TJobStatFrm::GaugeReading = [this](double &v) {
            const QString t = gauge.isEmpty() ? QString() : gauge.takeFirst();
            v = t.toDouble();
            return t;
        };
        FrmSettings->XMLHotFolderOutput->setText(dir.path() + QStringLiteral("/hot"));
        FrmSettings->StatPathEdit->setText(dir.path() + QStringLiteral("/stat"));
        FrmSettings->emptyop->SetItemIndex(1);
    }
    void TearDown() override
    {
        TJobStatFrm::GaugeReading = nullptr;
        TPassConditionFrm::Script = nullptr;
        SimCameraFixture::TearDown();
    }
    TJobStatFrm &js() { return *JobStatFrm; }
    TStringGrid &grid() { return *JobStatFrm->ValGrid; }

    void addReference(const QString &name, const QString &code, int units = 0, double dotArea = 50)
    {
        TMaterialTable &t = *FrmMatRef->MatTable;
        t.Append();
        t.FieldByName("Name").SetAsString(name);
        t.FieldByName("QRCodeID").SetAsString(code);
        t.FieldByName("Units").SetAsInteger(units);
        t.FieldByName("PTIndex").SetAsInteger(1);
        for (int i = 1; i <= 5; ++i) {
            t.FieldByName(QStringLiteral("PD%1").arg(i)).SetAsFloat(dotArea);
            t.FieldByName(QStringLiteral("PD%1Tol").arg(i)).SetAsFloat(2);
        }
        t.FieldByName("D3Structure").SetAsFloat(120);
        t.FieldByName("D3Tol").SetAsFloat(10);
        t.FieldByName("R100").SetAsFloat(1.14);
        t.FieldByName("R100Tol").SetAsFloat(0.02);
        t.FieldByName("Relief").SetAsFloat(0.6);
        t.FieldByName("ReliefTol").SetAsFloat(0.05);
        t.Post();
    }
    void setLayout(int JR, int D, int T)
    {
        FrmSettings->JRNumber->SetValue(JR);
        FrmSettings->JR3DNum->SetValue(D);
        FrmSettings->THNumber->SetValue(T);
    }
    // The window shown, a new shift, an operator and a reference.
    void openShift(const QString &shift = QStringLiteral("day"), const QString &reference = QStringLiteral("Flexo"))
    {
        js().show();
        dialogs.InputNext(shift);
        js().SaveCloseNewbtn->click();
        js().Operatorbox->setEditText(QStringLiteral("Anna"));
        chooseReference(reference);
    }
    // 200 rows with long texts: far more than a small file-size limit allows.
    void fillLongRows()
    {
        grid().SetRowCount(200);
        for (int r = 0; r < 200; ++r)
            grid().Cells(1, r) = QStringLiteral("operator with a long name %1").arg(r);
    }
    void chooseReference(const QString &name)
    {
        const int i = js().Referencebx->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        js().Referencebx->setCurrentIndex(i);
        js().ReferencebxChange();
    }
    void shown(const QString &dotArea, const QString &ruling = QStringLiteral("60.0"))
    {
        FrmMain->DotAreaResult->setText(dotArea);
        FrmMain->LcmResult->setText(ruling);
    }
    QString hot(const QString &name) const { return dir.path() + QStringLiteral("/hot/") + name; }
    std::map<QString, QString> xmlOf(const QString &id)
    {
        QFile f(hot(id + QStringLiteral(".xml")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << id.toStdString();
        return XmlElements(f.readAll());
    }
};

TEST_F(ShiftLog, ColumnsHeaderAndButtonsFollowTheSettings)
{
    addReference("Flexo", "A17");
    setLayout(5, 1, 5);
    js().show();
    // Every heading shows whole ("Reference Material" was cut), and the
    // values' columns stand under their headings.
    const auto headingsFit = [this](const char *when) {
        const QFontMetrics fm(js().MessGrid->font());
        for (int c = 0; c < js().MessGrid->ColCount(); ++c) {
            const QString h = js().MessGrid->Cell(c, 0);
            EXPECT_GE(js().MessGrid->ColWidths(c), fm.horizontalAdvance(h) + 8) << when << ": " << h.toStdString();
            if (c < js().MessGrid->ColCount() - 1) { // the last one spans the values' scroll bar too
                EXPECT_EQ(grid().ColWidths(c), js().MessGrid->ColWidths(c)) << when << ": " << c;
            }
        }
    };
    EXPECT_EQ(js().MessGrid->Cell(2, 0), "Reference Material");
    headingsFit("at the start");
    EXPECT_EQ(grid().ColCount(), 21);
    EXPECT_EQ(js().MessGrid->Cell(4, 0), "DOT1");
    EXPECT_EQ(js().MessGrid->Cell(9, 0), "3D");
    const QString length = InchUnitsOf(TUnitQuantity::Length, FrmMain->Units) ? "inch" : "mm";
    EXPECT_EQ(js().MessGrid->Cell(10, 0), "TH1 " + length) << "a gauge heading names its unit";
    EXPECT_EQ(js().MessGrid->Cell(11, 0), "REL1 " + length);
    EXPECT_EQ(grid().ColWidths(20), 200);
    EXPECT_EQ(js().fnamelabel->text(), "- - -");
    for (QPushButton *b : {js().Openfilebtn, js().SaveCloseNewbtn, js().exitbtn})
        EXPECT_TRUE(b->isEnabled());
    for (QPushButton *b : {js().NewPlatebtn, js().AddMessbtn, js().ZeroSelvobtn, js().Deletebtn, js().Excelbtn})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(js().Referencebx->count(), 1);
    EXPECT_FALSE(js().UserNamelabel->text().isEmpty());

    FrmMain->Units = 1;
    chooseReference("Flexo");
    EXPECT_EQ(js().MessGrid->Cell(3, 0), "L/cm") << "the reference's units choose";
    EXPECT_EQ(js().MessGrid->Cell(4, 0), "50.00%");
    EXPECT_EQ(js().MessGrid->Cell(9, 0), "120");
    EXPECT_EQ(js().MessGrid->Cell(10, 0), "1.140 mm");
    EXPECT_EQ(js().MessGrid->Cell(11, 0), "0.600 mm");
    headingsFit("with a reference");

    setLayout(3, 0, 0);
    js().SetTabs();
    EXPECT_EQ(grid().ColCount(), 8);
}

// File names, names and references come from outside: their labels show
// them as they are, never as rich text.
TEST_F(ShiftLog, LabelsOfOutsideTextsArePlainText)
{
    for (QLabel *l : {js().fnamelabel, js().UserNamelabel, js().Computernamelabel, FrmJobStatView->PlateNum,
                      FrmJobStatView->ReliefNum, FrmStatistics->Jobnamelabel, FrmStatistics->LineJobNameLabel,
                      FrmStatistics->PCJobnameLabel})
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
}

TEST_F(ShiftLog, ValuesGaugePairsAndARowThatPasses)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 1); // DOT1 4, TH1 5, REL1 6, identifier 7
    openShift();
    EXPECT_TRUE(js().fname.endsWith("/stat/day.txt"));
    EXPECT_EQ(js().fnamelabel->text(), "day.txt");
    EXPECT_EQ(iniText("VOZAZUZEV", "LASTSHIFT"), js().fname);
    ASSERT_TRUE(js().NewPlatebtn->isEnabled());
    js().NewPlatebtn->click();
    EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), FrmMain->TransmissionTab);
    EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 1) << "the reference's plate type";
    ASSERT_TRUE(js().AddMessbtn->isEnabled());

    shown(QStringLiteral("51.00%"));
    js().AddMessbtn->click();
    EXPECT_EQ(grid().Cell(1, 0), "Anna");
    EXPECT_EQ(grid().Cell(2, 0), "Flexo");
    EXPECT_EQ(grid().Cell(3, 0), "60.0");
    EXPECT_EQ(grid().Cell(4, 0), "51.00%");
    EXPECT_FALSE(grid().Cell(0, 0).isEmpty());
    EXPECT_TRUE(FileExists(dir.path() + "/JOBIMG/0.bmp")) << "JOBIMG is made when missing";
    EXPECT_EQ(grid().Col(), 5);

    gauge = {"", "1.740"};
    js().ZeroSelvobtn->click();
    EXPECT_FALSE(js().Solidbtn->isEnabled()) << "no reading: nothing changes";
    js().ZeroSelvobtn->click();
    ASSERT_TRUE(js().Solidbtn->isEnabled());
    gauge = {"2.880", "2.280"};
    js().Solidbtn->click();
    EXPECT_EQ(grid().Cell(5, 0), "1.140");
    dialogs.InputNext(QStringLiteral("PLATE-1"));
    js().Reliefbtn->click(); // moves to the identifier: the row's end
    EXPECT_EQ(grid().Cell(6, 0), "0.600");
    EXPECT_EQ(grid().Cell(7, 0), "PLATE-1");
    EXPECT_EQ(ValGridTolMask.value(0), 0);
    EXPECT_FALSE(js().AddMessbtn->isEnabled());
    EXPECT_EQ(js().Operatorbox->currentText(), "Anna") << "operator mode 1 keeps the names";

    const auto x = xmlOf("PLATE-1");
    EXPECT_EQ(x.at("PASSFAIL"), "PASS");
    EXPECT_EQ(x.at("SHIFT"), "day.txt");
    EXPECT_EQ(x.at("DOT1"), "51.00%");
    EXPECT_EQ(x.at("TH1"), "1.140");
    EXPECT_EQ(x.count("D3Structure"), 0u);
    const QString pdf = testsupport::PdfText(hot("PLATE-1.pdf")).simplified();
    EXPECT_TRUE(pdf.contains("KAVR³PRO Plate Report")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("JOBID: PLATE-1"));
    EXPECT_TRUE(pdf.contains("Target: 50.00% +/-2.00%")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Measured:51.00%"));
    EXPECT_TRUE(pdf.contains("Thickness: 1.140 +/-0.020"));
    EXPECT_TRUE(pdf.contains("PASS"));
    EXPECT_FALSE(pdf.contains("FAIL"));

    // The shift file holds the row; the settings' grid is what reopens.
    js().SaveContinuebtn->click();
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(js().fname, lines));
    EXPECT_EQ(lines.value(0), "VOZAZUZEV\t1\t1\t0\t");
    EXPECT_TRUE(lines.value(1).endsWith("\t51.00%\t1.140\t0.600\tPLATE-1\t0")) << lines.value(1).toStdString();
}

TEST_F(ShiftLog, OutOfToleranceAsksForAConditionAndFailsWithout)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0); // DOT1 4, identifier 5
    FrmSettings->emptyop->SetItemIndex(0);
    openShift();
    struct Case {
        int answer;
        QString condition, verdict;
    };
    int plate = 0;
    for (const Case &c : {Case{6, "customer agreed", "customer agreed"}, Case{2, "ignored", "FAIL"},
                          Case{6, "", "FAIL"}}) {
        const QString id = QStringLiteral("P%1").arg(++plate);
        js().Operatorbox->setEditText("Anna");
        chooseReference("Flexo");
        js().NewPlatebtn->click();
        shown(QStringLiteral("55.00%"));
        int asked = 0;
        TPassConditionFrm::Script = [&](TPassConditionFrm &f) {
            ++asked;
            f.PassCondEdit->setText(c.condition);
            return c.answer;
        };
        dialogs.InputNext(id);
        js().AddMessbtn->click();
        EXPECT_EQ(asked, 1);
        const int row = grid().RowCount() - 1;
        EXPECT_EQ(ValGridTolMask.value(row), 1 << 4);
        EXPECT_EQ(xmlOf(id).at("PASSFAIL"), c.verdict) << id.toStdString();
        const QString pdf = testsupport::PdfText(hot(id + ".pdf"));
        if (c.verdict == "FAIL")
            EXPECT_TRUE(pdf.contains("FAIL")) << pdf.toStdString();
        else
            EXPECT_TRUE(pdf.contains("PASS with condition:") && pdf.contains(c.condition)) << pdf.toStdString();
        EXPECT_TRUE(js().Operatorbox->currentText().isEmpty()) << "operator mode 0 clears after each plate";
        EXPECT_EQ(js().Referencebx->currentIndex(), -1);
    }

    // Far down the shift a plate out of tolerance is still checked.
    js().Operatorbox->setEditText("Anna");
    chooseReference("Flexo");
    grid().SetRowCount(30002);
    grid().setCurrentCell(30001, 4);
    shown(QStringLiteral("40.00%"));
    TPassConditionFrm::Script = [](TPassConditionFrm &) { return 2; };
    dialogs.InputNext("P30001");
    js().DoAddmess();
    EXPECT_EQ(ValGridTolMask.value(30001), 1 << 4);
    EXPECT_EQ(xmlOf("P30001").at("PASSFAIL"), "FAIL");
}

// The plate PDF as a reader sees the page: each measured value red exactly
// when its own mask bit is set, black otherwise.
TEST_F(ShiftLog, ThePlatePdfMarksEachValueByItsOwnBit)
{
    addReference("Flexo", "A17");
    setLayout(2, 0, 2); // DOT1 4, DOT2 5, TH1 6, REL1 7, TH2 8, REL2 9, identifier 10
    openShift();
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/JOBIMG")));
    TBitmap patch(40, 40);
    for (const char *name : {"JOBIMG/0.bmp", "JOBIMG/1.bmp"})
        patch.SaveToFile(dir.path() + QLatin1Char('/') + QLatin1String(name));
    const QStringList cells = {"14.12.2026 08:00:00", "Anna", "Flexo", "60.0", "55.50%", "50.50%",
                               "1.300",               "0.610", "1.140",  "0.900", "PDF-1"};
    for (int c = 0; c < cells.size(); ++c)
        grid().Cells(c, 0) = cells[c];
    ValGridTolMask.resize(std::max<qsizetype>(ValGridTolMask.size(), 1));
    ValGridTolMask[0] = (1 << 4) | (1 << 6) | (1 << 9); // DOT1, TH1, REL2
    FrmSettings->PDFShowOutputbx->setChecked(false);
    js().OutputJobPDF(0, false);
    const QString pdf = hot(QStringLiteral("PDF-1.pdf"));
    const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
    const QImage page = testsupport::PdfPageImage(pdf, 1, 144);
    ASSERT_FALSE(page.isNull());
    struct Value {
        const char *word;
        bool red;
    } values[] = {{"Measured:55.50%", true}, {"Measured:50.50%", false}, {"1.300", true},
                  {"0.610", false},          {"1.140", false},           {"0.900", true}};
    for (const Value &v : values) {
        const testsupport::PdfWord *w = testsupport::FindWord(words, QLatin1String(v.word));
        ASSERT_NE(w, nullptr) << v.word;
        const testsupport::PdfInk ink = testsupport::InkOfWord(page, *w, 144);
        EXPECT_GT(v.red ? ink.red : ink.black, 10) << v.word;
        EXPECT_EQ(v.red ? ink.black : ink.red, 0) << v.word;
    }
}

TEST_F(ShiftLog, AnIdentifierThatIsNoPlainNameWritesNothing)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    openShift();
    js().NewPlatebtn->click();
    shown(QStringLiteral("50.00%"));
    dialogs.InputNext(QStringLiteral("../escape"));
    dialogs.clear();
    js().AddMessbtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("../escape"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/escape.xml"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/escape.pdf"));
}

TEST_F(ShiftLog, GaugeButtonsWithoutPairsAndReadingsInTheReferencesUnit)
{
    addReference("Flexo", "A17", 2); // L/Inch with mm targets
    setLayout(1, 0, 0);
    openShift();
    js().NewPlatebtn->click();
    gauge = {"1.000", "2.000"};
    js().ZeroSelvobtnClick();
    js().SolidbtnClick();
    js().ReliefbtnClick();
    EXPECT_EQ(gauge.size(), 2) << "no pairs: the gauge is not read";
    for (int c = 0; c < grid().ColCount(); ++c)
        EXPECT_TRUE(grid().Cell(c, 0).isEmpty()) << c;

    setLayout(1, 0, 1);
    js().SetTabs();
    chooseReference("Flexo");
    js().NewPlatebtn->click();
    FrmMain->ImgPageControlChange(nullptr); // a page set-up takes the relief unit of the units choice
    ASSERT_EQ(FrmMain->RUnits, 0) << "units choice 2 reads the gauge in mm";
    gauge = {"2.540", "3.680", "3.060"};
    js().ZeroSelvobtnClick();
    js().SolidbtnClick();
    EXPECT_EQ(grid().Cell(5, 0), "1.140") << "in the reference's mm";
    dialogs.InputNext("P1");
    js().ReliefbtnClick();
    EXPECT_EQ(grid().Cell(6, 0), "0.620");
    EXPECT_EQ(ValGridTolMask.value(0), 0);

    // Rows in the other unit: a gauge showing inch read into the mm
    // reference's row; then, with the zero of that plate kept, a plate of an
    // inch reference: the zero is read against in inch.
    addReference("Flexo inch", "B02", 1);
    js().FormActivate(); // the reference list follows the table
    {
        TMaterialTable &t = *FrmMatRef->MatTable;
        ASSERT_TRUE(t.Locate("Name", "Flexo inch"));
        t.Edit();
        t.FieldByName("R100").SetAsFloat(0.04488);
        t.FieldByName("R100Tol").SetAsFloat(0.0008);
        t.FieldByName("Relief").SetAsFloat(0.02441);
        t.FieldByName("ReliefTol").SetAsFloat(0.002);
        t.Post();
    }
    js().NewPlatebtn->click();
    FrmMain->RUnits = 1; // the gauge shows inch
    gauge = {"0.10000", "0.14488", "0.12047"};
    js().ZeroSelvobtnClick();
    js().SolidbtnClick();
    dialogs.InputNext("P2");
    js().ReliefbtnClick();
    EXPECT_EQ(grid().Rows(1).mid(5), QStringList({"1.140", "0.620", "P2"})) << "inch read into mm";
    EXPECT_EQ(ValGridTolMask.value(1), 0);

    FrmMain->RUnits = 0;
    gauge = {"1.000"};
    js().NewPlatebtn->click();
    js().ZeroSelvobtnClick(); // 1.000 mm, for the Flexo plate
    chooseReference("Flexo inch");
    js().NewPlatebtn->click();
    FrmMain->ImgPageControlChange(nullptr);
    ASSERT_EQ(FrmMain->RUnits, 1) << "the inch reference's plate reads the gauge in inch";
    gauge = {"0.08425", "0.06047"}; // 2.140 mm and 1.536 mm
    js().SolidbtnClick();
    dialogs.InputNext("P3");
    js().ReliefbtnClick();
    const int last = grid().RowCount() - 1;
    EXPECT_EQ(grid().Rows(last).mid(2), QStringList({"Flexo inch", "", "", "0.04488", "0.02378", "P3"}));
    EXPECT_EQ(ValGridTolMask.value(last), 0);
}

TEST_F(ShiftLog, ReopenedUnderOtherSettingsWithRedCellsAndItsXls)
{
    addReference("Flexo", "A17");
    const QString file = dir.path() + "/stat/old.txt";
    QDir().mkpath(dir.path() + "/stat");
    QStringList lines{"VOZAZUZEV\t3\t2\t0\t"};
    for (int r = 0; r < 10; ++r)
        lines << QStringLiteral("0%1.02.2025 08:00:00\tAnna\tFlexo\t60.0\t%2.00%\t49.00%\t50.00%\t1.140\t0.600\t\t\tP%1\t%3")
                     .arg(r)
                     .arg(r == 3 ? 60 : 50)
                     .arg(r == 3 ? 48 : 0);
    ASSERT_TRUE(plat::WriteTextLines(file, lines));
    setLayout(5, 1, 5);
    js().show();
    dialogs.FileNext(file);
    js().Openfilebtn->click();
    EXPECT_EQ(FrmSettings->JRNumber->Value(), 3);
    EXPECT_EQ(FrmSettings->THNumber->Value(), 2);
    EXPECT_EQ(FrmSettings->JR3DNum->Value(), 0);
    EXPECT_EQ(grid().ColCount(), 12);
    EXPECT_EQ(grid().RowCount(), 10);
    EXPECT_EQ(grid().Cell(11, 9), "P9");
    EXPECT_EQ(ValGridTolMask.value(3), 48);
    EXPECT_EQ(js().fname, file);
    EXPECT_EQ(js().fnamelabel->text(), "old.txt");

    // The grid saved again is the file read.
    js().SaveContinuebtn->click();
    QStringList again;
    ASSERT_TRUE(plat::ReadTextLines(file, again));
    EXPECT_EQ(again, lines);

    const QString xls = dir.path() + "/old.xls";
    dialogs.FileNext(xls);
    js().Excelbtn->click();
    EXPECT_EQ(grid().RowCount(), 10) << "the export's extra row is gone";
    const testsupport::XlsBook book = testsupport::ReadXls(xls);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    ASSERT_EQ(book.sheets.size(), 1u);
    const testsupport::XlsSheet &s = book.sheets[0];
    EXPECT_EQ(s.name, "old.txt");
    EXPECT_EQ(s.rows, 11);
    EXPECT_EQ(s.at(0, 4).text, "50.00%") << "every row is judged against Flexo's targets";
    EXPECT_EQ(s.at(0, 4).text, js().MessGrid->Cell(4, 0));
    EXPECT_EQ(s.at(0, 1).text, js().MessGrid->Cell(1, 0));
    EXPECT_EQ(s.at(10, 11).text, "P9");
    EXPECT_TRUE(s.at(4, 4).isNumber);
    EXPECT_DOUBLE_EQ(s.at(4, 4).number, 60);
    EXPECT_EQ(s.at(4, 4).fill, QColor(255, 0, 0));
    EXPECT_EQ(s.at(4, 5).fill, QColor(255, 0, 0));
    EXPECT_FALSE(s.at(4, 6).fill.isValid() && s.at(4, 6).fill == QColor(255, 0, 0));
    EXPECT_FALSE(s.at(5, 4).fill.isValid() && s.at(5, 4).fill == QColor(255, 0, 0));
    EXPECT_EQ(s.at(1, 1).text, "Anna");
}

TEST_F(ShiftLog, BadShiftFilesAreNamedAndChangeNothing)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    openShift();
    js().NewPlatebtn->click();
    shown(QStringLiteral("50.00%"));
    dialogs.InputNext("P1");
    js().AddMessbtn->click();
    const QString open = js().fname;
    const QStringList row = grid().Rows(0);
    struct Bad {
        const char *name;
        QByteArray bytes;
    };
    for (const Bad &b : {Bad{"range.txt", "VOZAZUZEV\t7\t0\t0\t\r\n"}, Bad{"short.txt", "VOZAZUZEV\t3\r\n"},
                         Bad{"garbage.txt", QByteArray("\x00\xff\x13garbage", 10)},
                         Bad{"mask.txt", "VOZAZUZEV\t1\t0\t0\t\r\na\tb\tc\td\te\tf\tnot a mask\r\n"}}) {
        const QString path = dir.path() + "/" + b.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.bytes);
        f.close();
        dialogs.clear();
        dialogs.FileNext(path);
        js().Openfilebtn->click();
        ASSERT_EQ(dialogs.messages().size(), 1u) << b.name;
        EXPECT_TRUE(dialogs.messages()[0].contains(path)) << dialogs.messages()[0].toStdString();
        EXPECT_EQ(js().fname, open);
        EXPECT_EQ(FrmSettings->JRNumber->Value(), 1);
        EXPECT_EQ(grid().ColCount(), 6);
        EXPECT_EQ(grid().Rows(0), row);
    }
    // A file of far more rows than a shift holds is refused unread, saying why.
    QByteArray huge = "VOZAZUZEV\t1\t0\t0\t\r\n";
    for (qsizetype i = 0; i < jobstat::ShiftFileBound.MaxLines; ++i)
        huge += "\t\r\n";
    dir.writeFile("huge.txt", huge);
    dialogs.clear();
    dialogs.FileNext(dir.filePath("huge.txt"));
    js().Openfilebtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(dir.filePath("huge.txt")));
    EXPECT_TRUE(dialogs.messages()[0].contains("more than 30001 lines")) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(js().fname, open);
    EXPECT_EQ(grid().RowCount(), 1);
    EXPECT_EQ(grid().Rows(0), row);

    // A name that is no plain name opens no file.
    dialogs.clear();
    dialogs.InputNext("../outside");
    js().SaveCloseNewbtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains("../outside"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/outside.txt"));
    EXPECT_EQ(js().fname, open);

    // A name that is taken keeps the open shift.
    dialogs.clear();
    dialogs.InputNext(ChangeFileExt(ExtractFileName(open), ""));
    js().SaveCloseNewbtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0], "File Exists - please select another file name!");
    EXPECT_EQ(js().fname, open);
    EXPECT_EQ(grid().Rows(0), row);
}

TEST_F(ShiftLog, NewShiftProposesItsNameAndDeleteMovesTheMarks)
{
    testsupport::FixedDate date(2025, 2, 3, 8, 5, 0);
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    js().show();
    // The name box proposes the shift's name; Cancel starts no shift.
    dialogs.CancelNextInput();
    js().SaveCloseNewbtn->click();
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.shown().back().input.value, "SHIFT 2025-02-03_08-05");
    EXPECT_TRUE(js().fname.isEmpty());
    EXPECT_EQ(js().fnamelabel->text(), "- - -");
    dialogs.InputNext(dialogs.shown().back().input.value);
    js().SaveCloseNewbtn->click();
    EXPECT_EQ(js().fnamelabel->text(), "SHIFT 2025-02-03_08-05.txt");
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(js().fname, lines));
    EXPECT_EQ(lines, (QStringList{"VOZAZUZEV\t1\t0\t0\t", "\t\t\t\t\t\t0"}));

    grid().SetRowCount(3);
    ValGridTolMask = {0, 16, 48};
    for (int r = 0; r < 3; ++r)
        grid().Cells(4, r) = QString::number(r);
    grid().setCurrentCell(1, 4);
    js().Deletebtn->setEnabled(true);
    js().Deletebtn->click();
    EXPECT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(grid().Cell(4, 1), "2");
    EXPECT_EQ(ValGridTolMask.value(1), 48);
    grid().SetRowCount(1);
    js().Deletebtn->click();
    EXPECT_EQ(grid().RowCount(), 1);
    EXPECT_TRUE(grid().Cell(4, 0).isEmpty());
}

TEST_F(ShiftLog, AQrCodeChoosesTheReferenceAndNamesThePlate)
{
    addReference("Other", "B01");
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    openShift("qr", "Other");
    js().HandleQRCode(QStringLiteral("PLATE-9Z99\r\n"));
    EXPECT_EQ(js().Referencebx->currentText(), "Other") << "an unknown code changes nothing";
    js().HandleQRCode(QStringLiteral("PLATE-9A17\r\n"));
    EXPECT_EQ(js().Referencebx->currentText(), "Flexo");
    EXPECT_TRUE(js().QRCodeFound);
    const int row = grid().RowCount() - 1;
    EXPECT_EQ(grid().Cell(5, row), "PLATE-9");
    EXPECT_EQ(grid().Cell(2, row), "Flexo");
    EXPECT_FALSE(js().NewPlatebtn->isEnabled());
    EXPECT_TRUE(js().AddMessbtn->isEnabled());
    // The identifier came from the code: no question at the row's end.
    shown(QStringLiteral("50.00%"));
    dialogs.clear();
    js().AddMessbtn->click();
    for (const auto &d : dialogs.shown())
        EXPECT_NE(d.kind, testsupport::ScriptedDialogs::Shown::Input);
    EXPECT_EQ(xmlOf("PLATE-9").at("PASSFAIL"), "PASS");
    // The code editor pads the identifier to its fixed width: the plate is
    // named without the blanks.
    js().HandleQRCode(QStringLiteral("AB123         A17\r\n"));
    EXPECT_EQ(grid().Cell(5, grid().RowCount() - 1), "AB123");
}

// A code scanned on a full shift begins no plate, so no plate of the shift is
// renamed, stamped anew or measured into.
TEST_F(ShiftLog, AQrCodeOnAFullShiftTouchesNoRow)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    openShift("full");
    grid().SetRowCount(jobstat::MaxShiftRows);
    for (int r = 0; r < grid().RowCount(); ++r) {
        grid().Cells(0, r) = QStringLiteral("03.02.2025 08:05:%1").arg(r % 60, 2, 10, QLatin1Char('0'));
        grid().Cells(5, r) = QStringLiteral("PL-%1").arg(r);
    }
    const int last = jobstat::MaxShiftRows - 1;
    grid().setCurrentCell(last, 0);
    const QStringList before = {grid().Cell(0, last), grid().Cell(1, last), grid().Cell(2, last)};
    const bool addBefore = js().AddMessbtn->isEnabled();
    dialogs.clear();
    js().HandleQRCode(QStringLiteral("PLATE-9A17\r\n"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("Save + Close + New")));
    EXPECT_EQ(grid().RowCount(), jobstat::MaxShiftRows);
    EXPECT_EQ(grid().Cell(5, last), QStringLiteral("PL-%1").arg(last));
    EXPECT_EQ((QStringList{grid().Cell(0, last), grid().Cell(1, last), grid().Cell(2, last)}), before);
    EXPECT_EQ(js().AddMessbtn->isEnabled(), addBefore);
    EXPECT_FALSE(js().QRCodeFound);
}

TEST_F(ShiftLog, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    openShift();
    QFile f(js().fname);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    fillLongRows();
    dialogs.clear();
    {
        FileSizeLimit full(before.size() + 100);
        ASSERT_TRUE(full.ok());
        js().SaveContinuebtn->click();
    }
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(js().fname)) << dialogs.messages()[0].toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A shift whose file cannot be written is not closed while the operator
// keeps it open (Cancel): Save + Close + New, the exit button and the
// settings command keep its rows and its file name.
TEST_F(ShiftLog, AShiftThatCannotBeSavedIsNotClosed)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    openShift();
    const QString shift = js().fname;
    QFile f(shift);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    fillLongRows();
    const auto keptOpen = [&] {
        EXPECT_EQ(js().fname, shift);
        EXPECT_EQ(js().fnamelabel->text(), "day.txt");
        EXPECT_EQ(grid().RowCount(), 200);
        EXPECT_EQ(grid().Cell(1, 199), "operator with a long name 199");
    };
    dialogs.clear();
    {
        FileSizeLimit full(before.size() + 100);
        ASSERT_TRUE(full.ok());
        dialogs.AnswerNext(IDCANCEL);
        js().SaveCloseNewbtn->click();
        dialogs.AnswerNext(IDCANCEL);
        js().exitbtn->click();
    }
    ASSERT_EQ(dialogs.messages().size(), 2u) << "no name asked for a new shift";
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("The shift file \"%1\" cannot be written").arg(shift)));
    keptOpen();
    EXPECT_TRUE(js().isVisible()) << "the exit button leaves the unsaved shift in front";
    EXPECT_EQ(QDir(QFileInfo(shift).path()).entryList({"*.txt"}, QDir::Files), QStringList({"day.txt"}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // The settings command, other columns chosen, while the file cannot be replaced.
    ASSERT_TRUE(QFile::remove(shift));
    ASSERT_TRUE(QDir().mkdir(shift));
    dialogs.clear();
    QTimer::singleShot(0, FrmSettings, [this] {
        setLayout(3, 1, 2);
        FrmSettings->okbtn->click();
    });
    FrmMain->Settings1Click();
    keptOpen();
    EXPECT_EQ(grid().ColCount(), 6);
    EXPECT_EQ(js().Layout().JR, 1) << "the settings keep the open shift's columns";
    EXPECT_EQ(js().Layout().D, 0);
    EXPECT_EQ(js().Layout().T, 0);
    const std::vector<QString> m = dialogs.messages();
    const QStringList shown(m.begin(), m.end());
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown.contains(QStringLiteral("The shift \"%1\" stays open with its columns until its file can be "
                                              "saved.")
                                   .arg(shift)));

    // Once the file can be written, the settings save it; with its columns
    // unchanged the shift stays open, with other columns it closes.
    ASSERT_TRUE(QDir().rmdir(shift));
    QTimer::singleShot(0, FrmSettings, [] { FrmSettings->okbtn->click(); });
    FrmMain->Settings1Click();
    keptOpen();
    QStringList saved;
    ASSERT_TRUE(plat::ReadTextLines(shift, saved));
    EXPECT_EQ(saved.size(), 201);
    QTimer::singleShot(0, FrmSettings, [this] {
        setLayout(3, 1, 2);
        FrmSettings->okbtn->click();
    });
    FrmMain->Settings1Click();
    EXPECT_TRUE(js().fname.isEmpty());
    EXPECT_EQ(js().fnamelabel->text(), "- - -");
    EXPECT_EQ(grid().RowCount(), 1);
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(shift, lines));
    EXPECT_EQ(lines.size(), 201);
    EXPECT_EQ(lines.value(0), "VOZAZUZEV\t1\t0\t0\t") << "saved in the columns its rows are in";
    EXPECT_EQ(lines.value(200), "\toperator with a long name 199\t\t\t\t\t0");
}

// Each statistics folder setting means one folder everywhere: in the program
// folder when relative (whatever the working folder), its default when empty.
TEST_F(ShiftLog, StatisticsFoldersResolveOneWayEverywhere)
{
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/elsewhere")));
    ASSERT_TRUE(QDir::setCurrent(dir.path() + QStringLiteral("/elsewhere")));
    struct Case {
        const char *setting, *folder;
    } cases[] = {
        {"", "JOBSTATISTIC"},
        {"rel\\stat", "rel/stat"},
        {"@abs", "abs"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString folder = dir.path() + QLatin1Char('/') + QLatin1String(c.folder);
        QString setting = QString::fromUtf8(c.setting);
        if (setting.startsWith(QLatin1Char('@')))
            setting = folder;
        SCOPED_TRACE(c.setting);
        FrmSettings->StatPathEdit->setText(setting);
        const QString shift = QStringLiteral("s%1").arg(++n);
        js().show();
        dialogs.InputNext(shift);
        js().SaveCloseNewbtn->click();
        EXPECT_EQ(js().fname, folder + QLatin1Char('/') + shift + QStringLiteral(".txt"));
        dialogs.CancelNextFile();
        js().Openfilebtn->click();
        EXPECT_EQ(dialogs.shown().back().file.initialDir, folder);

        EXPECT_EQ(JobRefFrm->JobRefFileName(), folder + QStringLiteral("/JOBREF.REF"));
        EXPECT_TRUE(JobRefFrm->SaveJobRefList());
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/JOBREF.REF")));

        TFrmStatistics &st = *FrmStatistics;
        st.StatPageControl->setCurrentWidget(st.PCPage);
        dialogs.InputNext(QStringLiteral("pc") + shift);
        st.SaveCloseNewbtnClick();
        EXPECT_EQ(st.PCGridFname, folder + QStringLiteral("/pc") + shift + QStringLiteral(".txt"));
    }
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/elsewhere")).isEmpty()) << "nothing in the working folder";

    // The statistics window's dialogs start in their remembered folders, or in the program folder's STATISTIC.
    TFrmStatistics &st = *FrmStatistics;
    setIni("STATISTIC", "STATISTICPATH", QString());
    setIni("STATISTIC", "STATREFPATH", QStringLiteral("curves\\"));
    dialogs.clear();
    dialogs.CancelNextFile();
    st.FileOpenBtnClick();
    dialogs.CancelNextFile();
    st.SavebtnClick();
    dialogs.CancelNextFile();
    st.LoadRefCurveClick();
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].file.initialDir, dir.path() + QStringLiteral("/STATISTIC"));
    EXPECT_EQ(dialogs.shown()[1].file.initialDir, dir.path() + QStringLiteral("/STATISTIC"));
    EXPECT_EQ(dialogs.shown()[2].file.initialDir, dir.path() + QStringLiteral("/curves"));
    QDir::setCurrent(cwd);
}

TEST_F(ShiftLog, OperatorNamesOutliveTheWindow)
{
    js().show();
    js().Operatorbox->setEditText("Anna");
    QTest::keyClick(js().Operatorbox->lineEdit(), Qt::Key_Return);
    js().Operatorbox->setEditText("Ben\tTab");
    js().OperatorboxKeyDown(Qt::Key_Return);
    js().Operatorbox->setEditText("Anna");
    js().OperatorboxKeyDown(Qt::Key_Return);
    ASSERT_EQ(js().Operatorbox->count(), 2);
    js().exitbtn->click();
    EXPECT_FALSE(js().isVisible());
    QStringList lines;
    ASSERT_TRUE(plat::ReadTextLines(dir.path() + "/VOZAZUZEVOPERATORS.TXT", lines));
    EXPECT_EQ(lines, (QStringList{"Anna", "Ben Tab"}));

    // The list is edited on the job reference window's operator tab.
    js().show();
    QTimer::singleShot(0, [this] {
        EXPECT_FALSE(JobRefFrm->PageControl1->isTabVisible(JobRefFrm->PageControl1->indexOf(JobRefFrm->JobRefTab)));
        EXPECT_EQ(JobRefFrm->OperatorList->count(), 2);
        dialogs.InputNext("Cleo");
        JobRefFrm->Button1Click();
        JobRefFrm->accept();
    });
    js().EditOperatorsList->click();
    ASSERT_EQ(js().Operatorbox->count(), 3);
    EXPECT_EQ(js().Operatorbox->itemText(2), "Cleo");

    freeOne(JobStatFrm);
    JobStatFrm = new TJobStatFrm;
    JobStatFrm->show();
    ASSERT_EQ(JobStatFrm->Operatorbox->count(), 2);
    EXPECT_EQ(JobStatFrm->Operatorbox->itemText(1), "Ben Tab");
    EXPECT_TRUE(JobStatFrm->Operatorbox->currentText().isEmpty());
}

TEST_F(ShiftLog, AnEmptyPatchWithoutItsPictureFileStillGivesThePage)
{
    addReference("Flexo", "A17");
    setLayout(2, 0, 0); // DOT1 4, DOT2 5, identifier 6
    openShift();
    ASSERT_TRUE(QFile::remove(dir.path() + "/empty.bmp")); // shipped with the program; here it is lost
    js().NewPlatebtn->click();
    shown(QStringLiteral("50.00%"));
    js().AddMessbtn->click();
    dialogs.clear();
    dialogs.InputNext("P1");
    js().MessGridSelectCell(6); // the operator jumps to the identifier
    EXPECT_TRUE(dialogs.messages().empty());
    const QString pdf = testsupport::PdfText(hot("P1.pdf")).simplified();
    EXPECT_TRUE(pdf.contains("Measured:50.00%")) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains("Target: 50.00% +/-2.00% Measured: Target"));
    EXPECT_EQ(xmlOf("P1").at("DOT2"), "");
    EXPECT_EQ(FrmSettings->XMLHotFolderOutput->text(), dir.path() + "/hot") << "the setting stays as typed";
}

TEST_F(ShiftLog, TheReferenceSetsThePageAndPlateTypeForTheNextValue)
{
    js().show();
    TMaterialTable &t = *FrmMatRef->MatTable;
    struct Row {
        int transparent, ptIndex;
        QString ptName; // "=2": the text of item 2 of the page's list
        int item;       // expected item; -1: the "not listed" message, and the page takes its first type
    };
    const Row rows[] = {
        {0, 0, "", 0},      {0, 3, "", 3},  {0, 4, "", 1},      {0, 7, "", 1},  {0, 8, "=2", 2},
        {0, 9, "none", -1}, {1, 0, "", 0},  {1, 11, "", 11},    {1, 12, "=3", 3}, {1, 12, "none", -1},
    };
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << n);
        QWidget *page = r.transparent ? FrmMain->ReflectionTab : FrmMain->TransmissionTab;
        // The list of the page, for names of its items.
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        QString name = r.ptName;
        if (name.startsWith('='))
            name = FrmMain->PlateTypeTrans->itemText(name.mid(1).toInt());
        const QString ref = QStringLiteral("R%1").arg(n++);
        t.Append();
        t.FieldByName("Name").SetAsString(ref);
        t.FieldByName("Transparent").SetAsInteger(r.transparent);
        t.FieldByName("PTIndex").SetAsInteger(r.ptIndex);
        t.FieldByName("PTName").SetAsString(name);
        t.Post();
        js().Referencebx->addItem(ref);
        FrmMain->SetActivePage(FrmMain->DotShapeTab); // another page: the choice switches back
        FrmMain->ImgPageControlChange(nullptr);
        dialogs.clear();
        chooseReference(ref);
        EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), page);
        ASSERT_LT(r.item, FrmMain->PlateTypeTrans->count());
        EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), r.item < 0 ? 1 : r.item);
        if (r.item < 0) {
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_TRUE(dialogs.messages()[0].startsWith(name + ": ")) << dialogs.messages()[0].toStdString();
        } else {
            EXPECT_TRUE(dialogs.messages().empty());
        }
    }

    // The dot-shape column: its plate type by D3Type, a customised one by name.
    setLayout(1, 1, 0);
    js().SetTabs();
    FrmMain->SetActivePage(FrmMain->DotShapeTab);
    FrmMain->ImgPageControlChange(nullptr);
    for (const Row &r : {Row{0, 6, "", 6}, Row{0, 7, "none", -1}}) {
        const QString ref = QStringLiteral("D%1").arg(r.ptIndex);
        t.Append();
        t.FieldByName("Name").SetAsString(ref);
        t.FieldByName("D3Type").SetAsInteger(r.ptIndex);
        t.FieldByName("D3Name").SetAsString(r.ptName);
        t.Post();
        js().Referencebx->addItem(ref);
        chooseReference(ref); // a 2-D set-up: the page is Transmission again
        FrmMain->SetActivePage(FrmMain->DotShapeTab);
        FrmMain->ImgPageControlChange(nullptr);
        dialogs.clear();
        js().SetMainPageAndType(true, false);
        EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), FrmMain->DotShapeTab);
        EXPECT_EQ(FrmMain->PlateType3DCombo->currentIndex(), r.item);
        EXPECT_EQ(dialogs.messages().size(), r.item < 0 ? 1u : 0u);
    }
}

// The dot-shape column's set-up puts the row material's own reference in
// force, with the record's values, whether or not the page's list holds its
// name: the Dot Shape page judges against what the record holds.
TEST_F(ShiftLog, TheDotShapeSetUpPutsTheRecordsReferenceInForce)
{
    js().show();
    TMaterialTable &t = *FrmMatRef->MatTable;
    // A reference file in the list whose values differ from the record's.
    TBitmap file(dotshape::RefPictureSize, dotshape::RefPictureSize);
    file.Image().fill(Qt::white);
    dotshape::TRefValues v;
    v.HasIndex = true;
    v.Index = 90;
    dotshape::WriteRefPixels(file, v);
    QDir().mkpath(dotshape::RefFolder(FrmMain->HomeDir));
    file.SaveToFile(dotshape::RefPath(FrmMain->HomeDir, QStringLiteral("LISTED")));
    FrmMain->LoadIndexRefList();
    setLayout(1, 1, 0);
    js().SetTabs();
    const struct {
        const char *d3ref;
        double structure;
    } rows[] = {{"LISTED", 44}, {"NOTLISTED", 55}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.d3ref);
        const QString name = QStringLiteral("M") + QLatin1String(r.d3ref);
        t.Append();
        t.FieldByName("Name").SetAsString(name);
        t.FieldByName("D3Type").SetAsInteger(0);
        t.FieldByName("D3Ref").SetAsString(QLatin1String(r.d3ref));
        t.FieldByName("D3Structure").SetAsFloat(r.structure);
        t.FieldByName("D3_10").SetAsFloat(20);
        t.Post();
        js().Referencebx->addItem(name);
        // Another reference in force before.
        FrmMain->SetActivePage(FrmMain->DotShapeTab);
        FrmMain->ImgPageControlChange(nullptr);
        FrmMain->IndexRefList->setCurrentIndex(FrmMain->IndexRefList->findText("LISTED"));
        FrmMain->IndexRefListChange();
        ASSERT_EQ(FrmMain->DI1Label->text(), "90");
        chooseReference(name);
        dialogs.clear();
        FrmMain->Units = 0;
        js().SetMainPageAndType(true, false);
        EXPECT_EQ(FrmMain->DI1Label->text(), QString::number(r.structure));
        EXPECT_EQ(FrmMain->DI2Label->text(), "20.0µm");
        EXPECT_EQ(DSIReference, int(r.structure));
    }
}

// Graph hands the shift to the job statistics view: the same references and
// choice, the grid's rows and file read at its activation, and its PDF the
// report window's job-statistics page beside the shift file.
TEST_F(ShiftLog, GraphShowsTheShiftInTheViewAndPrintsItsPage)
{
    addReference("Flexo", "A17");
    addReference("Offset", "A18", 0, 10);
    setLayout(1, 0, 0);
    openShift(QStringLiteral("day"), QStringLiteral("Flexo"));
    js().NewPlatebtn->click();
    shown(QStringLiteral("51.00%"));
    js().AddMessbtn->click();
    ASSERT_TRUE(js().Graphbtn->isEnabled());
    js().Graphbtn->click();

    TFrmJobStatView &v = *FrmJobStatView;
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.Referencebx->count(), js().Referencebx->count());
    EXPECT_EQ(v.Referencebx->currentText(), "Flexo");
    v.FormActivate();
    ASSERT_EQ(v.Grid().Rows.size(), grid().RowCount());
    EXPECT_EQ(v.Grid().Rows[0].value(4), "51.00%");
    EXPECT_EQ(v.Grid().FileName, js().fname);

    // The page takes Flexo's targets though the table's cursor is on Offset.
    ASSERT_TRUE(FrmMatRef->MatTable->Locate(QStringLiteral("Name"), QStringLiteral("Offset")));
    v.FormActivate();
    FrmSettings->PreviewReport->setChecked(false);
    v.PDFbtn->click();
    const QString pdf = dir.path() + QStringLiteral("/stat/day_Flexo.pdf");
    ASSERT_TRUE(FileExists(pdf));
    const QString text = testsupport::PdfText(pdf);
    EXPECT_TRUE(text.contains("Flexo"));
    EXPECT_TRUE(text.contains("50.00%")) << text.toStdString();
    EXPECT_FALSE(text.contains("10.00%")) << text.toStdString();
}

// ---- every row kept, and each row's values its own ------------------------------------------

namespace {

QString FileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The operator's click on a cell of the grid.
void ClickCell(TStringGrid &g, int row, int col)
{
    const QModelIndex i = g.model()->index(row, col);
    g.scrollTo(i);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(i).center());
}

void Fill(TBitmap &b, TColor colour)
{
    b.SetSize(60, 60);
    b.Canvas().Brush.Color = colour;
    b.Canvas().FillRect(Rect(0, 0, 60, 60));
}

// The red pixels of the first page's first patch picture (at 24, 100; 110 high).
int RedInFirstPatch(const QString &pdf)
{
    const QImage page = testsupport::PdfPageImage(pdf, 1, 72);
    int red = 0;
    for (int y = 105; y < 205; ++y)
        for (int x = 26; x < 80; ++x) {
            const QColor c = page.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return red;
}

} // namespace

// However the program ends, the shift's rows are saved with it; a shift that
// cannot be saved keeps the program open and says which file failed.
TEST_F(ShiftLog, EndingTheProgramKeepsTheShiftsRows)
{
    addReference("Flexo", "A17");
    setLayout(2, 0, 0); // DOT1 4, DOT2 5, identifier 6
    openShift();
    const QString shift = js().fname;
    js().NewPlatebtn->click();
    shown(QStringLiteral("51.00%"));
    js().AddMessbtn->click(); // a row left unfinished
    FrmMain->show();
    const QByteArray before = FileText(shift).toLatin1();
    dialogs.clear();
    {
        FileSizeLimit full(before.size() + 5);
        ASSERT_TRUE(full.ok());
        FrmMain->close();
    }
    EXPECT_TRUE(FrmMain->isVisible()) << "the program stays open";
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(shift)) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(FileText(shift).toLatin1(), before);

    FrmMain->Exit1Click();
    EXPECT_FALSE(FrmMain->isVisible());
    EXPECT_TRUE(FileText(shift).contains(QStringLiteral("\tAnna\tFlexo\t60.0\t51.00%\t")))
        << FileText(shift).toStdString();
}

// Every command that closes the shift, the log or the program, in every state
// the shift log can be in. Whatever a command does, the program stays usable
// (its live picture runs, nothing writes into a closed shift), no row is lost
// unless the operator gives it up, and the operator can always end the
// program keeping the rows (Yes: start a shift with them).
TEST_F(ShiftLog, EveryWayOutKeepsTheRowsAndTheProgramUsable)
{
    enum State { NoShiftWithRows, NoShiftEmpty, ShiftOpen, SaveFails };
    const char *const stateNames[] = {"no shift, rows", "no shift, empty", "shift open", "a save that fails"};
    const QString stat = dir.path() + QStringLiteral("/stat");
    const struct {
        const char *what;
        std::function<void(testsupport::ScriptedDialogs &, const QString &)> run;
    } commands[] = {
        {"Open",
         [&](testsupport::ScriptedDialogs &script, const QString &tag) {
             const QString other = stat + QStringLiteral("/other ") + tag + QStringLiteral(".txt");
             ASSERT_TRUE(QDir().mkpath(stat));
             ASSERT_TRUE(plat::WriteTextLines(other, {"VOZAZUZEV\t2\t0\t0\t", "\t\t\t\t\t\t\t0"}));
             script.FileNext(other);
             js().Openfilebtn->click();
         }},
        {"Save + Close + New",
         [&](testsupport::ScriptedDialogs &script, const QString &tag) {
             script.InputNext(QStringLiteral("new ") + tag);
             js().SaveCloseNewbtn->click();
         }},
        {"the log's Exit", [&](testsupport::ScriptedDialogs &, const QString &) { js().exitbtn->click(); }},
        {"Settings OK with a unit change",
         [&](testsupport::ScriptedDialogs &, const QString &) {
             QTimer::singleShot(0, FrmSettings, [] {
                 FrmSettings->Screenrulinggrp->SetItemIndex(FrmMain->Units == 0 ? 1 : 0);
                 FrmSettings->okbtn->click();
             });
             FrmMain->Settings1Click();
         }},
        {"File > eXit", [](testsupport::ScriptedDialogs &, const QString &) { FrmMain->eXit2->trigger(); }},
        {"the title bar", [](testsupport::ScriptedDialogs &, const QString &) { FrmMain->close(); }},
        {"SIGTERM", [](testsupport::ScriptedDialogs &, const QString &) { EndProgramOnSignal(); }},
    };
    // Whether a shift file under the program folder holds the text.
    const auto onDisk = [&](const QString &text) {
        QDirIterator it(dir.path(), {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (FileText(it.next()).contains(text))
                return true;
        return false;
    };
    const auto inGrid = [&](const QString &text) {
        for (int r = 0; r < grid().RowCount(); ++r)
            if (grid().Rows(r).contains(text))
                return true;
        return false;
    };
    // A live frame reaches the main window's picture.
    const auto liveRuns = [] {
        TBitmap frame(1280, 1024);
        frame.Canvas().Brush.Color = RGB(100, 100, 100);
        frame.Canvas().FillRect(Rect(0, 0, 1280, 1024));
        FrmMain->SetActivePage(FrmMain->TransmissionTab);
        TBitmap &picture = FrmMain->ImgTransPicture;
        picture.Canvas().Brush.Color = clFuchsia;
        picture.Canvas().FillRect(Rect(0, 0, picture.Width(), picture.Height()));
        FrmMain->PreviewCounter = 1;
        FrmMain->PreviewImage(frame);
        const uint8_t *p = picture.ScanLine(5) + 15;
        return RGB(p[2], p[1], p[0]) != clFuchsia;
    };
    int n = 0;
    for (int state = NoShiftWithRows; state <= SaveFails; ++state) {
        for (const auto &command : commands) {
            SCOPED_TRACE(std::string(stateNames[state]) + ", " + command.what);
            const QString tag = QString::number(++n);
            const QString marker = QStringLiteral("PL-") + tag;
            if (n > 1) {
                freeWindows();
                startOnSimCamera(sim);
                FrmSettings->StatPathEdit->setText(stat);
                FrmSettings->emptyop->SetItemIndex(1);
            } else {
                addReference("Flexo", "A17");
            }
            setLayout(2, 0, 0); // DOT1 4, DOT2 5, identifier 6
            FrmMain->show();
            js().show();
            QString shift;
            if (state == ShiftOpen || state == SaveFails) {
                openShift(QStringLiteral("day ") + tag);
                shift = js().fname;
                js().NewPlatebtn->click();
                shown(QStringLiteral("51.00%"));
                js().AddMessbtn->click();
            }
            if (state != NoShiftEmpty)
                grid().Cells(6, 0) = marker; // typed into the identifier cell
            if (state == SaveFails) {
                ASSERT_TRUE(QFile::remove(shift));
                ASSERT_TRUE(QDir().mkdir(shift)); // the shift file cannot be replaced
            }
            dialogs.clear();
            {
                testsupport::ScriptedDialogs script; // answers left unused go with it
                command.run(script, tag);
            }
            if (FrmMain->isVisible()) {
                EXPECT_TRUE(liveRuns()) << "the live picture runs on";
                if (js().fname.isEmpty()) {
                    for (QPushButton *b : {js().AddMessbtn, js().NewPlatebtn, js().ZeroSelvobtn, js().Solidbtn,
                                           js().Reliefbtn, js().SaveContinuebtn}) {
                        EXPECT_FALSE(b->isEnabled()) << "no shift to write into: " << b->objectName().toStdString();
                    }
                }
                if (state != NoShiftEmpty) {
                    EXPECT_TRUE(inGrid(marker) || onDisk(marker)) << "no row lost without asking";
                }
                // The operator ends the program, keeping the rows in a shift.
                testsupport::ScriptedDialogs end;
                end.AnswerNext(IDYES);
                end.InputNext(QStringLiteral("end ") + tag);
                FrmMain->eXit2->trigger();
                ASSERT_FALSE(FrmMain->isVisible()) << "the program ends";
            }
            if (state != NoShiftEmpty) {
                EXPECT_TRUE(onDisk(marker)) << "the rows are kept";
            }
            plat::EndDialogs(false);
        }
    }
}

// Rows kept at a signal are in a file the next start names, once, whatever
// the names and the settings file are like; a note that leads nowhere (the
// file gone by then) is said as well. SIGQUIT ends the program as SIGTERM.
TEST_F(ShiftLog, RowsKeptAtASignalAreNamedByTheNextStart)
{
    enum class End { Call, Quit };
    const QByteArray soundIni = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
    const QString damagedCopy = dir.filePath(QStringLiteral("KAVR3PRO-damaged.INI"));
    const struct {
        const char *what;
        QString folder;   // the statistics folder, under the program folder
        QString shift;    // a shift open whose file cannot be written; none when empty
        bool damagedIni;  // a damaged settings file no copy of which can be kept
        bool gone;        // the kept file is gone by the next start
        End end;
    } cases[] = {
        {"a folder name outside the settings file's code page", QStringLiteral("stat-Łódź-Смена"), {}, false, false,
         End::Call},
        {"a kept file gone by the next start", QStringLiteral("stat"), {}, false, true, End::Call},
        {"a settings file left as it is", QStringLiteral("stat"), {}, true, false, End::Call},
        {"a shift name of 240 bytes", QStringLiteral("stat"), QString(240, QLatin1Char('n')), false, false,
         End::Call},
        {"SIGQUIT", QStringLiteral("stat"), {}, false, false, End::Quit},
    };
    const auto keptMessages = [&] {
        std::vector<QString> kept;
        for (const QString &m : dialogs.messages())
            if (m.startsWith(QStringLiteral("When the program was last ended")))
                kept.push_back(m);
        return kept;
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString marker = QStringLiteral("PL-%1").arg(++n);
        const QString stat = dir.filePath(c.folder);
        freeWindows();
        if (c.damagedIni) {
            dir.writeFile(QStringLiteral("KAVR3PRO.ini"), soundIni + "this is no setting\r\n");
            ASSERT_TRUE(QDir().mkpath(plat::AtomicTempName(damagedCopy))); // no copy can be written
        }
        // One case; a failure ends it, and the next starts afresh.
        [&] {
        startOnSimCamera(sim);
        const QByteArray iniBefore = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
        FrmSettings->StatPathEdit->setText(stat);
        FrmSettings->emptyop->SetItemIndex(1);
        if (n == 1)
            addReference("Flexo", "A17");
        setLayout(2, 0, 0); // identifier in column 6
        FrmMain->show();
        js().show();
        if (!c.shift.isEmpty()) {
            openShift(c.shift);
            ASSERT_EQ(QFileInfo(js().fname).fileName(), c.shift + QStringLiteral(".txt"));
            ASSERT_TRUE(QFile::remove(js().fname));
            ASSERT_TRUE(QDir().mkdir(js().fname)); // the shift file cannot be replaced
        }
        grid().Cells(6, 0) = marker;
        dialogs.clear();
        if (c.end == End::Quit) {
            QObject context;
            plat::CatchTerminationSignals(&context, EndProgramOnSignal);
            std::raise(SIGQUIT);
            for (int i = 0; i < 1000 && FrmMain->isVisible(); ++i)
                QCoreApplication::processEvents();
            plat::ReleaseTerminationSignals();
        } else {
            EndProgramOnSignal();
        }
        plat::EndDialogs(false);
        EXPECT_FALSE(FrmMain->isVisible()) << "the program ends";
        EXPECT_EQ(dialogs.messages(), std::vector<QString>()) << "a signal asks no one";
        if (c.damagedIni) {
            EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), iniBefore) << "left as it is";
        }
        // The file the rows are in.
        QString kept;
        for (QDirIterator it(dir.path(), {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString file = it.next();
            if (FileText(file).contains(QStringLiteral("\t") + marker + QStringLiteral("\t0")))
                kept = file;
        }
        ASSERT_FALSE(kept.isEmpty()) << "the rows are kept";
        EXPECT_TRUE(kept.startsWith(stat + QStringLiteral("/"))) << kept.toStdString();
        EXPECT_LE(QFile::encodeName(QFileInfo(kept).fileName()).size(), 255);
        if (c.gone) {
            ASSERT_TRUE(QFile::remove(kept));
        }

        // The next start names the file, once.
        freeWindows();
        dialogs.clear();
        start();
        std::vector<QString> told = keptMessages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].contains(QStringLiteral("\"%1\"").arg(kept))) << told[0].toStdString();
        EXPECT_EQ(told[0].contains(QStringLiteral("no longer there")), c.gone) << told[0].toStdString();
        freeWindows();
        dialogs.clear();
        start();
        EXPECT_EQ(keptMessages(), std::vector<QString>()) << "told once";
        }();
        if (c.damagedIni) {
            freeWindows();
            dir.writeFile(QStringLiteral("KAVR3PRO.ini"), soundIni);
            QDir().rmdir(plat::AtomicTempName(damagedCopy));
            start();
        }
        plat::EndDialogs(false);
        dialogs.clear();
    }
}

// Rows without a shift are the operator's to keep or leave: Cancel goes back
// to them with nothing changed, Yes starts a shift with them (one name asked),
// No leaves them and the command goes on.
TEST_F(ShiftLog, RowsWithoutAShiftAreKeptOrLeftAsTheOperatorChooses)
{
    addReference("Flexo", "A17");
    setLayout(2, 0, 0);
    FrmMain->show();
    js().show();
    grid().Cells(6, 0) = QStringLiteral("PL-A"); // typed on a fresh start
    dialogs.clear();
    dialogs.AnswerNext(IDCANCEL);
    js().Openfilebtn->click();
    ASSERT_EQ(dialogs.shown().size(), 1u) << "no file asked for";
    EXPECT_TRUE(dialogs.messages()[0].startsWith("The shift log holds rows, but no shift is open"));
    EXPECT_EQ(js().fname, QString());
    EXPECT_EQ(grid().Cell(6, 0), "PL-A");

    dialogs.clear();
    dialogs.AnswerNext(IDYES);
    dialogs.InputNext(QStringLiteral("kept"));
    js().SaveCloseNewbtn->click();
    EXPECT_EQ(dialogs.shown().size(), 2u) << "one question, one name";
    EXPECT_EQ(js().fname, dir.path() + QStringLiteral("/stat/kept.txt"));
    EXPECT_EQ(grid().Cell(6, 0), "PL-A");
    EXPECT_TRUE(FileText(js().fname).contains(QStringLiteral("\tPL-A\t0"))) << FileText(js().fname).toStdString();

    // The settings close the shift (saved); a row typed afterwards is left at eXit.
    QTimer::singleShot(0, FrmSettings, [] {
        FrmSettings->Screenrulinggrp->SetItemIndex(FrmMain->Units == 0 ? 1 : 0);
        FrmSettings->okbtn->click();
    });
    FrmMain->Settings1Click();
    ASSERT_EQ(js().fname, QString());
    grid().Cells(6, 0) = QStringLiteral("PL-B");
    dialogs.AnswerNext(IDNO);
    FrmMain->eXit2->trigger();
    EXPECT_FALSE(FrmMain->isVisible());
    for (const QString &f : QDir(dir.path() + QStringLiteral("/stat")).entryList({"*.txt"}, QDir::Files))
        EXPECT_FALSE(FileText(dir.path() + QStringLiteral("/stat/") + f).contains(QStringLiteral("PL-B"))) << f.toStdString();
}

// A value of the main window's Add to Statistics goes into the row being
// measured, never into the row of a finished plate the operator clicked.
TEST_F(ShiftLog, AValueGoesIntoTheRowBeingMeasuredNotARowLookedAt)
{
    addReference("Flexo", "A17");
    setLayout(2, 0, 0);
    openShift();
    js().NewPlatebtn->click();
    shown(QStringLiteral("50.00%"));
    js().AddMessbtn->click();
    dialogs.InputNext("P1");
    js().AddMessbtn->click(); // the first plate's end
    js().NewPlatebtn->click();
    shown(QStringLiteral("51.00%"));
    FrmMain->AddtoStatistics1Click();
    ASSERT_EQ(grid().Cell(4, 1), "51.00%");

    ClickCell(grid(), 0, 4); // the operator looks at the first plate
    ASSERT_EQ(grid().Row(), 0);
    shown(QStringLiteral("60.00%"));
    dialogs.InputNext("P2");
    TPassConditionFrm::Script = [](TPassConditionFrm &) { return 2; };
    FrmMain->AddtoStatistics1Click();
    EXPECT_EQ(grid().Rows(0).mid(4), QStringList({"50.00%", "50.00%", "P1"}));
    EXPECT_EQ(ValGridTolMask.value(0), 0);
    EXPECT_EQ(grid().Rows(1).mid(4), QStringList({"51.00%", "60.00%", "P2"}));
    EXPECT_EQ(ValGridTolMask.value(1), 1 << 5);
    EXPECT_EQ(xmlOf("P1").at("PASSFAIL"), "PASS");
    EXPECT_EQ(xmlOf("P2").at("PASSFAIL"), "FAIL");
}

// The gauge buttons too write into the row being measured, at its own
// column, whatever cell of an earlier plate the operator looked at.
TEST_F(ShiftLog, GaugeButtonsWriteTheRowBeingMeasuredNotAColumnLookedAt)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 2); // DOT1 4, TH1 5, REL1 6, TH2 7, REL2 8, identifier 9
    openShift();
    js().NewPlatebtn->click();
    shown(QStringLiteral("50.00%"));
    js().AddMessbtn->click();
    gauge = {"1.740", "2.880", "2.280", "2.880", "2.280"};
    js().ZeroSelvobtn->click();
    for (int i = 0; i < 4; ++i) {
        if (i == 3)
            dialogs.InputNext("P1");
        (i % 2 == 0 ? js().Solidbtn : js().Reliefbtn)->click();
    }
    const QStringList first = grid().Rows(0);
    ASSERT_EQ(first.mid(4, 6), QStringList({"50.00%", "1.140", "0.600", "1.140", "0.600", "P1"}));
    js().NewPlatebtn->click();
    shown(QStringLiteral("51.00%"));
    js().AddMessbtn->click(); // the second plate stands at TH1
    gauge = {"1.740"};
    js().ZeroSelvobtn->click();
    struct Case {
        int looked;    // the first plate's column the operator clicks
        bool solid;    // Solid, else Relief
        const char *reading;
        int written;   // the second plate's column that takes the value
        const char *value;
    } cases[] = {{8, true, "2.890", 5, "1.150"}, {7, false, "2.300", 6, "0.590"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.looked);
        ClickCell(grid(), 0, k.looked);
        ASSERT_EQ(grid().Row(), 0);
        gauge = {QString::fromLatin1(k.reading)};
        (k.solid ? js().Solidbtn : js().Reliefbtn)->click();
        EXPECT_EQ(grid().Rows(0), first);
        EXPECT_EQ(grid().Cell(k.written, 1), QString::fromLatin1(k.value));
        EXPECT_EQ(grid().Row(), 1);
        EXPECT_EQ(grid().Col(), k.written + 1);
    }
    EXPECT_EQ(grid().Rows(1).mid(4, 6), QStringList({"51.00%", "1.150", "0.590", "", "", ""}));
}

// Opening another shift, finishing a plate: each keeps the rows in the shift
// file at once. Cancel in the new shift's name box keeps the shift open, and
// without a shift a scanned plate is refused instead of measured for nothing.
TEST_F(ShiftLog, NoRowIsDroppedWithoutTheOperatorChoosingIt)
{
    addReference("Flexo", "A17");
    setLayout(2, 0, 0);
    js().show();
    js().Operatorbox->setEditText(QStringLiteral("Anna"));
    chooseReference("Flexo");
    dialogs.clear();
    js().HandleQRCode(QStringLiteral("PLATE-9A17\r\n"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("No shift is open")) << dialogs.messages()[0].toStdString();
    EXPECT_FALSE(js().AddMessbtn->isEnabled());
    EXPECT_EQ(grid().Rows(0), QStringList(7, QString()));

    openShift("day");
    const QString day = js().fname;
    js().NewPlatebtn->click();
    shown(QStringLiteral("50.00%"));
    js().AddMessbtn->click();
    dialogs.InputNext("P1");
    js().AddMessbtn->click();
    EXPECT_TRUE(FileText(day).contains(QStringLiteral("50.00%\t50.00%\tP1\t0"))) << "saved at the plate's end";

    js().NewPlatebtn->click();
    shown(QStringLiteral("52.00%"));
    js().AddMessbtn->click(); // unfinished
    const QString other = dir.path() + QStringLiteral("/stat/other.txt");
    ASSERT_TRUE(plat::WriteTextLines(other, {"VOZAZUZEV\t2\t0\t0\t", "\t\t\t\t\t\t\t0"}));
    dialogs.FileNext(other);
    js().Openfilebtn->click();
    EXPECT_EQ(js().fname, other);
    EXPECT_TRUE(FileText(day).contains(QStringLiteral("52.00%\t\t\t0"))) << FileText(day).toStdString();

    dialogs.CancelNextInput();
    js().SaveCloseNewbtn->click();
    EXPECT_EQ(js().fname, other) << "Cancel keeps the shift open";
    EXPECT_EQ(js().fnamelabel->text(), "other.txt");
}

// A row is judged against the reference it was started with, whichever is
// chosen later; its outputs print that reference's targets beside verdicts
// of the same reference.
TEST_F(ShiftLog, ARowIsJudgedAgainstItsOwnReference)
{
    addReference("Flexo", "A17", 0, 50);
    addReference("Fine", "B02", 0, 10);
    setLayout(2, 0, 0);
    openShift();
    js().NewPlatebtn->click();
    shown(QStringLiteral("51.00%"));
    js().AddMessbtn->click();
    chooseReference("Fine"); // in the middle of the plate
    shown(QStringLiteral("51.00%"));
    dialogs.InputNext("P1");
    TPassConditionFrm::Script = [](TPassConditionFrm &) { return 2; };
    js().AddMessbtn->click();
    EXPECT_EQ(grid().Cell(2, 0), "Flexo");
    EXPECT_EQ(ValGridTolMask.value(0), 0) << "51 is within Flexo's 50 +/- 2";
    const auto x = xmlOf("P1");
    EXPECT_EQ(x.at("PLATENAME"), "Flexo");
    EXPECT_EQ(x.at("PASSFAIL"), "PASS");
}

// A reference chosen in the middle of a plate applies from the next plate:
// the plate's remaining values are measured with its own reference's units,
// page and plate type and judged against it; New plate brings the new one's.
TEST_F(ShiftLog, AReferenceChosenMidPlateAppliesFromTheNextPlate)
{
    addReference("Flexo", "A17", 0, 50); // L/cm, Transmission page, type 1
    addReference("Fine", "B02", 1, 10);  // L/Inch, Reflection page, type 3
    TMaterialTable &t = *FrmMatRef->MatTable;
    ASSERT_TRUE(t.Locate("Name", "Fine"));
    t.Edit();
    t.FieldByName("Transparent").SetAsInteger(1);
    t.FieldByName("PTIndex").SetAsInteger(3);
    t.Post();
    setLayout(2, 0, 0); // DOT1 4, DOT2 5, identifier 6
    FrmSettings->PDFShowOutputbx->setChecked(false);
    openShift();
    struct SetUp {
        int units;
        QWidget *page;
        int type;
    };
    const SetUp flexo{0, FrmMain->TransmissionTab, 1}, fine{1, FrmMain->ReflectionTab, 3};
    const auto expectSetUp = [](const SetUp &s, const char *when) {
        EXPECT_EQ(FrmMain->Units, s.units) << when;
        EXPECT_EQ(FrmMain->ScreenRulingLabel->text(), UnitsText(s.units).Ruling) << when;
        EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), s.page) << when;
        EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), s.type) << when;
    };
    js().NewPlatebtn->click();
    expectSetUp(flexo, "new plate");
    shown(QStringLiteral("51.00%"));
    js().AddMessbtn->click();
    chooseReference("Fine");
    expectSetUp(flexo, "the reference changed in the middle of the plate");
    shown(QStringLiteral("49.00%"), QStringLiteral("59.5"));
    dialogs.InputNext("P1");
    TPassConditionFrm::Script = [](TPassConditionFrm &) { return 2; };
    js().AddMessbtn->click();
    expectSetUp(flexo, "the plate's last value");
    EXPECT_EQ(grid().Cell(2, 0), "Flexo");
    EXPECT_EQ(grid().Cell(3, 0), "60.0");
    EXPECT_EQ(ValGridTolMask.value(0), 0) << "51 and 49 are within Flexo's 50 +/- 2";
    const auto x = xmlOf("P1");
    EXPECT_EQ(x.at("PLATENAME"), "Flexo");
    EXPECT_EQ(x.at("PASSFAIL"), "PASS");
    const QString pdf = testsupport::PdfText(hot("P1.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("L/cm:")) && !pdf.contains(QStringLiteral("L/Inch"))) << pdf.toStdString();

    js().NewPlatebtn->click();
    expectSetUp(fine, "the next plate");
    shown(QStringLiteral("11.00%"), QStringLiteral("150.0"));
    js().AddMessbtn->click();
    EXPECT_EQ(grid().Cell(2, 1), "Fine");
    EXPECT_EQ(ValGridTolMask.value(1), 0) << "11 is within Fine's 10 +/- 2";
    expectSetUp(fine, "the next plate's value");
}

// The production log names the operator who measured the plate (the row's),
// whoever holds the operator box when the row ends.
TEST_F(ShiftLog, TheProductionLogNamesTheRowsOperator)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0); // DOT1 4, identifier 5
    FrmSettings->PDFShowOutputbx->setChecked(false);
    openShift();
    js().NewPlatebtn->click();
    shown(QStringLiteral("50.00%"));
    dialogs.InputNext("P1");
    js().AddMessbtn->click(); // the row's end: P1 by Anna
    ASSERT_EQ(grid().Cell(1, 0), "Anna");
    ASSERT_EQ(xmlOf("P1").at("OPERATOR"), "Anna");
    for (const char *box : {"Bert", ""}) { // another operator took over; an empty box after a restart
        js().Operatorbox->setEditText(QString::fromLatin1(box));
        dialogs.InputNext("P1");
        ClickCell(grid(), 0, 4);
        ClickCell(grid(), 0, 5); // finished again
        EXPECT_EQ(xmlOf("P1").at("OPERATOR"), "Anna") << box;
    }
}

// The ruling column's heading names the unit its values were measured in
// (the rows' references'), in the grid and in the XLS export, whatever the
// set-up the shift is reopened in.
TEST_F(ShiftLog, TheRulingHeadingNamesTheUnitOfTheRowsRulings)
{
    addReference("Metric", "A17", 0);
    addReference("Imperial", "B02", 1);
    QDir().mkpath(dir.path() + "/stat");
    struct Case {
        QStringList references; // of the rows
        int setUp;              // the main window's units
        const char *heading;
    } cases[] = {{{"Imperial", "Imperial"}, 0, "L/Inch"},
                 {{"Metric"}, 1, "L/cm"},
                 {{"Metric", "Imperial"}, 1, "L/cm / L/Inch"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        const QString file = dir.path() + QStringLiteral("/stat/s%1.txt").arg(n++);
        QStringList lines{"VOZAZUZEV\t1\t0\t0\t"};
        for (const QString &ref : c.references)
            lines << QStringLiteral("01.02.2025 08:00:00\tAnna\t%1\t%2\t50.00%\tP\t0")
                         .arg(ref, ref == "Imperial" ? "150.0" : "59.1");
        ASSERT_TRUE(plat::WriteTextLines(file, lines));
        FrmMain->Units = c.setUp;
        FrmMain->SetUnitsText();
        js().show();
        dialogs.FileNext(file);
        js().Openfilebtn->click();
        ASSERT_EQ(js().fname, file);
        EXPECT_EQ(js().MessGrid->Cell(3, 0), QString::fromLatin1(c.heading));
        // A reference chosen for the next plate leaves the rows' heading.
        js().Operatorbox->setEditText(QStringLiteral("Anna"));
        chooseReference(c.setUp == 0 ? "Metric" : "Imperial");
        EXPECT_EQ(js().MessGrid->Cell(3, 0), QString::fromLatin1(c.heading));
        const QString xls = file.chopped(4) + ".xls";
        dialogs.FileNext(xls);
        js().Excelbtn->click();
        const testsupport::XlsBook book = testsupport::ReadXls(xls);
        ASSERT_EQ(book.sheets.size(), 1u);
        EXPECT_EQ(book.sheets[0].at(0, 3).text, QString::fromLatin1(c.heading));
    }
}

// The plate PDF prints a patch picture only when it is the row's own: the
// picture file holds the latest plate's, so a finished plate keeps the
// report it was given (its identifier clicked again writes nothing), and a
// plate left unfinished and ended after another plate's picture replaced
// its own prints its values without that picture.
TEST_F(ShiftLog, APlatePdfShowsOnlyItsOwnPictures)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0); // DOT1 4, identifier 5
    FrmSettings->PDFShowOutputbx->setChecked(false);
    openShift();
    js().NewPlatebtn->click();
    Fill(FrmMain->rBild, clWhite);
    shown(QStringLiteral("50.00%"));
    dialogs.InputNext("P1");
    js().AddMessbtn->click();
    EXPECT_EQ(RedInFirstPatch(hot("P1.pdf")), 0);

    testsupport::FixedDate later(2031, 1, 2, 3, 4, 5); // another time stamp
    js().NewPlatebtn->click();
    Fill(FrmMain->rBild, clRed);
    shown(QStringLiteral("51.00%"));
    dialogs.InputNext("P2");
    js().AddMessbtn->click();
    EXPECT_GT(RedInFirstPatch(hot("P2.pdf")), 1000) << "the second plate's own picture";

    // The first plate's identifier clicked after its picture was replaced:
    // its report, made with its own picture, is kept.
    const QByteArray earlier = dir.readFile(QStringLiteral("hot/P1.pdf"));
    ASSERT_FALSE(earlier.isEmpty());
    dialogs.clear();
    ClickCell(grid(), 0, 5);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(dir.readFile(QStringLiteral("hot/P1.pdf")), earlier);

    // A plate left unfinished (its identifier not given when it ended) and
    // ended later prints its values, without another plate's picture.
    later.Set(2031, 1, 2, 3, 5, 6);
    js().NewPlatebtn->click();
    Fill(FrmMain->rBild, clWhite);
    shown(QStringLiteral("49.00%"));
    dialogs.CancelNextInput(); // the identifier box cancelled
    js().AddMessbtn->click();
    later.Set(2031, 1, 2, 3, 6, 7);
    js().NewPlatebtn->click();
    Fill(FrmMain->rBild, clRed);
    shown(QStringLiteral("52.00%"));
    dialogs.InputNext("P4");
    js().AddMessbtn->click();
    dialogs.InputNext("P3");
    ClickCell(grid(), 2, 5);
    const std::string text = testsupport::PdfText(hot("P3.pdf")).toStdString();
    EXPECT_NE(text.find("Measured:49.00%"), std::string::npos) << text;
    EXPECT_EQ(RedInFirstPatch(hot("P3.pdf")), 0);
}

// A plate ended (identifier and verdict given) takes no further values, in
// the run that ended it and after its shift is saved and opened again: Add,
// F6, Zero with Solid and Relief, on a clicked value cell or not, and a click
// on its identifier leave its row, its mask, its picture and its XML as they
// were, ask nothing and say why; New plate and a QR code take the next row.
TEST_F(ShiftLog, AFinishedPlateTakesNoFurtherValues)
{
    addReference("Flexo", "A17");
    setLayout(2, 0, 1); // DOT1 4, DOT2 5, TH1 6, REL1 7, identifier 8
    FrmSettings->PDFShowOutputbx->setChecked(false);
    openShift();
    js().NewPlatebtn->click();
    for (const char *a : {"50.00%", "51.00%"}) {
        shown(QString::fromLatin1(a));
        js().AddMessbtn->click();
    }
    gauge = {"0.000", "1.140", "0.540"};
    js().ZeroSelvobtn->click();
    js().Solidbtn->click();
    dialogs.InputNext("P1");
    js().Reliefbtn->click(); // the identifier column: the plate's end
    const QStringList finished = grid().Rows(0);
    ASSERT_EQ(finished.mid(4), QStringList({"50.00%", "51.00%", "1.140", "0.600", "P1"}));
    const QByteArray xml = dir.readFile(QStringLiteral("hot/P1.xml"));
    ASSERT_FALSE(xml.isEmpty());
    const QByteArray picture = dir.readFile(QStringLiteral("JOBIMG/0.bmp"));
    EXPECT_FALSE(js().AddMessbtn->isEnabled());
    EXPECT_FALSE(js().Reliefbtn->isEnabled());

    const struct {
        const char *what;
        std::function<void()> act;
        const char *says;
    } edits[] = {
        {"F6 (Add is disabled: nothing happens)", [] { FrmMain->AddtoStatistics1Click(); }, ""},
        {"Add", [&] { js().AddMessbtnClick(); }, "This plate is finished: New plate begins the next one."},
        {"a value cell clicked, then Add", [&] { ClickCell(grid(), 0, 4); js().AddMessbtnClick(); },
         "This plate is finished: New plate begins the next one."},
        {"a value cell clicked, then F6", [&] { ClickCell(grid(), 0, 4); js().DoAddmess(); },
         "This plate is finished: New plate begins the next one."},
        {"Zero, Solid", [&] { js().ZeroSelvobtnClick(); js().SolidbtnClick(); },
         "This plate is finished: New plate begins the next one."},
        {"Relief", [&] { js().ReliefbtnClick(); }, "This plate is finished: New plate begins the next one."},
        {"its identifier clicked", [&] { ClickCell(grid(), 0, 8); },
         "This plate is finished: its identifier and verdict are given."},
    };
    int conditionsAsked = 0;
    TPassConditionFrm::Script = [&conditionsAsked](TPassConditionFrm &) {
        ++conditionsAsked;
        return TPassConditionFrm::mrCancel;
    };
    auto nothingChanges = [&] {
        for (const auto &e : edits) {
            SCOPED_TRACE(e.what);
            ClickCell(grid(), 0, 0);
            dialogs.clear();
            js().StatusBar1->clearMessage();
            shown(QStringLiteral("70.00%"));
            Fill(FrmMain->rBild, clRed);
            gauge = {"0.000", "1.500", "0.100"};
            e.act();
            EXPECT_EQ(grid().RowCount(), 1);
            EXPECT_EQ(grid().Rows(0), finished);
            EXPECT_EQ(ValGridTolMask.value(0), 0);
            EXPECT_EQ(dir.readFile(QStringLiteral("hot/P1.xml")), xml);
            EXPECT_TRUE(dir.readFile(QStringLiteral("JOBIMG/0.bmp")) == picture) << "its picture replaced";
            EXPECT_TRUE(dialogs.shown().empty()) << "no identifier asked again";
            EXPECT_EQ(conditionsAsked, 0);
            EXPECT_EQ(js().StatusBar1->currentMessage(), QString::fromLatin1(e.says));
            EXPECT_FALSE(js().AddMessbtn->isEnabled());
        }
    };
    {
        SCOPED_TRACE("in the run that ended it");
        nothingChanges();
    }
    {
        SCOPED_TRACE("after Save and Open");
        const QString file = js().fname;
        js().SaveContinuebtn->click();
        dialogs.FileNext(file);
        js().Openfilebtn->click();
        ASSERT_EQ(grid().Rows(0), finished);
        js().Operatorbox->setEditText(QStringLiteral("Anna"));
        chooseReference("Flexo");
        nothingChanges();
    }

    js().NewPlatebtn->click();
    shown(QStringLiteral("70.00%"));
    js().AddMessbtnClick();
    EXPECT_EQ(grid().RowCount(), 2);
    EXPECT_EQ(grid().Cell(4, 1), "70.00%");
    EXPECT_EQ(grid().Rows(0), finished);
}

// A plate whose identifier was given before any value (no time stamp) is
// finished all the same: New plate and a QR code begin a row of their own.
TEST_F(ShiftLog, APlateFinishedWithoutValuesIsNotBegunAgain)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0); // DOT1 4, identifier 5
    FrmSettings->PDFShowOutputbx->setChecked(false);
    openShift();
    js().NewPlatebtn->click();
    const struct {
        const char *what;
        std::function<void()> act;
    } begins[] = {
        {"New plate", [&] { js().NewPlatebtn->click(); }},
        {"a QR code", [&] { js().HandleQRCode(QStringLiteral("Q9A17\r\n")); }},
    };
    for (const auto &b : begins) {
        SCOPED_TRACE(b.what);
        const int last = grid().RowCount() - 1;
        ASSERT_TRUE(grid().Rows(last).join(QString()).isEmpty());
        dialogs.InputNext(QString::fromLatin1(b.what));
        ClickCell(grid(), last, 5);
        const QStringList finished = grid().Rows(last);
        ASSERT_EQ(finished.value(5), QString::fromLatin1(b.what));
        b.act();
        EXPECT_EQ(grid().RowCount(), last + 2);
        EXPECT_EQ(grid().Rows(last), finished);
    }
    EXPECT_EQ(grid().Cell(5, 2), "Q9");
}

// The headings name what every row under them is judged against: one
// reference's targets while all the rows are of it, the plain headings once
// rows of another are there (or of a reference since deleted); the
// thickness and relief headings name their unit; the grid's and the XLS's
// headings are the same.
TEST_F(ShiftLog, HeadingsNameWhatTheRowsUnderThemAreJudgedAgainst)
{
    addReference("Flexo A", "A17", 1, 30.0);
    addReference("Flexo B", "B02", 0, 50.0);
    setLayout(1, 0, 1); // DOT1 4, TH1 5, REL1 6, identifier 7
    FrmSettings->PDFShowOutputbx->setChecked(false);
    openShift(QStringLiteral("day"), QStringLiteral("Flexo A"));
    auto headings = [&] { return js().MessGrid->Rows(0).mid(3, 4); };
    auto xlsHeadings = [&] {
        const QString xls = dir.path() + QStringLiteral("/heads.xls");
        dialogs.FileNext(xls);
        js().Excelbtn->click();
        const testsupport::XlsBook book = testsupport::ReadXls(xls);
        QStringList out;
        for (int c = 3; c < 7 && !book.sheets.empty(); ++c)
            out << book.sheets[0].at(0, c).text;
        return out;
    };
    const QStringList a{"L/Inch", "30.00%", "1.140 inch", "0.600 inch"};
    EXPECT_EQ(headings(), a) << "no rows yet: the chosen reference";
    js().NewPlatebtn->click();
    shown(QStringLiteral("29.89%"), QStringLiteral("150.0"));
    js().AddMessbtn->click();
    chooseReference("Flexo B"); // in the middle of the plate
    EXPECT_EQ(headings(), a) << "the rows are Flexo A's";
    EXPECT_EQ(xlsHeadings(), a);
    dialogs.InputNext("P1");
    ClickCell(grid(), 0, 7); // the plate's end
    js().NewPlatebtn->click();
    shown(QStringLiteral("50.50%"), QStringLiteral("59.1"));
    js().AddMessbtn->click();
    const QStringList mixed{"L/Inch / L/cm", "DOT1", "TH1 inch / mm", "REL1 inch / mm"};
    EXPECT_EQ(headings(), mixed);
    EXPECT_EQ(xlsHeadings(), mixed);

    // Flexo B deleted: its row's units are no longer known.
    TMaterialTable &t = *FrmMatRef->MatTable;
    ASSERT_TRUE(t.Locate("Name", "Flexo B"));
    t.Delete();
    js().SetRefs();
    EXPECT_EQ(headings(), (QStringList{"L/Inch / ?", "DOT1", "TH1 inch / ?", "REL1 inch / ?"}));
}

// The reference list is the material table's at every activation: a
// reference added in the material editor is offered at once, and the one
// chosen stays chosen.
TEST_F(ShiftLog, TheReferenceListFollowsTheTableAndKeepsTheChoice)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    openShift();
    ASSERT_EQ(js().Referencebx->currentText(), "Flexo");
    addReference("Added later", "C03");
    js().FormActivate();
    QStringList listed;
    for (int i = 0; i < js().Referencebx->count(); ++i)
        listed << js().Referencebx->itemText(i);
    EXPECT_EQ(listed, QStringList({"Flexo", "Added later"}));
    EXPECT_EQ(js().Referencebx->currentText(), "Flexo");
    EXPECT_TRUE(js().NewPlatebtn->isEnabled());
}

// The next plate's reference heads the columns from the plate's start: a
// reference chosen after a plate's end joins the headings with New plate,
// before the plate's first value.
TEST_F(ShiftLog, TheNextPlatesReferenceHeadsTheColumnsFromItsStart)
{
    addReference("Flexo A", "A17", 1, 30.0);
    addReference("Flexo B", "B02", 0, 50.0);
    setLayout(1, 0, 1); // DOT1 4, TH1 5, REL1 6, identifier 7
    FrmSettings->PDFShowOutputbx->setChecked(false);
    openShift(QStringLiteral("day"), QStringLiteral("Flexo A"));
    auto headings = [&] { return js().MessGrid->Rows(0).mid(3, 4); };
    js().NewPlatebtn->click();
    shown(QStringLiteral("29.89%"), QStringLiteral("150.0"));
    js().AddMessbtn->click();
    dialogs.InputNext("P1");
    ClickCell(grid(), 0, 7); // the plate's end
    EXPECT_EQ(headings(), QStringList({"L/Inch", "30.00%", "1.140 inch", "0.600 inch"}));
    chooseReference("Flexo B");
    EXPECT_EQ(headings(), QStringList({"L/Inch", "30.00%", "1.140 inch", "0.600 inch"})) << "no plate begun yet";
    js().NewPlatebtn->click();
    EXPECT_EQ(headings(), QStringList({"L/Inch / L/cm", "DOT1", "TH1 inch / mm", "REL1 inch / mm"}));
}

// A reference deleted in the material editor while chosen is named to the
// operator, and no plate begins without a reference.
TEST_F(ShiftLog, AReferenceDeletedWhileChosenIsToldAndBeginsNoPlate)
{
    addReference("Flexo", "A17");
    setLayout(1, 0, 0);
    openShift();
    TMaterialTable &t = *FrmMatRef->MatTable;
    ASSERT_TRUE(t.Locate("Name", "Flexo"));
    t.Delete();
    dialogs.clear();
    js().FormActivate();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>({"The reference \"Flexo\" is no longer in the material table: "
                                                        "choose the plate's reference again."}));
    EXPECT_EQ(js().Referencebx->currentIndex(), -1);
    EXPECT_FALSE(js().NewPlatebtn->isEnabled());
    EXPECT_FALSE(js().AddMessbtn->isEnabled());
    dialogs.clear();
    EXPECT_FALSE(js().NewPlatebtnClick());
    EXPECT_EQ(dialogs.messages(),
              std::vector<QString>({"No reference is chosen: choose the plate's reference before New plate."}));
    EXPECT_EQ(grid().RowCount(), 1);
    EXPECT_TRUE(grid().Rows(0).join(QString()).isEmpty());
}
