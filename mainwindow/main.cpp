#include "main.h"

#include "MeasureHost.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

TFrmMain *FrmMain = nullptr;
QString TFrmMain::ProgramFolder;

// Only the film positive among the Transmission types is positive (the
// Reflection types' flags are in PlateTables).
const bool PlatePolarity[8] = {false, false, false, false, false, false, true, false};

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    BuildForm();
    ConnectCaptureCommands();
    BuildQRLoadControls();
    FormCreate();
    InstallHost();
}

TFrmMain::~TFrmMain()
{
    FormDestroy();
    RemoveHost();
}

// The brand logos and banners are drawn here rather than shipped as files:
// a name on a coloured plate for each brand, and a matching gradient banner.
void TFrmMain::CreateBrandImages()
{
    static const struct {
        const char *name;
        QColor colour;
    } brands[] = {
        {"KAVR\u00b3", QColor(0, 84, 159)},   {"KAVR\u00b3", QColor(0, 120, 80)},
        {"KAVR\u00b3", QColor(120, 40, 40)},  {"KAVR\u00b3 PRO", QColor(0, 84, 159)},
        {"QVD", QColor(80, 80, 80)},          {"KAVR\u00b3", QColor(150, 90, 0)},
        {"KAVR\u00b3", QColor(60, 60, 120)},
    };
    LogoImgs.clear();
    GradientImgs.clear();
    for (const auto &b : brands) {
        QImage logo(144, 73, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter p(&logo);
        p.fillRect(QRect(4, 4, 136, 65), b.colour);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Liberation Sans"), 16, QFont::Bold);
        p.setFont(f);
        p.drawText(QRect(4, 4, 136, 65), Qt::AlignCenter, QString::fromUtf8(b.name));
        p.end();
        LogoImgs.push_back(logo);

        QImage banner(600, 73, QImage::Format_RGB32);
        QPainter g(&banner);
        QLinearGradient grad(0, 0, 600, 0);
        grad.setColorAt(0, b.colour);
        grad.setColorAt(1, Qt::white);
        g.fillRect(banner.rect(), grad);
        g.end();
        GradientImgs.push_back(banner);
    }

    // Screening types: automatic, fixed ruling, FM, FM without all shapes.
    static const char *const types[] = {"A", "F", "FM", "FM-"};
    Screeningtypes.clear();
    for (const char *t : types) {
        QImage icon(34, 34, QImage::Format_RGB32);
        icon.fill(QColor(0xE0, 0xDF, 0xE3));
        QPainter p(&icon);
        p.setPen(QColor(0, 40, 110));
        p.drawEllipse(QRect(2, 2, 29, 29));
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 8, QFont::Bold));
        p.drawText(icon.rect(), Qt::AlignCenter, QString::fromLatin1(t));
        p.end();
        Screeningtypes.push_back(icon);
    }
}
