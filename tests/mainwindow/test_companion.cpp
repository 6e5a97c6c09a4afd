// The companion program link: the reply reader on its own, and the KAVR3HR
// tab against the simulated companion over real loopback sockets, on the fake
// clock (a 50 s wait costs microseconds).
#include "CompanionLink.h"
#include "CompanionSimulator.h"
#include "Controls.h"
#include "XmlLinkFixture.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// ---- the reply reader ----------------------------------------------------------

class ReplyReader : public ::testing::Test {
protected:
    testsupport::TempProgramDir dir{false};
    // The reader writes received pictures into the temporary folder.
    TCompanionReplyReader reader{dir.path()};
    QString picture() const { return dir.filePath(QStringLiteral("KAVR3HRSTREAM.bmp")); }
};

TEST_F(ReplyReader, LinesAndPicturesAsTheyArrive)
{
    const QByteArray bmp = CompanionSimulator::MakePicture(8, 4);
    // Four whole lines, then an IMAGE line cut off after its ']', which waits for its byte count.
    // "xx SaveMessOK" does not start with the keyword, so it is only logged.
    reader.Append("SaveMessOK\r\nDATA:K\t0.85\r\nxx SaveMessOK\r\nQUIT\r\nIMAGE:F\t45\t]");
    const TCompanionStep::Kind kinds[] = {TCompanionStep::SaveMessOK, TCompanionStep::Data, TCompanionStep::Logged,
                                          TCompanionStep::Quit};
    for (TCompanionStep::Kind k : kinds) {
        const TCompanionStep s = reader.Next();
        EXPECT_EQ(s.kind, k) << s.line.toStdString();
        EXPECT_TRUE(s.hasLine);
    }
    EXPECT_EQ(reader.Next().kind, TCompanionStep::Nothing); // half a line waits
    // The count runs up to the first non-digit, here "x". Only the first 10 bytes of the bitmap
    // follow.
    reader.Append(QByteArray::number(bmp.size()) + "x\r\n" + bmp.left(10));
    TCompanionStep s = reader.Next();
    EXPECT_TRUE(s.hasLine);
    EXPECT_EQ(s.kind, TCompanionStep::Nothing); // the picture's bytes are still coming
    EXPECT_TRUE(reader.PictureOpen());
    // The file is written only once every announced byte has arrived.
    EXPECT_FALSE(QFile::exists(picture()));
    reader.Append(bmp.mid(10) + "DATA:L\r\n");
    s = reader.Next();
    // The bitmap's completion is a step of its own with no line.
    EXPECT_FALSE(s.hasLine);
    EXPECT_EQ(s.kind, TCompanionStep::Picture);
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3HRSTREAM.bmp")), bmp);
    EXPECT_EQ(reader.Next().line, QStringLiteral("DATA:L")); // the stream goes on after the bytes
    reader.Append("DATA:K\r\t1\r\r\n"); // a stray CR would split the line in the log
    EXPECT_EQ(reader.Next().line, QStringLiteral("DATA:K\t1"));
}

TEST_F(ReplyReader, OnlyAWholeBitmapReplacesThePicture)
{
    // An existing picture that every refusal below must leave untouched.
    dir.writeFile(QStringLiteral("KAVR3HRSTREAM.bmp"), "old");
    // PictureCount gives -1 without a ']', reads the digits after the first ']' up to the first
    // non-digit, and gives 0 when no digits follow.
    EXPECT_EQ(TCompanionReplyReader::PictureCount(QStringLiteral("IMAGE:P")), -1);
    EXPECT_EQ(TCompanionReplyReader::PictureCount(QStringLiteral("IMAGE:P\t]12x]7")), 12);
    EXPECT_EQ(TCompanionReplyReader::PictureCount(QStringLiteral("IMAGE:]")), 0);

    reader.Append("IMAGE:P\r\n"); // no "]": only logged
    EXPECT_EQ(reader.Next().kind, TCompanionStep::Logged);
    EXPECT_FALSE(reader.PictureOpen());
    // All five announced bytes arrive, but "hello" is no bitmap, so the picture is refused with an
    // error and the file is kept.
    reader.Append("IMAGE:P\t]5\r\nhello");
    TCompanionStep s = reader.Next();
    EXPECT_EQ(s.kind, TCompanionStep::PictureRefused);
    EXPECT_FALSE(s.error.isEmpty());
    // A count of 2^26 + 1 bytes breaks the stream at once, and no picture is opened.
    reader.Append("IMAGE:P\t]67108865\r\n");
    s = reader.Next();
    EXPECT_EQ(s.kind, TCompanionStep::StreamBroken);
    EXPECT_FALSE(reader.PictureOpen());
    // A count too large for any integer breaks the stream as well.
    reader.Append("IMAGE:P\t]99999999999999999999999\r\n");
    EXPECT_EQ(reader.Next().kind, TCompanionStep::StreamBroken);
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3HRSTREAM.bmp")), QByteArray("old"));
}

// A peer that never ends its line: the reader holds at most one line's
// worth, then breaks the stream with an error naming the companion.
TEST_F(ReplyReader, ALineWithoutEndIsCapped)
{
    const qsizetype cap = TCompanionReplyReader::MaxLineBytes;
    EXPECT_EQ(reader.Room(), cap + 1);
    // "DATA:K\t" is 7 bytes, so the line holds 7 + cap - 8 = cap - 1 characters. With CRLF it
    // fills all cap + 1 bytes of room.
    reader.Append("DATA:K\t" + QByteArray(cap - 8, '7'));
    EXPECT_EQ(reader.Next().kind, TCompanionStep::Nothing);
    reader.Append("\r\n"); // a line of the longest length is taken whole
    TCompanionStep s = reader.Next();
    EXPECT_EQ(s.kind, TCompanionStep::Data);
    EXPECT_EQ(s.line.size(), cap - 1);

    // Two halves buffer cap bytes without a line end, leaving room for one byte.
    for (int i = 0; i < 2; ++i) {
        reader.Append(QByteArray(cap / 2, 'x'));
        EXPECT_EQ(reader.Next().kind, TCompanionStep::Nothing);
    }
    EXPECT_EQ(reader.Room(), 1);
    // That last byte makes cap + 1 bytes without a line end, which breaks the stream and empties
    // the buffer.
    reader.Append("x");
    s = reader.Next();
    EXPECT_EQ(s.kind, TCompanionStep::StreamBroken);
    EXPECT_TRUE(s.error.startsWith(QStringLiteral("KAVR3HR"))) << s.error.toStdString();
    EXPECT_EQ(reader.Buffered(), 0);
    // After the break, the reader takes whole lines again.
    reader.Append("QUIT\r\n");
    EXPECT_EQ(reader.Next().kind, TCompanionStep::Quit);
}

// ---- the KAVR3HR tab --------------------------------------------------------------

class CompanionTab : public XmlLinkFixture {
protected:
    // Held by pointer so that a test can destroy the simulator and leave nothing listening at its
    // host.
    std::unique_ptr<CompanionSimulator> sim = std::make_unique<CompanionSimulator>();
    QWidget *tab = nullptr;

    void SetUp() override
    {
        XmlLinkFixture::SetUp();
        ASSERT_TRUE(sim->IsListening());
        tab = new QWidget(FrmSettings);
        FrmSettings->BuildCompanionTab(tab);
        // Points the tab at the simulator's loopback address.
        FrmSettings->IPAddressEdit->setText(sim->Host());
    }
    QString picture() const { return dir.filePath(QStringLiteral("KAVR3HRSTREAM.bmp")); }
    // The last line of the receive memo, or an empty string when the memo is empty.
    QString lastLine() const
    {
        const TMemoLines &l = FrmSettings->TCPIPReceive->Lines;
        return l.Count() ? l[l.Count() - 1] : QString();
    }
    bool shownPicture(int w, int h) const
    {
        const QPixmap p = FrmSettings->TCPIPImage->pixmap();
        return !p.isNull() && p.width() == w && p.height() == h;
    }
};

TEST_F(CompanionTab, PictureOverTheConnection)
{
    // Versions 0, 1 and 2 send GetImg, GetMess and GetGraph, in the order checked below. Each
    // stores the simulator's picture bytes unchanged.
    for (int version : {0, 1, 2}) {
        EXPECT_TRUE(FrmSettings->GetKAVR3HRImg(version)) << version;
        EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3HRSTREAM.bmp")), sim->Picture);
    }
    EXPECT_EQ(sim->Received, (QStringList{QStringLiteral("GetImg"), QStringLiteral("GetMess"), QStringLiteral("GetGraph")}));
    EXPECT_TRUE(lastLine().startsWith(QStringLiteral("IMAGE:R\t]")));
    EXPECT_TRUE(shownPicture(32, 24));
    // Each request connects and disconnects again.
    EXPECT_FALSE(FrmSettings->Flash->isChecked());
    EXPECT_FALSE(FrmSettings->TCPIPTimer->isActive());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(CompanionTab, PictureThroughTheProgramFolder)
{
    // Button 1 switches the exchange to the program folder and saves it to the ini. The request
    // then names the folder, and the reply is only SaveMessOK.
    FrmSettings->ImgExchangeGrp->Button(1)->click();
    EXPECT_EQ(iniText("KAVR_TCPIP", "IMGEXCHANGE"), QStringLiteral("1"));
    sim->Picture = CompanionSimulator::MakePicture(20, 10);
    EXPECT_TRUE(FrmSettings->GetKAVR3HRImg(1));
    EXPECT_EQ(sim->Received, QStringList{QStringLiteral("SaveMess:") + dir.path()});
    EXPECT_EQ(lastLine(), QStringLiteral("SaveMessOK"));
    EXPECT_TRUE(shownPicture(20, 10));
}

TEST_F(CompanionTab, DataLineIsTheMemosLastLine)
{
    sim->Mode = CompanionSimulator::Script::Garbage; // lines that are only logged come first
    EXPECT_TRUE(FrmSettings->GetKAVR3HRData());
    EXPECT_EQ(sim->Received, QStringList{QStringLiteral("GetData")});
    EXPECT_EQ(lastLine(), QStringLiteral("DATA:K\t0.85"));
    // Lines that are only logged stay in the memo too.
    EXPECT_GE(FrmSettings->TCPIPReceive->Lines.Count(), 5);
    // A data request writes no picture.
    EXPECT_FALSE(QFile::exists(picture()));
}

TEST_F(CompanionTab, RequestsThatGetNoAnswerFailAfterTheirWait)
{
    const struct {
        CompanionSimulator::Script script;
        // The Silent case's empty prefix matches any last line, because nothing arrives.
        const char *loggedPrefix; // what the memo's last line starts with
    } cases[] = {
        {CompanionSimulator::Script::Quit, "QUIT"},
        {CompanionSimulator::Script::NoCount, "IMAGE:P"},
        {CompanionSimulator::Script::Short, "IMAGE:P\t]"},
        {CompanionSimulator::Script::Silent, ""},
    };
    dir.writeFile(QStringLiteral("KAVR3HRSTREAM.bmp"), "old picture");
    for (const auto &c : cases) {
        sim->Mode = c.script;
        FrmSettings->TCPIPReceive->Lines.Clear();
        // The wait runs on the fake clock, so each failure must use at least 50000 ticks of it.
        const uint32_t start = clock.Peek();
        EXPECT_FALSE(FrmSettings->GetKAVR3HRImg(0)) << c.loggedPrefix;
        EXPECT_GE(clock.Peek() - start, 50000u) << c.loggedPrefix;
        const QString prefix = QString::fromLatin1(c.loggedPrefix);
        EXPECT_EQ(lastLine().left(prefix.size()), prefix) << int(c.script);
        // A failed request never replaces the stored picture.
        EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3HRSTREAM.bmp")), QByteArray("old picture")) << c.loggedPrefix;
        EXPECT_FALSE(FrmSettings->Flash->isChecked());
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(CompanionTab, NoServerGivesOneBoxAndFalse)
{
    const QString host = sim->Host();
    // Destroying the simulator leaves nothing listening, so each request fails to connect.
    sim.reset();
    FrmSettings->IPAddressEdit->setText(host);
    EXPECT_FALSE(FrmSettings->GetKAVR3HRImg(0));
    EXPECT_FALSE(FrmSettings->GetKAVR3HRData());
    // Each of the two failed requests shows one box.
    EXPECT_EQ(dialogs.messages(), (std::vector<QString>{QStringLiteral("NOT CONNECTED!"), QStringLiteral("NOT CONNECTED!")}));
    // The host is still saved to the ini, and the report flag stays 0.
    EXPECT_EQ(iniText("KAVR_TCPIP", "HOST"), host);
    EXPECT_EQ(iniText("KAVR_TCPIP", "KAVR3HRREPORT"), QStringLiteral("0"));
    EXPECT_FALSE(FrmSettings->Flash->isChecked());
}

TEST_F(CompanionTab, ButtonsByHand)
{
    // Requests need a connection.
    FrmSettings->KAVR3HRObtn->click();
    // Both clicks come before any connection exists.
    FrmSettings->SendID->click();

    FrmSettings->TCPIPConnectbtn->click();
    EXPECT_TRUE(FrmSettings->Flash->isChecked());
    EXPECT_TRUE(FrmSettings->TCPIPTimer->isActive());
    // Connecting sets the flag, starts the poll timer and stores 1 as the report setting.
    EXPECT_EQ(iniText("KAVR_TCPIP", "KAVR3HRREPORT"), QStringLiteral("1"));
    FrmSettings->SendID->click();
    // Once the ID has arrived, whatever the clicks without a connection had
    // sent (or kept for later) would have arrived before it.
    ASSERT_TRUE(plat::WaitUntil([&] { return sim->Received.size() >= 2; }, 5000));
    EXPECT_TRUE(sim->Received[0].startsWith(QStringLiteral("Networkname:")));
    FrmSettings->KAVR3HRbtn->click();
    // The poll is driven by hand inside the wait, and that is what reads the reply.
    ASSERT_TRUE(plat::WaitUntil(
        [&] {
            FrmSettings->CompanionPollDue();
            return FrmSettings->KAVR3HRImgReady;
        },
        5000));
    // Exactly three messages arrived: the two after connecting and SendID, then GetMess from the
    // button.
    ASSERT_EQ(sim->Received.size(), 3);
    EXPECT_TRUE(sim->Received[0].startsWith(QStringLiteral("Networkname:")));
    EXPECT_TRUE(sim->Received[1].startsWith(QStringLiteral("User:")));
    EXPECT_EQ(sim->Received[2], QStringLiteral("GetMess"));
    EXPECT_TRUE(lastLine().startsWith(QStringLiteral("IMAGE:F\t45.2\t152 L/Inch\t\t38.1\t]")));

    // A "QUIT" from the companion ends the connection; the poll stops.
    sim->SendToAll("QUIT\r\n");
    // The comma runs one poll before each check of the flag.
    plat::WaitUntil([&] { return FrmSettings->CompanionPollDue(), !FrmSettings->Flash->isChecked(); }, 2000);
    EXPECT_FALSE(FrmSettings->Flash->isChecked());
    EXPECT_FALSE(FrmSettings->TCPIPTimer->isActive());
    FrmSettings->Flash->click(); // shows the real state
    EXPECT_FALSE(FrmSettings->Flash->isChecked());

    // Disconnect after a connect clears the flag and stores 0 as the report setting.
    FrmSettings->TCPIPConnectbtn->click();
    FrmSettings->Disconnect->click();
    EXPECT_FALSE(FrmSettings->Flash->isChecked());
    EXPECT_EQ(iniText("KAVR_TCPIP", "KAVR3HRREPORT"), QStringLiteral("0"));
}

TEST_F(CompanionTab, AnnouncedPictureTooLargeEndsTheConnection)
{
    dir.writeFile(QStringLiteral("KAVR3HRSTREAM.bmp"), "old picture");
    FrmSettings->TCPIPConnectbtn->click();
    // Waits until the simulator has the connection, so SendToAll reaches the tab.
    plat::WaitUntil([&] { return sim->Connections() == 1; }, 1000);
    sim->SendToAll("IMAGE:P\t]67108865\r\n");
    plat::WaitUntil([&] { return FrmSettings->CompanionPollDue(), !FrmSettings->Flash->isChecked(); }, 2000);
    EXPECT_FALSE(FrmSettings->Flash->isChecked());
    // An oversized count ends the connection with a single box and keeps the old picture.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dir.readFile(QStringLiteral("KAVR3HRSTREAM.bmp")), QByteArray("old picture"));
}

TEST_F(CompanionTab, ALineWithoutEndEndsTheConnection)
{
    FrmSettings->TCPIPConnectbtn->click();
    plat::WaitUntil([&] { return sim->Connections() == 1; }, 1000);
    // Three times the line cap with no line end, so the reader must break the stream before any
    // line completes.
    sim->SendToAll(QByteArray(3 * TCompanionReplyReader::MaxLineBytes, 'x'));
    plat::WaitUntil([&] { return FrmSettings->CompanionPollDue(), !FrmSettings->Flash->isChecked(); }, 5000);
    EXPECT_FALSE(FrmSettings->Flash->isChecked());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("KAVR3HR sent a line longer than")));
}

TEST_F(CompanionTab, HostAndExchangeComeFromTheIni)
{
    FrmSettings->ImgExchangeGrp->Button(1)->click();
    FrmSettings->IPAddressEdit->setText(QStringLiteral("companion.example"));
    // The edit's unsaved text gives way to the ini's host, and the exchange saved by the click is
    // read back as 1.
    FrmSettings->LoadCompanionDefaults();
    EXPECT_EQ(FrmSettings->IPAddressEdit->text(), QStringLiteral("localhost"));
    EXPECT_EQ(FrmSettings->ImgExchangeGrp->ItemIndex(), 1);
}

} // namespace
