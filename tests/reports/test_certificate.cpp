// The calibration certificate: the page as pdftotext reads it, and the
// calibration window's certificate command on the simulated device (file
// name, pass required, date check, a failing write).
#include "../mainwindow/CalibFixture.h"

#include "CalCertificate.h"
#include "FileSizeLimit.h"
#include "FixedDate.h"
#include "PdfText.h"
#include "PrintFrm.h"
#include "SimCamera.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Builds a certificate whose every text is fixed, so the page check can look for each string. The
// units argument picks the ruling text: 1 gives "127.0", 0 gives "50.0".
TCalCertificate Sample(int units)
{
    TCalCertificate d;
    d.Version = QStringLiteral("6.2.2.0");
    d.Serial = QStringLiteral("00123");
    d.CalDate = QStringLiteral("28.02.2024");
    d.ValidUntil = QStringLiteral("28.02.2026");
    d.VeryDate = QStringLiteral("01.03.2024");
    // A plain grey 640×512 target picture; the test checks none of its pixels, only that a page
    // with it is written.
    d.Target = QImage(640, 512, QImage::Format_RGB32);
    d.Target.fill(Qt::gray);
    // References and results pair by index. The page is expected to show the references as 9.5%
    // and 90.5% although they are stored without a percent sign, while the results already carry
    // theirs.
    const char *refs[4] = {"9.5", "28.0", "72.0", "90.5"};
    const char *results[4] = {"9.61%", "28.10%", "71.84%", "90.47%"};
    for (int i = 0; i < 4; ++i) {
        d.Refs[i] = QString::fromLatin1(refs[i]);
        d.Results[i] = QString::fromLatin1(results[i]);
    }
    d.Units = units;
    d.Ruling = units ? QStringLiteral("127.0") : QStringLiteral("50.0");
    d.Scale = QStringLiteral("15003");
    d.Brightness = QStringLiteral("238.0 OK!");
    return d;
}

} // namespace

// Writes one certificate per unit setting and reads each back through pdftotext. Some expected
// strings are fixed page labels that Sample never supplies, such as "PPI 14000±850" beside the
// scale 15003 and "Brightness 238±25" beside "238.0 OK!".
TEST(CalCertificate, PageTexts)
{
    QTemporaryDir tmp;
    for (int units : {1, 0}) {
        SCOPED_TRACE(units);
        // Separate names, c1.pdf and c0.pdf, keep the two runs' files apart inside the one
        // temporary folder.
        const QString file = tmp.filePath(QStringLiteral("c%1.pdf").arg(units));
        QString error;
        ASSERT_TRUE(WriteCalCertificate(Sample(units), file, error)) << error.toStdString();
        const QString text = testsupport::PdfText(file);
        for (const char *s : {"KAVR³PRO", "FACTORY CALIBRATION CERTIFICATION", "KAVR³PRO v6.2.2.0 SN 00123",
                              "Calibration Date", "28.02.2024", "Calibration valid until:", "28.02.2026",
                              "Last verification:", "01.03.2024", "PASS", "Reference values", "Actual Dot Area %",
                              "9.5%", "90.5%", "9.61%", "90.47%", "PPI 14000±850", "15003", "Brightness 238±25",
                              "238.0 OK!"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
        // The ruling label follows Units: 1 expects "L/Inch 127±2" and 0 expects "L/cm 50±2".
        EXPECT_TRUE(text.contains(units ? QStringLiteral("L/Inch 127±2") : QStringLiteral("L/cm 50±2")));
    }
    // A file that cannot be written: an error, nothing left behind.
    QDir(tmp.path()).mkdir(QStringLiteral("taken.pdf"));
    QString error;
    // A folder already named taken.pdf blocks the file, so the writer must return false and fill
    // the error text.
    EXPECT_FALSE(WriteCalCertificate(Sample(1), tmp.filePath(QStringLiteral("taken.pdf")), error));
    EXPECT_FALSE(error.isEmpty());
}

// Pins today to 5 March 2025, so the certificate path is predictable: serial 123 padded to 00123,
// a dash, then the date as yyyyMMdd, under CALReports.
class Certificate : public CalibFixture {
protected:
    testsupport::FixedDate today{2025, 3, 5};

    // Switches the view to calibration with CALON=YES, runs a calibration (third argument true) on
    // the target frame and expects the pass picture. It returns the window the fixture opened, not
    // a copy.
    TCalibFrm &passedRun()
    {
        setIni("KAVR3", "CALON", QStringLiteral("YES"));
        TCalibFrm &cf = openCalib();
        TBitmap frame = TargetFrame(), rbmp;
        cf.CalcCalibration(frame, rbmp, true);
        EXPECT_FALSE(cf.ImgOK->isHidden());
        return cf;
    }
    QString pdf() const { return dir.filePath(QStringLiteral("CALReports/00123-20250305.pdf")); }
};

TEST_F(Certificate, WrittenAfterAPassUnderTheCaptionsSerialAndDate)
{
    // The serial and the caption are set before any click, because the file name and the device
    // line are taken from them.
    FrmMain->SerialNo = 123;
    FrmMain->setWindowTitle(QStringLiteral("KAVR³PRO v6.2.2.0 SN 00123"));
    FrmMain->Units = 1;
    // No run yet: nothing to certify.
    setIni("KAVR3", "CALON", QStringLiteral("YES"));
    // Before any run there is nothing to certify: one message and no file.
    openCalib().PDFbtn->click();
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(pdf()));

    TCalibFrm &cf = passedRun();
    // A pass stamps today's date into the label. Setting the label back to 28.02.2024 shows that
    // the page takes its calibration date from the label, with validity two years later
    // (28.02.2026), while today's 05.03.2025 still appears.
    EXPECT_EQ(cf.LastCalDate->text(), QStringLiteral("05.03.2025"));
    cf.LastCalDate->setText(QStringLiteral("28.02.2024"));
    dialogs.clear();
    cf.PDFbtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_TRUE(QFileInfo::exists(pdf()));
    const QString text = testsupport::PdfText(pdf());
    for (const char *s : {"KAVR³PRO v", "SN 00123", "28.02.2024", "28.02.2026", "05.03.2025", "L/Inch 127±2", "PASS",
                          "FACTORY CALIBRATION CERTIFICATION"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();

    // A date label that is no date: said so before the page begins, the file stays.
    const QByteArray kept = dir.readFile(QStringLiteral("CALReports/00123-20250305.pdf"));
    // A label of dashes is no date: one message, and the earlier file's bytes stay unchanged.
    cf.LastCalDate->setText(QStringLiteral("--.--.---- 00:00"));
    dialogs.clear();
    cf.PDFbtn->click();
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dir.readFile(QStringLiteral("CALReports/00123-20250305.pdf")), kept);
}

// Print certifies a stored calibration or a run that passed in this window.
// Before either, the message names only the runs the view offers (the
// check-only view has no calibration to run) and no print window opens. A
// Check that passes before any calibration is printed, its validity open.
TEST_F(Certificate, PrintCertifiesAPassingRunAndNamesOnlyWhatTheViewOffers)
{
    // Pairs the CALON setting with whether the view shows the Analyse button.
    struct View {
        const char *calon;
        bool calibration; // the view runs calibrations too
    };
    for (const View v : {View{"NO", false}, View{"YES", true}}) {
        SCOPED_TRACE(v.calon);
        setIni("KAVR3", "CALON", QString::fromLatin1(v.calon));
        TCalibFrm &cf = openCalib();
        ASSERT_EQ(cf.Analysebtn->isHidden(), !v.calibration);
        bool printShown = false;
        QString printed;
        // Arms a zero-delay timer before clicking Print. The click opens FrmPrint modally and
        // blocks, so the timer runs inside that modal loop, writes the PDF, records LastPDF and
        // closes the window. If no modal print window is up when the timer fires, it does nothing
        // and printShown stays false.
        const auto print = [&] {
            printShown = false;
            printed.clear();
            dialogs.clear();
            QTimer::singleShot(0, [&] {
                if (FrmPrint && QApplication::activeModalWidget() == FrmPrint) {
                    printShown = true;
                    FrmPrint->PDFbtnClick();
                    printed = FrmPrint->LastPDF;
                    FrmPrint->close();
                }
            });
            cf.Printbtn->click();
        };
        // Both dash forms of the label count as no calibration; each must give one message and no
        // print window.
        for (const char *date : {"--.--.----", "--.--.---- 00:00"}) {
            cf.LastCalDate->setText(QString::fromLatin1(date));
            print();
            EXPECT_FALSE(printShown) << date;
            ASSERT_EQ(dialogs.messages().size(), 1u) << date;
            const QString m = dialogs.messages()[0];
            // The message always names the Check button. It names Analyse only in the calibration
            // view, and the check-only view's message must not mention calibration at all.
            EXPECT_TRUE(m.contains(cf.Checkbtn->text())) << m.toStdString();
            EXPECT_EQ(m.contains(cf.Analysebtn->text()), v.calibration) << m.toStdString();
            if (!v.calibration) {
                EXPECT_FALSE(m.contains(QStringLiteral("calibration"), Qt::CaseInsensitive)) << m.toStdString();
            }
        }

        TBitmap frame = TargetFrame(), rbmp;
        // A Check (third argument false) that passes leaves the label as "--.--.---- 00:00", yet
        // printing is allowed: the page shows the validity as dashes and today's date.
        cf.CalcCalibration(frame, rbmp, false); // a Check
        ASSERT_FALSE(cf.ImgOK->isHidden());
        ASSERT_EQ(cf.LastCalDate->text(), QStringLiteral("--.--.---- 00:00"));
        // The device line is the main window's caption, printed whole
        // within the page however long it is.
        FrmMain->setWindowTitle(QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 VOZAZuzev SIMULATED"));
        // This time the caption is long enough that, printed unbroken, it would run past the right
        // edge.
        print();
        EXPECT_TRUE(printShown);
        EXPECT_TRUE(dialogs.messages().empty());
        ASSERT_FALSE(printed.isEmpty());
        const QString text = testsupport::PdfText(printed);
        for (const char *s : {"valid until:", "--.--.----", "05.03.2025"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
        // The same on paper (a printer that writes a PDF file).
        const QString paper = dir.filePath(QStringLiteral("calibration-on-paper.pdf"));
        // Routes the next printer job into a PDF file, so the paper path can be measured the same
        // way as the PDF button's output.
        dialogs.PrinterNext(paper);
        QTimer::singleShot(0, [&] {
            if (FrmPrint && QApplication::activeModalWidget() == FrmPrint) {
                FrmPrint->Printbtn->click();
                FrmPrint->close();
            }
        });
        cf.Printbtn->click();
        for (const QString &file : {printed, paper}) {
            SCOPED_TRACE(file.toStdString());
            // Takes the page width from pdfinfo's "Page size: W x H". Each caption word's right
            // edge (xMax) must not exceed W.
            const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x"))
                                                     .match(testsupport::PdfInfo(file));
            ASSERT_TRUE(size.hasMatch());
            const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(file);
            for (const char *w : {"VOZAZuzev", "SIMULATED"}) {
                const testsupport::PdfWord *word = testsupport::FindWord(words, QString::fromLatin1(w));
                ASSERT_NE(word, nullptr) << w;
                EXPECT_LE(word->xMax, size.captured(1).toDouble()) << w;
            }
        }

        // A stored calibration is printed whatever the last run gave.
        cf.ImgOK->hide();
        // A fail picture together with a real date label: printing goes ahead from the stored
        // date, and the validity becomes 28.02.2026.
        cf.ImgFail->show();
        cf.LastCalDate->setText(QStringLiteral("28.02.2024 10:15"));
        print();
        EXPECT_TRUE(printShown);
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_TRUE(testsupport::PdfText(printed).contains(QStringLiteral("28.02.2026")));
    }
}

TEST_F(Certificate, AFailingWriteSaysFileNotAvailableAndKeepsTheOlderFile)
{
    FrmMain->SerialNo = 123;
    FrmMain->setWindowTitle(QStringLiteral("KAVR³PRO v6.2.2.0 SN 00123"));
    TCalibFrm &cf = passedRun();
    // A folder created at the PDF's own path makes the open fail. The message must start with
    // "File not available" and a newline, and name the path.
    QDir().mkpath(pdf()); // the name is taken by a folder
    dialogs.clear();
    cf.PDFbtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("File not available\n")));
    EXPECT_TRUE(dialogs.messages()[0].contains(pdf())) << dialogs.messages()[0].toStdString();
    QDir().rmdir(pdf());

    // A disk that fills while the certificate is written: the older certificate stays.
    cf.PDFbtn->click();
    // The earlier click, made after the folder was removed, wrote a complete file; its bytes are
    // the older certificate that must survive.
    const QByteArray old = dir.readFile(QStringLiteral("CALReports/00123-20250305.pdf"));
    ASSERT_FALSE(old.isEmpty());
    dialogs.clear();
    {
        // Caps file size at a third of the older certificate while in scope, so the write fails
        // partway. The cap is lifted at the block's end, before the message and the kept bytes are
        // checked.
        FileSizeLimit limit(old.size() / 3);
        ASSERT_TRUE(limit.ok());
        cf.PDFbtn->click();
    }
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(pdf())) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(dir.readFile(QStringLiteral("CALReports/00123-20250305.pdf")), old);
}
