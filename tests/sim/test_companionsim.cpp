// The simulated companion program: each one listens on port 50000 of a
// loopback address of its own, and answers a plain socket as the link expects.
#include "CompanionSimulator.h"
#include "Pump.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The next line from the socket, waited for on the real clock with a
// generous bound that only a fault reaches.
QByteArray readLine(QTcpSocket &s)
{
    plat::WaitUntil([&] { return s.canReadLine(); }, 5000);
    return s.readLine();
}

TEST(CompanionSimulator, EachOnItsOwnLoopbackAddress)
{
    std::vector<std::unique_ptr<CompanionSimulator>> sims;
    QStringList hosts;
    for (int i = 0; i < 3; ++i) {
        sims.push_back(std::make_unique<CompanionSimulator>());
        ASSERT_TRUE(sims.back()->IsListening());
        EXPECT_TRUE(sims.back()->Host().startsWith(QStringLiteral("127.")));
        EXPECT_FALSE(hosts.contains(sims.back()->Host()));
        hosts << sims.back()->Host();
    }
}

TEST(CompanionSimulator, AnswersRequests)
{
    CompanionSimulator sim;
    QTemporaryDir folder;
    QTcpSocket s;
    s.connectToHost(sim.Host(), CompanionSimulator::Port);
    ASSERT_TRUE(s.waitForConnected(5000));

    s.write("GetMess\r\n");
    const QByteArray line = readLine(s);
    EXPECT_EQ(line, "IMAGE:F\t45.2\t152 L/Inch\t\t38.1\t]" + QByteArray::number(sim.Picture.size()) + "\r\n");
    plat::WaitUntil([&] { return s.bytesAvailable() >= sim.Picture.size(); }, 5000);
    EXPECT_EQ(s.read(sim.Picture.size()), sim.Picture);

    s.write("GetData\r\n");
    EXPECT_EQ(readLine(s), "DATA:K\t0.85\r\n");

    s.write(("SaveImg:" + folder.path() + "\r\n").toUtf8());
    EXPECT_EQ(readLine(s), "SaveMessOK\r\n");
    QFile saved(QDir(folder.path()).filePath(QStringLiteral("KAVR3HRSTREAM.bmp")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), sim.Picture);

    sim.Mode = CompanionSimulator::Script::Quit;
    s.write("GetImg\r\n");
    EXPECT_EQ(readLine(s), "QUIT\r\n");
    EXPECT_EQ(sim.Received.size(), 4);
}

} // namespace
