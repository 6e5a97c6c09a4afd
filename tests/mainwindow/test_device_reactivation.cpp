// Choosing a device file again after start-up: the first activation runs once
// more with the new head's settings, and what the operator measured for the
// report window stays; the serial-number warning is asked by one activation
// only, whatever the chosen file holds.
#include "MainWindowFixture.h"

#include "ImageBuilders.h"
#include "Reports.h"
#include "ShowHook.h"

#include <QListWidget>
#include <QSignalBlocker>


namespace {

class DeviceReactivation : public MainWindowFixture {
protected:
    std::unique_ptr<testsupport::ShowHook> picker;
    int chooserShown = 0;

    // The chooser picks name the first time it shows and is cancelled after.
    void chooseOnce(const QString &name)
    {
        picker = std::make_unique<testsupport::ShowHook>(FrmConnect, [this, name] {
            if (chooserShown++ > 0) {
                FrmConnect->MainCancelbtn->click();
                return;
            }
            const auto items = FrmConnect->FileList->findItems(name, Qt::MatchExactly);
            if (!items.isEmpty())
                FrmConnect->FileList->setCurrentItem(items.first());
            FrmConnect->exitbtn->click();
        });
    }
    // A device file: the program INI with another serial number.
    void deviceFile(const QString &name, int serial)
    {
        dir.writeFile(name, dir.readFile(QStringLiteral("KAVR3PRO.ini")));
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("KAVR3"), QStringLiteral("SERIAL"),
                                              QString::number(serial), dir.filePath(name)));
    }
    int activations() const { return int(headSim->Commands.count(QStringLiteral("DR0001"))); }
    void TearDown() override
    {
        picker.reset();
        MainWindowFixture::TearDown();
    }
};

TEST_F(DeviceReactivation, SelectDeviceKeepsTheReportPagesResults)
{
    setIni("KAVR3", "SERIAL", QStringLiteral("1234"));
    start();
    deviceFile(QStringLiteral("1234KAVR3PRO.INI"), 1234);
    TFrmReports &r = *FrmReports;
    TBitmap picture(1280, 1024);
    const TBitmap job = testsupport::MakeUniform(150, 150, TColor(0x123456));

    for (QWidget *page : {r.LaserCheck, r.PlateCheck}) {
        const bool laser = page == r.LaserCheck;
        {
            const QSignalBlocker quiet(r.Reportspages);
            r.Reportspages->setCurrentWidget(page);
        }
        r.ispix = laser ? 1 : 0;
        if (laser) {
            r.SetLaserData(picture, picture, QStringLiteral("49.8"), QStringLiteral("60.0"), QStringLiteral("A"));
        } else {
            r.SetPlateData(picture, picture, QStringLiteral("3.2"), QStringLiteral("60.0"), QStringLiteral("A"),
                           QStringLiteral("12"));
            r.MyJobImg = job;
        }
        chooserShown = 0;
        chooseOnce(QStringLiteral("1234KAVR3PRO"));
        dialogs.clear();
        FrmMain->ConnectClick();
        ASSERT_EQ(chooserShown, 1);
        EXPECT_EQ(iniText("KAVR3", "SNINI"), dir.filePath(QStringLiteral("1234KAVR3PRO.INI")));
        if (laser) {
            EXPECT_EQ(r.DotAreaResult->text(), QStringLiteral("49.8"));
            EXPECT_EQ(r.LcmResult->text(), QStringLiteral("60.0"));
        } else {
            EXPECT_EQ(r.DLDotAreaRes->text(), QStringLiteral("3.2"));
            EXPECT_EQ(r.DotDiamRes->text(), QStringLiteral("12"));
            EXPECT_EQ(r.MyJobImg.Image(), job.Image());
        }
    }
}

// Yes to the warning, a file that still names another head, then No: the
// warning was asked once by each activation, and the activation the chooser
// started is the one that stands.
TEST_F(DeviceReactivation, AStillMismatchingFileIsQuestionedOnce)
{
    setIni("KAVR3", "SERIAL", QStringLiteral("2000"));
    createWindows();
    deviceFile(QStringLiteral("3000KAVR3PRO.INI"), 3000);
    chooseOnce(QStringLiteral("3000KAVR3PRO"));
    dialogs.AnswerNext(IDYES);
    dialogs.AnswerNext(IDNO);
    dialogs.AnswerNext(IDNO); // a third question, should one come
    FrmMain->FormActivate();
    ASSERT_FALSE(FrmMain->onstart);

    const QString head = QStringLiteral("Connected KAVR3PRO hardware serial number     1234\r\n\r\n");
    const QString tail = QStringLiteral("\r\n\r\nSelect correct *.INI file?");
    EXPECT_EQ(dialogs.messages(),
              std::vector<QString>({head + QStringLiteral("Calibration file KAVR3PRO.INI for serial number  2000") + tail,
                                    head + QStringLiteral("Calibration file KAVR3PRO.INI for serial number  3000") + tail}));
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(activations(), 2); // the start and the chosen file's
    EXPECT_EQ(FrmMain->SerialNo, 1234);
    EXPECT_EQ(iniText("KAVR3", "SERIAL"), "3000");
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 VOZAZuzev SIMULATED"));
}

} // namespace
