// The print window: its form, texts, the PDF and printer commands and the
// printed page's frame. The bodies are drawn in PrintFrm_Single.cpp and
// PrintFrm_Builders.cpp.
#include "PrintFrm.h"

#include "Controls.h"
#include "Dialogs.h"
#include "HelpFrm.h"
#include "ImgCompare.h"
#include "IniLayout.h"
#include "Language.h"
#include "Paths.h"
#include "PrintFrm_Canvas.h"
#include "ReportHistoryLines.h"
#include "Settings.h"
#include "SysUtils.h"
#include "main.h"
#include "mymath.h"
#include "reports_Kit.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the print window and drives its two outputs. The constructor lays out the item checklist,
// the logo, five text lines and three buttons, and makes the three verdict icons. It then names
// everything through SetLanguage. Showing the window copies the logo and the text lines from the
// settings window. PDF and Print each draw one body, chosen from the ticks by ChoosePrintBody.
// PDFbtnClick picks a folder and a free file name, opens a report document and lets bodyPDF draw,
// while PrintbtnClick sets up a printer canvas and Ausgabe draws the page frame around the body.
TFrmPrint *FrmPrint = nullptr;

namespace {

// The entries as the form holds them before its language is set.
const char *const kFormItems[21] = {
    "Transmission Image", "Reflection Image", "Dot Shape Image", "4 Color Image", "Dot Area %",
    "Screen Ruling",      "Dot Diameter",     "Dot Surface Area", "Dot Perimeter", "Edge Factor",
    "Line Width",         "Stain Density",    "Dot Void Factor",  "Mottle",        "Slur Factor",
    "Dot Structure Index", "KAVR³ Statistics", "KAVR³ Image Comparison", "KAVR³ Calibration", "SELVO",
    "Micro Lines"};

// The verdict icons: a red cross, an amber exclamation mark, a green tick.
QImage verdictIcon(int kind)
{
    // The image is RGB32 filled white, so the icon has no transparency; the 60-pixel circle leaves
    // a 2-pixel margin on each side.
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    static const QColor colours[3] = {QColor(200, 0, 0), QColor(230, 160, 0), QColor(0, 150, 0)};
    p.setPen(Qt::NoPen);
    // kind picks the colour: 0 red, 1 amber, 2 green, the same order the builders use to index
    // ImageList1.
    p.setBrush(colours[kind]);
    p.drawEllipse(QRectF(2, 2, 60, 60));
    // The pen is 7 pixels wide with round caps, so the exclamation mark's single point comes out
    // as a round 7-pixel dot.
    p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (kind == 0) {
        p.drawLine(20, 20, 44, 44);
        p.drawLine(44, 20, 20, 44);
    } else if (kind == 1) {
        p.drawLine(32, 14, 32, 38);
        p.drawPoint(32, 50);
    } else {
        QPainterPath tick;
        tick.moveTo(17, 33);
        tick.lineTo(28, 44);
        tick.lineTo(47, 21);
        // The tick path is only stroked; clearing the brush keeps the area between its two strokes
        // from being filled.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return img;
}

// True only when the main window, its image tab control and its QVD page all exist and that page's
// tab is visible.
bool qvdShown()
{
    return FrmMain && FrmMain->ImgPageControl && FrmMain->QVDtab &&
           FrmMain->ImgPageControl->isTabVisible(FrmMain->ImgPageControl->indexOf(FrmMain->QVDtab));
}

} // namespace

// SetLanguage runs after every widget exists, because it renames PrintList entries by index and
// adds or removes the QVD entry.
TFrmPrint::TFrmPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);

    banner_ = MakeBrandBanner(this);
    GradientPanel = banner_.Panel;
    GradientImg = banner_.GradientImg;
    QUELTLogo = banner_.QUELTLogo;
    layout->addWidget(GradientPanel);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    PrintList = new TCheckListBox(this, QStringLiteral("PrintList"));
    PrintList->setMinimumSize(260, 380);
    // The list starts with all 21 entries; SetLanguage removes the QVD entry while that page is
    // hidden.
    for (const char *item : kFormItems)
        PrintList->AddItem(QString::fromUtf8(item));
    body->addWidget(PrintList);

    auto *right = new QVBoxLayout;
    LogoImg = new QLabel(this);
    LogoImg->setObjectName(QStringLiteral("LogoImg"));
    LogoImg->setFixedSize(139, 73);
    LogoImg->setScaledContents(true);
    right->addWidget(LogoImg, 0, Qt::AlignRight);
    EnterTextLabel = new QLabel(QStringLiteral("Enter your Text"), this);
    EnterTextLabel->setObjectName(QStringLiteral("EnterTextLabel"));
    right->addWidget(EnterTextLabel);
    // Pointers to the five members let one loop create, name and store each edit.
    QLineEdit **edits[5] = {&MaskEdit1, &MaskEdit2, &MaskEdit3, &MaskEdit4, &MaskEdit5};
    for (int i = 0; i < 5; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("MaskEdit%1").arg(i + 1));
        // Each text line takes at most 70 characters.
        e->setMaxLength(70);
        e->setMinimumWidth(420);
        *edits[i] = e;
        right->addWidget(e);
    }
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    Printbtn = new QPushButton(QStringLiteral("&Print"), this);
    Printbtn->setObjectName(QStringLiteral("Printbtn"));
    PDFbtn = new QPushButton(QStringLiteral("&PDF"), this);
    PDFbtn->setObjectName(QStringLiteral("PDFbtn"));
    exitbtn = new QPushButton(QStringLiteral("&Schließen"), this);
    exitbtn->setObjectName(QStringLiteral("exitbtn"));
    for (QPushButton *b : {Printbtn, PDFbtn, exitbtn}) {
        // With autoDefault off and no default button set, Enter in a text line presses none of the
        // three buttons.
        b->setAutoDefault(false);
        b->setMinimumSize(90, 40);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    body->addLayout(right);
    layout->addLayout(body);

    // Index 0 is fail, 1 is warning and 2 is OK.
    for (int i = 0; i < 3; ++i)
        ImageList1.push_back(verdictIcon(i));

    connect(Printbtn, &QPushButton::clicked, this, [this] { PrintbtnClick(); });
    connect(PDFbtn, &QPushButton::clicked, this, [this] { PDFbtnClick(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { exitbtnClick(); });

    // FormCreate
    SetLanguage();
    banner_.Refresh();
}

void TFrmPrint::SetLanguage()
{
    // Each section is looked up by name and its texts are read at offsets from it; a section that
    // is not found leaves the current texts in place.
    int m = LangSection(QStringLiteral("PRINTFRM"));
    if (m > 0) {
        setWindowTitle(LangText(m + 1));
        Printbtn->setText(LangText(m + 2));
        EnterTextLabel->setText(LangText(m + 4));
    }
    m = LangSection(QStringLiteral("MAINMENU"));
    if (m >= 0)
        exitbtn->setText(LangText(m + 13));
    // Renames one entry by index, and does nothing for an index past the end of the list.
    auto setText = [this](int index, const QString &text) {
        if (QListWidgetItem *it = PrintList->item(index))
            it->setText(text);
    };
    m = LangSection(QStringLiteral("OPENPICDLG"));
    if (m > 0)
        for (int i = 0; i < 4; ++i)
            setText(i, LangText(m + 1 + i));
    m = LangSection(QStringLiteral("MEASRESULT"));
    if (m > 0) {
        // These are the line offsets within MEASRESULT for the twelve entries from piDotArea on,
        // in list order. For example, entry piDotArea + 7 takes line m + 13.
        static const int lines[12] = {1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 11};
        for (int i = 0; i < 12; ++i)
            setText(piDotArea + i, LangText(m + lines[i]));
    }
    m = LangSection(QStringLiteral("STATISTICSFRM"));
    if (m > 0)
        setText(piStatistics, LangText(m + 1));
    m = LangSection(QStringLiteral("IMGCOMPFRM"));
    if (m > 0)
        setText(piImageCompare, LangText(m + 1));
    setText(piSelvo, QStringLiteral("SELVO"));
    // The QVD entry is added empty and then given the QVD tab's caption, or removed at piQVD while
    // the tab is hidden. Repeated calls therefore keep the count at 20 or 21.
    if (qvdShown()) {
        if (PrintList->count() == 20)
            PrintList->AddItem(QString());
        const int qvd = FrmMain->ImgPageControl->indexOf(FrmMain->QVDtab);
        setText(piQVD, FrmMain->ImgPageControl->tabText(qvd));
    } else if (PrintList->count() > 20) {
        delete PrintList->takeItem(piQVD);
    }
    // The calibration entry is always the last one, so it is named at count - 1 whatever the count
    // is.
    m = LangSection(QStringLiteral("FRMCALIB"));
    if (m > 0)
        setText(PrintList->count() - 1, LangText(m + 1));
}

void TFrmPrint::FormActivate()
{
    banner_.Refresh();
    // This runs on every show, so anything typed in the five lines is replaced by the settings
    // window's texts each time the window is shown.
    if (FrmSettings) {
        LogoImg->setPixmap(QPixmap::fromImage(FrmSettings->LogoPicture));
        MaskEdit1->setText(FrmSettings->MaskEdit1->text());
        MaskEdit2->setText(FrmSettings->MaskEdit2->text());
        MaskEdit3->setText(FrmSettings->MaskEdit3->text());
        MaskEdit4->setText(FrmSettings->MaskEdit4->text());
        MaskEdit5->setText(FrmSettings->MaskEdit5->text());
    }
}

void TFrmPrint::GradientPanelResize()
{
    banner_.Place(1);
}

void TFrmPrint::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

bool TFrmPrint::eventFilter(QObject *o, QEvent *e)
{
    // Resizing the banner panel places the banner again; every event still goes on to QDialog.
    if (o == GradientPanel && e->type() == QEvent::Resize)
        GradientPanelResize();
    return QDialog::eventFilter(o, e);
}

void TFrmPrint::exitbtnClick()
{
    close();
}

void TFrmPrint::ShowModal()
{
    // A dialog's own loop: Escape and Close end it, the title bar too.
    exec();
}

std::vector<bool> TFrmPrint::Ticked() const
{
    // There is one flag per list row (20 or 21), in list order.
    std::vector<bool> t(size_t(PrintList->count()));
    for (int i = 0; i < PrintList->count(); ++i)
        t[size_t(i)] = PrintList->Checked(i);
    return t;
}

bool TFrmPrint::ItemTicked(int index) const
{
    // Returns false for an index outside the list, so callers may ask about piQVD while that entry
    // is absent.
    return index >= 0 && index < PrintList->count() && PrintList->Checked(index);
}

void TFrmPrint::SetItem(int index, bool enabled, bool ticked)
{
    QListWidgetItem *it = PrintList->item(index);
    if (!it)
        return;
    // A missing row is ignored. Clearing ItemIsEnabled keeps the tick that was just set but stops
    // the operator changing it.
    PrintList->SetChecked(index, ticked);
    it->setFlags(enabled ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
}

// ---- PDF --------------------------------------------------------------------

void TFrmPrint::PDFbtnClick()
{
    // LastPDF is cleared first, so a run that returns early or fails leaves no file name behind.
    LastPDF.clear();
    if (!FrmMain)
        return;
    // A tick on the last entry, the calibration report, changes the file-name prefix.
    const bool calibration = ItemTicked(PrintList->count() - 1);
    const QString prefix = PrintFilePrefix(calibration, FrmMain->SerialNo);
    QString folder, base;
    // The stamp of a file not yet in the folder.
    auto freeStamp = [&] {
        // FreeStampMoment gets the current time and a test for whether a stamp's file already
        // exists, and returns a moment whose file is absent. folder is captured by reference, so
        // this lambda is only called once folder is final.
        return PrintStamp(history::FreeStampMoment(plat::Now(), [&](TDateTime t) {
            return FileExists(folder + QLatin1Char('/') + prefix + PrintStamp(t) + QStringLiteral(".pdf"));
        }));
    };
    try {
        // The network folder is used only when its box is ticked and its path is not empty;
        // otherwise the report goes under the home directory.
        const bool network = FrmSettings && FrmSettings->UseVOZAZuzevPath->isChecked() &&
                             !FrmSettings->VOZAZuzevPath->text().isEmpty();
        if (network) {
            folder = plat::FromIniPath(FrmSettings->VOZAZuzevPath->text());
            // One level only: a missing parent makes the write fail below.
            if (!DirectoryExists(folder) && !QDir().mkdir(folder))
                throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
            folder = plat::FindFileCaseless(folder);
            // The free stamp is both the suggestion shown in the box and the base kept when the
            // box returns an empty name.
            const QString stamp = base = freeStamp();
            // A cancelled box, or an empty name, keeps the time stamp.
            const QString name = InputBox(folder, QStringLiteral("Save report as:"), stamp);
            if (!name.isEmpty()) {
                // A typed name that IsPlainName rejects ends the run with no file written and
                // LastPDF empty.
                if (!plat::IsPlainName(name)) {
                    ShowMessage(QStringLiteral("\"%1\" is not a plain file name: the report is not written.").arg(name));
                    return;
                }
                base = name;
            }
        } else {
            const QString reports = FrmMain->HomeDir + QStringLiteral("/Reports");
            folder = reports + QStringLiteral("/PRINT");
            // Reports is created before PRINT inside it, because each mkdir call makes only one
            // level.
            for (const QString &f : {reports, folder})
                if (!DirectoryExists(f) && !QDir().mkdir(f))
                    throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(f));
            folder = plat::FindFileCaseless(folder);
            base = freeStamp();
        }
        // With a stamp as its base, freeStamp has already found this name absent; the check below
        // matters for typed names.
        const QString file = folder + QLatin1Char('/') + prefix + base + QStringLiteral(".pdf");
        // A name the operator typed never replaces a file of that name.
        if (FileExists(file)) {
            ShowMessage(QStringLiteral("The file \"%1\" exists: the report is not written.").arg(file));
            return;
        }

        // OpenReportDocument receives the five text lines, the file name as the footer, the
        // auto-launch choice and the compression setting read from the ini file; bodyPDF then
        // draws the chosen body on that page.
        TPDFDocument pdf;
        TBitmap bmp;
        TReportOpening o;
        o.FileName = file;
        o.Footer = file;
        o.Lines = {MaskEdit1->text(), MaskEdit2->text(), MaskEdit3->text(), MaskEdit4->text(), MaskEdit5->text()};
        o.AutoLaunch = FrmSettings && FrmSettings->PreviewReport->isChecked();
        o.Compression = ini::VOZAZUZEV::PDFCOMPR.Read(FrmMain->cf_inifile);
        OpenReportDocument(pdf, bmp, o);
        bodyPDF(pdf, bmp);
        // LastPDF is set before EndDoc; if EndDoc throws an Exception, the catch clears it again.
        LastPDF = file;
        pdf.EndDoc();
    } catch (const Exception &e) {
        LastPDF.clear();
        ShowMessage(e.Message());
        return;
    }
    // The beep sounds only after a run that ended without an Exception; early returns skip it.
    MessageBeep(0);
}

void TFrmPrint::bodyPDF(TPDFDocument &pdf, TBitmap &bmp)
{
    // Exactly one body is drawn, chosen from all the ticks. QVD has its own PDF builder but shares
    // Einzelausgabe on the printed page.
    switch (ChoosePrintBody(Ticked())) {
    case TPrintBody::Calibration: CalibPDF(pdf, bmp); break;
    case TPrintBody::Statistics: StatistikPDF(pdf, bmp); break;
    case TPrintBody::ImageCompare: ImgCmpPDF(pdf, bmp); break;
    case TPrintBody::Selvo: SelvoPDF(pdf, bmp); break;
    case TPrintBody::QVD: QVDPDF(pdf, bmp); break;
    case TPrintBody::Single: EinzelnPDF(pdf, bmp); break;
    }
}

// ---- printer ----------------------------------------------------------------

void TFrmPrint::PrintbtnClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // Cancelling the setup dialog ends here with nothing printed.
    if (!PrinterSetupDialog(printer))
        return;
    // Messages name the output file when printing to PDF, and the printer otherwise.
    const QString where =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    QPainter p;
    if (!p.begin(&printer)) {
        ShowMessage(QStringLiteral("Cannot print on \"%1\".").arg(where));
        return;
    }
    // The page's origin is the top-left corner of the printable area.
    if (printer.fullPage())
        p.translate(printer.pageRect(QPrinter::DevicePixel).topLeft());
    const QRectF area = printer.pageRect(QPrinter::Millimeter);
    // The scale is pixels per millimetre; for example, 1200 dpi gives 1200 / 25.4 ≈ 47.2. The
    // canvas also gets the printable area in mm.
    TPrintCanvas canvas(p, printer.resolution() / 25.4, area.width(), area.height());
    try {
        Ausgabe(canvas);
    } catch (const Exception &e) {
        // If an Exception is thrown while drawing, the job is aborted before the painter is ended,
        // and then the error is shown.
        printer.abort();
        p.end();
        ShowMessage(e.Message());
        return;
    }
    // end() returning false means the job could not be finished.
    if (!p.end())
        ShowMessage(QStringLiteral("The page could not be printed on \"%1\".").arg(where));
}

void TFrmPrint::PrintBmp(TPrintCanvas &PrinterCanvas, const TRect &DestRect, const QImage &Bitmap)
{
    // An empty image draws nothing.
    if (Bitmap.isNull() || Bitmap.width() == 0 || Bitmap.height() == 0)
        return;
    PrinterCanvas.StretchDraw(DestRect, Bitmap);
}

void TFrmPrint::Ausgabe(TPrintCanvas &ziel)
{
    breite = ziel.WidthMm();
    hoehe = ziel.HeightMm();
    // W and H are the page in the canvas's 0.1 mm units; for example, 190 mm gives W = 1900. With
    // y upwards from the top edge, the page spans 0 to -H, so the header line sits at -300 and the
    // footer line at 300 - H.
    const int W = breite * 10, H = hoehe * 10;
    const TPrintImageSize img = PrintImageSize(breite, hoehe);

    ziel.SetFont(QStringLiteral("Arial Black"), 50);
    ziel.SetRightAligned(false);
    ziel.TextOut(250, -100, QStringLiteral("KAVR³ REPORT"));
    ziel.MoveTo(250, -300);
    ziel.LineTo(W - 250, -300);
    ziel.MoveTo(250, 300 - H);
    ziel.LineTo(W - 250, 300 - H);
    ziel.SetFont(QStringLiteral("Arial"), 40);
    // The print time goes on the footer band, with text lines three to five beside it from x 600.
    ziel.TextOut(250, 280 - H, DateTimeToStampText(false, plat::Now()));

    if (FrmSettings && !FrmSettings->LogoPicture.isNull()) {
        const QImage &logo = FrmSettings->LogoPicture;
        // PrintLogoWidth gives the width from the logo's pixel size. The logo fills the header
        // band from -100 to -300, with its right edge 25 mm in from the page's right edge.
        const int w = PrintLogoWidth(logo.width(), logo.height());
        PrintBmp(ziel, TRect{W - 250 - w, -100, W - 250, -300}, logo);
    }

    // This is the same choice as in bodyPDF; the body image size comes from PrintImageSize for
    // this page.
    switch (ChoosePrintBody(Ticked())) {
    case TPrintBody::Calibration: CalibAusgabe(ziel, img.width, img.height); break;
    case TPrintBody::Statistics: StatistikAusgabe(ziel, img.width, img.height, H, 1.0); break;
    case TPrintBody::ImageCompare:
        // Without the image comparison window, the body stays empty.
        if (FrmImgCompare)
            PrintBmp(ziel, TRect{250, -400, 250 + img.width, -400 - img.height}, FrmImgCompare->ResPicture.Image());
        break;
    case TPrintBody::Selvo: SelvoAusgabe(ziel, img.width, img.height); break;
    case TPrintBody::QVD:
    case TPrintBody::Single: Einzelausgabe(ziel, img.width, img.height); break;
    }

    // The font, alignment and colour are reset after the body is drawn. The first two text lines
    // go under the title and the other three on the footer band.
    ziel.SetFont(QStringLiteral("Arial"), 40);
    ziel.SetRightAligned(false);
    ziel.SetFontColor(Qt::black);
    ziel.TextOut(250, -170, MaskEdit1->text());
    ziel.TextOut(250, -215, MaskEdit2->text());
    ziel.TextOut(600, 280 - H, MaskEdit3->text());
    ziel.TextOut(600, 235 - H, MaskEdit4->text());
    ziel.TextOut(600, 195 - H, MaskEdit5->text());
}
