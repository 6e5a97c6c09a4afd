#include "Application.h"
#include "Dialogs.h"
#include "Pump.h"
#include "SysUtils.h"

#include <QCoreApplication>

TApplication Application;

QString TApplication::GetTitle() const
{
    return Title.isEmpty() ? QCoreApplication::applicationName() : Title;
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

void TApplication::ProcessMessages()
{
    plat::ProcessMessages();
}

int TApplication::MessageBox(const QString &Text, const QString &Caption, unsigned Flags)
{
    return ::MessageBox(Text, Caption, Flags);
}

void TApplication::Terminate()
{
    Terminated = true;
    QCoreApplication::quit();
}

void TApplication::ShowException(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        ShowException(own->Message());
    else
        ShowException(QString::fromLocal8Bit(e.what()));
}

void TApplication::ShowException(const QString &message)
{
    QString msg = message;
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.'))
        msg += QLatin1Char('.');
    ::MessageBox(msg, GetTitle(), MB_OK | MB_ICONSTOP);
}

namespace plat {

GuiApplication::GuiApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuiApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    return false;
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const std::exception &e) {
        Application.ShowException(e);
    } catch (...) {
        Application.ShowException(QStringLiteral("Unknown error"));
    }
}

} // namespace plat

#include "moc_Application.cpp"
