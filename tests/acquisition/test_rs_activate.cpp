// The main window's first activation as far as the head and gauge go: on the
// built-in device it connects without asking anything.
#include "RSFixture.h"

#include "SelectDevice.h"
#include "ShowHook.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
// Tests the main window's first activation on the simulated head and gauge. The fixture points the
// INI at the head and gauge ports and sets onstart; FormActivate then connects the head, reads its
// serial number and opens the gauge. When the head's serial differs from the INI's, a warning asks
// whether to choose a device file. The device chooser is scripted through a show hook, which picks
// a named entry or cancels. The tests cover the plain connection, a misplaced flap, no head at
// all, serials that are not questioned, answering No, adopting a device file, and a failed or
// cancelled choice.
class FirstActivation : public RSFixture {
protected:
    void SetUp() override
    {
        RSFixture::SetUp();
        setIni("KAVR3PRO", "COM", QString::number(HeadItem));
        setIni("KAVR3PRO", "COM_M", QString::number(GaugeItem));
        setIni("KAVR3PRO", "M_DELAY", QStringLiteral("180"));
        FrmMain->onstart = true;
    }
    void TearDown() override
    {
        delete FrmConnect;
        FrmConnect = nullptr;
        RSFixture::TearDown();
    }
    // The device chooser, made as the main block makes it; when it shows, it
    // picks Name (an empty name: Cancel).
    void chooseDevice(const QString &name)
    {
        FrmConnect = new TFrmConnect;
        picker = std::make_unique<testsupport::ShowHook>(FrmConnect, [name] {
            if (name.isEmpty()) {
                FrmConnect->MainCancelbtn->click();
                return;
            }
            const auto items = FrmConnect->FileList->findItems(name, Qt::MatchExactly);
            if (!items.isEmpty())
                FrmConnect->FileList->setCurrentItem(items.first());
            FrmConnect->exitbtn->click();
        });
    }
    // A device file: the program INI with another serial number and port.
    void deviceFile(const QString &name, int serial)
    {
        dir.writeFile(name, dir.readFile(QStringLiteral("KAVR3PRO.ini")));
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("KAVR3"), QStringLiteral("SERIAL"),
                                              QString::number(serial), dir.filePath(name)));
        ASSERT_TRUE(WritePrivateProfileString(QStringLiteral("KAVR3PRO"), QStringLiteral("COM"), QStringLiteral("7"),
                                              dir.filePath(name)));
    }
    QString warningText(int head, int ini) const
    {
        return QStringLiteral("Connected KAVR3PRO hardware serial number     %1\r\n\r\n"
                              "Calibration file KAVR3PRO.INI for serial number  %2\r\n\r\n"
                              "Select correct *.INI file?")
            .arg(head)
            .arg(ini);
    }

    std::unique_ptr<testsupport::ShowHook> picker;
};

// The caption of the serial-mismatch warning, checked against what the dialog stub recorded.
const QString WarningCaption = QStringLiteral("W A R N I N G! Software configuration does not match connected hardware");
} // namespace

TEST_F(FirstActivation, ConnectsTheHeadReadsItsSerialAndOpensTheGauge)
{
    FrmMain->FormActivate();
    // The first activation clears onstart. The head sends serial 1234, which becomes both the
    // head's and the program's serial number and appears zero-padded in the title.
    EXPECT_FALSE(FrmMain->onstart);
    EXPECT_TRUE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmMain->StatusPanel(8), QStringLiteral("connected"));
    EXPECT_EQ(FrmMain->HeadSerialNo, 1234);
    EXPECT_EQ(FrmMain->SerialNo, 1234);
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 VOZAZuzev SIMULATED"));
    EXPECT_EQ(head.LedString(), QStringLiteral("00400000"));
    EXPECT_TRUE(headSim->Commands.contains(QStringLiteral("DR0001")));
    EXPECT_TRUE(headSim->Commands.contains(QStringLiteral("DR0003")));
    // The M_DELAY of 180 from the INI reaches the trigger edit and is written back unchanged.
    EXPECT_EQ(FrmRS->TriggerEdit->value(), 180);
    EXPECT_EQ(FrmRS->ComGrp2->ItemIndex(), GaugeItem);
    EXPECT_TRUE(FrmRS->RS2->Connected());
    EXPECT_EQ(iniInt("KAVR3PRO", "M_DELAY"), 180);
    EXPECT_TRUE(dialogs.shown().empty());

    // Later activations do not repeat it.
    const int sent = headSim->Commands.size();
    FrmMain->FormActivate();
    plat::ProcessMessages();
    EXPECT_EQ(headSim->Commands.size(), sent);
}

TEST_F(FirstActivation, WarnsWhenTheFlapIsNotAtOne)
{
    head.SetFlap('2');
    FrmMain->FormActivate();
    EXPECT_EQ(dialogs.messages(), std::vector<QString>({QStringLiteral("Please set the flap to position 1!")}));
}

TEST_F(FirstActivation, WithoutAHeadTheCaptionKeepsTheIniSerial)
{
    // Port 255 and gauge -1 leave nothing to connect, and the simulator is switched off. The title
    // shows the INI's text serial "N.D.", while SerialNo parses it as 0.
    setIni("KAVR3PRO", "COM", QStringLiteral("255"));
    setIni("KAVR3PRO", "COM_M", QStringLiteral("-1"));
    setIni("KAVR3", "SERIAL", QStringLiteral("N.D."));
    setIni("SIMULATOR", "ON", QStringLiteral("0"));
    FrmMain->FormActivate();
    EXPECT_FALSE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN N.D. VOZAZuzev"));
    EXPECT_EQ(FrmMain->SerialNo, 0);
    EXPECT_FALSE(FrmRS->RS2->Connected());
    EXPECT_TRUE(headSim->Commands.isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(FirstActivation, HeadSerialsOutsideTheRangeOrEqualAreNotQuestioned)
{
    struct Case {
        int head, ini;
    };
    // 49 and 6500 lie outside the range that gets questioned, and 2000 equals the INI. In each
    // case no dialog appears and SerialNo keeps the INI value.
    for (const Case c : {Case{49, 2000}, Case{6500, 2000}, Case{2000, 2000}}) {
        head.SetSerialNumber(c.head);
        setIni("KAVR3", "SERIAL", QString::number(c.ini));
        // onstart is set again on each pass, since activation clears it.
        FrmMain->onstart = true;
        FrmMain->FormActivate();
        EXPECT_EQ(FrmMain->HeadSerialNo, c.head);
        EXPECT_EQ(FrmMain->SerialNo, c.ini) << c.head;
        EXPECT_TRUE(dialogs.shown().empty()) << c.head;
    }
}

TEST_F(FirstActivation, AnsweringNoKeepsTheHeadsNumberForThisRunOnly)
{
    setIni("KAVR3", "SERIAL", QStringLiteral("2000"));
    // The warning offers Yes and No. No makes the head's 1234 the serial for this run, while the
    // INI keeps 2000.
    dialogs.AnswerNext(IDNO);
    FrmMain->FormActivate();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, WarningCaption);
    EXPECT_EQ(dialogs.shown()[0].text, warningText(1234, 2000));
    EXPECT_EQ(dialogs.shown()[0].message.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(FrmMain->SerialNo, 1234);
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 VOZAZuzev SIMULATED"));
    EXPECT_EQ(iniInt("KAVR3", "SERIAL"), 2000);
}

TEST_F(FirstActivation, ChoosingTheHeadsDeviceFileCopiesItKeepsThePortAndActivatesAgain)
{
    setIni("KAVR3", "SERIAL", QStringLiteral("2000"));
    setIni("MAIN", "WIDTH", QStringLiteral("640"));
    // The device file carries serial 1234 and port 7; the chooser picks it by the name shown in
    // the list.
    deviceFile(QStringLiteral("1234KAVR3PRO.INI"), 1234);
    chooseDevice(QStringLiteral("1234KAVR3PRO"));
    // The INI holds the work-order token: only its owner may read it, and so
    // every copy of it.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The INI is made owner-only. The older backup is readable by all, and both must end up with
    // no group or other permissions.
    ASSERT_TRUE(QFile::setPermissions(dir.iniPath(), ownerOnly));
    dir.writeFile(QStringLiteral("KAVR3PRO-old.INI"), "[KAVR3]\r\n"); // an older backup, readable by all
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("KAVR3PRO-old.INI")),
                                      ownerOnly | QFile::ReadGroup | QFile::ReadOther));
    dialogs.AnswerNext(IDYES);
    FrmMain->FormActivate();
    for (const char *name : {"KAVR3PRO.ini", "KAVR3PRO-old.INI"})
        EXPECT_EQ(QFileInfo(dir.filePath(QString::fromLatin1(name))).permissions() &
                      (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFileDevice::Permissions{})
            << name;

    // The warning is shown once, even though adopting the file activates the window again.
    EXPECT_EQ(dialogs.messages(), std::vector<QString>({warningText(1234, 2000)})); // asked once
    EXPECT_EQ(FrmMain->SerialNo, 1234);
    EXPECT_EQ(iniInt("KAVR3", "SERIAL"), 1234);
    // Serial and other sections come from the device file, but the head port stays the one in use,
    // not the file's 7.
    EXPECT_EQ(iniInt("KAVR3PRO", "COM"), HeadItem); // not the device file's 7
    // WIDTH 640 becomes 1075, and HEIGHT is 788, after the copy and the second activation.
    EXPECT_EQ(iniInt("MAIN", "WIDTH"), 1075);
    EXPECT_EQ(iniInt("MAIN", "HEIGHT"), 788);
    // SNINI records which device file was adopted, by its full path.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("KAVR3"), QStringLiteral("SNINI"), QString(), 256, dir.iniPath()),
              dir.filePath(QStringLiteral("1234KAVR3PRO.INI")));
    // The older backup still holds serial 2000, so adopting the device file did not overwrite it.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("KAVR3"), QStringLiteral("SERIAL"), 0,
                                   dir.filePath(QStringLiteral("KAVR3PRO-old.INI"))),
              2000);
    EXPECT_TRUE(FrmRS->DeviceReady);
    EXPECT_EQ(FrmMain->windowTitle(), QStringLiteral("KAVR³PRO v6.2.2.0 SN 01234 VOZAZuzev SIMULATED"));
}

TEST_F(FirstActivation, SelectDeviceFailures)
{
    struct Case {
        QString choice, message;
    };
    const Case cases[] = {
        {QString(), QString()}, // cancelled
        {QStringLiteral("KAVR3PRO"), QStringLiteral("Can not write KAVR3PRO Settings to the KAVR3PRO.INI file!")},
    };
    // The first activation runs before the loop, so each ConnectClick starts from a connected
    // window with the INI bytes saved in before.
    FrmMain->FormActivate();
    const QByteArray before = dir.readFile(QStringLiteral("KAVR3PRO.ini"));
    for (const Case &c : cases) {
        dialogs.clear();
        chooseDevice(c.choice);
        FrmMain->ConnectClick();
        EXPECT_EQ(dialogs.messages(),
                  c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
        EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3PRO.ini")), before) << c.choice.toStdString();
        // Each pass deletes the chooser it made, and the next chooseDevice creates a new one.
        delete FrmConnect;
        FrmConnect = nullptr;
    }
}
