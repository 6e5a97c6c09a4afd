// The about window and the resource check: the status text and its 80 %
// errors, the window's texts by brand and language, and the upgrade links.
#include "AboutDlg.h"
#include "Application.h"
#include "Language.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "TestPrinters.h"
#include "main.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Counts handed to the resource check in place of the process's own.
struct FakeCounts {
    TResourceCounts counts;
    // The counter is installed at construction and the old one is put back on destruction. counts
    // is declared first, so it exists before the lambda that reads it through this is installed.
    // Each later change to counts is seen by the next check.
    TResourceCounter previous = SetResourceCounter([this] { return counts; });
    ~FakeCounts() { SetResourceCounter(previous); }
};

// Both quotas are forced to 10000, so a count reads directly as hundredths of a percent. TearDown
// puts them back because the tests zero them.
struct ResourceCheck : ::testing::Test {
    FakeCounts fake;
    void SetUp() override
    {
        ReadHandleQuotas();
        GDIHandleQuota = USERHandleQuota = 10000;
    }
    void TearDown() override { GDIHandleQuota = USERHandleQuota = 10000; }
    // Sets all three counts and returns the status text. ResourceUsageText throws EResourceQuota
    // when a count reaches 80 % of its quota, and textFor lets that escape.
    QString textFor(int64_t gdi, int64_t user, int64_t bytes)
    {
        fake.counts = TResourceCounts{gdi, user, bytes};
        return ResourceUsageText();
    }
    // Returns the raised message, or "no error" when nothing was raised. A missing raise then
    // fails the comparison with readable text instead of ending the test.
    QString errorFor(int64_t gdi, int64_t user)
    {
        try {
            textFor(gdi, user, 0);
        } catch (const EResourceQuota &e) {
            return e.Message();
        }
        return QStringLiteral("no error");
    }
};

const QString kGdiError = QStringLiteral("GDI objects count reached 80% of the system quota.");
const QString kUserError = QStringLiteral("USER objects count reached 80% of the system quota.");

} // namespace

// Clearing HandleQuotasRead forces a fresh read, which sets both zeroed quotas to 10000. The
// second call reads nothing, so the USER quota zeroed by hand stays 0.
TEST_F(ResourceCheck, QuotasDefaultTo10000AndStayOnceRead)
{
    HandleQuotasRead = false;
    GDIHandleQuota = USERHandleQuota = 0;
    ReadHandleQuotas();
    EXPECT_EQ(GDIHandleQuota, 10000);
    EXPECT_EQ(USERHandleQuota, 10000);
    USERHandleQuota = 0;
    ReadHandleQuotas(); // read once per run
    EXPECT_EQ(USERHandleQuota, 0);
}

TEST_F(ResourceCheck, StatusTextAndTheEightyPercentErrors)
{
    const int64_t mib = 1048576;
    // 1230 of 10000 is 12.3 % and shows 12; 500 shows 5. 200 MiB plus mib-1 bytes still shows
    // 200MB, so megabytes are cut off, while percentages are rounded (79.99 shows 80, 1.25 shows
    // 1).
    EXPECT_EQ(textFor(1230, 500, 200 * mib + mib - 1), QStringLiteral("12/5%-200MB"));
    EXPECT_EQ(textFor(7999, 7999, 0), QStringLiteral("80/80%-0MB")); // 79.99 % shows 80 but does not raise
    EXPECT_EQ(textFor(125, 5, 0), QStringLiteral("1/0%-0MB"));        // 1.25 % and 0.05 %
    EXPECT_EQ(errorFor(8000, 0), kGdiError);
    EXPECT_EQ(errorFor(0, 8000), kUserError);
    EXPECT_EQ(errorFor(9000, 9000), kGdiError); // GDI is checked first

    USERHandleQuota = 0; // a zero quota checks nothing and shows 0
    EXPECT_EQ(textFor(100, 999999, 0), QStringLiteral("1/0%-0MB"));
    GDIHandleQuota = 0;
    EXPECT_EQ(textFor(999999, 999999, 3 * mib), QStringLiteral("0/0%-3MB"));
}

TEST_F(ResourceCheck, TheProcessCountsItsWidgetsDescriptorsAndMemory)
{
    // A live widget ensures the process has at least one user object to count.
    QWidget w;
    const TResourceCounts c = ProcessResourceCounts();
    EXPECT_GE(c.UserObjects, 1);
    EXPECT_GE(c.GdiObjects, 3); // at least standard input, output and error
    EXPECT_GT(c.WorkingSetBytes, 1024 * 1024);
}

namespace {
// The main window's timer ticks again while the error box is open.
struct TickingUnderTheBox : plat::DialogProvider {
    // Message records the box text, then runs the resource check as a timer tick would while the
    // box is open. It records the status text or the raised message, and answers IDOK. Input and
    // File decline every request.
    std::vector<QString> shown, ticks;
    int Message(const plat::MessageRequest &r) override
    {
        shown.push_back(r.text);
        try {
            ticks.push_back(ResourceUsageText());
        } catch (const EResourceQuota &e) {
            ticks.push_back(QStringLiteral("raised: ") + e.Message());
        }
        return IDOK;
    }
    bool Input(const plat::InputRequest &, QString &) override { return false; }
    bool File(const plat::FileDialogRequest &, plat::FileDialogResult &) override { return false; }
};
} // namespace

TEST_F(ResourceCheck, TheErrorIsNotRaisedAgainWhileItsBoxIsOpen)
{
    TickingUnderTheBox box;
    // The provider is restored before any ASSERT can return early. Otherwise a pointer to the
    // local box would stay installed after the test.
    plat::DialogProvider *previous = plat::SetDialogProvider(&box);
    fake.counts = TResourceCounts{8500, 10, 0};
    // RunHandler catches the raise and shows it through the provider. It returns false when the
    // handler raised.
    EXPECT_FALSE(plat::RunHandler([] { ResourceUsageText(); }));
    plat::SetDialogProvider(previous);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0], kGdiError);
    // The tick inside the box returns text and does not raise a second error while the first is
    // shown.
    EXPECT_EQ(box.ticks, std::vector<QString>{QStringLiteral("85/0%-0MB")});
    // The box has closed: the condition still holds, so the next tick raises again.
    EXPECT_EQ(errorFor(8500, 10), kGdiError);
}

// ---- the window ---------------------------------------------------------------

namespace {

// FrmMain is pointed at the fixture's window for code that reads the global. TearDown clears it
// before the window is destroyed, so it never points at a freed window. The URL opener records
// addresses instead of launching them.
struct AboutWindow : ::testing::Test {
    testsupport::ScriptedDialogs dialogs;
    testsupport::TempProgramDir dir;
    std::unique_ptr<TFrmMain> mainWin;
    std::vector<QUrl> opened;
    TUrlOpener previousOpener;

    void SetUp() override
    {
        mainWin = std::make_unique<TFrmMain>();
        dialogs.clear();
        FrmMain = mainWin.get();
        mainWin->cf_inifile = dir.iniPath();
        plat::SetLanguageBaseDir(QStringLiteral(KAVR_DATA_DIR));
        CreateLanguageTable();
        ASSERT_TRUE(LoadLanguage(QStringLiteral("English")));
        previousOpener = SetUrlOpener([this](const QUrl &u) { opened.push_back(u); });
    }
    void TearDown() override
    {
        SetUrlOpener(previousOpener);
        FrmMain = nullptr;
        mainWin.reset();
        plat::SetLanguageBaseDir(QString());
    }
    void writeLinks(const char *homepage, const char *email)
    {
        // Writes a KAVR3PRO.ini with CRLF lines into the temporary folder: brand 1 and the two
        // links.
        dir.writeFile(QStringLiteral("KAVR3PRO.ini"),
                      QByteArray("[KAVR3]\r\nBRAND=1\r\nHOMEPAGE=") + homepage + "\r\nEMAIL=" + email + "\r\n");
    }
};

} // namespace

TEST_F(AboutWindow, ShowsProductVersionNamesAndTheDeviceIniByBrand)
{
    mainWin->sn_inifile = QStringLiteral("0815KAVR3PRO.INI");
    // Brand 4 shows Shape1 and hides Label2; brand 3 does the reverse. INILabel is checked only
    // after show(). Rejecting fades the opacity to 0 and hides the window.
    for (int brand : {4, 3}) {
        SCOPED_TRACE(brand);
        mainWin->brand = brand;
        TFrmAbout about(mainWin.get());
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About")); // MAINMENU +12 "&About"
        EXPECT_EQ(about.Kavr3name->text(), QStringLiteral("KAVR³PRO"));
        EXPECT_EQ(about.Kavr3Version->text(), QStringLiteral("v 6.2.2.0"));
        EXPECT_EQ(about.CNamelabel->text(), ComputerNameText());
        EXPECT_EQ(about.UNameLabel->text(), UserNameText());
        EXPECT_FALSE(about.UNameLabel->text().isEmpty());
        EXPECT_EQ(about.CheckSWUpgrade->text(), QStringLiteral("Check for Software Upgrade"));
        EXPECT_EQ(about.RegSWUpgrade->text(), QStringLiteral("Register for software upgrade"));
        for (const char *name : {"Image1", "Kavr3name", "Kavr3Version", "INILabel", "CNamelabel", "UNameLabel",
                                 "Label2", "Shape1", "CheckSWUpgrade", "RegSWUpgrade"})
            EXPECT_NE(about.findChild<QWidget *>(QLatin1String(name)), nullptr) << name;
        about.show();
        EXPECT_EQ(about.INILabel->text(), QStringLiteral("0815KAVR3PRO.INI"));
        EXPECT_EQ(about.Shape1->isVisibleTo(&about), brand == 4);
        EXPECT_EQ(about.Label2->isVisibleTo(&about), brand != 4);
        EXPECT_DOUBLE_EQ(about.windowOpacity(), 1.0);
        about.reject();
        EXPECT_DOUBLE_EQ(about.windowOpacity(), 0.0); // faded out
        EXPECT_FALSE(about.isVisible());
    }
}

TEST_F(AboutWindow, WithoutTheMenuSectionTheCaptionStays)
{
    // With no language table loaded, the caption and version keep their built-in texts.
    FreeLanguageTable();
    TFrmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.Kavr3Version->text(), QStringLiteral("v 6.2.2.0"));
}

TEST_F(AboutWindow, OpensModallyAndIsDestroyedWhenClosed)
{
    bool seen = false;
    // The zero-delay timer fires inside the modal loop that Execute runs. It checks that the
    // dialog is the active modal one, then rejects it. After Execute returns, the global FrmAbout
    // is null.
    QTimer::singleShot(0, [&] {
        seen = FrmAbout && QApplication::activeModalWidget() == FrmAbout && FrmAbout->isVisible();
        if (FrmAbout)
            FrmAbout->reject();
    });
    TFrmAbout::Execute(mainWin.get());
    EXPECT_TRUE(seen);
    EXPECT_EQ(FrmAbout, nullptr);
}

TEST_F(AboutWindow, LinksOfBrandOneComeFromTheIni)
{
    mainWin->brand = 1;
    writeLinks("https://www.example.com/kavr3/upgrade", "service@example.com");
    TFrmAbout about;
    about.CheckSWUpgrade->click();
    about.RegSWUpgrade->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.example.com/kavr3/upgrade")));
    // The registration link is a mailto URL to the configured address. It has a fixed subject and
    // a Body text, percent-encoded.
    EXPECT_EQ(opened[1].toEncoded(),
              QByteArray("mailto:service@example.com?subject=KAVR3PRO%20Registration&Body=Please%20inform%20me%20if%20"
                         "a%20new%20Software%20version%20is%20available%20using%20the%20following%20email%20"
                         "address%3A%20"));

    // Other brands link to the maker, whose page and address this build leaves empty: nothing opens.
    opened.clear();
    // The same window is switched to brand 3 without being recreated; the clicks now open nothing.
    mainWin->brand = 3;
    about.CheckSWUpgrade->click();
    about.RegSWUpgrade->click();
    EXPECT_TRUE(opened.empty());
}

TEST(AboutLinks, TheHomePageOpensOnlyAsAWebAddress)
{
    // Accepted home pages are trimmed, get a lower-case scheme, and a bare www address gets http.
    // File, script, path, share and empty values give an empty URL, and any brand but 1 ignores
    // the INI value.
    const struct {
        int brand;
        const char *homepage;
        const char *opened; // "" for nothing
    } cases[] = {
        {1, "http://www.example.com/upgrade?v=6", "http://www.example.com/upgrade?v=6"},
        {1, "  HTTPS://Example.com  ", "https://example.com"},
        {1, "www.example.com/kavr", "http://www.example.com/kavr"},
        {1, "file:///etc/passwd", ""},
        {1, "javascript:alert(1)", ""},
        {1, "/usr/bin/xterm", ""},
        {1, "C:\\Windows\\calc.exe", ""},
        {1, "smb://host/share/run.exe", ""},
        {1, "", ""},
        {3, "http://www.example.com", ""}, // only brand 1 reads the INI
    };
    for (const auto &c : cases) {
        const QUrl url = UpgradePageUrl(c.brand, QString::fromLatin1(c.homepage));
        // An empty QUrl turns into an empty string, which is what the "" cases compare against.
        EXPECT_EQ(url.toString(), QString::fromLatin1(c.opened)) << c.homepage;
    }
}

TEST(AboutLinks, TheMailAddressIsOneRecipientAndAddsNoFields)
{
    // Each address carries ?, &, #, % or spaces that could add fields if pasted in raw.
    for (const char *address : {"a@example.com?cc=b@example.com&body=buy", "a@example.com&subject=x",
                                "a@example.com#frag", "a%3F@example.com", "a b@example.com,c@example.com"}) {
        SCOPED_TRACE(address);
        const QUrl url = RegistrationMailUrl(1, QString::fromLatin1(address));
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        // Decoded, the whole text is the path and the query holds exactly subject and Body. The
        // address cannot add a recipient field, a query item or a fragment.
        EXPECT_EQ(url.path(QUrl::FullyDecoded), QString::fromLatin1(address));
        EXPECT_FALSE(url.hasFragment());
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].first, QStringLiteral("subject"));
        EXPECT_EQ(items[0].second, QStringLiteral("KAVR3PRO Registration"));
        EXPECT_EQ(items[1].first, QStringLiteral("Body"));
    }
    // An empty address, or any brand but 1, gives an empty URL.
    EXPECT_TRUE(RegistrationMailUrl(1, QString()).isEmpty()); // the maker's address: none in this build
    EXPECT_TRUE(RegistrationMailUrl(2, QStringLiteral("a@example.com")).isEmpty());
}
