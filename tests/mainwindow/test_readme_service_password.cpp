// The README's way to a service password of one's own, tried as an operator
// follows it: its command, run with a password, prints the line the README
// says to put into the INI; with that line the calibration accepts the
// password and shows the service view, with the controls the README names
// for the side view.
#include "MainWindowFixture.h"

#include "CalibLogic.h"
#include "Calibrate.h"
#include "Controls.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// The main window and its calibration window; no camera is needed to reach the view.
class ReadmeServicePassword : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
    }
    void TearDown() override
    {
        delete CalibFrm;
        CalibFrm = nullptr;
        MainWindowFixture::TearDown();
    }
};

TEST_F(ReadmeServicePassword, ItsCommandMakesADigestTheCalibrationAccepts)
{
    QFile f(QStringLiteral(KAVR_DATA_DIR "/../README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(f.readAll());
    const qsizetype calibration = readme.indexOf(QStringLiteral("**Calibration.**"));
    ASSERT_GE(calibration, 0);
    // The first shell block after the calibration's first step, and the key it names.
    const QRegularExpressionMatch block =
        QRegularExpression(QStringLiteral("```sh\\n\\s*(python3 [^\\n]*)\\n\\s*```")).match(readme, calibration);
    ASSERT_TRUE(block.hasMatch()) << "the README gives a python3 command to make a password's digest";
    const QString command = block.captured(1);
    const QRegularExpressionMatch key =
        QRegularExpression(QStringLiteral("`(CALPWDIGEST[12])=`")).match(readme, block.capturedEnd());
    ASSERT_TRUE(key.hasMatch()) << "the README names the INI key the line goes into";
    const QString simplified = readme.mid(calibration, key.capturedEnd() + 2000 - calibration).simplified();
    for (const char *says : {"under `[KAVR3]`", "`CALON=FRTRN`", "**Tools > Calibrate**"})
        EXPECT_TRUE(simplified.contains(QString::fromLatin1(says))) << says;

    // Run as the README gives it, the password typed on its input (a
    // session of its own: no terminal to ask on).
    const QString word = QStringLiteral("shift-lead-7");
    QProcess run;
    run.setChildProcessModifier([] { ::setsid(); });
    run.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(run.waitForStarted(10000));
    run.write((word + QLatin1Char('\n')).toUtf8());
    run.closeWriteChannel();
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    const QString line = out.last().trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("pbkdf2-sha256$"))) << line.toStdString();
    EXPECT_FALSE(line.contains(word));

    const QString ini = dir.iniPath();
    setIni("KAVR3", key.captured(1).toLatin1().constData(), line);
    const int level = key.captured(1).endsWith(QLatin1Char('2')) ? 2 : 1;
    EXPECT_EQ(CalibServiceLevel(ini, word), level);
    EXPECT_EQ(CalibServiceLevel(ini, QStringLiteral("shift-lead-8")), 0);

    // The calibration window as the README then leads to it.
    setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
    dialogs.clear();
    dialogs.InputNext(word);
    CalibFrm = new TCalibFrm;
    CalibFrm->SetLanguage();
    FrmMain->MessMode = CALIBMODE;
    CalibFrm->show();
    TCalibFrm &cf = *CalibFrm;
    EXPECT_EQ(cf.fullv, level);
    EXPECT_FALSE(cf.LEDPowerGrp->isHidden());
    EXPECT_FALSE(cf.Analysebtn->isHidden());
    EXPECT_EQ(iniText("KAVR3", "CALON"), QStringLiteral("FRTRN"));
    // The controls the README names for the side view, as the window captions them.
    const auto caption = [](QPushButton *b) { return b->text().remove(QLatin1Char('&')); };
    EXPECT_EQ(cf.LEDPowerGrp->title(), QStringLiteral("LED"));
    EXPECT_TRUE(cf.LEDPowerGrp->Items().contains(QStringLiteral("3D Target")));
    for (const QString &name : {QStringLiteral("\"LED\""), QStringLiteral("\"3D Target\""),
                                QLatin1Char('"') + caption(cf.Previewbtn) + QLatin1Char('"'),
                                QLatin1Char('"') + caption(cf.Analysebtn) + QLatin1Char('"'),
                                QStringLiteral("\"Calibration Password:\"")})
        EXPECT_TRUE(simplified.contains(name)) << name.toStdString();
}

} // namespace
