/*
 * Implements the PDF viewer window: a brand banner, Refresh and Close buttons, and a page view
 * over a QPdfDocument that RefreshbtnClick loads from LastFname, or hands the file to the desktop
 * when NOACROBAT is set. ShowPDFFile drives one stack viewer per file: it loads first, and only
 * after a successful load with the built-in viewer does ShowModal run a nested event loop that
 * closeEvent or the destructor quits. g_shown holds the viewer currently inside that loop and is
 * restored to the outer one on return, so nested viewings unwind in order. ManualFile picks a
 * manual's path by language.
 */
#include "HelpFrm.h"

#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "Paths.h"
#include "main.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

TFrmHelp *FrmHelp = nullptr;

namespace {

TFrmHelp *g_shown = nullptr;

// Reads one of the main window's picture lists through a member pointer and picks the entry at
// FrmMain->brand. No main window, or a brand outside the list, gives a null image, which leaves
// the label empty.
QImage brandPicture(const QVector<QImage> TFrmMain::*list)
{
    if (!FrmMain)
        return {};
    const QVector<QImage> &l = FrmMain->*list;
    const int b = FrmMain->brand;
    return b >= 0 && b < l.size() ? l[b] : QImage();
}

// DataNotYetAvailable, Unknown, None and any other code all fall to the generic text.
QString pdfErrorText(QPdfDocument::Error e)
{
    switch (e) {
    case QPdfDocument::Error::FileNotFound: return QStringLiteral("The file does not exist.");
    case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("The file is no readable PDF.");
    case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("The file is protected by a password.");
    case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("The file's protection is not supported.");
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::Unknown:
    default: return QStringLiteral("The file cannot be read.");
    }
}

} // namespace

// The widgets are parented to owner and freed with it; because the panel's filter is owner,
// owner's eventFilter must call Place on the panel's resizes, as TFrmHelp does.
TBrandBanner MakeBrandBanner(QWidget *owner)
{
    TBrandBanner b;
    b.Panel = new QWidget(owner);
    b.Panel->setObjectName(QStringLiteral("GradientPanel"));
    b.Panel->setFixedHeight(81);
    b.GradientImg = new QLabel(b.Panel);
    b.GradientImg->setObjectName(QStringLiteral("GradientImg"));
    // Scaled contents stretch the banner picture to whatever size Place gives the label.
    b.GradientImg->setScaledContents(true);
    b.QUELTLogo = new QLabel(b.Panel);
    b.QUELTLogo->setObjectName(QStringLiteral("QUELTLogo"));
    b.QUELTLogo->setFixedSize(144, 73);
    b.QUELTLogo->setAlignment(Qt::AlignCenter);
    b.QUELTLogo->setAttribute(Qt::WA_TranslucentBackground);
    b.Panel->installEventFilter(owner);
    return b;
}

void TBrandBanner::Refresh() const
{
    QUELTLogo->setPixmap(QPixmap::fromImage(brandPicture(&TFrmMain::LogoImgs)));
    GradientImg->setPixmap(QPixmap::fromImage(brandPicture(&TFrmMain::GradientImgs)));
    QUELTLogo->update();
}

// Example: a panel 800 wide and 81 high with margin 3 puts the 144 by 73 logo at x = 800 - 144 - 3
// = 653 and y = (81 - 73) / 2 = 4.
void TBrandBanner::Place(int margin) const
{
    GradientImg->setGeometry(0, 0, Panel->width(), Panel->height());
    // lower keeps the stretched picture behind the logo, which shares the panel.
    GradientImg->lower();
    QUELTLogo->move(Panel->width() - QUELTLogo->width() - margin, (Panel->height() - QUELTLogo->height()) / 2);
}

TFrmHelp::TFrmHelp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("Help"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The banner's widgets are also stored in the public members GradientPanel, GradientImg and
    // QUELTLogo.
    banner_ = MakeBrandBanner(this);
    GradientPanel = banner_.Panel;
    GradientImg = banner_.GradientImg;
    QUELTLogo = banner_.QUELTLogo;
    layout->addWidget(GradientPanel);

    auto *buttons = new QHBoxLayout;
    Refreshbtn = new QPushButton(QStringLiteral("Refresh"), this);
    Refreshbtn->setObjectName(QStringLiteral("Refreshbtn"));
    Refreshbtn->setFixedSize(75, 75);
    exitbtn = new QPushButton(QStringLiteral("Close"), this);
    exitbtn->setObjectName(QStringLiteral("exitbtn"));
    exitbtn->setFixedSize(75, 75);
    buttons->addWidget(Refreshbtn);
    buttons->addWidget(exitbtn);
    buttons->addStretch();
    layout->addLayout(buttons);

    PdfDoc = new QPdfDocument(this);
    resize(800, 1000);
    connect(Refreshbtn, &QPushButton::clicked, this, [this] { RefreshbtnClick(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { exitbtnClick(); });

    banner_.Refresh();
    // With LastFname empty, RefreshbtnClick shows nothing and returns false in the built-in
    // viewer, and names the empty file in a message when the desktop is used.
    LastFname.clear();
    SetLanguage();
}

TFrmHelp::~TFrmHelp()
{
    // A viewer being destroyed must not stay reachable through ShownPDFViewer, and quitting its
    // loop lets a ShowModal still on the stack return.
    if (g_shown == this)
        g_shown = nullptr;
    if (modalLoop_)
        modalLoop_->quit();
}

void TFrmHelp::SetLanguage()
{
    // A negative section index means the section is missing, and the button keeps its English
    // caption.
    const int m = LangSection(QStringLiteral("MAINMENU"));
    if (m >= 0)
        exitbtn->setText(LangText(m + 13));
}

bool TFrmHelp::CheckPDFBrowser() const
{
    return PdfDoc != nullptr;
}

bool TFrmHelp::UsesDesktop()
{
    return FrmMain && ini::KAVR3::NOACROBAT.Read(FrmMain->cf_inifile);
}

// The page view starts a render thread of its own: it is made when the
// window is first shown, not for every viewer that only loads a file.
void TFrmHelp::EnsureView()
{
    if (PDBBrowser)
        return;
    PDBBrowser = new QPdfView(this);
    PDBBrowser->setObjectName(QStringLiteral("PDBBrowser"));
    PDBBrowser->setDocument(PdfDoc);
    PDBBrowser->setPageMode(QPdfView::PageMode::MultiPage);
    PDBBrowser->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    layout()->addWidget(PDBBrowser);
}

bool TFrmHelp::RefreshbtnClick()
{
    // The name is resolved without regard to letter case before either path uses it.
    const QString file = plat::FindFileCaseless(LastFname);
    if (UsesDesktop()) {
        // The desktop gets only an existing PDF: it would start whatever a
        // file of another type is registered with.
        const QFileInfo fi(file);
        // compare is nonzero for any suffix other than pdf in any letter case, so a .PDF file
        // passes and a .txt one is refused.
        if (LastFname.isEmpty() || !fi.isFile() || fi.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive)) {
            ShowMessage(QStringLiteral("Cannot open file \"%1\". The file does not exist or is no PDF.").arg(LastFname));
            return false;
        }
        if (!plat::OpenDocument(fi.absoluteFilePath())) {
            ShowMessage(QStringLiteral("Cannot open file \"%1\". No program to show PDF files.").arg(LastFname));
            return false;
        }
        return true;
    }
    // The previous document is closed first, so a failed or empty name leaves the view blank
    // rather than showing the old file.
    PdfDoc->close();
    if (LastFname.isEmpty())
        return false;
    const QPdfDocument::Error e = PdfDoc->load(file);
    // A file that loads but has no page also fails; its code is then None, which pdfErrorText
    // answers with the generic text.
    if (e != QPdfDocument::Error::None || PdfDoc->pageCount() < 1) {
        PdfDoc->close();
        ShowMessage(QStringLiteral("Cannot open file \"%1\". %2").arg(LastFname, pdfErrorText(e)));
        return false;
    }
    return true;
}

void TFrmHelp::exitbtnClick()
{
    close();
}

void TFrmHelp::FormActivate()
{
    SetLanguage();
    banner_.Refresh();
}

void TFrmHelp::GradientPanelResize()
{
    banner_.Place(3);
}

void TFrmHelp::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormActivate();
}

void TFrmHelp::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    // Quitting the nested loop lets ShowModal return; modalLoop_ is set only while ShowModal runs.
    if (modalLoop_)
        modalLoop_->quit();
}

void TFrmHelp::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TFrmHelp::eventFilter(QObject *o, QEvent *e)
{
    // Only the banner panel's resizes are handled here; every event still goes on to the base
    // filter.
    if (o == GradientPanel && e->type() == QEvent::Resize)
        GradientPanelResize();
    return QWidget::eventFilter(o, e);
}

void TFrmHelp::ShowModal()
{
    // The view is added before show, so the first paint already has it in the layout.
    EnsureView();
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    // exec is skipped when show left the window hidden, since no close would then come to quit the
    // loop.
    if (isVisible())
        loop.exec();
    modalLoop_ = nullptr;
    hide();
}

bool ShowPDFFile(const QString &File, const QString &Caption, bool Help)
{
    // The viewer lives on the stack, so it is freed when this returns, on every false path as
    // well.
    TFrmHelp viewer;
    if (!viewer.CheckPDFBrowser())
        return false;
    viewer.LastFname = File;
    if (!viewer.RefreshbtnClick())
        return false;
    viewer.setWindowTitle(Caption);
    // Help viewers are put in the normal state, neither minimised nor maximised.
    if (Help)
        viewer.setWindowState(Qt::WindowNoState);
    // With the desktop, RefreshbtnClick has already handed the file over, so nothing is shown
    // here. g_shown is saved and restored around the loop so that a viewer opened from inside
    // another's loop hands back to the outer one.
    if (!TFrmHelp::UsesDesktop() && !(Help && viewer.isVisible())) {
        TFrmHelp *outer = g_shown;
        g_shown = &viewer;
        viewer.ShowModal();
        g_shown = outer;
    }
    return true;
}

TFrmHelp *ShownPDFViewer()
{
    return g_shown;
}

// Example: Sprache Francais with FR in Codes and HomeDir/ManualFR.pdf present gives that file's
// case-resolved path. Without FR in Codes, or with a name not in the table, the result is
// HomeDir/ManualGB.pdf, whether or not that file exists.
QString ManualFile(const QString &HomeDir, const QString &Sprache, const QString &Stem, const QStringList &Codes)
{
    static const struct {
        const char *name, *code;
    } languages[] = {{"Deutsch", "DE"},  {"Francais", "FR"}, {"Espanol", "ES"},
                     {"Italiano", "IT"}, {"Russian", "RU"},  {"Japanese", "JP"}};
    auto file = [&](const QString &code) { return HomeDir + QLatin1Char('/') + Stem + code + QStringLiteral(".pdf"); };
    for (const auto &l : languages) {
        const QString code = QString::fromLatin1(l.code);
        if (Sprache == QLatin1String(l.name) && Codes.contains(code) && FileExists(file(code)))
            return plat::FindFileCaseless(file(code));
    }
    return plat::FindFileCaseless(file(QStringLiteral("GB")));
}
