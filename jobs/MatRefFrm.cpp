/*
 * The editor window for the material table: it lays out four pages of controls, ties each one to a
 * field through a Link entry, and keeps the controls and the current record in step both ways. The
 * table's DataChanged and StateChanged signals redraw the controls, grid and navigator. Typing
 * goes through Typed and WriteControl, and text that is not yet a value is written by UpdateRecord
 * before a post. refreshing_ keeps changes made by code from being taken as the operator's, and
 * writer_ keeps the control being typed in from being redrawn. Other handlers copy the main
 * window's measurement results into the record, make a chosen 3-D reference picture the reference
 * in force, and hold scanned or typed QR codes to one plain name per record.
 */
#include "MatRefFrm.h"

#include "Application.h"
#include "Canvas.h"
#include "Controls.h"
#include "Dialogs.h"
#include "DotShapeLogic.h"
#include "Language.h"
#include "Paths.h"
#include "Runtime.h"
#include "TextFiles.h"
#include "main.h"
#include "PageTable.h"
#include "mymath.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The program-wide pointer to the editor window; it starts null.
TFrmMatRef *FrmMatRef = nullptr;

// Ties one control to one field, an index into TMaterialTable::FieldDefs(). The kind decides how
// WriteControl reads the control and how RefreshControls fills it. Every Link is created by
// AddEdit, AddText, AddMemo or BindRadio, kept in links_, and deleted with the window.
struct TFrmMatRef::Link {
    enum Kind { Edit, Text, Memo, Radio };
    Kind kind;
    QWidget *w;
    int field;
    // Set when an edit's text failed to convert. UpdateRecord and editingFinished write only the
    // links that have it set, and RefreshControls clears it when the record's value replaces the
    // text.
    bool dirty = false; // typed text that is not (yet) a value of the field
};

namespace {

// Texts of the language table at a section's line; empty when the section is missing.
struct Lang {
    // The section's first line in the language table, below 0 when the section is missing; every
    // text is read at m + k.
    int m;
    explicit Lang(const char *section) : m(LangSection(QLatin1String(section))) {}
    QString operator()(int k) const { return m < 0 ? QString() : LangText(m + k); }
    // The same text without its accelerator mark, for window titles and tool tips.
    QString hint(int k) const { return m < 0 ? QString() : LangTextNoAmp(m + k); }
};

// The label gets an object name so that findChild can find it later, as SetLanguage does for
// PlateTargetLabel and PlateTolLabel.
QLabel *Label(QWidget *parent, const char *name, const QString &text = QString())
{
    return Named(new QLabel(text, parent), name);
}

QPushButton *CopyButton(QWidget *parent, const char *name)
{
    // A narrow "<" button that copies a main-window result into the field beside it.
    auto *b = Named(new QPushButton(QStringLiteral("<"), parent), name);
    b->setFixedWidth(28);
    return b;
}

// The record's 3-D reference in the list; a record without one (or none at
// all) shows none, not the one shown before or the list's first.
void ShowReference(QComboBox *box, TMaterialTable &t)
{
    // findText gives -1 for a name the list does not hold, so an unknown or empty reference clears
    // the box instead of keeping the old choice.
    box->setCurrentIndex(t.Active() ? box->findText(t.FieldByName(QStringLiteral("D3Ref")).AsString()) : -1);
}

} // namespace

// The folder is taken from the first source that has one: the main window's home directory, then
// the static program folder, then the platform's program directory.
QString TFrmMatRef::ProgramFolder()
{
    if (FrmMain && !FrmMain->HomeDir.isEmpty())
        return FrmMain->HomeDir;
    if (!TFrmMain::ProgramFolder.isEmpty())
        return TFrmMain::ProgramFolder;
    return plat::ProgramDir();
}

TFrmMatRef::TFrmMatRef(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMatRef"));
    setWindowTitle(QStringLiteral("Material Reference"));
    resize(833, 661);
    // The table exists before BuildForm, which connects to its signals and sets its hooks.
    // FormCreate opens the file only after every control exists, because the refresh that follows
    // fills them.
    MatTable = new TMaterialTable(this);
    BuildForm();
    FormCreate();
}

TFrmMatRef::~TFrmMatRef()
{
    // Disconnecting first keeps Close from starting a refresh of widgets that are being destroyed.
    // Clearing OnUpdateRecord keeps the close from writing dirty links back into the record.
    if (MatTable) {
        // Unposted edits are dropped with the window, as when the program ends.
        MatTable->disconnect(this);
        MatTable->OnUpdateRecord = nullptr;
        MatTable->Close();
    }
    // Every Link is owned by links_; the widgets they point to belong to the window.
    qDeleteAll(links_);
}

// ---- the form ----------------------------------------------------------------------

QLineEdit *TFrmMatRef::AddEdit(QWidget *parent, const QString &field)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(field + QStringLiteral("Edit"));
    // The object name is field + "Edit", so that FieldEdit can find the edit by its field unless
    // the edit is renamed later.
    const int index = TMaterialTable::FieldIndex(field);
    const int size = TMaterialTable::FieldDefs().at(index).Size;
    // A positive field size limits the typing to that many characters; a size of 0 or less leaves
    // the length open.
    if (size > 0)
        e->setMaxLength(size);
    auto *l = new Link{Link::Edit, e, index};
    links_.append(l);
    // textEdited fires only on typing, never on setText, so a refresh cannot write back into the
    // record. With raise false, a number that is still half typed stays dirty and raises no error.
    connect(e, &QLineEdit::textEdited, this, [this, l] {
        plat::RunHandler([&] { Typed(l, false); });
    });
    // When focus leaves the edit, text that is still dirty is written with raise true, so a value
    // that cannot be converted is reported at that moment.
    connect(e, &QLineEdit::editingFinished, this, [this, l] {
        if (l->dirty)
            plat::RunHandler([&] { WriteControl(l, true); });
    });
    return e;
}

QLabel *TFrmMatRef::AddText(QWidget *parent, const QString &field)
{
    auto *t = new QLabel(parent);
    t->setObjectName(field + QStringLiteral("Text"));
    t->setFrameShape(QFrame::StyledPanel);
    t->setMinimumWidth(70);
    links_.append(new Link{Link::Text, t, TMaterialTable::FieldIndex(field)});
    return t;
}

QPlainTextEdit *TFrmMatRef::AddMemo(QWidget *parent, const char *name, const QString &field)
{
    auto *m = Named(new QPlainTextEdit(parent), name);
    auto *l = new Link{Link::Memo, m, TMaterialTable::FieldIndex(field)};
    links_.append(l);
    // textChanged also fires when RefreshControls calls setPlainText, so refreshing_ keeps the
    // record's own text from being written back as typing.
    connect(m, &QPlainTextEdit::textChanged, this, [this, l] {
        if (refreshing_)
            return;
        plat::RunHandler([&] { Typed(l, true); });
    });
    return m;
}

namespace {

// The 3-D diameters were taken from a reference picture in the record's unit:
// a change of the record's units converts them (to 4 decimals, as they are
// taken), so that they name the same lengths.
void KeepMeasuredDiameters(TMaterialTable &t, bool milBefore, bool milNow)
{
    // Nothing is done when the units did not change, or when the record is only being browsed,
    // because there is then no edit to write into.
    if (milBefore == milNow || (t.State() != TDataSetState::dsEdit && t.State() != TDataSetState::dsInsert))
        return;
    // Going into mil divides by 25.4. For example, 50 µm × (1/25.4) × 10000 = 19685.03, which
    // rounds to 19685, giving 1.9685 mil. Going back multiplies by 25.4. A null diameter is left
    // null.
    const long double f = milNow ? 1 / 25.4L : 25.4L;
    for (const char *name : {"D3_10", "D3_30", "D3_60"}) {
        TMatField d = t.FieldByName(QLatin1String(name));
        if (!d.IsNull())
            d.SetAsFloat(static_cast<double>(plat::RoundToIntegral(d.AsFloat() * f * 10000.0L) / 10000.0L));
    }
}

} // namespace

void TFrmMatRef::BindRadio(TRadioGroup *g, const QString &field)
{
    auto *l = new Link{Link::Radio, g, TMaterialTable::FieldIndex(field)};
    links_.append(l);
    // refreshing_ is set while SetItems or SetItemIndex changes the group from code; only a click
    // made at other times writes the field.
    connect(g, &TRadioGroup::Click, this, [this, l, g] {
        if (refreshing_)
            return;
        plat::RunHandler([&] {
            // The unit is read before Typed writes the new Units value, so that the diameters are
            // converted from the old unit into the new one.
            const bool milBefore = DiametersInMil();
            Typed(l, true);
            // Only the units group changes the ruling captions and the unit the diameters are
            // counted in.
            if (g == Screenrulinggrp) {
                SetRulingCaptions();
                KeepMeasuredDiameters(*MatTable, milBefore, DiametersInMil());
            }
        });
    });
}

QLineEdit *TFrmMatRef::FieldEdit(const QString &field) const
{
    // The edits renamed after AddEdit (QRCodeEdit, MatEdit) are not found under their field's
    // name.
    return findChild<QLineEdit *>(field + QStringLiteral("Edit"));
}

QLabel *TFrmMatRef::FieldText(const QString &field) const
{
    return findChild<QLabel *>(field + QStringLiteral("Text"));
}

void TFrmMatRef::BuildForm()
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);

    // Banner: brand picture, logo and the window's commands.
    GradientPanel = Named(new QWidget(this), "GradientPanel");
    // The banner is 77 pixels high; the gradient picture is placed behind its buttons in
    // FormActivate.
    GradientPanel->setFixedHeight(77);
    GradientImg = Named(new QLabel(GradientPanel), "GradientImg");
    GradientImg->setScaledContents(true);
    auto *banner = new QHBoxLayout(GradientPanel);
    banner->setContentsMargins(4, 2, 4, 2);
    QUELTLogo = Named(new QLabel(GradientPanel), "QUELTLogo");
    QUELTLogo->setFixedSize(144, 73);
    banner->addWidget(QUELTLogo);
    banner->addStretch(1);
    QRCodebtn = Named(new QPushButton(QStringLiteral("QR Code"), GradientPanel), "QRCodebtn");
    ImportRef = Named(new QPushButton(QStringLiteral("Import Reference"), GradientPanel), "ImportRef");
    ExportXMLbtn = Named(new QPushButton(QStringLiteral("Export XML"), GradientPanel), "ExportXMLbtn");
    CheckForUpdatebtn = Named(new QPushButton(QStringLiteral("Check for Update"), GradientPanel), "CheckForUpdatebtn");
    exitbtn = Named(new QPushButton(QStringLiteral("e&Xit"), GradientPanel), "exitbtn");
    for (QPushButton *b : {QRCodebtn, ImportRef, ExportXMLbtn, CheckForUpdatebtn, exitbtn})
        banner->addWidget(b);
    QRCodebtn->hide(); // the first activation of the main window shows it
    top->addWidget(GradientPanel);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    top->addLayout(body, 1);

    // Left: navigator and grid.
    auto *left = new QVBoxLayout;
    DBNavigator1 = Named(new QWidget(this), "DBNavigator1");
    auto *nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(1);
    // The order of these names must follow TNavigateBtn, because each button's index is cast to
    // that enum in NavigatorClick.
    static const char *const navNames[10] = {"nbFirst", "nbPrior", "nbNext",  "nbLast",   "nbInsert",
                                             "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
    static const char16_t *const navGlyphs[10] = {u"|\u25C0", u"\u25C0", u"\u25B6", u"\u25B6|", u"+",
                                                  u"\u2212",  u"\u25B2", u"\u2713", u"\u2717", u"\u21BB"};
    for (int i = 0; i < 10; ++i) {
        NavButtons[i] = Named(new QToolButton(DBNavigator1), navNames[i]);
        NavButtons[i]->setText(QString::fromUtf16(navGlyphs[i]));
        NavButtons[i]->setMinimumWidth(26);
        nav->addWidget(NavButtons[i]);
        connect(NavButtons[i], &QToolButton::clicked, this,
                [this, i] { plat::RunHandler([&] { NavigatorClick(static_cast<TNavigateBtn>(i)); }); });
    }
    left->addWidget(DBNavigator1);
    // The two columns are the record's first two fields, which RefreshControls reads as Field(0)
    // and Field(1).
    DBTableGrid = Named(new QTableWidget(0, 2, this), "DBTableGrid");
    DBTableGrid->setHorizontalHeaderLabels({QStringLiteral("QRCodeID"), QStringLiteral("Name")});
    DBTableGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBTableGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBTableGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBTableGrid->verticalHeader()->setDefaultSectionSize(20);
    DBTableGrid->setColumnWidth(0, 70);
    DBTableGrid->horizontalHeader()->setStretchLastSection(true);
    DBTableGrid->setMinimumWidth(280);
    left->addWidget(DBTableGrid, 1);
    body->addLayout(left);
    connect(DBTableGrid, &QTableWidget::cellClicked, this, [this](int row, int) {
        plat::RunHandler([&] {
            // A click on the extra row shown while inserting, which lies past the last record, is
            // ignored.
            if (!MatTable->Active() || row >= MatTable->RecordCount())
                return;
            // The current row is left alone while browsing. A click during an edit calls MoveTo
            // even when it is the same row. DBTableGridCellClick then shows the record's
            // plate-type boxes, reference and units.
            if (row != MatTable->RecNo() || MatTable->State() != TDataSetState::dsBrowse)
                MatTable->MoveTo(row);
            DBTableGridCellClick();
        });
    });
    connect(DBTableGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // setCurrentCell from RefreshControls also fires this signal; refreshing_ keeps that from
        // moving the record. A row of -1 means no cell is current.
        if (refreshing_ || row < 0)
            return;
        plat::RunHandler([&] {
            // Keyboard moves make the table follow the grid; the row that is already the record
            // causes no move.
            if (MatTable->Active() && row < MatTable->RecordCount() && row != MatTable->RecNo())
                MatTable->MoveTo(row);
        });
    });

    // Right: the four pages.
    RefPages = Named(new QTabWidget(this), "RefPages");
    // ElideNone keeps every tab caption whole; SetLanguage widens the pages to fit those captions.
    RefPages->tabBar()->setElideMode(Qt::ElideNone);
    body->addWidget(RefPages, 2);

    // Description.
    MatPage = Named(new QWidget, "MatPage");
    RefPages->addTab(MatPage, QStringLiteral("Description"));
    {
        auto *g = new QGridLayout(MatPage);
        QRCodeEdit = AddEdit(MatPage, QStringLiteral("QRCodeID"));
        // After this rename, FieldEdit no longer finds the code edit by its field name.
        QRCodeEdit->setObjectName(QStringLiteral("QRCodeEdit"));
        QFont bold = QRCodeEdit->font();
        bold.setBold(true);
        bold.setPointSize(16);
        QRCodeEdit->setFont(bold);
        QRCodeEdit->setMaximumWidth(110);
        MatEdit = AddEdit(MatPage, QStringLiteral("Name"));
        MatEdit->setObjectName(QStringLiteral("MatEdit"));
        RefMaterialLabel = Label(MatPage, "RefMaterialLabel", QStringLiteral("Reference Material"));
        Transmissionbx = new TRadioGroup(MatPage, QStringLiteral("Transmissionbx"));
        // Item 0 is Transmission and item 1 is Reflection; each item's index is the Transparent
        // value written (TRANSMISSION 0, REFLECTION 1).
        Transmissionbx->SetItems({QStringLiteral("Transmission"), QStringLiteral("Reflection")});
        Transmissionbx->SetColumns(2);
        BindRadio(Transmissionbx, QStringLiteral("Transparent"));
        Screenrulinggrp = new TRadioGroup(MatPage, QStringLiteral("Screenrulinggrp"), QStringLiteral("Screen Ruling"));
        // Items 0, 1 and 2 are the Units values; both inch items use the L/Inch caption on the
        // ruling labels.
        Screenrulinggrp->SetItems({QStringLiteral("L/cm"), QStringLiteral("L/Inch"), QStringLiteral("L/Inch - µm")});
        Screenrulinggrp->SetColumns(3);
        BindRadio(Screenrulinggrp, QStringLiteral("Units"));
        LastModificationLabel = Label(MatPage, "LastModificationLabel", QStringLiteral("Last Modification"));
        LastModification = AddText(MatPage, QStringLiteral("LastModification"));
        LastModification->setObjectName(QStringLiteral("LastModification"));
        Descriptionlabel = Label(MatPage, "Descriptionlabel", QStringLiteral("Description"));
        DBMemo1 = AddMemo(MatPage, "DBMemo1", QStringLiteral("Description"));
        g->addWidget(QRCodeEdit, 0, 0);
        g->addWidget(RefMaterialLabel, 1, 0);
        g->addWidget(MatEdit, 2, 0, 1, 2);
        g->addWidget(Transmissionbx, 3, 0, 1, 2);
        g->addWidget(Screenrulinggrp, 4, 0, 1, 2);
        g->addWidget(LastModificationLabel, 5, 0);
        g->addWidget(LastModification, 5, 1);
        g->addWidget(Descriptionlabel, 6, 0);
        g->addWidget(DBMemo1, 7, 0, 1, 2);
        g->setRowStretch(7, 1);
    }

    // Laser check.
    LaserCheck = Named(new QWidget, "LaserCheck");
    RefPages->addTab(LaserCheck, QStringLiteral("Laser Check"));
    {
        auto *g = new QGridLayout(LaserCheck);
        PlateLamsRef = Label(LaserCheck, "PlateLamsRef", QStringLiteral("Plate Type"));
        PTReflCombo = Named(new QComboBox(LaserCheck), "PTReflCombo");
        g->addWidget(PlateLamsRef, 0, 0);
        g->addWidget(PTReflCombo, 0, 1, 1, 3);
        TargetLabel = Label(LaserCheck, "TargetLabel", QStringLiteral("Target"));
        TolLabel = Label(LaserCheck, "TolLabel", QStringLiteral("Tolerance"));
        g->addWidget(TargetLabel, 1, 1);
        g->addWidget(TolLabel, 1, 2);
        StainRefLabel = Label(LaserCheck, "StainRefLabel", QStringLiteral("Stain Density"));
        LaserLinearity = Label(LaserCheck, "LaserLinearity", QStringLiteral("Laser Linearity"));
        RefDotLabel = Label(LaserCheck, "RefDotLabel", QStringLiteral("Dot Area %"));
        LScreenRef = Label(LaserCheck, "LScreenRef", QStringLiteral("L/cm"));
        MinimumDot = Label(LaserCheck, "MinimumDot", QStringLiteral("Minimum Dot"));
        RefMinDotLabel = Label(LaserCheck, "RefMinDotLabel", QStringLiteral("Dot Area %"));
        LMScreenRef = Label(LaserCheck, "LMScreenRef", QStringLiteral("L/cm"));
        CopyStain = CopyButton(LaserCheck, "CopyStain");
        CopyLaserLin = CopyButton(LaserCheck, "CopyLaserLin");
        CopyLaserScreen = CopyButton(LaserCheck, "CopyLaserScreen");
        CopyLaserMin = CopyButton(LaserCheck, "CopyLaserMin");
        CopyLaserMScreen = CopyButton(LaserCheck, "CopyLaserMScreen");
        struct Row {
            QLabel *label;
            const char *field, *tol;
            QPushButton *copy;
        } rows[] = {
            {StainRefLabel, "LStain", "LStainTol", CopyStain},   {LaserLinearity, nullptr, nullptr, nullptr},
            {RefDotLabel, "LD50", "LD50Tol", CopyLaserLin},      {LScreenRef, "LScreen", "LScreenTol", CopyLaserScreen},
            {MinimumDot, nullptr, nullptr, nullptr},             {RefMinDotLabel, "LDMin", "LDMinTol", CopyLaserMin},
            {LMScreenRef, "LMScreen", "LMScreenTol", CopyLaserMScreen},
        };
        int r = 2;
        for (const Row &row : rows) {
            g->addWidget(row.label, r, 0);
            if (row.field) {
                g->addWidget(AddEdit(LaserCheck, QLatin1String(row.field)), r, 1);
                g->addWidget(AddEdit(LaserCheck, QLatin1String(row.tol)), r, 2);
                g->addWidget(row.copy, r, 3);
            }
            ++r;
        }
        WATTLabel = Label(LaserCheck, "WATTLabel", QStringLiteral("Watt"));
        RPMLabel = Label(LaserCheck, "RPMLabel", QStringLiteral("RPM"));
        g->addWidget(WATTLabel, r, 0);
        // r++ moves on to the next row only after this widget is placed.
        g->addWidget(AddEdit(LaserCheck, QStringLiteral("WATT")), r++, 1);
        g->addWidget(RPMLabel, r, 0);
        g->addWidget(AddEdit(LaserCheck, QStringLiteral("RPM")), r++, 1);
        LaserProcessDescription = Label(LaserCheck, "LaserProcessDescription", QStringLiteral("Process Description"));
        g->addWidget(LaserProcessDescription, r++, 0, 1, 4);
        LParameterMemo = AddMemo(LaserCheck, "LParameterMemo", QStringLiteral("LParameter"));
        g->addWidget(LParameterMemo, r, 0, 1, 4);
        g->setRowStretch(r, 1);
    }

    // Plate check.
    PlateCheck = Named(new QWidget, "PlateCheck");
    RefPages->addTab(PlateCheck, QStringLiteral("Plate Check"));
    {
        auto *g = new QGridLayout(PlateCheck);
        PlateTypeRef = Label(PlateCheck, "PlateTypeRef", QStringLiteral("Plate Type"));
        PTRefCombo = Named(new QComboBox(PlateCheck), "PTRefCombo");
        g->addWidget(PlateTypeRef, 0, 0);
        g->addWidget(PTRefCombo, 0, 1, 1, 4);
        DotLoss = Label(PlateCheck, "DotLoss", QStringLiteral("Dot Loss (PROCESS)"));
        g->addWidget(DotLoss, 1, 0, 1, 2);
        PatchLabel = Label(PlateCheck, "PatchLabel", QStringLiteral("Patch"));
        auto *target1 = Label(PlateCheck, "PlateTargetLabel", QStringLiteral("Target"));
        auto *tol1 = Label(PlateCheck, "PlateTolLabel", QStringLiteral("Tolerance"));
        g->addWidget(PatchLabel, 2, 1);
        g->addWidget(target1, 2, 2);
        g->addWidget(tol1, 2, 3);
        RefDotLossLabel = Label(PlateCheck, "RefDotLossLabel", QStringLiteral("Dot Area %"));
        CopyPlateLoss = CopyButton(PlateCheck, "CopyPlateLoss");
        g->addWidget(RefDotLossLabel, 3, 0);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("PD0Patch")), 3, 1);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("PD0")), 3, 2);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("PD0Tol")), 3, 3);
        g->addWidget(CopyPlateLoss, 3, 4);
        ScreenRefDotLoss = Label(PlateCheck, "ScreenRefDotLoss", QStringLiteral("L/cm"));
        g->addWidget(ScreenRefDotLoss, 4, 0);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("PScreen")), 4, 2);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("PScreenTol")), 4, 3);
        DigitalLabel = Label(PlateCheck, "DigitalLabel", QStringLiteral("Dot Loss (WORK FLOW)"));
        g->addWidget(DigitalLabel, 5, 0, 1, 2);
        Patch2Label = Label(PlateCheck, "Patch2Label", QStringLiteral("Patch"));
        Target2Label = Label(PlateCheck, "Target2Label", QStringLiteral("Target"));
        Tol2Label = Label(PlateCheck, "Tol2Label", QStringLiteral("Tolerance"));
        g->addWidget(Patch2Label, 6, 1);
        g->addWidget(Target2Label, 6, 2);
        g->addWidget(Tol2Label, 6, 3);
        int r = 7;
        // Five work-flow rows, PD1 to PD5, each with patch, target and tolerance edits, fill grid
        // rows 7 to 11.
        for (int i = 0; i < 5; ++i, ++r) {
            const QString n = QString::number(i + 1);
            RefDotLabels[i] = Named(new QLabel(QStringLiteral("Dot Area %"), PlateCheck),
                                    QByteArray("RefDot" + n.toLatin1() + "Label").constData());
            CopyPlateD[i] = CopyButton(PlateCheck, QByteArray("CopyPlateD" + n.toLatin1()).constData());
            g->addWidget(RefDotLabels[i], r, 0);
            g->addWidget(AddEdit(PlateCheck, QStringLiteral("PD") + n + QStringLiteral("Patch")), r, 1);
            g->addWidget(AddEdit(PlateCheck, QStringLiteral("PD") + n), r, 2);
            g->addWidget(AddEdit(PlateCheck, QStringLiteral("PD") + n + QStringLiteral("Tol")), r, 3);
            g->addWidget(CopyPlateD[i], r, 4);
        }
        ScreenRefDot = Label(PlateCheck, "ScreenRefDot", QStringLiteral("L/cm"));
        CopyPlateLcm = CopyButton(PlateCheck, "CopyPlateLcm");
        g->addWidget(ScreenRefDot, r, 0);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("PScreen2")), r, 2);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("PScreenTol2")), r, 3);
        g->addWidget(CopyPlateLcm, r++, 4);
        ThicknessLabel = Label(PlateCheck, "ThicknessLabel", QStringLiteral("Thickness"));
        g->addWidget(ThicknessLabel, r, 0);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("R100")), r, 2);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("R100Tol")), r++, 3);
        ReliefLabel = Label(PlateCheck, "ReliefLabel", QStringLiteral("Relief"));
        g->addWidget(ReliefLabel, r, 0);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("Relief")), r, 2);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("ReliefTol")), r++, 3);
        g->addWidget(Label(PlateCheck, "RTOLabel", QStringLiteral("TO")), r, 0);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("RTO")), r, 2);
        g->addWidget(AddEdit(PlateCheck, QStringLiteral("R50")), r, 3);
        // The "50" label takes the patch column of the thickness-at-50 row, right-aligned next to
        // the R50 edit.
        g->addWidget(Label(PlateCheck, "R50Label", QStringLiteral("50")), r++, 1, Qt::AlignRight);
        PlateProcessDescription = Label(PlateCheck, "PlateProcessDescription", QStringLiteral("Process Description"));
        g->addWidget(PlateProcessDescription, r++, 0, 1, 5);
        PDescriptionMemo = AddMemo(PlateCheck, "PDescriptionMemo", QStringLiteral("PDescription"));
        g->addWidget(PDescriptionMemo, r, 0, 1, 5);
        g->setRowStretch(r, 1);
    }

    // 3-D dot shape.
    PlateCheck3D = Named(new QWidget, "PlateCheck3D");
    RefPages->addTab(PlateCheck3D, QStringLiteral("Dot Shape"));
    {
        auto *g = new QGridLayout(PlateCheck3D);
        PlateType3DLabel = Label(PlateCheck3D, "PlateType3DLabel", QStringLiteral("Plate Type"));
        D3Box = Named(new QComboBox(PlateCheck3D), "D3Box");
        IndexRefLabel = Label(PlateCheck3D, "IndexRefLabel", QStringLiteral("Index Reference"));
        IndexRefCombo = Named(new QComboBox(PlateCheck3D), "IndexRefCombo");
        DBImage1 = Named(new QLabel(PlateCheck3D), "DBImage1");
        DBImage1->setFixedSize(205, 205);
        DBImage1->setFrameShape(QFrame::StyledPanel);
        Alpha3D = Label(PlateCheck3D, "Alpha3D", QStringLiteral("Dot Structure Index"));
        Diameter10 = Label(PlateCheck3D, "Diameter10", QStringLiteral("Diameter ->µm"));
        Diameter30 = Label(PlateCheck3D, "Diameter30", QStringLiteral("Diameter ->µm"));
        Diameter60 = Label(PlateCheck3D, "Diameter60", QStringLiteral("Diameter ->µm"));
        g->addWidget(PlateType3DLabel, 0, 0);
        g->addWidget(D3Box, 0, 1, 1, 2);
        g->addWidget(IndexRefLabel, 1, 0);
        g->addWidget(IndexRefCombo, 1, 1, 1, 2);
        // The 205 × 205 picture spans six rows of the first column, beside the index and diameter
        // rows.
        g->addWidget(DBImage1, 2, 0, 6, 1);
        g->addWidget(Alpha3D, 2, 1);
        // The structure index, diameters and depth levels are Text links: they are shown but
        // cannot be typed. IndexRefComboChange fills them from the chosen picture, while the
        // tolerance next to them can be typed.
        g->addWidget(AddText(PlateCheck3D, QStringLiteral("D3Structure")), 2, 2);
        g->addWidget(AddEdit(PlateCheck3D, QStringLiteral("D3Tol")), 2, 3);
        QLabel *diam[3] = {Diameter10, Diameter30, Diameter60};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            static const char *const d[3] = {"D3_10", "D3_30", "D3_60"};
            g->addWidget(diam[i], 3 + i, 1);
            g->addWidget(AddText(PlateCheck3D, QLatin1String(d[i])), 3 + i, 2);
            g->addWidget(AddText(PlateCheck3D, QStringLiteral("D3L") + n), 3 + i, 3);
        }
        g->setRowStretch(8, 1);
        g->setColumnStretch(4, 1);
    }

    OpenDialog1 = new TOpenDialog(this, QStringLiteral("OpenDialog1"));
    OpenDialog1->DefaultExt = QStringLiteral("txt");
    OpenDialog1->Filter = QStringLiteral("Textfile|*.txt");
    OpenDialog1->Title = QStringLiteral("IMPORT REFERENCES FROM FILE");
    SaveXMLDialog = new TSaveDialog(this, QStringLiteral("SaveXMLDialog"));
    SaveXMLDialog->DefaultExt = QStringLiteral("xml");
    SaveXMLDialog->Filter = QStringLiteral("XML File|*.xml");

    // Handlers.
    const auto on = [this](QPushButton *b, void (TFrmMatRef::*h)()) {
        // Each button's click runs its member handler inside plat::RunHandler.
        connect(b, &QPushButton::clicked, this, [this, h] { plat::RunHandler([&] { (this->*h)(); }); });
    };
    on(exitbtn, &TFrmMatRef::exitbtnClick);
    on(QRCodebtn, &TFrmMatRef::QRCodebtnClick);
    on(ImportRef, &TFrmMatRef::ImportRefClick);
    on(ExportXMLbtn, &TFrmMatRef::ExportXMLbtnClick);
    on(CheckForUpdatebtn, &TFrmMatRef::CheckForUpdatebtnClick);
    on(CopyStain, &TFrmMatRef::CopyStainClick);
    on(CopyLaserLin, &TFrmMatRef::CopyLaserLinClick);
    on(CopyLaserScreen, &TFrmMatRef::CopyLaserScreenClick);
    on(CopyLaserMin, &TFrmMatRef::CopyLaserMinClick);
    on(CopyLaserMScreen, &TFrmMatRef::CopyLaserMScreenClick);
    on(CopyPlateLoss, &TFrmMatRef::CopyPlateLossClick);
    on(CopyPlateLcm, &TFrmMatRef::CopyPlateLcmClick);
    for (int i = 0; i < 5; ++i)
        connect(CopyPlateD[i], &QPushButton::clicked, this, [this, i] { plat::RunHandler([&] { CopyPlateDClick(i + 1); }); });
    // Combo boxes run their handlers on the operator's choice only.
    const auto onCombo = [this](QComboBox *c, void (TFrmMatRef::*h)()) {
        // activated is not emitted when ShowRecordBoxes or SetPlateTypes set the index, so showing
        // a record never writes it back.
        connect(c, &QComboBox::activated, this, [this, h] { plat::RunHandler([&] { (this->*h)(); }); });
    };
    onCombo(PTRefCombo, &TFrmMatRef::PTRefComboChange);
    onCombo(PTReflCombo, &TFrmMatRef::PTReflComboChange);
    onCombo(D3Box, &TFrmMatRef::D3BoxChange);
    onCombo(IndexRefCombo, &TFrmMatRef::IndexRefComboChange);

    // Any field change redraws the controls. A change of state rebuilds the grid, whose row count
    // grows by one while inserting, and updates the navigator's buttons.
    connect(MatTable, &TMaterialTable::DataChanged, this, [this] { RefreshControls(); });
    connect(MatTable, &TMaterialTable::StateChanged, this, [this] {
        RefreshGrid();
        RefreshNavigator();
    });
    // The end of an edit that chose a 3-D reference: a record that does not
    // hold the reference in force was cancelled, and the one before comes back.
    connect(MatTable, &TMaterialTable::StateChanged, this, [this] {
        if (FrmMain && FrmMain->RefBeforeEdit && MatTable->State() == TDataSetState::dsBrowse)
            FrmMain->EndReferenceEdit(MatTable->FieldByName(QStringLiteral("D3Ref")).AsString() !=
                                      FrmMain->RefInForce.Name);
    });
    // The table runs these hooks on its own events: after an insert, before a post, and when the
    // record is updated. The last one writes the dirty links.
    MatTable->AfterInsert = [this](TMaterialTable &t) { MatTableAfterInsert(t); };
    MatTable->BeforePost = [this](TMaterialTable &t) { MatTableBeforePost(t); };
    MatTable->OnUpdateRecord = [this](TMaterialTable &) { UpdateRecord(); };
}

// ---- data-aware controls ----------------------------------------------------------

void TFrmMatRef::WriteControl(Link *l, bool raise)
{
    // A closed table takes no values.
    if (!MatTable->Active())
        return;
    if (l->kind == Link::Radio && static_cast<TRadioGroup *>(l->w)->ItemIndex() < 0)
        return; // a group without a choice (new items) changes nothing
    // Typing into a browsed record starts an edit of it.
    if (MatTable->State() == TDataSetState::dsBrowse)
        MatTable->Edit();
    const TMatField f = MatTable->Field(l->field);
    switch (l->kind) {
    case Link::Edit: {
        const QString text = static_cast<QLineEdit *>(l->w)->text();
        try {
            // SetAsString converts the text to the field's type; EConvertError means the text is
            // not yet a value of that type.
            f.SetAsString(text);
            l->dirty = false;
        } catch (const EConvertError &) {
            // A number being typed ("-", "1e") is written once it is one.
            l->dirty = true;
            if (raise)
                throw;
        }
        break;
    }
    // A memo is a text field, so its text is always taken.
    case Link::Memo: f.SetAsString(static_cast<QPlainTextEdit *>(l->w)->toPlainText()); break;
    case Link::Radio: {
        const int i = static_cast<TRadioGroup *>(l->w)->ItemIndex();
        if (i >= 0)
            f.SetAsInteger(i); // the items stand for the values "0", "1", "2"
        break;
    }
    // A Text link is only shown and is never written.
    case Link::Text: break;
    }
}

void TFrmMatRef::Typed(Link *l, bool raise)
{
    // The control keeps what the operator typed while the others follow the record.
    struct Writer {
        // Holds the window's writer_ slot. The constructor points it at the control, and the
        // destructor clears it even when WriteControl throws.
        QWidget *&w;
        Writer(QWidget *&slot, QWidget *control) : w(slot) { w = control; }
        ~Writer() { w = nullptr; }
    } writing(writer_, l->w);
    // The field write may fire DataChanged; RefreshControls then skips writer_, so the text being
    // typed and its cursor stay as they are.
    WriteControl(l, raise);
}

void TFrmMatRef::UpdateRecord()
{
    // Writes the text that has not yet become a value; with raise true, text that still cannot
    // convert throws and stops the post.
    for (Link *l : links_)
        if (l->dirty)
            WriteControl(l, true);
}

void TFrmMatRef::RefreshControls()
{
    // The old flag is restored at the end, so a call made from RefreshGrid, which sets the flag
    // itself, keeps the outer value.
    const bool was = refreshing_;
    refreshing_ = true;
    const bool active = MatTable->Active();
    // The controls of a table that can only be read show its values and take no typing.
    const bool writable = active && MatTable->ReadOnlyReason().isEmpty();
    for (Link *l : links_) {
        if (l->w == writer_)
            continue; // the control being typed in already shows its value
        l->dirty = false;
        const TMatField f = MatTable->Field(l->field);
        // A closed table shows empty text in every control.
        const QString text = active ? f.AsString() : QString();
        switch (l->kind) {
        case Link::Edit: {
            auto *e = static_cast<QLineEdit *>(l->w);
            // The text is compared before setText so that an unchanged edit keeps its cursor and
            // selection.
            if (e->text() != text)
                e->setText(text);
            e->setEnabled(writable);
            break;
        }
        // TextOf shows diameters with their unit; other fields show as plain text.
        case Link::Text: static_cast<QLabel *>(l->w)->setText(active ? TextOf(f) : text); break;
        case Link::Memo: {
            auto *m = static_cast<QPlainTextEdit *>(l->w);
            // The comparison also avoids a textChanged signal when the text is unchanged.
            if (m->toPlainText() != text)
                m->setPlainText(text);
            m->setEnabled(writable);
            break;
        }
        case Link::Radio: {
            auto *g = static_cast<TRadioGroup *>(l->w);
            // A null or out-of-range value unchecks the group; for example, a Units value of 5 in
            // the three-item group gives -1.
            const int v = f.IsNull() ? -1 : f.AsInteger();
            g->SetItemIndex(v >= 0 && v < g->Count() ? v : -1);
            g->setEnabled(writable);
            break;
        }
        }
    }
    // Typing into a field other than the units cannot change the ruling unit, so the captions are
    // left alone.
    if (writer_ == nullptr || writer_ == Screenrulinggrp)
        SetRulingCaptions();
    SetDiameterCaptions();
    // The picture of the record.
    const QByteArray img = active ? MatTable->FieldByName(QStringLiteral("D3Img")).AsBytes() : QByteArray();
    QPixmap pm;
    // A picture that cannot be decoded clears the image, as an empty one does.
    if (!img.isEmpty() && pm.loadFromData(img))
        DBImage1->setPixmap(pm);
    else
        DBImage1->clear();
    // The plate-type boxes follow the record; a new one keeps what they show
    // (it has just taken those values).
    if (MatTable->State() != TDataSetState::dsInsert)
        ShowRecordBoxes();
    // The data-aware reference list shows the record's reference.
    ShowReference(IndexRefCombo, *MatTable);
    // The current row of the grid follows the record's values.
    const int row = MatTable->State() == TDataSetState::dsInsert ? DBTableGrid->rowCount() - 1 : MatTable->RecNo();
    if (row >= 0 && row < DBTableGrid->rowCount()) {
        for (int c = 0; c < 2; ++c) {
            const QString v = MatTable->Field(c).AsString(); // QRCodeID, Name
            if (!DBTableGrid->item(row, c))
                DBTableGrid->setItem(row, c, new QTableWidgetItem);
            if (DBTableGrid->item(row, c)->text() != v)
                DBTableGrid->item(row, c)->setText(v);
        }
        // refreshing_ is set, so the currentCellChanged this fires does not move the table.
        if (DBTableGrid->currentRow() != row)
            DBTableGrid->setCurrentCell(row, qMax(0, DBTableGrid->currentColumn()));
    }
    RefreshNavigator();
    refreshing_ = was;
}

void TFrmMatRef::RefreshGrid()
{
    const bool was = refreshing_;
    refreshing_ = true;
    // The grid is rebuilt from the table's stored column values, one row per record.
    const QStringList codes = MatTable->Values(QStringLiteral("QRCodeID"));
    const QStringList names = MatTable->Values(QStringLiteral("Name"));
    const bool inserting = MatTable->State() == TDataSetState::dsInsert;
    // For example, 12 records while inserting give 13 rows; the last one is blank until
    // RefreshControls fills it from the new record.
    DBTableGrid->setRowCount(static_cast<int>(codes.size()) + (inserting ? 1 : 0));
    for (int r = 0; r < codes.size(); ++r) {
        DBTableGrid->setItem(r, 0, new QTableWidgetItem(codes[r]));
        DBTableGrid->setItem(r, 1, new QTableWidgetItem(names.value(r)));
    }
    if (inserting) { // the new record shows where Post will put it: at the end
        DBTableGrid->setItem(static_cast<int>(codes.size()), 0, new QTableWidgetItem);
        DBTableGrid->setItem(static_cast<int>(codes.size()), 1, new QTableWidgetItem);
    }
    // The flag is restored before RefreshControls, which sets and restores it on its own.
    refreshing_ = was;
    RefreshControls();
}

void TFrmMatRef::RefreshNavigator()
{
    const bool active = MatTable->Active();
    const bool editing = MatTable->State() == TDataSetState::dsEdit || MatTable->State() == TDataSetState::dsInsert;
    const bool any = active && MatTable->RecordCount() > 0;
    // Moves stay enabled during an edit at either end of the table. For example, browsing record 0
    // of 3 disables First and Prior and enables Next and Last.
    const bool notFirst = any && (editing || MatTable->RecNo() > 0);
    const bool notLast = any && (editing || MatTable->RecNo() < MatTable->RecordCount() - 1);
    NavButtons[nbFirst]->setEnabled(notFirst);
    NavButtons[nbPrior]->setEnabled(notFirst);
    NavButtons[nbNext]->setEnabled(notLast);
    NavButtons[nbLast]->setEnabled(notLast);
    // A table with a ReadOnlyReason allows no insert, delete or edit.
    const bool writable = active && MatTable->ReadOnlyReason().isEmpty();
    NavButtons[nbInsert]->setEnabled(writable);
    NavButtons[nbDelete]->setEnabled(any && writable);
    NavButtons[nbEdit]->setEnabled(writable && !editing);
    // Post and Cancel have something to act on only while an edit or insert is open.
    NavButtons[nbPost]->setEnabled(active && editing);
    NavButtons[nbCancel]->setEnabled(active && editing);
    NavButtons[nbRefresh]->setEnabled(active);
    // A code read goes into the record: not into one that cannot be changed.
    QRCodebtn->setEnabled(writable);
}

void TFrmMatRef::NavigatorClick(TNavigateBtn b)
{
    if (!MatTable->Active())
        return;
    switch (b) {
    case nbFirst: MatTable->First(); break;
    case nbPrior: MatTable->Prior(); break;
    case nbNext: MatTable->Next(); break;
    case nbLast: MatTable->Last(); break;
    case nbInsert:
        // The new record takes the main window's units and the boxes' current plate types straight
        // away; RefreshControls leaves the boxes alone while inserting.
        MatTable->Insert();
        StoreRecordBoxes();
        break;
    case nbDelete:
        // The question names the record it deletes: the grid's selection may
        // not be where the operator last looked.
        if (MessageDlg(QStringLiteral("Delete the record \"%1\" (code %2)?")
                           .arg(MatTable->FieldByName(QStringLiteral("Name")).AsString(),
                                MatTable->FieldByName(QStringLiteral("QRCodeID")).AsString()),
                       mtConfirmation, mbOKCancel) == mrOk)
            MatTable->Delete();
        break;
    case nbEdit: MatTable->Edit(); break;
    case nbPost: MatTable->Post(); break;
    case nbCancel: MatTable->Cancel(); break;
    case nbRefresh:
        // After the reload, the grid's rows are rebuilt from the table.
        MatTable->Refresh();
        RefreshGrid();
        break;
    }
}

// ---- creation and activation ---------------------------------------------------------

void TFrmMatRef::FormCreate()
{
    RefPages->setCurrentIndex(0);
    // The table stays open for the life of the program. A file that cannot be
    // opened is reported and leaves the table closed: the editor and every
    // reader then hold no records, and the file is left as it was.
    plat::RunHandler([this] { MatTable->Open(TMaterialTable::DefaultFileName(ProgramFolder())); });
    // One that can only be read is shown, and the operator told why it cannot be changed.
    if (!MatTable->ReadOnlyReason().isEmpty())
        ShowMessage(MatTable->ReadOnlyReason());
    // The grid, and through it the controls, are filled even when the table stayed closed; they
    // then show no records.
    RefreshGrid();
}

bool TFrmMatRef::event(QEvent *e)
{
    // Every activation of the window reapplies the language texts and the brand pictures.
    if (e->type() == QEvent::WindowActivate)
        plat::RunHandler([this] { FormActivate(); });
    return QWidget::event(e);
}

void TFrmMatRef::FormActivate()
{
    SetLanguage();
    if (!FrmMain)
        return;
    const int brand = FrmMain->brand;
    // The brand index is checked against each list, so an index beyond the list leaves the old
    // picture in place.
    if (brand >= 0 && brand < FrmMain->LogoImgs.size()) {
        // The logo is drawn one pixel down on a white 144 × 73 image, the fixed size of the logo
        // label.
        QImage logo(144, 73, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter p(&logo);
        p.drawImage(0, 1, FrmMain->LogoImgs[brand]);
        p.end();
        QUELTLogo->setPixmap(QPixmap::fromImage(logo));
    }
    if (brand >= 0 && brand < FrmMain->GradientImgs.size())
        GradientImg->setPixmap(QPixmap::fromImage(FrmMain->GradientImgs[brand]));
    // The picture fills the banner and is lowered behind its buttons; this is redone each time in
    // case the banner's size has changed.
    GradientImg->setGeometry(GradientPanel->rect());
    GradientImg->lower();
    // Shows the QR Code button, which was hidden in BuildForm, together with the other banner
    // buttons.
    QRCodebtn->show();
    ImportRef->show();
    ExportXMLbtn->show();
    CheckForUpdatebtn->show();
}

void TFrmMatRef::SetLanguage()
{
    // A missing section gives empty texts, so only the MAINMENU section stops the update.
    const Lang menu("MAINMENU"), tabs("MAINTABS"), rep("FRMREPORTS"), settings("FRMSETTINGS"), stat("STATISTICSFRM"),
        pt("PLATETYPES"), res("MEASRESULT"), hints("MAINHINTS");
    if (menu.m < 0)
        return; // no language table: the built-in captions stay
    setWindowTitle(menu.hint(29)); // the menu text without its accelerator
    exitbtn->setText(menu(13));
    RefPages->setTabText(RefPages->indexOf(LaserCheck), menu(25));
    RefPages->setTabText(RefPages->indexOf(PlateCheck), menu(26));
    // SetItems clears the group's choice; refreshing_ keeps that change from being written as a
    // click.
    refreshing_ = true; // new items are no choice of the operator
    Transmissionbx->SetItems({tabs(1), tabs(2)});
    refreshing_ = false;
    RefPages->setTabText(RefPages->indexOf(PlateCheck3D), tabs(3) + QStringLiteral(" ") + rep(16));
    Screenrulinggrp->setTitle(settings(20));
    RefPages->setTabText(RefPages->indexOf(MatPage), rep(31));
    // Every tab shows its whole caption: the pages are as wide as their tabs.
    RefPages->setMinimumWidth(RefPages->tabBar()->sizeHint().width() + 8);
    Descriptionlabel->setText(rep(31));
    RefMaterialLabel->setText(rep(25));
    LaserLinearity->setText(rep(5));
    MinimumDot->setText(rep(16));
    WATTLabel->setText(rep(7));
    RPMLabel->setText(rep(8));
    LaserProcessDescription->setText(rep(34));
    PlateProcessDescription->setText(rep(34));
    DotLoss->setText(rep(15) + QStringLiteral(" (PROCESS)"));
    DigitalLabel->setText(rep(15) + QStringLiteral(" (WORK FLOW)"));
    for (QLabel *l : {PatchLabel, Patch2Label}) {
        l->setText(rep(35));
        l->setToolTip(rep.hint(57));
    }
    // The plate page's first heading labels have no member pointer and are found by the names
    // given in BuildForm.
    for (QLabel *l : {TargetLabel, Target2Label, findChild<QLabel *>(QStringLiteral("PlateTargetLabel"))}) {
        l->setText(rep(36));
        l->setToolTip(rep.hint(58));
    }
    for (QLabel *l : {TolLabel, Tol2Label, findChild<QLabel *>(QStringLiteral("PlateTolLabel"))})
        l->setText(rep(37));
    QRCodebtn->setText(rep(52));
    ImportRef->setText(rep(53));
    ExportXMLbtn->setText(rep(54));
    CheckForUpdatebtn->setText(rep(55));
    LastModificationLabel->setText(rep(38));
    for (QPushButton *b : {CopyStain, CopyLaserLin, CopyLaserScreen, CopyLaserMin, CopyLaserMScreen, CopyPlateLoss,
                           CopyPlateD[0], CopyPlateD[1], CopyPlateD[2], CopyPlateD[3], CopyPlateD[4], CopyPlateLcm})
        b->setToolTip(rep.hint(59));
    ThicknessLabel->setText(stat(22));
    ReliefLabel->setText(stat(23));
    for (QLabel *l : {PlateLamsRef, PlateTypeRef, PlateType3DLabel})
        l->setText(pt(1));
    StainRefLabel->setText(res(13));
    for (QLabel *l : {RefDotLabel, RefMinDotLabel, RefDotLossLabel, RefDotLabels[0], RefDotLabels[1], RefDotLabels[2],
                      RefDotLabels[3], RefDotLabels[4]})
        l->setText(res(1));
    IndexRefLabel->setText(res(10));
    Alpha3D->setText(res(11));
    // The diameter caption is kept so that SetDiameterCaptions can add the record's unit to it
    // whenever the units change.
    diameterCaption_ = res(9);
    SetDiameterCaptions();
    for (int i = 0; i < 10; ++i)
        NavButtons[i]->setToolTip(hints.hint(23 + i));
    // New items uncheck the group: show the record's value again.
    RefreshControls();
}

// ---- plate types and units ---------------------------------------------------------

int TFrmMatRef::GetPTRefIndex(int i) { return i < 4 ? i : i + 4; }

// The inverse of GetPTRefIndex: PTIndex 9 gives item 5, and PTIndex 4 to 7 fall back to item 1.
int TFrmMatRef::SetPTRefIndex(int i)
{
    if (i < 4)
        return i;
    if (i < 8)
        return 1; // the laser, film and stain types are not offered here
    return i - 4;
}

void TFrmMatRef::SetRulingCaptions()
{
    const int units = Screenrulinggrp->ItemIndex();
    const QStringList items = Screenrulinggrp->Items();
    // The inch-with-µm units (2) share the L/Inch caption of item 1, and no choice (-1) shows item
    // 0. A list without items gives an empty caption.
    const QString caption = items.value(qBound(0, qMin(units, 1), static_cast<int>(items.size()) - 1));
    for (QLabel *l : {LScreenRef, LMScreenRef, ScreenRefDotLoss, ScreenRefDot})
        l->setText(caption);
}

bool TFrmMatRef::DiametersInMil() const
{
    // A closed table counts diameters in µm.
    return MatTable->Active() && InchUnitsOf(TUnitQuantity::Micro, MatTable->FieldByName(QStringLiteral("Units")).AsInteger());
}

void TFrmMatRef::SetDiameterCaptions()
{
    // For example, the language text followed by " ->" and the unit text for µm or mil.
    const QString caption = diameterCaption_ + QStringLiteral(" ->") + dotshape::UnitText(DiametersInMil());
    for (QLabel *l : {Diameter10, Diameter30, Diameter60})
        l->setText(caption);
}

QString TFrmMatRef::TextOf(const TMatField &f) const
{
    // A dot diameter is shown as the Dot Shape page shows one, in the record's unit.
    static const QStringList diameters = {"D3_10", "D3_30", "D3_60"};
    // Fields other than the three diameters, and null diameters, show as plain text.
    if (f.IsNull() || !diameters.contains(f.FieldName()))
        return f.AsString();
    return plat::FormatFixed(f.AsFloat(), 3, 1) + dotshape::UnitText(DiametersInMil());
}

void TFrmMatRef::SetPlateTypes()
{
    const Lang pt("PLATETYPES");
    PTRefCombo->clear();
    for (int k = 2; k <= 5; ++k)
        PTRefCombo->addItem(pt(k));
    if (FrmMain)
        for (int k = 0; k < FrmMain->CTRPlateTypesCount && k < static_cast<int>(FrmMain->CTRPlateTypes.size()); ++k)
            PTRefCombo->addItem(FrmMain->CTRPlateTypes[k].Name);
    // Item 1 is the type shown when there is no record to show.
    PTRefCombo->setCurrentIndex(1);

    PTReflCombo->clear();
    for (int k = 6; k <= 8; ++k)
        PTReflCombo->addItem(pt(k));
    PTReflCombo->setCurrentIndex(0);

    // A record keeps its own units: its rulings, lengths and diameters are
    // counted in them, so the main window's units are no value of it (one
    // being edited stays as it is). Without a record the group shows the
    // main window's units.
    const bool record = MatTable->Active() && (MatTable->RecordCount() > 0 || MatTable->State() == TDataSetState::dsInsert);
    // Setting the group here writes nothing, because refreshing_ stops BindRadio's handler.
    refreshing_ = true;
    if (record) {
        const TMatField units = MatTable->FieldByName(QStringLiteral("Units"));
        const int v = units.IsNull() ? -1 : units.AsInteger();
        Screenrulinggrp->SetItemIndex(v >= 0 && v < Screenrulinggrp->Count() ? v : -1);
    } else if (FrmMain) {
        Screenrulinggrp->SetItemIndex(FrmMain->Units);
    }
    refreshing_ = false;
    SetRulingCaptions();

    IndexRefCombo->clear();
    // The reference list copies the main window's list item by item, in its order.
    if (FrmMain && FrmMain->IndexRefList)
        for (int i = 0; i < FrmMain->IndexRefList->count(); ++i)
            IndexRefCombo->addItem(FrmMain->IndexRefList->itemText(i));

    D3Box->clear();
    for (int k = 26; k <= 32; ++k)
        D3Box->addItem(pt(k));
    if (FrmMain)
        for (int k = 0; k < FrmMain->CDSPlateTypesCount && k < static_cast<int>(FrmMain->CDSPlateTypes.size()); ++k)
            D3Box->addItem(FrmMain->CDSPlateTypes[k].Name);
    ShowReference(IndexRefCombo, *MatTable);
}

// An open table with at least one record; an empty table has no record for the boxes to show or
// change.
bool TFrmMatRef::CanChangeRecord() const { return MatTable->Active() && MatTable->RecordCount() > 0; }

void TFrmMatRef::DBTableGridCellClick()
{
    if (!CanChangeRecord())
        return;
    TMaterialTable &t = *MatTable;
    ShowRecordBoxes();
    ShowReference(IndexRefCombo, t);
    // The editor shows the record's units; a look at a record changes none
    // of the program's settings (copied rulings are converted into them).
    const int units = t.FieldByName(QStringLiteral("Units")).AsInteger();
    refreshing_ = true;
    Screenrulinggrp->SetItemIndex(units);
    refreshing_ = false;
    SetRulingCaptions();
}

void TFrmMatRef::ShowRecordBoxes()
{
    if (!CanChangeRecord())
        return;
    TMaterialTable &t = *MatTable;
    // Each box's index comes straight from its field, except PTIndex, which SetPTRefIndex maps to
    // a combo item.
    PTReflCombo->setCurrentIndex(t.FieldByName(QStringLiteral("LPType")).AsInteger());
    PTRefCombo->setCurrentIndex(SetPTRefIndex(t.FieldByName(QStringLiteral("PTIndex")).AsInteger()));
    D3Box->setCurrentIndex(t.FieldByName(QStringLiteral("D3Type")).AsInteger());
}

void TFrmMatRef::StoreRecordBoxes()
{
    TMaterialTable &t = *MatTable;
    // Only a new record takes the boxes' values; an existing record keeps its own.
    if (t.State() != TDataSetState::dsInsert)
        return;
    // A new record counts in the units the operator measures in: copied
    // results go into it as shown, and it keeps them until they are converted.
    if (FrmMain)
        t.FieldByName(QStringLiteral("Units")).SetAsInteger(FrmMain->Units);
    const int pt = PTRefCombo->currentIndex(), lp = PTReflCombo->currentIndex(), d3 = D3Box->currentIndex();
    const QString ptName = PTRefCombo->currentText(), d3Name = D3Box->currentText();
    // A box with no item (index -1) leaves its fields as the insert made them.
    if (pt >= 0) {
        t.FieldByName(QStringLiteral("PTIndex")).SetAsInteger(GetPTRefIndex(pt));
        t.FieldByName(QStringLiteral("PTName")).SetAsString(ptName);
    }
    if (lp >= 0)
        t.FieldByName(QStringLiteral("LPType")).SetAsInteger(lp);
    if (d3 >= 0) {
        t.FieldByName(QStringLiteral("D3Type")).SetAsInteger(d3);
        t.FieldByName(QStringLiteral("D3Name")).SetAsString(d3Name);
    }
}

void TFrmMatRef::PTRefComboChange()
{
    if (!CanChangeRecord())
        return;
    // The choice is read first: the boxes show the record again once it changes.
    const int item = PTRefCombo->currentIndex();
    const QString name = PTRefCombo->currentText();
    MatTable->Edit();
    MatTable->FieldByName(QStringLiteral("PTIndex")).SetAsInteger(GetPTRefIndex(item));
    MatTable->FieldByName(QStringLiteral("PTName")).SetAsString(name);
}

void TFrmMatRef::PTReflComboChange()
{
    if (!CanChangeRecord())
        return;
    const int item = PTReflCombo->currentIndex();
    MatTable->Edit();
    MatTable->FieldByName(QStringLiteral("LPType")).SetAsInteger(item);
}

void TFrmMatRef::D3BoxChange()
{
    if (!CanChangeRecord())
        return;
    const int item = D3Box->currentIndex();
    const QString name = D3Box->currentText(), ref = IndexRefCombo->currentText();
    MatTable->Edit();
    MatTable->FieldByName(QStringLiteral("D3Type")).SetAsInteger(item);
    MatTable->FieldByName(QStringLiteral("D3Name")).SetAsString(name);
    // The reference currently shown in the list is stored together with the dot-shape type.
    MatTable->FieldByName(QStringLiteral("D3Ref")).SetAsString(ref);
}

void TFrmMatRef::IndexRefComboChange()
{
    if (!CanChangeRecord())
        return;
    TMaterialTable &t = *MatTable;
    const QString item = IndexRefCombo->currentText();
    // The picture is checked before anything is written: a file that is no
    // reference leaves the record, the box and the reference in force as
    // they were, and says so. A name that would leave the reference folder
    // names no picture.
    const QString path = plat::IsPlainName(item) ? dotshape::RefPath(ProgramFolder(), item) : QString();
    const bool hasPicture = !path.isEmpty() && FileExists(path);
    TBitmap pic;
    dotshape::TRefPixels px;
    QByteArray bytes;
    QString why;
    if (hasPicture && (!dotshape::ReadRefFile(path, pic, px, &why) ||
                       !plat::ReadFileBytes(path, plat::MaxPictureFileBytes, bytes, &why))) {
        {
            // The box goes back to the record's reference without sending signals, and the thrown
            // error carries the reason the picture was refused.
            const QSignalBlocker quiet(IndexRefCombo);
            IndexRefCombo->setCurrentIndex(IndexRefCombo->findText(t.FieldByName(QStringLiteral("D3Ref")).AsString()));
        }
        throw EInvalidGraphic(why);
    }
    t.Edit();
    t.FieldByName(QStringLiteral("D3Ref")).SetAsString(item);
    if (!hasPicture)
        return;
    t.FieldByName(QStringLiteral("D3Img")).SetAsBytes(bytes);
    if (px.HasIndex)
        t.FieldByName(QStringLiteral("D3Structure")).SetAsFloat(px.Index);
    // Diameters in the record's own unit (mil or µm), as SetD3Img reads them.
    const int units = t.FieldByName(QStringLiteral("Units")).AsInteger();
    // The picture's diameters are in tenths of a µm. For example, 500 tenths ÷ 10 gives 50 µm; in
    // inch units, ÷ 254 gives 1.9685 mil after rounding to four decimals.
    const double g = InchUnitsOf(TUnitQuantity::Micro, units) ? 254.0 : 10.0;
    static const char *const diam[3] = {"D3_10", "D3_30", "D3_60"};
    for (int i = 0; i < 3; ++i)
        if (px.DiameterTenths[i] >= 0)
            t.FieldByName(QLatin1String(diam[i]))
                .SetAsFloat(static_cast<double>(plat::RoundToIntegral(px.DiameterTenths[i] / g * 10000.0L) / 10000.0L));
    // The reference chosen is the one in force: its index with its depths.
    // (The editor leaves the page's plate type as it is.)
    if (FrmMain) {
        dotshape::TRefInForce in = dotshape::RefInForceOf(item, pic);
        in.PlateType = -1;
        // The reference in force is kept before it is replaced, so that the StateChanged handler
        // can bring it back if the edit ends without this reference.
        FrmMain->KeepReferenceBeforeEdit();
        FrmMain->UseReference(in);
    }
    static const char *const levels[3] = {"D3L1", "D3L2", "D3L3"};
    if (px.HasDepths) {
        // Without a main window, the picture's depths are kept in DS10 to DS60 in thousandths,
        // which the else branch reads for pictures that hold no depths.
        if (!FrmMain) {
            DS10 = px.Depth[0] / 1000.0;
            DS30 = px.Depth[1] / 1000.0;
            DS60 = px.Depth[2] / 1000.0;
        }
        for (int i = 0; i < 3; ++i)
            t.FieldByName(QLatin1String(levels[i])).SetAsInteger(px.Depth[i]);
    } else {
        // A picture without depths stores the kept DS values × 1000, rounded; for example, 0.125
        // gives the level 125.
        const double ds[3] = {DS10, DS30, DS60};
        for (int i = 0; i < 3; ++i)
            t.FieldByName(QLatin1String(levels[i])).SetAsInteger(plat::RoundInt(ds[i] * 1000.0L));
    }
}

void TFrmMatRef::SetD3Img()
{
    if (!MatTable->Active())
        return;
    // Takes the current record's reference values and makes them the reference in force.
    SetD3Img(D3ReferenceOf(MatTable->Current()));
}

TBitmap TFrmMatRef::SetD3Img(const TD3Reference &r)
{
    // The record's picture on white (a white pixel carries no value); none
    // leaves it white.
    TBitmap picture(dotshape::RefPictureSize, dotshape::RefPictureSize);
    picture.Image().fill(Qt::white);
    QImage img;
    if (!r.Img.isEmpty() && img.loadFromData(r.Img)) {
        TBitmap pic;
        pic.SetImage(img);
        picture.Canvas().Draw(0, 0, pic);
    }
    if (!FrmMain)
        return picture;
    TFrmMain &m = *FrmMain;
    // The material's reference becomes the one in force (none: none is).
    m.RefBeforeEdit.reset();
    dotshape::TRefInForce in;
    in.Chosen = true;
    if (r.Present()) {
        // The material's plate type is in force from now on (on another
        // page, from the Dot Shape page's next entry).
        int type = r.Type;
        // A plate type outside the main window's dot-shape types falls back to type 1.
        if (type < 0 || type >= m.DotShapeTypeCount())
            type = 1;
        in.Name = r.Ref;
        in.PlateType = type;
        in.Picture = picture;
    }
    // The index the page's measurements are compared with is the one shown,
    // as the reference's: never as a reading.
    if (r.Structure)
        in.Index = plat::RoundInt(*r.Structure);
    // Diameters were stored in µm or mil by the record's units.
    const double toMicrons = UnitFactor(TUnitQuantity::Micro, r.Units, 0);
    for (int i = 0; i < 3; ++i)
        in.Diameter[i] = r.Diameter[i] ? *r.Diameter[i] * toMicrons : -1;
    // Depths only from a record that holds them: an empty field is no depth of 0.
    in.HasDepths = r.Depth[0] > 0 && r.Depth[1] > 0 && r.Depth[2] > 0;
    for (int i = 0; in.HasDepths && i < 3; ++i)
        in.Depth[i] = r.Depth[i];
    m.UseReference(in);
    return picture;
}

// ---- copy buttons, QR code --------------------------------------------------------------

void TFrmMatRef::CopyResult(QLabel *source, const QString &field, bool ruling)
{
    // The result is read from the main window's label text; with no main window, the empty text is
    // parsed.
    double v = ParseValueText(source ? source->text() : QString());
    if (ruling && FrmMain)
        v *= UnitFactor(TUnitQuantity::Ruling, FrmMain->Units, MatTable->FieldByName(QStringLiteral("Units")).AsInteger());
    MatTable->FieldByName(field).SetAsFloat(v);
}

namespace {
QLabel *MainResult(QLabel *TFrmMain::*member) { return FrmMain ? FrmMain->*member : nullptr; }
} // namespace

// Each generated handler opens an edit and copies one main-window result into one field; the last
// argument marks a ruling.
#define KAVR_COPY(handler, member, field, ruling)                                                                 \
    void TFrmMatRef::handler()                                                                                      \
    {                                                                                                               \
        if (!MatTable->Active())                                                                                    \
            return;                                                                                                 \
        MatTable->Edit();                                                                                           \
        CopyResult(MainResult(&TFrmMain::member), QStringLiteral(field), ruling);                                   \
    }
KAVR_COPY(CopyStainClick, StainRes, "LStain", false)
KAVR_COPY(CopyLaserLinClick, DotAreaResult, "LD50", false)
KAVR_COPY(CopyLaserScreenClick, LcmResult, "LScreen", true)
KAVR_COPY(CopyLaserMinClick, DotAreaResult, "LDMin", false)
KAVR_COPY(CopyLaserMScreenClick, LcmResult, "LMScreen", true)
KAVR_COPY(CopyPlateLcmClick, LcmResult, "PScreen2", true)
#undef KAVR_COPY

void TFrmMatRef::CopyPlateLossClick()
{
    if (!MatTable->Active())
        return;
    MatTable->Edit();
    // One click fills both the dot-loss target and its ruling.
    CopyResult(MainResult(&TFrmMain::DotAreaResult), QStringLiteral("PD0"));
    CopyResult(MainResult(&TFrmMain::LcmResult), QStringLiteral("PScreen"), true);
}

void TFrmMatRef::CopyPlateDClick(int i)
{
    // Only the buttons 1 to 5, for PD1 to PD5, copy a value.
    if (!MatTable->Active() || i < 1 || i > 5)
        return;
    MatTable->Edit();
    CopyResult(MainResult(&TFrmMain::DotAreaResult), QStringLiteral("PD") + QString::number(i));
}

namespace {

// Why the record at row `own` (-1: a new one) may not take the code id; empty
// when it may. A code names report and update files, so it is a plain name,
// and it names one reference. The same rule holds for a code scanned and
// one typed.
QString QRCodeRefusal(const TMaterialTable &t, const QString &id, int own)
{
    if (!plat::IsPlainName(id))
        return QStringLiteral("The QR code \"%1\" cannot name a file: it is not given to this reference.").arg(id);
    // Row i of the two value lists is record i, the same numbering as own.
    const QStringList codes = t.Values(QStringLiteral("QRCodeID"));
    const QStringList names = t.Values(QStringLiteral("Name"));
    for (int i = 0; i < codes.size(); ++i)
        if (i != own && codes[i] == id)
            return QStringLiteral("The QR code %1 is already the code of the reference \"%2\": it is not "
                                  "given to this one.")
                .arg(id, names.value(i));
    return QString();
}

// The record being edited: its row, -1 for a new one.
int EditedRow(const TMaterialTable &t) { return t.State() == TDataSetState::dsInsert ? -1 : t.RecNo(); }

// A new record's mark until it is given its code (MatTableAfterInsert).
const QString NoCodeYet = QStringLiteral("***");

} // namespace

// Pending edits are posted first. The main window is then switched to its transmission page with
// plate type 1, and a preview read is started that is marked as asked for by this window, so that
// HandleQRCode accepts the code it returns.
void TFrmMatRef::QRCodebtnClick()
{
    // A record that cannot be changed takes no code: the read is not armed.
    if (MatTable->Active() && !MatTable->ReadOnlyReason().isEmpty()) {
        ShowMessage(MatTable->ReadOnlyReason());
        return;
    }
    if (MatTable->Active())
        MatTable->Post();
    if (!FrmMain)
        return;
    TFrmMain &m = *FrmMain;
    if (m.ImgPageControl->currentWidget() != m.TransmissionTab) {
        m.SetActivePage(m.TransmissionTab);
        m.ImgPageControlChange(nullptr);
    }
    m.PlateTypeTrans->setCurrentIndex(1);
    m.PlateTypeTransChange(m.PlateTypeTrans);
    m.isqrCode = true;
    m.QRAsker = TFrmMain::TQRAsker::MaterialEditor;
    m.PreviewbtnClick();
}

void TFrmMatRef::HandleQRCode(const QString &s)
{
    // Only a code this window asked for goes into the record it edits.
    if (!isVisible() || !MatTable->Active() || !FrmMain || !FrmMain->QRCodeIsFor(TFrmMain::TQRAsker::MaterialEditor))
        return;
    // The id is taken out of the scanned text before it is checked.
    const QString id = ExtractQRCodeID(s);
    // The code names report files: one that is no plain name is not taken.
    if (!plat::IsPlainName(id))
        return;
    // A database that can only be read takes no code; the reader is not left waiting.
    if (!MatTable->ReadOnlyReason().isEmpty()) {
        ShowMessage(MatTable->ReadOnlyReason());
        return;
    }
    // A code names one reference: one that another record holds is refused with that record's name.
    if (const QString why = QRCodeRefusal(*MatTable, id, EditedRow(*MatTable)); !why.isEmpty()) {
        ShowMessage(why);
        return;
    }
    // The code is written like a typed value; the record is saved only when it is posted.
    MatTable->Edit();
    MatTable->FieldByName(QStringLiteral("QRCodeID")).SetAsString(id);
}

// Every new record starts with the same mark as NoCodeYet, which MatTableBeforePost lets pass
// without a check.
void TFrmMatRef::MatTableAfterInsert(TMaterialTable &t) { t.FieldByName(QStringLiteral("QRCodeID")).SetAsString(QStringLiteral("***")); }

void TFrmMatRef::MatTableBeforePost(TMaterialTable &t)
{
    // A code typed is held to the rule of a code scanned; a code the record
    // already had is not asked again, nor the mark of a record without one.
    const QString id = t.FieldByName(QStringLiteral("QRCodeID")).AsString();
    const int own = EditedRow(t);
    // A new record has no stored code to compare with.
    const QString stored = own < 0 ? QString() : t.Values(QStringLiteral("QRCodeID")).value(own);
    // For example, a record at row 2 that keeps its stored code "A1" passes unchecked. Changing it
    // to a code that row 0 holds throws EDatabaseError, and the post does not happen.
    if (id != stored && id != NoCodeYet && !id.isEmpty())
        if (const QString why = QRCodeRefusal(t, id, own); !why.isEmpty())
            throw EDatabaseError(why);
    // Every post that passes the check stamps the record's modification time.
    t.FieldByName(QStringLiteral("LastModification")).SetAsDateTime(plat::Now());
}

// Closing the window; the destructor drops unposted edits.
void TFrmMatRef::exitbtnClick() { close(); }
