// The about window and the resource check. The window shows the product, its
// version, the computer, the user and the device INI in use, and offers two
// upgrade links. The resource check turns the process's GUI object counts and
// memory into the short status text of the main window's status bar, and
// raises an error when GUI objects near their per-process quota.
#pragma once
#include "SysUtils.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;

// The program version, shown in the main window's caption and here.
extern const QString VersionText;

// ---- resource check ---------------------------------------------------------

// Per-process quotas of GDI and USER objects: 10000 each unless read otherwise.
extern int GDIHandleQuota;
extern int USERHandleQuota;
extern bool HandleQuotasRead;
// Sets both quotas to 10000 on the first call; later calls do nothing. This
// system keeps no registry, so the defaults stay.
void ReadHandleQuotas();

// What the process uses. Live widgets stand for the USER objects (windows and
// menus) and open file descriptors for the GDI objects (the process's other
// system handles); the working set is the resident memory.
struct TResourceCounts {
    int64_t GdiObjects = 0;
    int64_t UserObjects = 0;
    int64_t WorkingSetBytes = 0;
};
TResourceCounts ProcessResourceCounts();
// The counter ResourceUsageText asks; an empty function restores
// ProcessResourceCounts. Returns the previous one.
using TResourceCounter = std::function<TResourceCounts()>;
TResourceCounter SetResourceCounter(TResourceCounter Counter);

// The error raised when GUI objects reach 80 % of their quota. While one such
// error is alive (its box is being shown), no further one is raised, so a
// timer ticking under the open box does not stack boxes.
class EResourceQuota : public Exception {
public:
    explicit EResourceQuota(QString Message);

private:
    std::shared_ptr<int> openBox_;
};

// "GDI%/USER%-MB", e.g. "12/5%-200MB"; raises EResourceQuota at 80 % of a
// non-zero quota (GDI checked first).
QString ResourceUsageText();

// The computer's name (up to 256 characters), empty when unknown.
QString ComputerNameText();
// The user's login name (up to 255 characters), "Unknown" when unknown.
QString UserNameText();

// ---- upgrade links ----------------------------------------------------------

// The page "Check for Software Upgrade" opens: brand 1's HOMEPAGE when it is
// a web address (http or https; a bare host is taken as http), else the
// maker's upgrade page. Invalid (empty) when there is nothing to open.
QUrl UpgradePageUrl(int Brand, const QString &HomePage);
// The registration mail: to brand 1's EMAIL when set, else to the maker's
// support address. The address is encoded as the mail's one recipient, so a
// '?', '&' or '#' in it cannot add a subject, copy or body of its own.
// Invalid (empty) when there is no address.
QUrl RegistrationMailUrl(int Brand, const QString &Email);

// Opens a link with the desktop's handler. Tests replace it to see what would
// be opened; an empty function restores the desktop's. Returns the previous one.
using TUrlOpener = std::function<void(const QUrl &)>;
TUrlOpener SetUrlOpener(TUrlOpener Opener);

// ---- the window -------------------------------------------------------------

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Kavr3name = nullptr;
    QLabel *Kavr3Version = nullptr;
    QLabel *INILabel = nullptr;
    QLabel *CNamelabel = nullptr;
    QLabel *UNameLabel = nullptr;
    QLabel *Label2 = nullptr; // the maker's address
    QFrame *Shape1 = nullptr; // white frame, shown for brand 4
    QPushButton *CheckSWUpgrade = nullptr;
    QPushButton *RegSWUpgrade = nullptr;

    void SetLanguage();
    void FormCreate();
    void FormActivate();
    // Fades the window out before it closes.
    void FormClose();
    void CheckSWUpgradeClick();
    void RegSWUpgradeClick();

    // The main window's About command: create, translate, show modally, destroy.
    static void Execute(QWidget *Owner);

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    bool closing_ = false; // fading out: a second close waits for the first
};

extern TFrmAbout *FrmAbout;
