// The work-order service simulator by hand: serves its data set on
// 127.0.0.1 and prints one line per request. Set the printed URL and token in
// the program's settings (Tintorra tab) to use it.
//   KAVR3WOSIM [--port N] [--token TEXT]
#include "WorkOrderSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Plate work-order service simulator"));
    p.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: a free one)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption token(QStringLiteral("token"), QStringLiteral("The Authorization value it accepts."),
                                   QStringLiteral("TEXT"), QStringLiteral("sim-token"));
    p.addOption(port);
    p.addOption(token);
    p.process(app);
    bool ok = false;
    const uint n = p.value(port).toUInt(&ok);
    QTextStream out(stdout);
    if (!ok || n > 65535) {
        out << "Not a port number: " << p.value(port) << Qt::endl;
        return 2;
    }
    WorkOrderSimulator sim(p.value(token));
    if (!sim.Listen(static_cast<quint16>(n))) {
        out << "Cannot listen on 127.0.0.1:" << n << Qt::endl;
        return 1;
    }
    out << "URL " << sim.BaseUrl() << Qt::endl;
    QObject::connect(&sim, &WorkOrderSimulator::RequestLogged, &app, [&out](const QString &line) {
        out << line << Qt::endl;
    });
    return app.exec();
}
