#include "main.h"

#include "IniLayout.h"
#include "Language.h"
#include "Analyze_Settings.h"
#include "Canvas.h"
#include "Dialogs.h"
#include "Paths.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmMain *FrmMain = nullptr;

namespace {

QWidget *addTab(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *tab = new QWidget(pages);
    tab->setObjectName(QString::fromLatin1(name));
    pages->addTab(tab, caption);
    return tab;
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    FormCreate();
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::FormCreate()
{
    setWindowTitle(QStringLiteral("KAVR³ PRO"));
    HomeDir = QCoreApplication::applicationDirPath();
    while (HomeDir.size() > 1 && HomeDir.endsWith(QLatin1Char('/')))
        HomeDir.chop(1);
    cf_inifile = HomeDir + QStringLiteral("/KAVR3PRO.ini");
    // Start-up goes on without the file: every setting then takes its default.
    if (!FileExists(cf_inifile))
        ShowMessage(cf_inifile + QStringLiteral("\\n NOT FOUND!"));
    // The device file last chosen; forgotten when it is no longer there.
    sn_inifile = ini::KAVR3::SNINI.Read(cf_inifile);
    if (!sn_inifile.isEmpty() && !FileExists(sn_inifile))
        sn_inifile.clear();
    LoadAnalysisSettings(cf_inifile);
    // head and gauge: the connection texts in the status bar come from the language file.
    CreateLanguageTable();
    LoadLanguage(ini::KAVR3::Language.Read(cf_inifile));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QWidget(central);
    header->setObjectName(QStringLiteral("GradientPanel"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    GradientImg = new QLabel(header);
    GradientImg->setObjectName(QStringLiteral("GradientImg"));
    GradientImg->setScaledContents(true);
    GradientImg->setFixedHeight(73);
    QUELTLogo = new QLabel(header);
    QUELTLogo->setObjectName(QStringLiteral("QUELTLogo"));
    QUELTLogo->setFixedSize(144, 73);
    headerLayout->addWidget(GradientImg, 1);
    headerLayout->addWidget(QUELTLogo);
    layout->addWidget(header);

    ImgPageControl = new QTabWidget(central);
    ImgPageControl->setObjectName(QStringLiteral("ImgPageControl"));
    TransmissionTab = addTab(ImgPageControl, "TransmissionTab", QStringLiteral("Transmission"));
    ReflectionTab = addTab(ImgPageControl, "ReflectionTab", QStringLiteral("Reflection"));
    DotShapeTab = addTab(ImgPageControl, "DotShapeTab", QStringLiteral("Dot Shape"));
    ColorTab = addTab(ImgPageControl, "ColorTab", QStringLiteral("4Color"));
    QVDtab = addTab(ImgPageControl, "QVDtab", QStringLiteral("QVD Velmark"));
    Holepage = addTab(ImgPageControl, "Holepage", QStringLiteral("Hole"));
    Selvotab = addTab(ImgPageControl, "Selvotab", QStringLiteral("SELVO"));
    // Hidden until the first activation decides which special pages show.
    for (QWidget *tab : {QVDtab, Holepage, Selvotab})
        ImgPageControl->setTabVisible(ImgPageControl->indexOf(tab), false);
    ImgPageControl->setCurrentWidget(TransmissionTab);
    layout->addWidget(ImgPageControl, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    CreateStatusPanels();

    for (TBitmap *b : {&PrevBild, &iBild, &rBild, &mBild, &bBild, &bRGBBild})
        b->SetSize(1280, 1024);
    ibild3D.SetSize(1024, 1024);
    rBild3D.SetSize(1024, 1024);
    Prev3D.SetSize(500, 500);
    Prev3D.Canvas().Rectangle(0, 0, 499, 499); // the canvas's default pen and brush
    DSBild3D.SetSize(200, 200);
    FFTBild.SetSize(1024, 1024);

    CreateBrandImages();
    if (brand >= 0 && brand < LogoImgs.size()) {
        QUELTLogo->setPixmap(QPixmap::fromImage(LogoImgs[brand]));
        GradientImg->setPixmap(QPixmap::fromImage(GradientImgs[brand]));
    }
    resize(1400, 900);
    closing = false;
    onstart = true;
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
}
