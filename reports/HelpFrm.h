// TFrmHelp: the viewer that shows one PDF file (a manual, a report, the
// calibration certificate) inside the program, or hands it to the desktop
// when the INI switch NOACROBAT (section KAVR3) is set.
//
// Every caller shows a file through ShowPDFFile, which makes a viewer of its
// own for that one file and frees it afterwards; the global FrmHelp is the
// instance the main block creates at start-up and is not replaced.
#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

class QEventLoop;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;

// The brand banner at the top of the report windows: a panel 81 pixels high
// with the brand's banner picture and, at its right, the brand's logo.
struct TBrandBanner {
    QWidget *Panel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    // Shows the brand's pictures (the main window's brand; none without it).
    void Refresh() const;
    // Places the logo margin pixels from the panel's right edge.
    void Place(int margin) const;
};
// Makes the banner in owner; owner's event filter sees the panel's resizes.
TBrandBanner MakeBrandBanner(QWidget *owner);

class TFrmHelp : public QWidget {
public:
    explicit TFrmHelp(QWidget *parent = nullptr);
    ~TFrmHelp() override;

    QString LastFname; // full path of the file to show
    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QPushButton *Refreshbtn = nullptr, *exitbtn = nullptr;
    // The page view; made when the window is first shown.
    QPdfView *PDBBrowser = nullptr;
    QPdfDocument *PdfDoc = nullptr;

    void SetLanguage();
    // The built-in viewer is always ready.
    bool CheckPDFBrowser() const;
    // Shows LastFname: in the built-in viewer, or through the desktop when
    // NOACROBAT is set. A file that is missing, no PDF or unreadable is named
    // in a message; false then.
    bool RefreshbtnClick();
    void exitbtnClick();
    void FormActivate();
    void GradientPanelResize();
    // Shows the window modally; returns when it is closed.
    void ShowModal();
    // True while NOACROBAT of the program INI is not 0.
    static bool UsesDesktop();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void EnsureView();
    QEventLoop *modalLoop_ = nullptr;
    TBrandBanner banner_;
};
extern TFrmHelp *FrmHelp;

// The viewing sequence every caller uses: a viewer of its own shows File with
// the window caption Caption (modally, only with the built-in viewer) and is
// freed. Help: the help commands' form (no second modal showing). False when
// the file could not be shown (the operator was told why).
bool ShowPDFFile(const QString &File, const QString &Caption, bool Help = false);
// The viewer ShowPDFFile is showing, null between commands (tests read it).
TFrmHelp *ShownPDFViewer();

// The manual a help command shows: HomeDir/<Stem><code>.pdf, where code
// belongs to the language name Sprache ("Deutsch" DE, "Francais" FR,
// "Espanol" ES, "Italiano" IT, "Russian" RU, "Japanese" JP, names exactly as
// written) when Codes offers it and that file exists; otherwise the GB file.
QString ManualFile(const QString &HomeDir, const QString &Sprache, const QString &Stem, const QStringList &Codes);
