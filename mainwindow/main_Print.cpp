// The main window's print, PDF and help commands: File > Print and the
// toolbar's Print open the print window with the items of the active page;
// the toolbar's PDF writes that page's PDF without showing it; the Help
// items show the manual of the current language.
#include "main.h"

#include "Controls.h"
#include "HelpFrm.h"
#include "PrintFrm.h"
#include "PrintFrm_Logic.h"
#include "Settings.h"
#include "main_Peers.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

void TFrmMain::BuildPrintCommands()
{
    // The extra help action is created in code and inserted before About1, so it appears above
    // About in the Help menu.
    Help2->setShortcut(QKeySequence(Qt::Key_F1));
    HelpVOZAZuzevWorkflowIntegration1 = new QAction(QStringLiteral("Help VOZAZuzev Workflow Integration"), Help1);
    HelpVOZAZuzevWorkflowIntegration1->setObjectName(QStringLiteral("HelpVOZAZuzevWorkflowIntegration1"));
    Help1->insertAction(About1, HelpVOZAZuzevWorkflowIntegration1);

    // The menu item and the toolbar button share Print1Click; the lambdas drop the signals'
    // arguments.
    connect(Print1, &QAction::triggered, this, [this] { Print1Click(); });
    connect(Printbtn, &QPushButton::clicked, this, [this] { Print1Click(); });
    connect(PDFbtn, &QPushButton::clicked, this, [this] { PDFbtnClick(); });
    connect(Help2, &QAction::triggered, this, [this] { Help2Click(); });
    connect(HelpVOZAZuzev1, &QAction::triggered, this, [this] { HelpVOZAZuzev1Click(); });
    connect(HelpVOZAZuzevWorkflowIntegration1, &QAction::triggered, this,
            [this] { HelpVOZAZuzevWorkflowIntegration1Click(); });
    connect(HelpMicroPerforation1, &QAction::triggered, this, [this] { HelpMicroPerforation1Click(); });
}

void TFrmMain::Print1Click()
{
    // The results statistics are recalculated first when that window exists, before the page's
    // state is read.
    if (FrmResStat)
        FrmResStat->CalcbtnClick();
    PrintorPDF(false);
}

void TFrmMain::PDFbtnClick()
{
    if (FrmResStat)
        FrmResStat->CalcbtnClick();
    PrintorPDF(true);
}

void TFrmMain::PrintorPDF(bool onlypdf)
{
    // A widget counts as shown when it exists and is not hidden; a missing one counts as not
    // shown.
    auto shown = [](const QWidget *w) { return w && !w->isHidden(); };
    QWidget *active = ImgPageControl->currentWidget();
    TPrintPage page;
    page.page = ResultPageOf(PageKindOf(active));
    page.analysed = Analysed;
    page.lineWidthShown = shown(ResLineWidth);
    page.stainShown = shown(StainRes);
    page.lockScreenRuling = LockScreenRuling;
    page.mottleShown = shown(Mottlepanel);
    page.slurShown = shown(SlurFaktorRes);
    // Without the ResAlpha3D label the dot structure text is empty.
    page.dotStructure = ResAlpha3D ? ResAlpha3D->text() : QString();
    page.underCutShown = shown(UnderCutbtn);
    page.selvoActive = active == Selvotab;
    page.qvdActive = active == QVDtab;

    // The window lives for this one output.
    auto print = std::make_unique<TFrmPrint>(this);
    // FrmPrint points at the window only while it lives; it is reset to null below, before
    // unique_ptr destroys the window at the end of the function.
    FrmPrint = print.get();
    print->SetLanguage();
    // The item states are sized by the print list's own count; entry i sets enabled and ticked of
    // list item i.
    const std::vector<TPrintItemState> items = PrintItemsForPage(page, print->PrintList->count());
    for (int i = 0; i < int(items.size()); ++i)
        print->SetItem(i, items[size_t(i)].enabled, items[size_t(i)].ticked);
    if (onlypdf) {
        // The PDF path copies the five mask fields from the settings window, if present, then
        // writes without showing the window.
        if (FrmSettings) {
            print->MaskEdit1->setText(FrmSettings->MaskEdit1->text());
            print->MaskEdit2->setText(FrmSettings->MaskEdit2->text());
            print->MaskEdit3->setText(FrmSettings->MaskEdit3->text());
            print->MaskEdit4->setText(FrmSettings->MaskEdit4->text());
            print->MaskEdit5->setText(FrmSettings->MaskEdit5->text());
        }
        print->PDFbtnClick();
    } else {
        // ShowModal blocks until the window closes, so FrmPrint stays valid during the dialog.
        print->ShowModal();
    }
    FrmPrint = nullptr;
}

namespace {

void showManual(const TFrmMain &m, const char *stem, const QStringList &codes)
{
    // The manual file is chosen from the home directory, the current language and the language
    // codes listed for that manual; each help item passes its own list.
    ShowPDFFile(ManualFile(m.HomeDir, m.Sprache, QString::fromUtf8(stem), codes), QStringLiteral("HELP"), true);
}

} // namespace

void TFrmMain::Help2Click()
{
    showManual(*this, "KAVR Software Manual ",
               {QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("ES"), QStringLiteral("IT"),
                QStringLiteral("RU"), QStringLiteral("JP")});
}

void TFrmMain::HelpVOZAZuzev1Click()
{
    showManual(*this, "VOZAZuzev Manual ",
               {QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("ES"), QStringLiteral("IT"),
                QStringLiteral("RU")});
}

void TFrmMain::HelpVOZAZuzevWorkflowIntegration1Click()
{
    showManual(*this, "KAVR3PRO v6.x Workflow Manual ",
               {QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("ES"), QStringLiteral("IT"),
                QStringLiteral("RU")});
}

void TFrmMain::HelpMicroPerforation1Click()
{
    showManual(*this, "ORBEN_MicroPerf ",
               {QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("ES"), QStringLiteral("IT")});
}
