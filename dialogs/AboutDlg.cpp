/*
 * Implements the about window and the resource check behind the status bar text, using Linux /proc
 * figures for the GDI and USER counts. ResourceUsageText reads the quotas and asks the replaceable
 * counter, or ProcessResourceCounts when none is set. At 80 % it raises EResourceQuota unless an
 * earlier one is still alive, and otherwise formats the percentages and the resident MiB. The
 * upgrade buttons build URLs from the main window's brand and INI and pass them to a replaceable
 * opener. The window refreshes its brand-dependent parts on each show or activation and fades out
 * in done.
 */
#include "AboutDlg.h"

#include "IniLayout.h"
#include "Language.h"
#include "Pump.h"
#include "SystemNames.h"
#include "main.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>


const QString VersionText = QStringLiteral("6.2.2.0");
TFrmAbout *FrmAbout = nullptr;

// Zero until ReadHandleQuotas runs; ratioOf then gives 0, so no check can fire.
int GDIHandleQuota = 0;
int USERHandleQuota = 0;
bool HandleQuotasRead = false;

namespace {

// The maker's upgrade page, support address and postal address. None is
// known to this build; with an empty page or address the link opens nothing.
const QString kMakerUpgradePage;
const QString kMakerSupportAddress;
const QString kMakerAddressText;

const QString kRegistrationSubject = QStringLiteral("KAVR3PRO Registration");
const QString kRegistrationBody =
    QStringLiteral("Please inform me if a new Software version is available using the following email address: ");

// Empty until set: ResourceUsageText then uses ProcessResourceCounts, and openUrl uses
// QDesktopServices.
TResourceCounter g_counter;
TUrlOpener g_opener;

// Set while an 80 % error raised here is alive: its box is open.
std::weak_ptr<int> g_openQuotaBox;

int64_t openDescriptors()
{
    // QDir::System brings in entries that are not regular files, such as sockets and pipes, so
    // each descriptor is counted.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size();
}

int64_t residentBytes()
{
    // statm: total and resident size in pages.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // statm is one line of page counts, and field 1 is the resident count; e.g. 1200 resident
    // pages of 4096 bytes give 4915200 bytes.
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 pages = fields.size() > 1 ? fields[1].toLongLong(&ok) : 0;
    // An unreadable or unparsable field gives 0.
    return ok ? pages * sysconf(_SC_PAGESIZE) : 0;
}

double ratioOf(int64_t count, int quota)
{
    return quota != 0 ? double(count) / double(quota) : 0.0;
}

void checkQuota(double ratio, const char *what)
{
    // 80 % is inclusive: 8000 of 10000 raises. The check is skipped while an earlier error's box
    // still holds the token.
    if (ratio >= 0.8 && g_openQuotaBox.expired())
        throw EResourceQuota(QString::fromLatin1(what) +
                             QStringLiteral(" objects count reached 80% of the system quota."));
}

int brandOfMain()
{
    // Without a main window brand 3 is assumed, which the window treats like any brand but 4.
    return FrmMain ? FrmMain->brand : 3;
}

QString iniOfMain()
{
    return FrmMain ? FrmMain->cf_inifile : QString();
}

void openUrl(const QUrl &url)
{
    // The invalid URLs returned when no page or address is known open nothing.
    if (!url.isValid() || url.isEmpty())
        return;
    if (g_opener)
        g_opener(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace

// ---- resource check ---------------------------------------------------------

void ReadHandleQuotas()
{
    if (HandleQuotasRead)
        return;
    GDIHandleQuota = 10000;
    USERHandleQuota = 10000;
    HandleQuotasRead = true;
}

TResourceCounts ProcessResourceCounts()
{
    TResourceCounts c;
    c.GdiObjects = openDescriptors();
    // Before the application exists (qApp null) the widget count is 0.
    c.UserObjects = qApp ? QApplication::allWidgets().size() : 0;
    c.WorkingSetBytes = residentBytes();
    return c;
}

TResourceCounter SetResourceCounter(TResourceCounter Counter)
{
    // Returning the previous counter lets a caller put it back.
    TResourceCounter previous = std::move(g_counter);
    g_counter = std::move(Counter);
    return previous;
}

EResourceQuota::EResourceQuota(QString Message) : Exception(std::move(Message))
{
    // Every copy of the error shares the token; the last one to go (the box
    // has closed) lets the check raise again.
    if (!(openBox_ = g_openQuotaBox.lock())) {
        openBox_ = std::make_shared<int>(0);
        g_openQuotaBox = openBox_;
    }
}

QString ResourceUsageText()
{
    ReadHandleQuotas();
    // An empty counter falls back to the process's own figures.
    const TResourceCounts c = g_counter ? g_counter() : ProcessResourceCounts();
    const double gdi = ratioOf(c.GdiObjects, GDIHandleQuota);
    checkQuota(gdi, "GDI");
    const double user = ratioOf(c.UserObjects, USERHandleQuota);
    checkQuota(user, "USER");
    // Negative bytes clamp to 0, and the division rounds down: 209715199 bytes gives 199 MB.
    const int64_t mib = std::max<int64_t>(c.WorkingSetBytes, 0) / 1048576;
    // E.g. 1234 descriptors and 300 widgets against quotas of 10000: 12.34 rounds to 12 and 3
    // stays 3, giving "12/3%-199MB".
    return QString::number(int64_t(std::nearbyint(100 * gdi))) + QLatin1Char('/') +
           QString::number(int64_t(std::nearbyint(100 * user))) + QStringLiteral("%-") + QString::number(mib) +
           QStringLiteral("MB");
}

QString ComputerNameText() { return plat::GetComputerNameStr(); }

QString UserNameText() { return plat::GetUserNameStr(); }

// ---- upgrade links ----------------------------------------------------------

QUrl UpgradePageUrl(int Brand, const QString &HomePage)
{
    // The INI's page goes to the desktop's handler, which would as well run a
    // program or open a local file: only a web address is taken.
    const QString page = HomePage.trimmed();
    // Only brand 1 takes the page from the INI.
    if (Brand == 1 && !page.isEmpty()) {
        const QUrl url(page.contains(QStringLiteral("://")) ? page : QStringLiteral("http://") + page,
                       QUrl::StrictMode);
        // Any other scheme, such as file:, or an empty host falls through to the maker's page.
        if (url.isValid() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) &&
            !url.host().isEmpty())
            return url;
    }
    return kMakerUpgradePage.isEmpty() ? QUrl() : QUrl(kMakerUpgradePage);
}

QUrl RegistrationMailUrl(int Brand, const QString &Email)
{
    // Only brand 1 uses the INI's EMAIL.
    const QString address = Brand == 1 && !Email.isEmpty() ? Email : kMakerSupportAddress;
    if (address.isEmpty())
        return QUrl();
    // Everything but the letters of an ordinary address is percent-encoded,
    // so the address stays one recipient and adds no header fields.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@") + "?subject=" +
                               QUrl::toPercentEncoding(kRegistrationSubject) + "&Body=" +
                               QUrl::toPercentEncoding(kRegistrationBody);
    // If the text does not parse under StrictMode, the URL is invalid, and openUrl ignores it.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

TUrlOpener SetUrlOpener(TUrlOpener Opener)
{
    TUrlOpener previous = std::move(g_opener);
    g_opener = std::move(Opener);
    return previous;
}

// ---- the window -------------------------------------------------------------

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("About"));
    // Each label is parented to the dialog, so it is deleted along with it.
    auto label = [this](const char *name, const QString &text = QString()) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Image1 = label("Image1");
    Image1->setFixedSize(144, 73);
    Image1->setScaledContents(true);
    Kavr3name = label("Kavr3name");
    QFont big = Kavr3name->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    Kavr3name->setFont(big);
    Kavr3Version = label("Kavr3Version");
    INILabel = label("INILabel");
    CNamelabel = label("CNamelabel");
    UNameLabel = label("UNameLabel");
    Label2 = label("Label2", kMakerAddressText);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 2px solid white; }"));
    Shape1->setFixedHeight(60);
    // Stays hidden until FormActivate finds brand 4.
    Shape1->hide();
    CheckSWUpgrade = new QPushButton(QStringLiteral("Check for Software Upgrade"), this);
    CheckSWUpgrade->setObjectName(QStringLiteral("CheckSWUpgrade"));
    RegSWUpgrade = new QPushButton(QStringLiteral("Register for software upgrade"), this);
    RegSWUpgrade->setObjectName(QStringLiteral("RegSWUpgrade"));
    // Neither button becomes the dialog's default, so Enter does not open a link.
    CheckSWUpgrade->setAutoDefault(false);
    RegSWUpgrade->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(Image1);
    auto *names = new QVBoxLayout;
    names->addWidget(Kavr3name);
    names->addWidget(Kavr3Version);
    head->addLayout(names, 1);
    layout->addLayout(head);
    for (QWidget *w : {static_cast<QWidget *>(INILabel), static_cast<QWidget *>(CNamelabel),
                       static_cast<QWidget *>(UNameLabel), static_cast<QWidget *>(Label2),
                       static_cast<QWidget *>(Shape1)})
        layout->addWidget(w);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckSWUpgrade);
    buttons->addWidget(RegSWUpgrade);
    layout->addLayout(buttons);

    connect(CheckSWUpgrade, &QPushButton::clicked, this, [this] { CheckSWUpgradeClick(); });
    connect(RegSWUpgrade, &QPushButton::clicked, this, [this] { RegSWUpgradeClick(); });
    // The computer and user names are filled in once, at construction.
    FormCreate();
}

void TFrmAbout::SetLanguage()
{
    const int menu = LangSection(QStringLiteral("MAINMENU"));
    // The title is translated only when the section is found (index not negative); otherwise it
    // stays "About".
    if (menu >= 0)
        setWindowTitle(LangTextNoAmp(menu + 12));
    Kavr3name->setText(QStringLiteral("KAVR³PRO"));
    Kavr3Version->setText(QStringLiteral("v ") + VersionText);
}

void TFrmAbout::FormCreate()
{
    SetLanguage();
    CNamelabel->setText(ComputerNameText());
    UNameLabel->setText(UserNameText());
}

void TFrmAbout::FormActivate()
{
    // FormClose leaves the window fully transparent, so a dialog shown again needs full opacity
    // back.
    setWindowOpacity(1.0);
    const int brand = brandOfMain();
    Shape1->setVisible(brand == 4);
    Label2->setVisible(brand != 4);
    INILabel->setText(FrmMain ? FrmMain->sn_inifile : QString());
    // The brand's logo, as the main window and the settings dialog draw it.
    if (FrmMain && brand >= 0 && brand < FrmMain->LogoImgs.size() && !FrmMain->LogoImgs[brand].isNull())
        Image1->setPixmap(QPixmap::fromImage(FrmMain->LogoImgs[brand]));
}

void TFrmAbout::FormClose()
{
    // 256 steps from opaque to transparent, each followed by event processing so the change is
    // painted.
    for (int alpha = 255; alpha >= 0; --alpha) {
        setWindowOpacity(alpha / 255.0);
        plat::ProcessMessages();
    }
}

void TFrmAbout::CheckSWUpgradeClick()
{
    const QString ini = iniOfMain();
    // Without an INI the home page is empty, so the maker's page is used.
    openUrl(UpgradePageUrl(brandOfMain(), ini.isEmpty() ? QString() : ini::KAVR3::HOMEPAGE.Read(ini)));
}

void TFrmAbout::RegSWUpgradeClick()
{
    const QString ini = iniOfMain();
    openUrl(RegistrationMailUrl(brandOfMain(), ini.isEmpty() ? QString() : ini::KAVR3::EMAIL.Read(ini)));
}

void TFrmAbout::Execute(QWidget *Owner)
{
    // FrmAbout points at the dialog only while exec runs, and is reset once it is deleted.
    FrmAbout = new TFrmAbout(Owner);
    FrmAbout->SetLanguage();
    FrmAbout->exec();
    delete FrmAbout;
    FrmAbout = nullptr;
}

void TFrmAbout::done(int r)
{
    // Another close can arrive during the fade's event processing; it returns at once instead of
    // starting a second fade.
    if (closing_)
        return;
    closing_ = true;
    FormClose();
    QDialog::done(r);
    closing_ = false;
}

void TFrmAbout::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Called after the base, so the refresh acts on a shown window.
    FormActivate();
}

void TFrmAbout::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Every gain of activation refreshes the brand, INI and logo.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}
