// A calibration step is stored whole or not at all: a zero that misses a
// frame says why and leaves the zero stored, the picture shown and the
// camera as they were; settings that make one calibration (the 3-D power
// and offset, the undercut top view's two rows, the three ring powers) go
// into the INI together or, when it cannot be written, not at all.
#include "CalibFixture.h"

#include "Analyze_Model.h"
#include "Canvas.h"
#include "Controls.h"
#include "FileSizeLimit.h"
#include "RS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class CalibAllOrNothing : public CalibFixture {
protected:
    void SetUp() override
    {
        CalibFixture::SetUp();
        setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
        setIni("KAVR3", "SERIAL", QStringLiteral("0777"));
        dialogs.InputNext(testsupport::ServiceWord2);
        openCalib();
        head.SetFlap('1');
        dialogs.clear();
    }
    QByteArray ini() const { return dir.readFile(QStringLiteral("KAVR3PRO.ini")); }
    // The size the INI has once key alone is written: a file limited to it
    // takes that write and no more.
    qint64 sizeWith(const char *section, const char *key, const QString &value)
    {
        const QByteArray before = ini();
        setIni(section, key, value);
        const qint64 n = ini().size();
        dir.writeFile(QStringLiteral("KAVR3PRO.ini"), before);
        return n;
    }
};

} // namespace

TEST_F(CalibAllOrNothing, AZeroThatMissesAFrameSaysWhyAndKeepsWhatWasThere)
{
    struct Row {
        const char *name;
        int mode;
        const char *file;
        std::function<void(TCalibFrm &)> run;
        const char *message;
    } rows[] = {
        {"Zero TR", 0, "0777_TRBKR.bmp", [](TCalibFrm &cf) { cf.ZEROTRBtnClick(); },
         "Zero TR not taken: a picture did not come from the camera."},
        {"Zero paper", 5, "0777_REFBKR.bmp", [](TCalibFrm &cf) { cf.ZeroPaperbtnClick(); },
         "Zero paper not taken: a picture did not come from the camera."},
    };
    TCalibFrm &cf = *CalibFrm;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        scene(SimSceneKind::Paper);
        cf.LEDPowerGrp->SetItemIndex(r.mode);
        cf.GainEdit->SetValue(Gain);
        feed = true;
        cf.Previewbtn->click();
        ASSERT_TRUE(cam() && cam()->Trigger());
        QCoreApplication::sendPostedEvents();
        // The zero stored before, and what the window shows.
        const QByteArray stored("the zero in use");
        dir.writeFile(QString::fromLatin1(r.file), stored);
        cf.CalibImgPicture.Canvas().Brush.Color = clRed;
        cf.CalibImgPicture.Canvas().FillRect(Rect(0, 0, 20, 20));
        cf.ShowCalibPicture();
        const TBitmap shown(cf.CalibImgPicture);
        const int shutter = cam()->Shutter(), gain = cam()->Gain();
        const QString light = FrmRS->Light;
        dialogs.clear();
        feed = false; // no frame comes
        r.run(cf);
        EXPECT_EQ(dialogs.messages(), std::vector<QString>{QString::fromLatin1(r.message)});
        EXPECT_EQ(dir.readFile(QString::fromLatin1(r.file)), stored);
        EXPECT_TRUE(cf.CalibImgPicture.Image() == shown.Image()) << "a raw frame shown";
        EXPECT_EQ(cam()->Shutter(), shutter);
        EXPECT_EQ(cam()->Gain(), gain);
        EXPECT_EQ(FrmRS->Light, light);
    }
}

TEST_F(CalibAllOrNothing, SettingsOfOneCalibrationAreStoredTogetherOrNotAtAll)
{
    TCalibFrm &cf = *CalibFrm;
    auto line = [&](QPoint a, QPoint b) {
        QTest::mousePress(cf.CalibImg, Qt::LeftButton, Qt::NoModifier, a);
        QMouseEvent move(QEvent::MouseMove, QPointF(b), cf.CalibImg->mapToGlobal(QPointF(b)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cf.CalibImg, &move);
        QTest::mouseRelease(cf.CalibImg, Qt::LeftButton, Qt::NoModifier, b);
    };
    struct Row {
        const char *name;
        std::function<void()> prepare;
        const char *section, *firstKey, *firstValue; // the first of the settings written
        std::function<void()> run;
        std::function<void()> kept; // the values in use stay those before
    } rows[] = {
        {"LED power and 3-D offset (mode 2)",
         [&] {
             setIni("KAVR3", "LEDPWR3D", QStringLiteral("5"));
             setIni("KAVR3", "OFFSET3D", QStringLiteral("25"));
             LedPwr3D = 5;
             Offset3D = 400;
             cf.LEDPowerGrp->SetItemIndex(2);
             cf.Power3D->SetValue(77);
         },
         "KAVR3", "LEDPWR3D", "77", [&] { cf.AnalysebtnClick(); }, [] { EXPECT_EQ(LedPwr3D, 5); }},
        {"the three ring powers (mode 3)",
         [&] {
             setIni("KAVR3", "LEDPWRBLACK", QStringLiteral("5"));
             setIni("KAVR3", "LEDPWRBLACKb", QStringLiteral("6"));
             setIni("KAVR3", "LEDPWRBLACKc", QStringLiteral("7"));
             LedPwrBlack = 5;
             cf.LEDPowerGrp->SetItemIndex(3);
             cf.Power3D->SetValue(90);
             cf.LEDPWRb->SetValue(80);
             cf.LEDPWRc->SetValue(70);
         },
         "KAVR3", "LEDPWRBLACK", "90", [&] { cf.AnalysebtnClick(); }, [] { EXPECT_EQ(LedPwrBlack, 5); }},
        {"the undercut top view's two rows",
         [&] {
             cf.LEDPowerGrp->SetItemIndex(10);
             cf.UCtop = true;
             FrmMain->UCFrame = Point(30, 70); // the rows in use
         },
         "UNDERCUT", "TOPVIEWY1", "240", [&] { line(QPoint(100, 300), QPoint(300, 120)); },
         [] { EXPECT_EQ(FrmMain->UCFrame, Point(30, 70)); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        r.prepare();
        const qint64 firstOnly = sizeWith(r.section, r.firstKey, QString::fromLatin1(r.firstValue));
        const QByteArray before = ini();
        dialogs.clear();
        {
            FileSizeLimit full(static_cast<rlim_t>(firstOnly)); // room for the first setting alone
            ASSERT_TRUE(full.ok());
            r.run();
        }
        EXPECT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(ini(), before) << "half a calibration stored";
        r.kept();
        // With room, the same step stores it whole.
        dialogs.clear();
        r.run();
        EXPECT_EQ(iniText(r.section, r.firstKey), QString::fromLatin1(r.firstValue));
    }
    EXPECT_EQ(iniText("KAVR3", "OFFSET3D"), QStringLiteral("400"));
    EXPECT_EQ(iniText("KAVR3", "LEDPWRBLACKc"), QStringLiteral("70"));
    EXPECT_EQ(iniText("UNDERCUT", "TOPVIEWY2"), QStringLiteral("600"));
}
