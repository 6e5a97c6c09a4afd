// The calibration window on the simulated device: the target run from the
// menu (Preview, Check, Analyse with a scale that is off), the measurement on
// stored frames, the access modes, the LED modes with their caps and keys,
// the gain conversion, the 3-D target clicks and the undercut marks.
#include "CalibFixture.h"

#include "Analyze.h"
#include "Myimage.h"
#include "CalibLogic.h"
#include "Controls.h"
#include "DateFormats.h"
#include "FileSizeLimit.h"
#include "HeadProtocol.h"
#include "SimCamera.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

TBitmap Uniform(int level)
{
    TBitmap b(1280, 1024);
    for (int y = 0; y < 1024; ++y)
        std::memset(b.ScanLine(y), level, 1280 * 3);
    return b;
}

double Percent(const QLabel *l)
{
    QString t = l->text();
    t.chop(1);
    return t.toDouble();
}

} // namespace

class CalibWindow : public CalibFixture {
protected:
    void SetUp() override
    {
        CalibFixture::SetUp();
        scene(SimSceneKind::CalibrationTarget);
    }
};

// The stored scale 2 % high: a check reads the target at it and changes
// nothing; the calibration run after it stores the target's scale, and once
// the window is closed the INI and every later ruling read that scale.
TEST_F(CalibWindow, CheckAndCalibrateTheTargetFromTheMenu)
{
    FrmMain->Units = 0;
    setIni("KAVR3", "PixelPerInch", QStringLiteral("15300"));
    PixelPerInch = CurPixelPerInch = 15300;
    const QString verdateBefore = iniText("KAVR3", "VERDATE");
    struct Seen {
        double dots[4] = {};
        QString lcm, bs, verdate, caldate, ppiLabel, ppiLabelAfter, lcmAfter;
        bool ok = false, okAfter = false;
        double ppiAfter = 0, ppiAfterCheck = 0, ppiIniAfterCheck = 0;
    } seen;
    whileModal([&] {
        TCalibFrm &cf = *CalibFrm;
        cf.Previewbtn->click();
        cf.Checkbtn->click();
        QLabel *r[4] = {cf.DotAreaResult1, cf.DotAreaResult2, cf.DotAreaResult3, cf.DotAreaResult4};
        for (int i = 0; i < 4; ++i)
            seen.dots[i] = Percent(r[i]);
        seen.lcm = cf.LcmResult->text();
        seen.bs = cf.BSLabel->text();
        seen.ok = !cf.ImgOK->isHidden();
        seen.verdate = iniText("KAVR3", "VERDATE");
        seen.ppiLabel = cf.PPILabel->text();
        seen.ppiAfterCheck = PixelPerInch;
        seen.ppiIniAfterCheck = iniText("KAVR3", "PixelPerInch").toDouble();
        setIni("KAVR3", "CALON", QStringLiteral("YES"));
        cf.FormActivate();
        cf.Previewbtn->click();
        cf.Analysebtn->click();
        seen.ppiAfter = iniText("KAVR3", "PixelPerInch").toDouble();
        seen.caldate = iniText("KAVR3", "CALDATE");
        seen.ppiLabelAfter = cf.PPILabel->text();
        cf.Checkbtn->click();
        seen.okAfter = !cf.ImgOK->isHidden();
        seen.lcmAfter = cf.LcmResult->text();
    });
    FrmMain->Calibrate1->trigger();
    const double refs[4] = {9.5, 28.0, 72.0, 90.5};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(seen.dots[i], refs[i], 0.5) << "patch " << i + 1;
    // The check reads the ruling at the scale in force and keeps that scale.
    EXPECT_NEAR(seen.lcm.toDouble(), 51.0, 0.1) << seen.lcm.toStdString();
    EXPECT_EQ(seen.ppiLabel, QStringLiteral("PPI: 15300"));
    EXPECT_EQ(seen.ppiAfterCheck, 15300);
    EXPECT_EQ(seen.ppiIniAfterCheck, 15300);
    EXPECT_TRUE(seen.bs.endsWith(QStringLiteral(" OK!"))) << seen.bs.toStdString();
    EXPECT_NEAR(seen.bs.left(5).toDouble(), 238, 6);
    EXPECT_TRUE(seen.ok);
    EXPECT_NE(seen.verdate, verdateBefore);
    EXPECT_EQ(seen.verdate, plat::DateToStr(plat::Now()));
    // 127 x the target's period, stored; the label (which the certificate
    // prints from) ends with the scale stored.
    EXPECT_NEAR(seen.ppiAfter, 15000.0, 15000.0 * 0.002);
    EXPECT_TRUE(seen.ppiLabelAfter.endsWith(QStringLiteral(" -> ") + QString::number(seen.ppiAfter)))
        << seen.ppiLabelAfter.toStdString();
    EXPECT_EQ(seen.caldate, plat::DateToStr(plat::Now()));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(iniText("KAVR3", ("CALREF" + std::to_string(i)).c_str()), QString::number(refs[i - 1], 'f', 1));
    // The centroid of the light the target lets through (the noise moves it by a pixel at most).
    int X0 = 0, Y0 = 0;
    BrightCentroid(TargetFrame(), X0, Y0, 180);
    EXPECT_NEAR(iniText("KAVR3", "CALX0").toInt(), X0, 1);
    EXPECT_NEAR(iniText("KAVR3", "CALY0").toInt(), Y0, 1);
    EXPECT_EQ(iniText("KAVR3", "GAIN"), QStringLiteral("32"));
    EXPECT_TRUE(seen.okAfter);
    EXPECT_NEAR(seen.lcmAfter.toDouble(), 50.0, 0.1) << seen.lcmAfter.toStdString();
    // The window closed: the settings read again hold the new scale.
    EXPECT_EQ(PixelPerInch, seen.ppiAfter);
    EXPECT_EQ(iniText("KAVR3", "PixelPerInch").toDouble(), seen.ppiAfter);
}

TEST_F(CalibWindow, StoredFramesBrightnessVerdictAndWhatIsWritten)
{
    setIni("KAVR3", "CALON", QStringLiteral("YES"));
    TCalibFrm &cf = openCalib();
    const QString before = iniText("KAVR3", "VERDATE");
    struct Case {
        const char *name;
        TBitmap frame;
        bool save;
        int gainBefore, gainAfter;
        const char *bs;
        const char *verdict; // "" none
    } cases[] = {
        {"225 accepted", Uniform(225), true, 40, 40, "225.0 OK!", ""},
        {"250 accepted", Uniform(250), true, 40, 40, "250.0 OK!", ""},
        {"dark, gain up", Uniform(200), true, 40, 41, "200 < 225!", "ImgFail"},
        {"dark at 127", Uniform(200), true, 127, 127, "200 < 225!", "ImgFail"},
        {"bright, gain down", Uniform(252), true, 40, 39, "252 > 250!", "ImgFail"},
        {"bright at 25", Uniform(252), false, 25, 25, "252 > 250!", "ImgFail"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        cf.GainEdit->SetValue(c.gainBefore);
        TBitmap rbmp;
        cf.CalcCalibration(c.frame, rbmp, c.save);
        EXPECT_EQ(cf.BSLabel->text(), QString::fromLatin1(c.bs));
        EXPECT_EQ(cf.GainEdit->Value(), c.gainAfter);
        for (QLabel *l : {cf.ImgOK, cf.ImgWarning, cf.ImgFail})
            EXPECT_EQ(!l->isHidden(), l->objectName() == QLatin1String(c.verdict)) << l->objectName().toStdString();
        cf.ClearResults();
    }
    // The target against references it does not meet: a warning, then a fail; nothing written.
    for (const auto &[ref1, picture] : {std::pair{"10.6", "ImgWarning"}, std::pair{"11.5", "ImgFail"}}) {
        cf.DotRef1->setText(QString::fromLatin1(ref1));
        TBitmap frame = TargetFrame(), rbmp;
        cf.CalcCalibration(frame, rbmp, true);
        EXPECT_FALSE(cf.findChild<QLabel *>(QString::fromLatin1(picture))->isHidden()) << ref1;
        EXPECT_TRUE(cf.ImgOK->isHidden());
        EXPECT_EQ(iniText("KAVR3", "VERDATE"), before);
        EXPECT_EQ(iniText("KAVR3", "CALREF1"), QStringLiteral("9.5"));
        cf.ClearResults();
    }
    // A reference that is no number raises the conversion error.
    cf.DotRef1->setText(QStringLiteral("x"));
    TBitmap frame = TargetFrame(), rbmp;
    EXPECT_THROW(cf.CalcCalibration(frame, rbmp, false), EConvertError);
}

TEST_F(CalibWindow, AccessModes)
{
    const QString guess = QStringLiteral("guess");
    struct Case {
        const char *calon;
        const QString *password; // nullptr: none asked
        bool service, analyse, zeroPaper, pdf, memo, fullSize;
        const char *calonAfter;
    } cases[] = {
        {"YES", nullptr, false, true, false, false, false, true, "YES"},
        {"FRTRN", &testsupport::ServiceWord1, true, true, true, true, true, true, "FRTRN"},
        {"FRTRN", &testsupport::ServiceWord2, true, true, true, true, true, true, "FRTRN"},
        {"FRTRN", &guess, false, false, false, false, false, false, "NO"},
        {"NO", nullptr, false, false, false, false, false, true, "NO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.calon) + "/" + (c.password ? c.password->toStdString() : "-"));
        setIni("KAVR3", "CALON", QString::fromLatin1(c.calon));
        dialogs.clear();
        if (c.password)
            dialogs.InputNext(*c.password);
        TCalibFrm &cf = openCalib();
        int asked = 0;
        for (const auto &s : dialogs.shown())
            if (s.kind == testsupport::ScriptedDialogs::Shown::Input) {
                ++asked;
                EXPECT_EQ(s.caption, QStringLiteral("Calibration Password:"));
                EXPECT_TRUE(s.input.masked);
            }
        EXPECT_EQ(asked, c.password ? 1 : 0);
        EXPECT_EQ(cf.fullv >= 1, c.service);
        EXPECT_EQ(!cf.Analysebtn->isHidden(), c.analyse);
        EXPECT_EQ(!cf.ZeroPaperbtn->isHidden(), c.zeroPaper);
        EXPECT_EQ(!cf.PDFbtn->isHidden(), c.pdf);
        EXPECT_EQ(!cf.LEDPowerGrp->isHidden(), c.service);
        EXPECT_EQ(!cf.Memo1->isHidden(), c.memo);
        EXPECT_EQ(!cf.FullSizePrev->isHidden(), c.fullSize);
        for (QWidget *w : {static_cast<QWidget *>(cf.Previewbtn), static_cast<QWidget *>(cf.Checkbtn),
                           static_cast<QWidget *>(cf.Printbtn), static_cast<QWidget *>(cf.exitbtn)})
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_EQ(iniText("KAVR3", "CALON"), QString::fromLatin1(c.calonAfter));
    }
    // Nothing the program writes or shows holds a service word.
    const QString ini = QString::fromLatin1(dir.readFile(QStringLiteral("KAVR3PRO.ini")));
    EXPECT_FALSE(ini.contains(testsupport::ServiceWord1) || ini.contains(testsupport::ServiceWord2));
}

TEST_F(CalibWindow, LedModesLightAndStore)
{
    setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
    dialogs.InputNext(testsupport::ServiceWord2);
    TCalibFrm &cf = openCalib();
    head.SetFlap('1');
    struct Case {
        int k;
        int power;          // typed into the power edit
        int mask, lit;      // the LED the edit lights, at the power it keeps
        const char *key;    // what Analyse stores ("" nothing)
        int stored;
    } cases[] = {
        {6, 50, 0x4000, 34, "LEDPWRG", 34}, {7, 70, 0x2000, 60, "LEDPWRR", 60}, {8, 20, 0x8000, 20, "LEDPWRB", 20},
        {4, 120, 0x0700, 120, "LEDPWROFFSET", 120}, {9, 40, 0x0700, 40, "LEDPWRWHITE", 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.k);
        cf.LEDPowerGrp->SetItemIndex(c.k);
        const TCalibModeSetup s = CalibModeSetup(c.k, TCalibModeInputs{cf.GainEdit->Value(), cf.RGBGain->Value(),
                                                                      cf.RGBOffsetEdit->Value(),
                                                                      cf.UCGainEdit->Value(), cf.Power3D->Value()});
        ASSERT_NE(cam(), nullptr);
        EXPECT_EQ(cam()->Shutter(), s.Shutter);
        EXPECT_EQ(cam()->Gain(), s.Gain);
        EXPECT_EQ(lastLedCommand(), QStringLiteral("SL") + HeadProtocol::LedString(s.LedMask, s.LedPower));
        cf.Power3D->SetValue(c.power);
        EXPECT_EQ(cf.Power3D->Value(), c.lit);
        EXPECT_EQ(lastLedCommand(), QStringLiteral("SL") + HeadProtocol::LedString(c.mask, c.lit));
        cf.Analysebtn->click();
        EXPECT_EQ(iniText("KAVR3", c.key), QString::number(c.stored));
    }
    // Mode 3 lights one 90 degree LED at a time.
    cf.LEDPowerGrp->SetItemIndex(3);
    cf.Power3D->SetValue(90);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL") + HeadProtocol::LedString(0x0400, 90));
    cf.LEDPWRb->SetValue(80);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL") + HeadProtocol::LedString(0x0200, 80));
    cf.LEDPWRc->SetValue(70);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL") + HeadProtocol::LedString(0x0100, 70));
    // A click in an edit lights its LED again without changing the power.
    auto click = [](TSpinEdit *e) {
        QLineEdit *text = e->findChild<QLineEdit *>();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(3, text->height() / 2));
    };
    click(cf.Power3D);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL") + HeadProtocol::LedString(0x0400, 90));
    click(cf.LEDPWRb);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL") + HeadProtocol::LedString(0x0200, 80));
    click(cf.LEDPWRc);
    EXPECT_EQ(lastLedCommand(), QStringLiteral("SL") + HeadProtocol::LedString(0x0100, 70));
    cf.Analysebtn->click();
    EXPECT_EQ(iniText("KAVR3", "LEDPWRBLACK"), QStringLiteral("90"));
    EXPECT_EQ(iniText("KAVR3", "LEDPWRBLACKb"), QStringLiteral("80"));
    EXPECT_EQ(iniText("KAVR3", "LEDPWRBLACKc"), QStringLiteral("70"));
}

TEST_F(CalibWindow, AnalyseOnAFullDiskTellsAndKeepsThePower)
{
    setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
    dialogs.InputNext(testsupport::ServiceWord2);
    TCalibFrm &cf = openCalib();
    head.SetFlap('1');
    cf.LEDPowerGrp->SetItemIndex(6);
    cf.Power3D->SetValue(30);
    const int power = LedPwrG;
    const QByteArray ini = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
    dialogs.clear();
    {
        FileSizeLimit full(rlim_t(ini.size() - 1)); // the INI cannot be rewritten
        ASSERT_TRUE(full.ok());
        cf.Analysebtn->click();
    }
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{QStringLiteral("Can not write the settings file %1! "
                                                                      "LEDPWRG, RGBGain is not stored.")
                                                           .arg(FrmMain->cf_inifile)});
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), ini);
    EXPECT_EQ(LedPwrG, power);
    // With room again the same click stores it.
    dialogs.clear();
    cf.Analysebtn->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(iniText("KAVR3", "LEDPWRG"), QStringLiteral("30"));
    EXPECT_EQ(LedPwrG, 30);
}

TEST_F(CalibWindow, ConvertOldToNewYesAndNo)
{
    setIni("KAVR3", "CALON", QStringLiteral("YES"));
    TCalibFrm &cf = openCalib();
    Gain = 30;
    setIni("KAVR3", "D3GAIN", QStringLiteral("5"));
    setIni("KAVR3", "REFGAIN", QStringLiteral("-2"));
    setIni("KAVR3", "RGBGAIN", QStringLiteral("7"));
    setIni("KAVR3", "GGAIN", QStringLiteral("0"));
    dialogs.clear();
    dialogs.AnswerNext(IDNO);
    cf.ConvertOldToNew(dir.iniPath());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("CALIBRATION"));
    EXPECT_EQ(iniText("KAVR3", "GGAIN"), QStringLiteral("0"));
    EXPECT_EQ(iniText("KAVR3", "D3GAIN"), QStringLiteral("5"));
    dialogs.AnswerNext(IDYES);
    cf.ConvertOldToNew(dir.iniPath());
    EXPECT_EQ(iniText("KAVR3", "GGAIN"), QStringLiteral("1"));
    EXPECT_EQ(iniText("KAVR3", "D3GAIN"), QStringLiteral("35"));
    EXPECT_EQ(iniText("KAVR3", "REFGAIN"), QStringLiteral("28"));
    EXPECT_EQ(iniText("KAVR3", "RGBGAIN"), QStringLiteral("37"));
    EXPECT_EQ(D3Gain, 35);
    // Converted once: no more questions.
    dialogs.clear();
    cf.ConvertOldToNew(dir.iniPath());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(CalibWindow, ThreeDTargetClicks)
{
    setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
    dialogs.InputNext(testsupport::ServiceWord2);
    TCalibFrm &cf = openCalib();
    scene(SimSceneKind::Target3D);
    head.SetFlap('2');
    cf.LEDPowerGrp->SetItemIndex(1);
    cf.Analysebtn->click();
    ASSERT_EQ(cf.Click3Dactive, 3);
    // Three neighbouring dots of the middle row (the image is flipped, shown at half size).
    const double P = 24000 * 0.2 / 25.4;
    const double before = PixelPerInch3D;
    double scale[3] = {};
    QString text[3];
    TPoint dots[3][3] = {};
    for (int i = 0; i < 3; ++i) {
        const QPoint at(int(std::lround((640 + i * P) / 2)), int(std::lround((1023 - 512) / 2.0)));
        QTest::mouseClick(cf.CalibImg, Qt::LeftButton, Qt::NoModifier, at);
        scale[i] = PixelPerInch3D;
        text[i] = cf.PPI3D->text();
        std::copy(std::begin(cf.CAL3Ddots), std::end(cf.CAL3Ddots), dots[i]);
    }
    EXPECT_EQ(cf.Click3Dactive, 0);
    // The first click fills CAL3Ddots[2], the second [1] (and extrapolates
    // the third), the third [0].
    const TPoint *d = dots[1];
    const TPoint extrapolated = Point(2 * d[1].X - d[2].X, 2 * d[1].Y - d[2].Y);
    // The third click's three dots (sorted in place) are not the second's.
    const TPoint *t = dots[2];
    ASSERT_TRUE(std::find(t, t + 3, extrapolated) == t + 3) << "the third dot lies where the second click put it";
    // The first click only finds its dot; the second sets the scale of its
    // two dots and the one beyond, the third that of the three clicked.
    const double second = Calib3DScale(extrapolated, d[1], d[2]), third = Calib3DScale(t[0], t[1], t[2]);
    ASSERT_NE(second, third) << "the two clicks' scales cannot be told apart";
    EXPECT_EQ(scale[0], before);
    EXPECT_EQ(scale[1], second);
    EXPECT_EQ(scale[2], third);
    EXPECT_EQ(CurPixelPerInch3D, third);
    EXPECT_NEAR(third, 24000, 240);
    EXPECT_EQ(iniText("KAVR3", "PixelPerInch3D"), QString::number(std::lround(third)));
    EXPECT_EQ(text[1], QStringLiteral("PPI3D: %1 -> %2").arg(std::lround(before)).arg(std::lround(second)));
    EXPECT_EQ(text[2], QStringLiteral("PPI3D: %1 -> %2").arg(std::lround(second)).arg(std::lround(third)));
}

// A side-view scale the settings file cannot take is not used either: the
// operator is told, and the Dot Shape page reads at the scale stored.
TEST_F(CalibWindow, AThreeDScaleThatCannotBeStoredIsNotUsed)
{
    setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
    setIni("KAVR3", "PixelPerInch3D", QStringLiteral("22000"));
    PixelPerInch3D = CurPixelPerInch3D = 22000;
    dialogs.InputNext(testsupport::ServiceWord2);
    TCalibFrm &cf = openCalib();
    scene(SimSceneKind::Target3D);
    head.SetFlap('2');
    const double P = 24000 * 0.2 / 25.4;
    auto clickThree = [&] {
        cf.LEDPowerGrp->SetItemIndex(1);
        cf.Analysebtn->click();
        ASSERT_EQ(cf.Click3Dactive, 3);
        for (int i = 0; i < 3; ++i) {
            const QPoint at(int(std::lround((640 + i * P) / 2)), int(std::lround((1023 - 512) / 2.0)));
            QTest::mouseClick(cf.CalibImg, Qt::LeftButton, Qt::NoModifier, at);
        }
    };
    const QByteArray before = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
    dialogs.clear();
    {
        FileSizeLimit full(static_cast<rlim_t>(before.size() - 1));
        ASSERT_TRUE(full.ok());
        ASSERT_NO_FATAL_FAILURE(clickThree());
    }
    EXPECT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), before);
    EXPECT_EQ(PixelPerInch3D, 22000);
    EXPECT_EQ(CurPixelPerInch3D, 22000);
    // With room, the same clicks store the scale and put it in force.
    dialogs.clear();
    ASSERT_NO_FATAL_FAILURE(clickThree());
    EXPECT_NEAR(PixelPerInch3D, 24000, 240);
    EXPECT_EQ(iniText("KAVR3", "PixelPerInch3D").toInt(), std::lround(PixelPerInch3D));
}

TEST_F(CalibWindow, UndercutMarks)
{
    setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
    dialogs.InputNext(testsupport::ServiceWord2);
    TCalibFrm &cf = openCalib();
    cf.LEDPowerGrp->SetItemIndex(10);
    auto line = [&](QPoint a, QPoint b) {
        QTest::mousePress(cf.CalibImg, Qt::LeftButton, Qt::NoModifier, a);
        QMouseEvent move(QEvent::MouseMove, QPointF(b), cf.CalibImg->mapToGlobal(QPointF(b)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cf.CalibImg, &move);
        QTest::mouseRelease(cf.CalibImg, Qt::LeftButton, Qt::NoModifier, b);
    };
    // Top view: drawn upward, the smaller row comes first, both doubled.
    cf.UCtop = true;
    line(QPoint(100, 300), QPoint(300, 120));
    EXPECT_EQ(iniText("UNDERCUT", "TOPVIEWY1"), QStringLiteral("240"));
    EXPECT_EQ(iniText("UNDERCUT", "TOPVIEWY2"), QStringLiteral("600"));
    EXPECT_EQ(cf.TV1Label->text(), QStringLiteral("TV1:240"));
    EXPECT_EQ(FrmMain->UCFrame, Point(240, 600));
    // Side view: within 3.5 degrees it is stored, 4 degrees off it is refused.
    cf.UCtop = false;
    line(QPoint(50, 200), QPoint(350, 210));
    EXPECT_EQ(iniText("UNDERCUT", "TOPVIEWYANGLE"), QStringLiteral("191"));
    EXPECT_EQ(iniText("UNDERCUT", "TOPVIEWPOS"), QStringLiteral("410"));
    dialogs.clear();
    line(QPoint(50, 200), QPoint(350, 179));
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{QStringLiteral("ERROR: invalid Angle!")});
    EXPECT_EQ(iniText("UNDERCUT", "TOPVIEWYANGLE"), QStringLiteral("191"));
}
