/*
 * Builds the modal editor that turns a job ID and a material reference ID into a QR code and
 * exports that code as a TIFF. Every edit or list choice calls UpdateCode. UpdateCode encodes the
 * 17-character text, derives the module size from the chosen resolution, fills the size labels and
 * stores the module-size picture in QRCodeBitmap. The export button composes the 10 mm picture
 * from that stored bitmap and writes it at 1 bit per pixel. Execute owns the dialog for one exec
 * and keeps the global QRCodeEditFrm pointing at it meanwhile.
 */
#include "QRCodeEditor.h"

#include "Application.h"
#include "Bmp2Tiff.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Language.h"
#include "QRCodeEditorLogic.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

// Set only by Execute; the destructor clears it when it still points at the dialog being freed.
TQRCodeEditFrm *QRCodeEditFrm = nullptr;

namespace {

} // namespace

TQRCodeEditFrm::TQRCodeEditFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QRCodeEditFrm"));
    setWindowTitle(QStringLiteral("Create QR Code TIFF"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    // The banner's panel and images are kept as members; banner_ itself is refreshed on show and
    // placed again when its panel is resized.
    banner_ = MakeBrandBanner(this);
    GradientPanel = banner_.Panel;
    GradientImg = banner_.GradientImg;
    QUELTLogo = banner_.QUELTLogo;
    layout->addWidget(GradientPanel);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    auto *grid = new QGridLayout;
    auto label = [this](const char *name, const char *text) {
        auto *l = Named(new QLabel(QString::fromUtf8(text), this), name);
        // Plain text so that a value is never read as rich-text markup.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    JobIDLabel = label("JobIDLabel", "Job ID");
    MaterialLabel = label("MaterialLabel", "Material");
    OutputDPILabel = label("OutputDPILabel", "Output DPI");
    SinglePixelSizeLabel = label("SinglePixelSizeLabel", "Single Pixel Size");
    TargetImageSizeLabel = label("TargetImageSizeLabel", "Target Image Size");
    CodeSizeLabel = label("CodeSizeLabel", "Code Size");
    DotSizeLabel = label("DotSizeLabel", "Dot Size");
    EncodingLabel = label("EncodingLabel", "Encoding");
    // The value fields are labels created empty; UpdateCode fills them, and leaves them empty when
    // the text cannot be encoded.
    PixelsEdit = label("PixelsEdit", "");
    DotSizeMMLabel = label("DotSizeMMLabel", "");
    DotSizeInchLabel = label("DotSizeInchLabel", "");
    CodeSizeValue = label("CodeSizeValue", "");
    SizeLabelmm = label("SizeLabelmm", "");
    SizeLabelInch = label("SizeLabelInch", "");
    // Up to 14 and 3 letters or digits, every position optional: typed from
    // wherever the operator clicks in the field.
    JobIDEdit = Named(new QLineEdit(this), "JobIDEdit");
    JobIDEdit->setMaxLength(14);
    // The validator is parented to its edit and freed with it, so QRCodeText receives only ASCII
    // letters and digits from these two fields.
    JobIDEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,14}")), JobIDEdit));
    RefIDEdit = Named(new QLineEdit(this), "RefIDEdit");
    RefIDEdit->setMaxLength(3);
    RefIDEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,3}")), RefIDEdit));
    DPIEdit = Named(new QComboBox(this), "DPIEdit");
    DPIEdit->addItems({QStringLiteral("2400"), QStringLiteral("2540"), QStringLiteral("4000"), QStringLiteral("5080")});
    // Index 2 is 4000, the value ppi starts with, so the first UpdateCode keeps that resolution.
    DPIEdit->setCurrentIndex(2);
    cmbEncoding = Named(new QComboBox(this), "cmbEncoding");
    cmbEncoding->addItems({QStringLiteral("Auto"), QStringLiteral("Numeric"), QStringLiteral("Alphanumeric"),
                           QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8 without BOM"),
                           QStringLiteral("UTF-8 with BOM")});
    // The list index is passed to EncodeQRCode as a TQREncoding, so the items must stay in the
    // enum's order; while hidden it stays at Auto, index 0.
    cmbEncoding->setCurrentIndex(0);
    cmbEncoding->hide();
    EncodingLabel->hide();
    // r advances after the last widget of each row, giving eight rows numbered 0 to 7; the stretch
    // on row 8 keeps them at the top.
    int r = 0;
    grid->addWidget(JobIDLabel, r, 0);
    grid->addWidget(JobIDEdit, r++, 1, 1, 2);
    grid->addWidget(MaterialLabel, r, 0);
    grid->addWidget(RefIDEdit, r++, 1);
    grid->addWidget(OutputDPILabel, r, 0);
    grid->addWidget(DPIEdit, r++, 1);
    grid->addWidget(EncodingLabel, r, 0);
    grid->addWidget(cmbEncoding, r++, 1, 1, 2);
    grid->addWidget(SinglePixelSizeLabel, r, 0);
    grid->addWidget(PixelsEdit, r++, 1);
    grid->addWidget(DotSizeLabel, r, 0);
    grid->addWidget(DotSizeMMLabel, r, 1);
    grid->addWidget(DotSizeInchLabel, r++, 2);
    grid->addWidget(CodeSizeLabel, r, 0);
    grid->addWidget(CodeSizeValue, r++, 1);
    grid->addWidget(TargetImageSizeLabel, r, 0);
    grid->addWidget(SizeLabelmm, r, 1);
    grid->addWidget(SizeLabelInch, r++, 2);
    grid->setRowStretch(r, 1);
    body->addLayout(grid, 1);
    QRCodeImage = Named(new QLabel(this), "QRCodeImage");
    // UpdateCode scales the code picture to this fixed square.
    QRCodeImage->setFixedSize(270, 270);
    QRCodeImage->setAlignment(Qt::AlignCenter);
    QRCodeImage->setStyleSheet(QStringLiteral("background: white;"));
    body->addWidget(QRCodeImage);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    ExportTiffbtn = Named(new QPushButton(QStringLiteral("Export to  TIFF File"), this), "ExportTiffbtn");
    QRCodebtn = Named(new QPushButton(QStringLiteral("QRCode"), this), "QRCodebtn");
    // Hidden; a click would only repeat UpdateCode, which the edits already trigger.
    QRCodebtn->hide();
    exitbtn = Named(new QPushButton(QStringLiteral("E&xit"), this), "exitbtn");
    buttons->addWidget(ExportTiffbtn);
    buttons->addWidget(QRCodebtn);
    buttons->addStretch(1);
    buttons->addWidget(exitbtn);
    layout->addLayout(buttons);

    SavePictureDialog1 = new TSaveDialog(this, QStringLiteral("SavePictureDialog1"));
    SavePictureDialog1->DefaultExt = QStringLiteral("TIF");
    SavePictureDialog1->Filter = QStringLiteral("TIFF Images (*.tif)|*.tif|TIFF Images (*.tiff)|*.tiff");

    // Any change of either ID re-encodes at once; activated fires on the operator's choice only,
    // not on setCurrentIndex.
    connect(JobIDEdit, &QLineEdit::textChanged, this, [this] { UpdateCode(); });
    connect(RefIDEdit, &QLineEdit::textChanged, this, [this] { UpdateCode(); });
    connect(DPIEdit, &QComboBox::activated, this, [this] { UpdateCode(); });
    connect(cmbEncoding, &QComboBox::activated, this, [this] { UpdateCode(); });
    connect(QRCodebtn, &QPushButton::clicked, this, [this] { UpdateCode(); });
    connect(ExportTiffbtn, &QPushButton::clicked, this, [this] { ExportTiffbtnClick(); });
    connect(exitbtn, &QPushButton::clicked, this, [this] { exitbtnClick(); });
    resize(620, 420);
    // The first run fills the sizes and preview for the defaults: empty IDs still give 17 blanks,
    // which encode.
    UpdateCode();
}

TQRCodeEditFrm::~TQRCodeEditFrm()
{
    if (QRCodeEditFrm == this)
        QRCodeEditFrm = nullptr;
}

void TQRCodeEditFrm::Execute(QWidget *Owner)
{
    // The global points at the dialog while exec runs; the delete after exec returns frees it, and
    // the destructor resets the global.
    auto *f = new TQRCodeEditFrm(Owner);
    QRCodeEditFrm = f;
    f->exec();
    delete f;
}

void TQRCodeEditFrm::UpdateCode()
{
    // The combo holds only whole numbers, so toInt gives one of its four values.
    ppi = DPIEdit->currentText().toInt();
    const TQRSymbol symbol =
        EncodeQRCode(QRCodeText(JobIDEdit->text(), RefIDEdit->text()), cmbEncoding->currentIndex(), 3);
    // With an empty symbol Columns is 0 and QRZoom gives 1.
    Zoom = QRZoom(ppi, symbol.Columns);
    // A symbol that failed to encode gets blank size texts rather than the sizes of an empty code.
    const TQRSizeTexts t = symbol.Empty() ? TQRSizeTexts{} : QRSizeTexts(symbol, Zoom, ppi);
    PixelsEdit->setText(t.Pixels);
    DotSizeMMLabel->setText(t.DotMM);
    DotSizeInchLabel->setText(t.DotInch);
    CodeSizeValue->setText(t.CodeSize);
    SizeLabelmm->setText(t.SizeMM);
    SizeLabelInch->setText(t.SizeInch);
    // A text the encoder refused shows no code, and there is nothing to export.
    QRCodeBitmap = QRBitmapOf(symbol, Zoom);
    ExportTiffbtn->setEnabled(!QRCodeBitmap.Empty());
    if (QRCodeBitmap.Empty()) {
        QRCodeImage->clear();
        return;
    }
    const QPixmap pic = QPixmap::fromImage(QRCodeBitmap.Image());
    // Fast scaling keeps module edges hard instead of blurring them; at 4000 ppi a 27-column
    // symbol at zoom 8 is 216 pixels, enlarged to 270.
    QRCodeImage->setPixmap(pic.scaled(QRCodeImage->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void TQRCodeEditFrm::GetQRBitmap(TBitmap &abmp, bool, bool, bool)
{
    // The three flags are dropped; only the stored bitmap, ppi and Zoom shape the picture.
    QRExportPicture(abmp, QRCodeBitmap, ppi, Zoom);
}

void TQRCodeEditFrm::ExportTiffbtnClick()
{
    // Nothing to export while encoding has failed; a cancelled save dialog also ends the export.
    if (QRCodeBitmap.Empty())
        return;
    if (!SavePictureDialog1->Execute())
        return;
    try {
        TBitmap picture;
        GetQRBitmap(picture, false, false, false);
        // The TIFF states ppi in inches on both axes, so the 1575 pixels of a picture made at 4000
        // ppi print as 10 mm.
        SaveBitmapAsTiff(SavePictureDialog1->FileName, MonochromeOf(picture), kTiffResInch, ppi, ppi);
    } catch (const Exception &e) {
        // An error while building or writing the file is shown, and the dialog stays open.
        Application.ShowException(e);
    }
}

void TQRCodeEditFrm::exitbtnClick()
{
    // Closing the modal dialog ends exec, after which Execute frees it.
    close();
}

void TQRCodeEditFrm::SetLanguage()
{
    // LangSection gives a negative index when the section is missing, and each caption then keeps
    // its constructor text; the texts sit at fixed offsets from the section's start.
    int m = LangSection(QStringLiteral("MAINMENU"));
    // The line is the menu item's caption: a title shows it without the key mark.
    if (m >= 0)
        setWindowTitle(LangTextNoAmp(m + 46));
    m = LangSection(QStringLiteral("FRMREPORTS"));
    if (m >= 0) {
        JobIDLabel->setText(LangText(m + 41));
        MaterialLabel->setText(LangText(m + 56));
    }
    m = LangSection(QStringLiteral("QRCODEEDITOR"));
    if (m >= 0) {
        OutputDPILabel->setText(LangText(m + 2));
        SinglePixelSizeLabel->setText(LangText(m + 3));
        TargetImageSizeLabel->setText(LangText(m + 4));
        CodeSizeLabel->setText(LangText(m + 5));
        DotSizeLabel->setText(LangText(m + 6));
    }
}

void TQRCodeEditFrm::FormActivate()
{
    SetLanguage();
    banner_.Refresh();
}

void TQRCodeEditFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Shows from the window system, such as restoring, are skipped; a show made by the program
    // reapplies the language and refreshes the banner.
    if (!e->spontaneous())
        FormActivate();
}

bool TQRCodeEditFrm::eventFilter(QObject *o, QEvent *e)
{
    // The banner's images are placed again whenever its panel changes size.
    if (o == GradientPanel && e->type() == QEvent::Resize)
        banner_.Place(3);
    return QDialog::eventFilter(o, e);
}
