// The settings dialog closed with OK on the simulated device, over every kind
// of page: with nothing changed, nothing changes (INI, page, plate type,
// channel, units, sharpness, depths, brightness, the open shift and what the
// panels show); and what it does store is what the operator set, where the
// page reads it back (a hot folder offline, a plate type's sharpness, the
// depths of a 3-D reference, the device chosen).
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Application.h"
#include "Controls.h"
#include "JobStat.h"
#include "Profile.h"
#include "SelectDevice.h"
#include "TextFiles.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>

namespace {

// Every key of the INI file as "SECTION/KEY" (first one wins, as the reader takes it).
std::map<QString, QString> IniKeys(const QString &path)
{
    QStringList lines;
    plat::ReadTextLines(path, lines);
    std::map<QString, QString> keys;
    QString section;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).toUpper();
        } else if (const qsizetype eq = t.indexOf(QLatin1Char('=')); eq > 0 && !t.startsWith(QLatin1Char(';'))) {
            keys.emplace(section + QLatin1Char('/') + t.left(eq).trimmed().toUpper(), t.mid(eq + 1).trimmed());
        }
    }
    return keys;
}

class SettingsOk : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnLiveSimCamera(sim);
        FrmSettings->PreviewReport->setChecked(false);
        // The first OK writes the keys the file lacks, with the values in use.
        ok();
        // An open shift, whose rows the settings must not end.
        dialogs.InputNext(QStringLiteral("morning"));
        JobStatFrm->SaveCloseNewbtnClick();
        ASSERT_FALSE(JobStatFrm->fname.isEmpty());
        dialogs.clear();
    }
    void ok()
    {
        QTimer::singleShot(0, FrmSettings, [] { FrmSettings->okbtn->click(); });
        FrmMain->Settings1Click();
    }
    void switchTo(QWidget *page)
    {
        QTabWidget *tabs = FrmMain->ImgPageControl;
        tabs->setTabVisible(tabs->indexOf(page), true);
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
    }
    void choose(int index, bool dotShape = false)
    {
        QComboBox *box = dotShape ? FrmMain->PlateType3DCombo : FrmMain->PlateTypeTrans;
        box->setCurrentIndex(index);
        FrmMain->PlateTypeTransChange(box);
    }
    QString ini(const char *section, const char *key) { return iniText(section, key); }

    // What the operator sees and the next measurement uses.
    struct TState {
        std::map<QString, QString> ini;
        QWidget *page = nullptr;
        int plateType = 0, plateType3D = 0, channel = 0, units = 0, bar = 0;
        bool maxBR = false;
        double sharpness = 0, depths[3] = {}, relief[3] = {};
        int leds[5] = {};
        QString shift;
        std::vector<QString> shown;
    };
    TState state() const
    {
        TFrmMain &m = *FrmMain;
        TState s;
        s.ini = IniKeys(dir.iniPath());
        s.page = m.ImgPageControl->currentWidget();
        s.plateType = m.PlateTypeTrans->currentIndex();
        s.plateType3D = m.PlateType3DCombo->currentIndex();
        s.channel = m.RGBGroup->currentIndex();
        s.units = m.Units;
        s.bar = m.BRReflBar->Position();
        s.maxBR = m.OverExposeBx->isChecked();
        s.sharpness = ImgSharpness;
        s.depths[0] = DS10, s.depths[1] = DS30, s.depths[2] = DS60;
        s.relief[0] = m.SelvoZero, s.relief[1] = m.SelvoSolid, s.relief[2] = m.SelvoActual;
        const int leds[5] = {LedPwrR, LedPwrG, LedPwrB, LedPwrW, LedPwrK};
        std::copy(std::begin(leds), std::end(leds), s.leds);
        s.shift = JobStatFrm->fname;
        for (QLabel *l : {m.DotAreaResult, m.LcmResult, m.ResDotSize, m.ResFlaeche, m.CyanRes, m.MagentaRes,
                          m.YellowRes, m.BlackRes, m.ResAlpha3D, m.ResDiameter10, m.ResDiameter30, m.ResDiameter60,
                          m.Diameter10, m.Diameter30, m.Diameter60, m.ZeroSelvo, m.Thickness, m.Relief,
                          m.BRREFLValue})
            s.shown.push_back(l->objectName() + QStringLiteral(": ") + l->text());
        return s;
    }
    static void expectSame(const TState &a, const TState &b)
    {
        for (const auto &[key, value] : a.ini) {
            const auto it = b.ini.find(key);
            if (it == b.ini.end())
                ADD_FAILURE() << key.toStdString() << " removed";
            else
                EXPECT_EQ(it->second, value) << key.toStdString();
        }
        for (const auto &[key, value] : b.ini)
            if (!a.ini.count(key))
                ADD_FAILURE() << key.toStdString() << "=" << value.toStdString() << " added";
        EXPECT_EQ(b.page, a.page);
        EXPECT_EQ(b.plateType, a.plateType);
        EXPECT_EQ(b.plateType3D, a.plateType3D);
        EXPECT_EQ(b.channel, a.channel);
        EXPECT_EQ(b.units, a.units);
        EXPECT_EQ(b.bar, a.bar);
        EXPECT_EQ(b.maxBR, a.maxBR);
        EXPECT_DOUBLE_EQ(b.sharpness, a.sharpness);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(b.depths[i], a.depths[i]) << "depth " << i;
            EXPECT_DOUBLE_EQ(b.relief[i], a.relief[i]) << "relief value " << i;
        }
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(b.leds[i], a.leds[i]) << "LED power " << i;
        EXPECT_EQ(b.shift, a.shift);
        EXPECT_EQ(b.shown, a.shown);
    }

    void analyseFilm()
    {
        SimSceneParams p;
        p.kind = SimSceneKind::Halftone;
        p.dotArea = 0.40;
        p.period = 80;
        p.angleDeg = 15;
        p.opaqueDots = true;
        sim->Settings()->scene = p;
        switchTo(FrmMain->TransmissionTab);
        choose(6);
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        ASSERT_NE(CurrentClass, nullptr);
    }
    // A 3-D reference of the Dot Shape page's first type, stored at the
    // depths 12, 34 and 56 µm.
    void storeReference(const QString &name)
    {
        switchTo(FrmMain->DotShapeTab);
        choose(0, true);
        const double kept[3] = {DS10, DS30, DS60};
        DS10 = 0.012, DS30 = 0.034, DS60 = 0.056;
        ASSERT_TRUE(FrmMain->SaveDSRef(name)); // which loads it
        DS10 = kept[0], DS30 = kept[1], DS60 = kept[2];
        FrmMain->ShowDepthCaptions();
    }
};

TEST_F(SettingsOk, NothingChangedChangesNothingOnAnyPage)
{
    TFrmMain &m = *FrmMain;
    TPlatetype film;
    film.Name = QStringLiteral("Own film");
    film.Shutter = 9;
    film.Gain = 60;
    film.page = 0;
    TPlatetype print;
    print.Name = QStringLiteral("Own print");
    print.Shutter = 3;
    print.Gain = 50;
    print.page = 3;
    print.atype = T_PRINT;
    m.CTRPlateTypes[0] = film;
    m.CTRPlateTypesCount = 1;
    m.CDPPlateTypes[0] = print;
    m.CDPPlateTypesCount = 1;
    m.SaveCustomizedPT();
    storeReference(QStringLiteral("Deep"));
    m.LoadIndexRefList();

    struct Row {
        const char *what;
        std::function<void()> set;
    };
    const Row rows[] = {
        {"Transmission, a film analysed", [&] { analyseFilm(); }},
        {"Transmission type 2, brightness 5 with Max BR.",
         [&] {
             switchTo(m.TransmissionTab);
             choose(2);
             m.BRReflBar->SetPosition(5);
             m.OverExposeBx->setChecked(true);
         }},
        {"Transmission, a customised type with its brightness",
         [&] {
             switchTo(m.TransmissionTab);
             choose(8);
             m.BRReflBar->SetPosition(-4);
         }},
        {"Reflection type 1, its own sharpness and brightness",
         [&] {
             setIni("KAVR3", "IMGSHARP1", "20");
             switchTo(m.ReflectionTab);
             choose(1);
             m.BRReflBar->SetPosition(-3);
         }},
        {"Dot Shape with a 3-D reference of other depths",
         [&] {
             head.SetFlap('2'); // the side view the page asks for
             switchTo(m.DotShapeTab);
             m.IndexRefList->setCurrentIndex(m.IndexRefList->findText(QStringLiteral("Deep")));
             ASSERT_TRUE(m.Load3DRef(QStringLiteral("Deep")));
         }},
        {"4Color, a print analysed in 4C",
         [&] {
             head.SetFlap('1');
             SimSceneParams p;
             p.kind = SimSceneKind::CmykPrint;
             p.period = 100;
             sim->Settings()->scene = p;
             switchTo(m.ColorTab);
             choose(0);
             m.RGBGroup->setCurrentIndex(5);
             m.RGBGroupChange(m.RGBGroup);
             ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
             ASSERT_NE(m.CyanRes->text(), QStringLiteral("--.-%"));
         }},
        {"4Color, channel K",
         [&] {
             switchTo(m.ColorTab);
             m.RGBGroup->setCurrentIndex(3);
             m.RGBGroupChange(m.RGBGroup);
         }},
        {"4Color, a customised print type with its LED powers",
         [&] {
             setIni("KAVR3", "LEDPWRRL4", "77");
             setIni("KAVR3", "LEDPWRKL4", "120");
             switchTo(m.ColorTab);
             choose(4);
         }},
        {"QVD type 1", [&] {
             switchTo(m.QVDtab);
             choose(1);
         }},
        {"Hole", [&] { switchTo(m.Holepage); }},
        {"SELVO, zero and thickness taken",
         [&] {
             switchTo(m.Selvotab);
             m.ZeroMessuhrbtnClick(nullptr);
             gaugeSim->SetMillimetres(0.020);
             m.SelvoTimerTimer();
             m.ZeroMessuhrbtnClick(nullptr);
             m.MeasSolidClick(nullptr);
             gaugeSim->SetMillimetres(1.720);
             m.SelvoTimerTimer();
             m.MeasSolidClick(nullptr);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(r.set());
        const TState before = state();
        dialogs.clear();
        ok();
        expectSame(before, state());
        for (const QString &text : dialogs.messages())
            ADD_FAILURE() << "box shown: " << text.toStdString();
    }
}

// A hot folder on a share that is offline at start-up stays set: it is shown
// (marked), OK keeps it, and an XML output into it fails with a message.
TEST_F(SettingsOk, AnUnreachableHotFolderIsKept)
{
    const QString offline = dir.filePath(QStringLiteral("share/offline/xml"));
    setIni("VOZAZUZEV", "XMLPATHINPUT", offline);
    setIni("VOZAZUZEV", "XMLPATHOUTPUT", offline);
    FrmSettings->LoadDefaults();
    for (QLineEdit *e : {FrmSettings->XMLHotFolderInput, FrmSettings->XMLHotFolderOutput}) {
        EXPECT_EQ(e->text(), offline);
        EXPECT_TRUE(e->toolTip().contains(QStringLiteral("can not be reached"))) << e->objectName().toStdString();
    }
    ok();
    EXPECT_EQ(ini("VOZAZUZEV", "XMLPATHINPUT"), offline);
    EXPECT_EQ(ini("VOZAZUZEV", "XMLPATHOUTPUT"), offline);
    EXPECT_FALSE(QDir(offline).exists()); // nothing made where the share was

    dialogs.clear();
    // The button's handler under the window's error handling (an error is
    // not thrown through the button's own code, which is built without
    // exception support).
    plat::RunHandler([] { FrmMain->XMLbtnClick(FrmMain->XMLbtn); });
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].contains(offline)) << dialogs.messages()[0].toStdString();

    // A folder the operator types is stored (and made), the other one stays.
    const QString typed = dir.filePath(QStringLiteral("xml-in"));
    QTimer::singleShot(0, FrmSettings, [typed] {
        FrmSettings->XMLHotFolderInput->setText(typed);
        FrmSettings->okbtn->click();
    });
    FrmMain->Settings1Click();
    EXPECT_EQ(ini("VOZAZUZEV", "XMLPATHINPUT"), typed);
    EXPECT_EQ(ini("VOZAZUZEV", "XMLPATHOUTPUT"), offline);
    EXPECT_TRUE(QDir(typed).exists());
}

// The sharpness set in the settings on the Reflection page is the type's:
// the page uses it, the settings show it, a type change and back and a
// preview keep it, and the general setting stays as it was.
TEST_F(SettingsOk, AReflectionTypeKeepsTheSharpnessSetForIt)
{
    TFrmMain &m = *FrmMain;
    switchTo(m.ReflectionTab);
    choose(1);
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.004); // the type's own from the table
    QTimer::singleShot(0, FrmSettings, [] {
        FrmSettings->ImgSharpnessbar->SetPosition(20);
        FrmSettings->okbtn->click();
    });
    m.Settings1Click();
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.002);
    EXPECT_EQ(FrmSettings->ImgSharpnessbar->Position(), 20);
    EXPECT_EQ(ini("KAVR3", "IMGSHARP1"), "20");
    EXPECT_EQ(ini("KAVR3", "IMGSHARPNESS"), "10");
    EXPECT_TRUE(m.BRREFLValue->text().startsWith(QStringLiteral("C=0.5 "))) << m.BRREFLValue->text().toStdString();

    choose(2);
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.004);
    choose(1);
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.002);
    m.Previewbtn->click();
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.002);
    // On another page the general setting applies again.
    switchTo(m.TransmissionTab);
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.001);
}

// A 3-D reference's depths are measured at and shown with it; they reach the
// INI only when the operator sets them in the settings.
TEST_F(SettingsOk, AReferencesDepthsAreShownAndNotStoredUnasked)
{
    TFrmMain &m = *FrmMain;
    storeReference(QStringLiteral("Deep"));
    m.LoadIndexRefList();
    m.IndexRefList->setCurrentIndex(m.IndexRefList->findText(QStringLiteral("Deep")));
    ASSERT_TRUE(m.Load3DRef(QStringLiteral("Deep")));
    EXPECT_DOUBLE_EQ(DS30, 0.034);
    EXPECT_TRUE(m.Diameter10->text().endsWith(QStringLiteral("-12µm"))) << m.Diameter10->text().toStdString();
    EXPECT_TRUE(m.Diameter60->text().endsWith(QStringLiteral("-56µm")));
    ok();
    EXPECT_EQ(ini("KAVR3", "DS10"), "10");
    EXPECT_EQ(ini("KAVR3", "DS30"), "30");
    EXPECT_EQ(ini("KAVR3", "DS60"), "60");
    EXPECT_DOUBLE_EQ(DS60, 0.056);

    // One depth set: that one is stored, the reference's others stay in use
    // and out of the INI; a depth the rule moves deeper is set too.
    struct Row {
        const char *name;
        int spin, value; // the spin edit set, its value
        const char *ini[3];
        double inUse[3];
    } rows[] = {
        {"30 set", 30, -40, {"10", "40", "60"}, {0.012, 0.040, 0.056}},
        {"10 set below 30", 10, -45, {"45", "50", "60"}, {0.045, 0.050, 0.056}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QTimer::singleShot(0, FrmSettings, [&r] {
            // The settings show the depths in use.
            EXPECT_EQ(FrmSettings->Spin30->Value(), -plat::RoundInt(DS30 * 1000));
            (r.spin == 10 ? FrmSettings->Spin10 : FrmSettings->Spin30)->SetValue(r.value);
            FrmSettings->okbtn->click();
        });
        m.Settings1Click();
        EXPECT_EQ(ini("KAVR3", "DS10"), QString::fromLatin1(r.ini[0]));
        EXPECT_EQ(ini("KAVR3", "DS30"), QString::fromLatin1(r.ini[1]));
        EXPECT_EQ(ini("KAVR3", "DS60"), QString::fromLatin1(r.ini[2]));
        EXPECT_DOUBLE_EQ(DS10, r.inUse[0]);
        EXPECT_DOUBLE_EQ(DS30, r.inUse[1]);
        EXPECT_DOUBLE_EQ(DS60, r.inUse[2]);
    }
    EXPECT_TRUE(m.Diameter30->text().endsWith(QStringLiteral("-50µm")));
}

} // namespace

namespace {

// The settings dialog's sharpness at start-up is the stored one.
class SettingsAtStart : public MainWindowFixture {};

TEST_F(SettingsAtStart, TheStoredSharpnessIsNotReplacedByTheBar)
{
    setIni("KAVR3", "IMGSHARPNESS", "25");
    start();
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.0025);
    EXPECT_EQ(FrmSettings->ImgSharpnessbar->Position(), 25);
    QTimer::singleShot(0, FrmSettings, [] { FrmSettings->okbtn->click(); });
    FrmMain->Settings1Click();
    EXPECT_EQ(iniText("KAVR3", "IMGSHARPNESS"), "25");
}

// Select Device: the device's own check boxes, brand and pages come with it,
// and the next OK keeps the new head's flags.
TEST_F(SettingsAtStart, ADeviceChangeLoadsWhatBelongsToTheDevice)
{
    start();
    dialogs.clear();
    const QString device = dir.filePath(QStringLiteral("77KAVR3PRO.INI"));
    dir.writeFile(QStringLiteral("77KAVR3PRO.INI"), dir.readFile(QStringLiteral("KAVR3PRO.ini")));
    const std::pair<const char *, const char *> keys[] = {{"USETRZEROON", "1"}, {"USETRZERO", "1"},
                                                          {"USETRPRINTZERO", "1"}, {"EXPERTMODE", "1"},
                                                          {"AUTOSTAINZERO", "1"}, {"BRAND", "4"},
                                                          {"DECPT", "1"}};
    for (const auto &k : keys)
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("KAVR3"), QString::fromLatin1(k.first),
                                              QString::fromLatin1(k.second), device));
    ASSERT_FALSE(FrmSettings->UseZeroBx->isChecked());
    ASSERT_NE(FrmMain->brand, 4);

    QTimer::singleShot(0, FrmConnect, [] {
        const auto items = FrmConnect->FileList->findItems(QStringLiteral("77KAVR3PRO"), Qt::MatchExactly);
        if (!items.isEmpty())
            FrmConnect->FileList->setCurrentItem(items.first());
        FrmConnect->exitbtn->click();
    });
    FrmMain->ConnectClick();
    ASSERT_EQ(iniText("KAVR3", "USETRZERO"), "1");
    TFrmSettings &s = *FrmSettings;
    EXPECT_TRUE(s.UseZeroBx->isChecked());
    EXPECT_FALSE(s.UseZeroBx->isHidden());
    EXPECT_TRUE(s.UsePrintZeroBx->isChecked());
    EXPECT_TRUE(s.ExpertMode->isChecked());
    EXPECT_TRUE(s.AutoStain->isChecked());
    EXPECT_EQ(s.DecPtgrp->ItemIndex(), 1);
    EXPECT_EQ(FrmMain->brand, 4);
    QTabWidget *tabs = FrmMain->ImgPageControl;
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(FrmMain->QVDtab)));
    EXPECT_EQ(tabs->tabText(tabs->indexOf(FrmMain->QVDtab)), QStringLiteral("QVD Velmark"));

    QTimer::singleShot(0, FrmSettings, [] { FrmSettings->okbtn->click(); });
    FrmMain->Settings1Click();
    for (const auto &k : keys)
        EXPECT_EQ(iniText("KAVR3", k.first), k.second) << k.first;
}

} // namespace
