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
#include <QTimer>

namespace {

TCalCertificate Sample(int units)
{
    TCalCertificate d;
    d.Version = QStringLiteral("6.2.2.0");
    d.Serial = QStringLiteral("00123");
    d.CalDate = QStringLiteral("28.02.2024");
    d.ValidUntil = QStringLiteral("28.02.2026");
    d.VeryDate = QStringLiteral("01.03.2024");
    d.Target = QImage(640, 512, QImage::Format_RGB32);
    d.Target.fill(Qt::gray);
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

TEST(CalCertificate, PageTexts)
{
    QTemporaryDir tmp;
    for (int units : {1, 0}) {
        SCOPED_TRACE(units);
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
        EXPECT_TRUE(text.contains(units ? QStringLiteral("L/Inch 127±2") : QStringLiteral("L/cm 50±2")));
    }
    // A file that cannot be written: an error, nothing left behind.
    QDir(tmp.path()).mkdir(QStringLiteral("taken.pdf"));
    QString error;
    EXPECT_FALSE(WriteCalCertificate(Sample(1), tmp.filePath(QStringLiteral("taken.pdf")), error));
    EXPECT_FALSE(error.isEmpty());
}

class Certificate : public CalibFixture {
protected:
    testsupport::FixedDate today{2025, 3, 5};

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
    FrmMain->SerialNo = 123;
    FrmMain->setWindowTitle(QStringLiteral("KAVR³PRO v6.2.2.0 SN 00123"));
    FrmMain->Units = 1;
    // No run yet: nothing to certify.
    setIni("KAVR3", "CALON", QStringLiteral("YES"));
    openCalib().PDFbtn->click();
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(pdf()));

    TCalibFrm &cf = passedRun();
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
    cf.LastCalDate->setText(QStringLiteral("--.--.---- 00:00"));
    dialogs.clear();
    cf.PDFbtn->click();
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dir.readFile(QStringLiteral("CALReports/00123-20250305.pdf")), kept);
}

// Print before any calibration: said so, and no report window opens to
// fail on the missing date; with a stored calibration the window opens.
TEST_F(Certificate, PrintBeforeAnyCalibrationSaysThereIsNothingToCertify)
{
    setIni("KAVR3", "CALON", QStringLiteral("YES"));
    TCalibFrm &cf = openCalib();
    bool printShown = false;
    const auto closePrint = [&] {
        QTimer::singleShot(0, [&] {
            if (FrmPrint && QApplication::activeModalWidget() == FrmPrint) {
                printShown = true;
                FrmPrint->close();
            }
        });
    };
    for (const char *date : {"--.--.----", "--.--.---- 00:00"}) {
        cf.LastCalDate->setText(QString::fromLatin1(date));
        dialogs.clear();
        closePrint();
        cf.Printbtn->click();
        EXPECT_FALSE(printShown) << date;
        ASSERT_EQ(dialogs.messages().size(), 1u) << date;
        EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("no calibration to certify yet")))
            << dialogs.messages()[0].toStdString();
    }
    cf.LastCalDate->setText(QStringLiteral("28.02.2024 10:15"));
    dialogs.clear();
    closePrint();
    cf.Printbtn->click();
    EXPECT_TRUE(printShown);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(Certificate, AFailingWriteSaysFileNotAvailableAndKeepsTheOlderFile)
{
    FrmMain->SerialNo = 123;
    FrmMain->setWindowTitle(QStringLiteral("KAVR³PRO v6.2.2.0 SN 00123"));
    TCalibFrm &cf = passedRun();
    QDir().mkpath(pdf()); // the name is taken by a folder
    dialogs.clear();
    cf.PDFbtn->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("File not available\n")));
    EXPECT_TRUE(dialogs.messages()[0].contains(pdf())) << dialogs.messages()[0].toStdString();
    QDir().rmdir(pdf());

    // A disk that fills while the certificate is written: the older certificate stays.
    cf.PDFbtn->click();
    const QByteArray old = dir.readFile(QStringLiteral("CALReports/00123-20250305.pdf"));
    ASSERT_FALSE(old.isEmpty());
    dialogs.clear();
    {
        FileSizeLimit limit(old.size() / 3);
        ASSERT_TRUE(limit.ok());
        cf.PDFbtn->click();
    }
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(pdf())) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(dir.readFile(QStringLiteral("CALReports/00123-20250305.pdf")), old);
}
