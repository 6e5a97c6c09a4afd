#include "FuzzSupport.h"

#include "Application.h"
#include "Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

void quiet(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(msg));
        std::abort();
    }
}

// Every box answers its default at once, so nothing waits for a click.
class QuietDialogs : public plat::DialogProvider {
public:
    int Message(const plat::MessageRequest &request) override
    {
        Messages().append(request.text);
        return request.defaultButton;
    }
    bool Input(const plat::InputRequest &, QString &) override { return false; }
    bool File(const plat::FileDialogRequest &, plat::FileDialogResult &) override { return false; }
};

} // namespace

QStringList &Messages()
{
    static QStringList shown;
    return shown;
}

void EnsureApp()
{
    // Never destroyed: it would outlive the Qt globals it needs at exit.
    static plat::GuiApplication *app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    static int argc = 1;
    static char name[] = "kavr_fuzz";
    static char *argv[] = {name, nullptr};
    app = new plat::GuiApplication(argc, argv);
    static QuietDialogs dialogs;
    plat::SetDialogProvider(&dialogs);
}

void EnsureImageApp()
{
    EnsureApp();
    QImageReader::setAllocationLimit(8);
}

QString ScratchDir()
{
    // Saves sync the file to disk before it replaces the old one: in a memory
    // file system that costs nothing, on a disk it would cost most of a run.
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                     : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/kavr_fuzz_XXXXXX"));
    return dir.path();
}

QString WriteScratch(const QString &name, const QByteArray &bytes)
{
    const QString path = ScratchDir() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail("cannot write the scratch file", path);
    return path;
}

void Fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "FUZZ FINDING: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace fuzz
