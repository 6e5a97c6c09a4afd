// The shift log's window: controls, captions, activation, operators, the
// reference choice and the main window's page set-up for the next value.
#include "JobStat.h"
#include "PageTable.h"

#include "Application.h"
#include "Controls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "JobRef.h"
#include "JobStatView.h"
#include "Language.h"
#include "MatRefFrm.h"
#include "MeasuringCursor.h"
#include "Paths.h"
#include "Settings.h"
#include "StatFolders.h"
#include "SystemNames.h"
#include "TextFiles.h"
#include "main.h"
#include "main_Peers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QStyle>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Builds and runs the shift log window: a banner of action buttons, a row with shift file,
// operator, reference, login and computer, and two grids, where MessGrid holds the headings over
// ValGrid's rows of plate values. The first activation sets captions, grid sizes and the operator
// list, and every activation refreshes the reference list from the material table. Choosing a
// reference rebuilds the headings through SetRefs, enables the buttons once Ready holds, and sets
// the main window's page, plate type and units from the last row's reference through
// SetMainPageAndType. The operator list is a text file in the program folder: it is read on the
// first activation and written on exit. TPassConditionFrm is a small PASS/FAIL dialog whose static
// Script can answer instead of the user.
TJobStatFrm *JobStatFrm = nullptr;
TPassConditionFrm *PassConditionFrm = nullptr;
// When set, ShowModal returns what this function returns and never runs the dialog's own event
// loop.
std::function<int(TPassConditionFrm &)> TPassConditionFrm::Script;

namespace {

// Both LoadOperators and exitbtnClick use this one path, so the list that is read is the list that
// is written back.
QString OperatorsFile() { return plat::JoinPath(TFrmMatRef::ProgramFolder(), QStringLiteral("VOZAZUZEVOPERATORS.TXT")); }

} // namespace

TJobStatFrm::TJobStatFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JobStatFrm"));
    setWindowTitle(QStringLiteral("Shift log"));
    resize(1262, 440);
    // BuildForm has to run first, because the lines below use the widgets it creates.
    BuildForm();
    // Created: no shift, an empty operator box, no reference.
    firstactivate = true;
    fname.clear();
    Operatorbox->setEnabled(true);
    Operatorbox->setEditText(QString());
    Referencebx->setCurrentIndex(-1);
    Refbtn->hide();
    EditOperatorsList->show();
}

void TJobStatFrm::BuildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel2 = Named(new QWidget(this), "Panel2");
    auto *banner = new QHBoxLayout(Panel2);
    // Each button calls its member handler through plat::RunHandler, so every click goes through
    // the same wrapper. The lambda takes the handler as a member pointer, which lets one helper
    // serve all fourteen buttons.
    auto button = [this, banner](const char *name, const QString &caption, auto handler) {
        auto *b = Named(new QPushButton(caption, Panel2), name);
        banner->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, handler] { plat::RunHandler([this, handler] { (this->*handler)(); }); });
        return b;
    };
    Refbtn = button("Refbtn", QStringLiteral("Reference"), &TJobStatFrm::RefbtnClick);
    Openfilebtn = button("Openfilebtn", QStringLiteral("Open"), &TJobStatFrm::OpenfilebtnClick);
    SaveCloseNewbtn = button("SaveCloseNewbtn", QStringLiteral("Save + Close + New"), &TJobStatFrm::SaveCloseNewbtnClick);
    SaveContinuebtn = button("SaveContinuebtn", QStringLiteral("Save + continue"), &TJobStatFrm::SaveContinuebtnClick);
    QRCodebtn = button("QRCodebtn", QStringLiteral("QR"), &TJobStatFrm::QRCodebtnClick);
    NewPlatebtn = button("NewPlatebtn", QStringLiteral("New plate"), &TJobStatFrm::NewPlatebtnClick);
    AddMessbtn = button("AddMessbtn", QStringLiteral("Add measure"), &TJobStatFrm::AddMessbtnClick);
    ZeroSelvobtn = button("ZeroSelvobtn", QStringLiteral("Zero"), &TJobStatFrm::ZeroSelvobtnClick);
    Solidbtn = button("Solidbtn", QStringLiteral("Solid"), &TJobStatFrm::SolidbtnClick);
    Reliefbtn = button("Reliefbtn", QStringLiteral("Relief"), &TJobStatFrm::ReliefbtnClick);
    Deletebtn = button("Deletebtn", QStringLiteral("Delete"), &TJobStatFrm::DeletebtnClick);
    Graphbtn = button("Graphbtn", QStringLiteral("Graph"), &TJobStatFrm::GraphbtnClick);
    Excelbtn = button("Excelbtn", QStringLiteral("Excel"), &TJobStatFrm::ExcelbtnClick);
    exitbtn = button("exitbtn", QStringLiteral("Exit"), &TJobStatFrm::exitbtnClick);
    banner->addStretch(1);
    // Every button that works on a shift starts disabled. ReferencebxChange and OperatorboxChange
    // enable them once a reference, an operator and a shift file are present.
    for (QPushButton *b : {Refbtn, SaveContinuebtn, QRCodebtn, NewPlatebtn, AddMessbtn, ZeroSelvobtn, Solidbtn,
                           Reliefbtn, Deletebtn, Graphbtn, Excelbtn})
        b->setEnabled(false);
    QRCodebtn->hide(); // the QR option of the settings shows it
    outer->addWidget(Panel2);

    Panel1 = Named(new QWidget(this), "Panel1");
    auto *info = new QHBoxLayout(Panel1);
    ShiftLabel = Named(new QLabel(QStringLiteral("SHIFT"), Panel1), "ShiftLabel");
    fnamelabel = Named(new QLabel(QStringLiteral("- - -"), Panel1), "fnamelabel");
    OperatorLabel = Named(new QLabel(QStringLiteral("Operator"), Panel1), "OperatorLabel");
    Operatorbox = Named(new QComboBox(Panel1), "Operatorbox");
    Operatorbox->setEditable(true);
    Operatorbox->setInsertPolicy(QComboBox::NoInsert); // Enter adds a name through OperatorboxKeyDown
    Operatorbox->setMinimumWidth(160);
    // The filter sends Return and Enter to eventFilter before the combo box handles them.
    Operatorbox->installEventFilter(this);
    EditOperatorsList = Named(new QToolButton(Panel1), "EditOperatorsList");
    EditOperatorsList->setText(QStringLiteral("..."));
    EditOperatorsList->setToolTip(QStringLiteral("Edit Operator List"));
    Materiallabel = Named(new QLabel(QStringLiteral("Reference"), Panel1), "Materiallabel");
    Referencebx = Named(new QComboBox(Panel1), "Referencebx");
    Referencebx->setMinimumWidth(200);
    LoginLabel = Named(new QLabel(QStringLiteral("Login:"), Panel1), "LoginLabel");
    UserNamelabel = Named(new QLabel(Panel1), "UserNamelabel");
    ComputerLabel = Named(new QLabel(QStringLiteral("Computer:"), Panel1), "ComputerLabel");
    Computernamelabel = Named(new QLabel(Panel1), "Computernamelabel");
    // A file name, the login and the computer's name: shown as they are.
    for (QLabel *l : {fnamelabel, UserNamelabel, Computernamelabel})
        l->setTextFormat(Qt::PlainText);
    for (QWidget *w : std::initializer_list<QWidget *>{ShiftLabel, fnamelabel, OperatorLabel, Operatorbox,
                                                       EditOperatorsList, Materiallabel, Referencebx, LoginLabel,
                                                       UserNamelabel, ComputerLabel, Computernamelabel})
        info->addWidget(w);
    info->addStretch(1);
    outer->addWidget(Panel1);
    // Each edit of the operator's text re-checks which buttons may be enabled.
    connect(Operatorbox, &QComboBox::editTextChanged, this, [this] { plat::RunHandler([this] { OperatorboxChange(); }); });
    connect(Referencebx, &QComboBox::activated, this, [this] { plat::RunHandler([this] { ReferencebxChange(); }); });
    connect(EditOperatorsList, &QToolButton::clicked, this,
            [this] { plat::RunHandler([this] { EditOperatorsListClick(); }); });

    ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
    auto *inner = new QWidget;
    auto *grids = new QVBoxLayout(inner);
    grids->setContentsMargins(0, 0, 0, 0);
    grids->setSpacing(0);
    // MessGrid is the single heading row, and ValGrid takes one row per plate. Both grids get the
    // same column count and widths in SetTabs, so their columns line up.
    MessGrid = new TStringGrid(inner, QStringLiteral("MessGrid"), 8, 1);
    ValGrid = new TStringGrid(inner, QStringLiteral("ValGrid"), 8, 1);
    for (TStringGrid *g : {MessGrid, ValGrid}) {
        g->SetFixedRows(0);
        g->SetFixedCols(0);
        g->setFont(QFont(QStringLiteral("Arial Narrow"), 9));
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The heading grid is fixed at one 24-pixel row. The values grid takes the remaining height
    // through the layout stretch of 1.
    MessGrid->setFixedHeight(24);
    MessGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grids->addWidget(MessGrid);
    grids->addWidget(ValGrid, 1);
    ScrollBox1->setWidget(inner);
    ScrollBox1->setWidgetResizable(true);
    outer->addWidget(ScrollBox1, 1);
    InstallValGridPainter();
    measuring_ = new TMeasuringCursor(ValGrid);
    connect(ValGrid, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // A negative row or column comes from a cleared selection and is ignored. Note that the
        // handler takes the column first and the row second.
        if (row >= 0 && col >= 0)
            plat::RunHandler([this, row, col] { ValGridSelectCell(col, row); });
    });
    connect(MessGrid, &QTableWidget::cellClicked, this,
            [this](int, int col) { plat::RunHandler([this, col] { MessGridSelectCell(col); }); });

    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    outer->addWidget(StatusBar1);
}

// Returns an empty path when there is no main window.
QString TJobStatFrm::IniFile() const { return FrmMain ? FrmMain->cf_inifile : QString(); }

// Reads the column counts from the settings window. Without that window, the TLayout defaults are
// returned.
jobstat::TLayout TJobStatFrm::Layout() const
{
    jobstat::TLayout l;
    if (FrmSettings) {
        l.JR = FrmSettings->JRNumber->Value();
        l.D = FrmSettings->JR3DNum->Value();
        l.T = FrmSettings->THNumber->Value();
    }
    return l;
}

QString TJobStatFrm::StatFolder() const
{
    return JobStatisticsFolder();
}

std::optional<TMatRecord> TJobStatFrm::ChosenReference() const
{
    // No reference is returned when the material table is absent or inactive, or when nothing is
    // chosen in Referencebx.
    if (!FrmMatRef || !FrmMatRef->MatTable || !FrmMatRef->MatTable->Active() || Referencebx->currentIndex() < 0)
        return std::nullopt;
    return FrmMatRef->MatTable->Lookup(QStringLiteral("Name"), Referencebx->currentText());
}

std::optional<TMatRecord> TJobStatFrm::RowReference(int row) const
{
    // Column 2 holds the reference a row was started with. An out-of-range row or an empty cell
    // falls back to the chosen reference.
    const QString name = row >= 0 && row < ValGrid->RowCount() ? ValGrid->Cell(2, row) : QString();
    if (name.isEmpty())
        return ChosenReference();
    if (!FrmMatRef || !FrmMatRef->MatTable || !FrmMatRef->MatTable->Active())
        return std::nullopt;
    return FrmMatRef->MatTable->Lookup(QStringLiteral("Name"), name);
}

bool TJobStatFrm::Ready() const
{
    // A plate can start only when all three are present: a chosen reference, a named operator and
    // an open shift file.
    return Referencebx->currentIndex() >= 0 && !Operatorbox->currentText().isEmpty() && !fname.isEmpty();
}

void TJobStatFrm::SetLanguage()
{
    // Each language section is optional. A missing section returns a negative index, and the
    // captions of that section keep their current text.
    const int st = LangSection(QStringLiteral("STATISTICSFRM"));
    if (st >= 0) {
        setWindowTitle(LangText(st + 26));
        AddMessbtn->setText(LangText(st + 2));
        Deletebtn->setText(LangText(st + 3));
        Solidbtn->setText(LangText(st + 22));
        Reliefbtn->setText(LangText(st + 23));
        Graphbtn->setText(LangText(st + 5));
    }
    const int mp = LangSection(QStringLiteral("MAINPANEL"));
    if (mp >= 0)
        ZeroSelvobtn->setText(LangText(mp + 7));
    const int mm = LangSection(QStringLiteral("MAINMENU"));
    if (mm >= 0)
        exitbtn->setText(LangText(mm + 13));
    const int rep = LangSection(QStringLiteral("FRMREPORTS"));
    if (rep >= 0) {
        Materiallabel->setText(LangText(rep + 25));
        OperatorLabel->setText(LangText(rep + 24));
        Refbtn->setText(LangText(rep + 26));
        Openfilebtn->setText(LangText(rep + 27));
        SaveCloseNewbtn->setText(LangText(rep + 28));
        SaveContinuebtn->setText(LangText(rep + 29));
        NewPlatebtn->setText(LangText(rep + 30));
    }
}

void TJobStatFrm::SetTabs()
{
    // lineactive stays false while the grids are rebuilt and is set back to true at the end.
    lineactive = false;
    finishedRow_ = -1;
    QRCodeFound = false;
    const jobstat::TLayout l = Layout();
    gridLayout_ = l;
    // Example with JR=3, D=2, T=1: 5*45 + 90 + 565 = 880 pixels minimum width. Each T counts
    // twice, since it contributes two 45-pixel columns (see the 2*l.T headings in SetRefs).
    const int width = (l.JR + l.D) * 45 + l.T * 90 + 565;
    const int cols = l.ColCount();
    ValGrid->ClearCells();
    ValGrid->SetRowCount(1);
    ValGrid->SetColCount(cols);
    ValGrid->SetDefaultColWidth(45);
    ValGrid->SetDefaultRowHeight(20);
    for (int c = 0; c < cols; ++c)
        ValGrid->SetColWidths(c, 45);
    // Columns 0 to 2 (first column, operator, reference) and the last column are wider than the
    // 45-pixel value columns.
    ValGrid->SetColWidths(0, 110);
    ValGrid->SetColWidths(1, 80);
    ValGrid->SetColWidths(2, 80);
    ValGrid->SetColWidths(cols - 1, 200);
    ValGrid->setMinimumWidth(width);
    // The tolerance mask gets one zero entry for the single empty row left after the reset.
    ValGridTolMask.fill(0);
    ValGridTolMask.resize(1);

    MessGrid->ClearCells();
    MessGrid->SetRowCount(1);
    MessGrid->SetColCount(cols);
    for (int c = 0; c < cols; ++c)
        MessGrid->SetColWidths(c, 45);
    MessGrid->SetColWidths(0, 110);
    MessGrid->SetColWidths(1, 80);
    MessGrid->SetColWidths(2, 80);
    MessGrid->SetColWidths(cols - 1, 220);
    MessGrid->setMinimumWidth(width);
    const int rep = LangSection(QStringLiteral("FRMREPORTS"));
    if (rep >= 0) {
        MessGrid->Cells(0, 0) = LangText(rep + 40);
        // Columns 1 and 2 reuse the operator and reference captions of the top panel.
        MessGrid->Cells(1, 0) = LangText(rep + 24);
        MessGrid->Cells(2, 0) = LangText(rep + 25);
        MessGrid->Cells(cols - 1, 0) = LangText(rep + 41);
    }
    // The value headings depend on the reference and its units, so SetRefs fills them after the
    // fixed captions.
    SetRefs();
    lineactive = true;
}

void TJobStatFrm::SetRefs()
{
    const jobstat::TLayout l = Layout();
    // A heading names what every row under it is judged against: the rows
    // holding values are judged against the reference each was started with
    // (an empty row against the chosen one). One reference for them all
    // gives its targets; rows of several (or of a reference since deleted)
    // get the plain headings.
    TMaterialTable *t = FrmMatRef ? FrmMatRef->MatTable : nullptr;
    const bool table = t && t->Active();
    QStringList names;
    bool any = false;
    for (int r = 0; r < ValGrid->RowCount(); ++r) {
        bool holds = false;
        // Only columns 3 up to the one before the last hold values. A row with text only in the
        // operator, reference or last column counts as empty.
        for (int c = 3; c < ValGrid->ColCount() - 1 && !holds; ++c)
            holds = !ValGrid->Cell(c, r).isEmpty();
        if (!holds)
            continue;
        any = true;
        // A value row with an empty reference cell counts as the chosen reference. If nothing is
        // chosen, it adds an empty name.
        const QString name = ValGrid->Cell(2, r).isEmpty() && Referencebx->currentIndex() >= 0
                                 ? Referencebx->currentText()
                                 : ValGrid->Cell(2, r);
        if (!names.contains(name))
            names << name;
    }
    // A plate counts from its start (New plate), before its first value:
    // its row is judged against the chosen reference.
    const int last = ValGrid->RowCount() - 1;
    // The last row is an open plate with no reference of its own, so it will take the chosen
    // reference. That reference joins the names even though the row has no value yet.
    if (any && !RowFinished(last) && ValGrid->Cell(2, last).isEmpty() && Referencebx->currentIndex() >= 0 &&
        !names.contains(Referencebx->currentText()))
        names << Referencebx->currentText();
    std::optional<TMatRecord> ref;
    // With no value rows the chosen reference gives the headings. With value rows, only a single
    // non-empty name found in an active table does. In every other case the headings are the
    // generic ones.
    if (!any)
        ref = ChosenReference();
    else if (names.size() == 1 && !names[0].isEmpty() && table)
        ref = t->Lookup(QStringLiteral("Name"), names[0]);
    const int setUp = FrmMain ? FrmMain->Units : 0;
    QStringList h = ref ? jobstat::ReferenceHeader(l, *ref, ref->AsInteger(QStringLiteral("Units")))
                        : jobstat::GenericHeader(l, FrmMain ? FrmMain->ScreenRulingLabel->text() : QString());
    // The rulings name the unit they were measured in, the gauge values the
    // length unit they are kept in: a plate is measured in its reference's
    // units ("?" for a reference no longer in the table).
    QStringList rulingUnits, lengthUnits;
    auto unitsOf = [&](const QString &name, bool &known) {
        // A row without a reference counts as known in the set-up's units. A named reference that
        // the table no longer finds, or any name while the table is inactive, is unknown and shows
        // "?".
        known = name.isEmpty(); // a row without a reference: the set-up's units
        if (name.isEmpty() || !table)
            return setUp;
        const std::optional<TMatRecord> rec = t->Lookup(QStringLiteral("Name"), name);
        known = rec.has_value();
        return rec ? rec->AsInteger(QStringLiteral("Units")) : 0;
    };
    auto lengthCaption = [](int units) {
        return InchUnitsOf(TUnitQuantity::Length, units) ? QStringLiteral("inch") : QStringLiteral("mm");
    };
    for (const QString &name : names) {
        bool known = false;
        const int units = unitsOf(name, known);
        // Example: references A in millimetres and B in inches give length units "mm / inch".
        // These are appended to each of the last 2*T headings.
        const QString ruling = known ? jobstat::RulingUnitCaption(units) : QStringLiteral("?");
        const QString length = known ? lengthCaption(units) : QStringLiteral("?");
        if (!rulingUnits.contains(ruling))
            rulingUnits << ruling;
        if (!lengthUnits.contains(length))
            lengthUnits << length;
    }
    // Without value rows there are no names. The length unit then comes from the chosen reference,
    // or from the set-up when nothing is chosen, and h[0] keeps the header's own caption.
    if (!any)
        lengthUnits << lengthCaption(ref ? ref->AsInteger(QStringLiteral("Units")) : setUp);
    if (!rulingUnits.isEmpty() && !h.isEmpty())
        h[0] = rulingUnits.join(QStringLiteral(" / "));
    const QString length = QLatin1Char(' ') + lengthUnits.join(QStringLiteral(" / "));
    for (int i = 0; i < 2 * l.T; ++i)
        h[h.size() - 2 * l.T + i] += length;
    for (int i = 0; i < h.size(); ++i)
        MessGrid->Cells(3 + i, 0) = h[i];
    // A heading shows whole: a column narrower than its heading widens, in
    // the values' grid below it too.
    QList<int> before;
    for (int c = 0; c < MessGrid->ColCount(); ++c)
        before << MessGrid->ColWidths(c);
    // FitColumnsToHeadings returns the total widening. Each ValGrid column grows by exactly what
    // its MessGrid column gained, which keeps the two grids aligned.
    const int grown = MessGrid->FitColumnsToHeadings();
    for (int c = 0; c < MessGrid->ColCount() && grown > 0; ++c)
        ValGrid->SetColWidths(c, ValGrid->ColWidths(c) + MessGrid->ColWidths(c) - before[c]);
    ValGrid->setMinimumWidth(ValGrid->minimumWidth() + grown);
}

void TJobStatFrm::FormActivate()
{
    // The QR button is enabled on every activation. OperatorboxChange and ReferencebxChange later
    // tie it to a named operator.
    QRCodebtn->setEnabled(true);
    // The references as the material table holds them now (one added in the
    // material editor is offered at once); the chosen one stays chosen.
    const QString chosen = Referencebx->currentIndex() >= 0 ? Referencebx->currentText() : QString();
    QStringList names;
    if (FrmMatRef && FrmMatRef->MatTable && FrmMatRef->MatTable->Active())
        names = FrmMatRef->MatTable->Values(QStringLiteral("Name"));
    QStringList listed;
    for (int i = 0; i < Referencebx->count(); ++i)
        listed << Referencebx->itemText(i);
    // The combo box is rebuilt only when its items differ from the table's names. This keeps the
    // current selection and avoids rebuilding the headings on every activation.
    if (listed != names) {
        Referencebx->clear();
        Referencebx->addItems(names);
        // The choice is found again by an exact, case-sensitive match. On the first activation
        // nothing is chosen.
        Referencebx->setCurrentIndex(
            chosen.isEmpty() || firstactivate ? -1 : Referencebx->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive));
        if (!firstactivate) {
            SetRefs(); // a chosen reference since deleted heads no empty row
            if (!chosen.isEmpty() && Referencebx->currentIndex() < 0) {
                // ReferencebxChange runs with no selection here, so Ready is false and AddMessbtn,
                // NewPlatebtn and ZeroSelvobtn get disabled.
                ReferencebxChange(); // no plate begins without a reference
                MessageBox(QStringLiteral("The reference \"%1\" is no longer in the material table: choose the "
                                          "plate's reference again.")
                               .arg(chosen),
                           QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONWARNING);
            }
        }
    }
    // Both WindowActivate and Show call this method. Everything below runs only once, on the first
    // call.
    if (!firstactivate)
        return;
    SetLanguage();
    Referencebx->setCurrentIndex(-1);
    QRCodebtn->show();
    UserNamelabel->setText(plat::GetUserNameStr());
    Computernamelabel->setText(plat::GetComputerNameStr());
    SetTabs();
    // SetTabs runs before the operators load, so the grids exist when the buttons are enabled
    // later.
    LoadOperators();
    lineactive = true;
    firstactivate = false;
    QRCodeFound = false;
}

void TJobStatFrm::LoadOperators()
{
    const QString file = OperatorsFile();
    // A missing file leaves the box as it is, with no message.
    if (!FileExists(file))
        return;
    QStringList names;
    QString why;
    if (!plat::ReadTextLines(file, names, nullptr, &why)) {
        MessageBox(QStringLiteral("The operator list \"%1\" cannot be read: %2").arg(file, why),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
        return;
    }
    // clear() also empties the edit text. Saving and restoring the typed name keeps what the
    // operator had typed before the reload.
    const QString typed = Operatorbox->currentText();
    Operatorbox->clear();
    for (const QString &n : names)
        if (!n.isEmpty())
            Operatorbox->addItem(n);
    Operatorbox->setCurrentIndex(-1);
    Operatorbox->setEditText(typed);
}

bool TJobStatFrm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        plat::RunHandler([this] { FormActivate(); });
    return QWidget::event(e);
}

bool TJobStatFrm::eventFilter(QObject *o, QEvent *e)
{
    if (o == Operatorbox && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            plat::RunHandler([this, key] { OperatorboxKeyDown(key); });
            // Returning true swallows the key, so the combo box never inserts the text itself, in
            // line with its NoInsert policy.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---- operators ----------------------------------------------------------------------

void TJobStatFrm::OperatorboxChange()
{
    const bool named = !Operatorbox->currentText().isEmpty();
    QRCodebtn->setEnabled(named);
    // "- - -" is the file-name label's text while no shift file is open. New plate needs a
    // reference, an operator and an open file.
    NewPlatebtn->setEnabled(Referencebx->currentIndex() >= 0 && named && fnamelabel->text() != QStringLiteral("- - -"));
}

void TJobStatFrm::OperatorboxKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString name = Operatorbox->currentText();
    // Only a name not already listed is added, compared exactly and case-sensitively. A listed
    // name just moves the focus on.
    if (!name.isEmpty() && Operatorbox->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        Operatorbox->addItem(name);
        Operatorbox->setCurrentIndex(Operatorbox->count() - 1);
    }
    Referencebx->setFocus();
}

void TJobStatFrm::EditOperatorsListClick()
{
    if (!JobRefFrm)
        return;
    // The job-reference tab is hidden while the dialog runs, so only the operator tab can be used.
    // It is shown again afterwards.
    const int tab = JobRefFrm->PageControl1->indexOf(JobRefFrm->JobRefTab);
    JobRefFrm->PageControl1->setTabVisible(tab, false);
    JobRefFrm->PageControl1->setCurrentWidget(JobRefFrm->OperatorTab);
    JobRefFrm->OperatorList->clear();
    for (int i = 0; i < Operatorbox->count(); ++i)
        JobRefFrm->OperatorList->addItem(Operatorbox->itemText(i));
    JobRefFrm->exec();
    JobRefFrm->PageControl1->setTabVisible(tab, true);
    const QString typed = Operatorbox->currentText();
    // The box takes the dialog's list whatever exec returns. The typed text is restored as in
    // LoadOperators.
    Operatorbox->clear();
    for (int i = 0; i < JobRefFrm->OperatorList->count(); ++i)
        Operatorbox->addItem(JobRefFrm->OperatorList->item(i)->text());
    Operatorbox->setCurrentIndex(-1);
    Operatorbox->setEditText(typed);
}

void TJobStatFrm::ClearOperatorWhenEditable()
{
    if (!Operatorbox->isEnabled())
        return;
    Operatorbox->setCurrentIndex(-1);
    Operatorbox->setEditText(QString());
}

void TJobStatFrm::FocusOperatorOrReference()
{
    if (Operatorbox->isEnabled())
        Operatorbox->setFocus();
    else
        Referencebx->setFocus();
}

void TJobStatFrm::exitbtnClick()
{
    // Rows no shift file takes keep the window open in front of the operator,
    // unless a new shift takes them or the operator leaves them.
    const bool saved = KeepRows() != TRowsKept::Stay;
    QStringList names;
    for (int i = 0; i < Operatorbox->count(); ++i)
        names << jobstat::CleanCell(Operatorbox->itemText(i));
    QString why;
    const QString file = OperatorsFile();
    if (!plat::WriteTextLines(file, names, plat::TextEncoding::Ansi, &why))
        MessageBox(QStringLiteral("The operator list \"%1\" cannot be written: %2").arg(file, why),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
    if (saved)
        close();
}

// ---- references -----------------------------------------------------------------------

void TJobStatFrm::ReferencebxChange()
{
    TMaterialTable *t = FrmMatRef ? FrmMatRef->MatTable : nullptr;
    // Locate moves the table's cursor to the chosen record, and FieldByName then reads that
    // record's QR code id.
    if (t && t->Active() && Referencebx->currentIndex() >= 0 &&
        t->Locate(QStringLiteral("Name"), Referencebx->currentText())) {
        FrmMatRef->CheckForUpdate(t->FieldByName(QStringLiteral("QRCodeID")).AsString());
        // The main window is set up for the plate being measured: a plate
        // begun with another reference keeps its set-up, and the chosen one
        // applies from the next plate.
        SetMainPageAndType(false, true);
    }
    SetRefs();
    QRCodebtn->setEnabled(!Operatorbox->currentText().isEmpty());
    const bool ready = Ready();
    // A finished plate (whichever run ended it) takes no value until New plate.
    AddMessbtn->setEnabled(ready && !RowFinished(ValGrid->RowCount() - 1));
    NewPlatebtn->setEnabled(ready);
    // Zero needs T columns; with T = 0 it stays disabled even when ready.
    ZeroSelvobtn->setEnabled(ready && Layout().T > 0);
    Graphbtn->setEnabled(Referencebx->currentIndex() >= 0);
}

void TJobStatFrm::UpdateReferencebx(const QString &oldName, const QString &newName)
{
    const int i = Referencebx->findText(oldName, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // The entry is renamed in place, so its index and an existing choice are kept. An unknown old
    // name changes nothing.
    if (i >= 0)
        Referencebx->setItemText(i, newName);
}

void TJobStatFrm::RefbtnClick()
{
    if (!FrmMatRef)
        return;
    // Shows the material editor without a modal loop. References added there appear in Referencebx
    // on the next FormActivate.
    FrmMatRef->SetPlateTypes();
    FrmMatRef->show();
    FrmMatRef->raise();
}

void TJobStatFrm::GraphbtnClick()
{
    if (Referencebx->currentIndex() < 0 || !FrmJobStatView)
        return;
    TFrmJobStatView *v = FrmJobStatView;
    // The view gets a copy of the reference list and the same selected index, so it opens on the
    // same reference.
    v->Referencebx->clear();
    for (int i = 0; i < Referencebx->count(); ++i)
        v->Referencebx->addItem(Referencebx->itemText(i));
    v->Referencebx->setCurrentIndex(Referencebx->currentIndex());
    // The view reads the shift anew at every activation, so values added
    // while it is open show the next time it comes up.
    v->Source = [this] {
        // The snapshot copies each ValGrid cell at the moment Source is called, not when the
        // button was pressed, so the view always sees the current rows.
        TShiftGrid g;
        for (int r = 0; r < ValGrid->RowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < ValGrid->ColCount(); ++c)
                row << ValGrid->Cells(c, r);
            g.Rows << row;
        }
        g.FileName = fname;
        return g;
    };
    // Modal for the operator: the shift log waits until the view is closed.
    v->setWindowModality(Qt::ApplicationModal);
    v->show();
    v->raise();
    v->activateWindow();
}

namespace {

// The item of a plate-type list named `name`; a message and no selection when it is not listed.
void SelectNamedType(QComboBox *box, const QString &name)
{
    // The match is exact and case-sensitive, as for the reference and operator boxes.
    const int i = box->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0) {
        box->setCurrentIndex(-1);
        ShowMessage(name + QStringLiteral(": ") + LangMessage(13));
        return;
    }
    box->setCurrentIndex(i);
}

} // namespace

void TJobStatFrm::SetMainPageAndType(bool is3D, bool All)
{
    TMaterialTable *t = FrmMatRef ? FrmMatRef->MatTable : nullptr;
    // The reference of the plate being measured (the last row's), the chosen
    // one before the plate's first value.
    const std::optional<TMatRecord> ref = RowReference(ValGrid->RowCount() - 1);
    // Without the main window, the table or a reference, the main window's set-up stays unchanged.
    if (!FrmMain || !t || !ref)
        return;
    TFrmMain &m = *FrmMain;
    // A plate's set-up includes its reference's units.
    if (All && !is3D) {
        const int units = ref->AsInteger(QStringLiteral("Units"));
        // SetUnitsText runs only on an actual change of units.
        if (m.Units != units) {
            m.Units = units;
            m.SetUnitsText();
        }
    }
    if (is3D) {
        if (m.ImgPageControl->currentWidget() != m.DotShapeTab) {
            m.SetActivePage(m.DotShapeTab);
            m.ImgPageControlChange(this);
        }
        // The row material's own reference (its record's values, none when it
        // holds none) becomes the one in force, as the report window does.
        TFrmMatRef::SetD3Img(D3ReferenceOf(*ref));
        const int type = ref->AsInteger(QStringLiteral("D3Type"));
        // D3Type values from 0 to 6 select by index. A type above 6 selects by the D3Name stored
        // in the record, and an index past the list clears the selection.
        if (type > 6)
            SelectNamedType(m.PlateType3DCombo, ref->AsString(QStringLiteral("D3Name")));
        else
            m.PlateType3DCombo->setCurrentIndex(type < m.PlateType3DCombo->count() ? type : -1);
        return;
    }
    // A non-zero Transparent selects ReflectionTab, and zero selects TransmissionTab.
    QWidget *page = ref->AsInteger(QStringLiteral("Transparent")) != 0 ? m.ReflectionTab : m.TransmissionTab;
    if (m.ImgPageControl->currentWidget() != page) {
        m.SetActivePage(page);
        m.ImgPageControlChange(this);
        // Switching the page forces the plate type to be set as well, even when All was false.
        All = true;
    }
    if (All) {
        const int pt = ref->AsInteger(QStringLiteral("PTIndex"));
        const QString name = ref->AsString(QStringLiteral("PTName"));
        QComboBox *box = m.PlateTypeTrans;
        auto item = [box](int i) { box->setCurrentIndex(i < box->count() ? i : -1); };
        if (page == m.ReflectionTab) {
            // On the reflection page, indexes 0 to 11 select by position and higher ones by
            // PTName.
            if (pt > 11)
                SelectNamedType(box, name);
            else
                item(pt);
        } else if (pt >= 0 && pt <= 3) {
            item(pt);
        } else if (pt >= 4 && pt <= 7) {
            item(1);
        } else {
            SelectNamedType(box, name);
        }
    }
    // PlateTypeTransChange runs on every 2D call, even when the page and plate type were left as
    // they were.
    m.PlateTypeTransChange(this);
}

// ---- pass with condition -----------------------------------------------------------------

TPassConditionFrm::TPassConditionFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PassConditionFrm"));
    setWindowTitle(QStringLiteral("KAVR³PRO"));
    auto *grid = new QGridLayout(this);
    Label1 = Named(new QLabel(QStringLiteral("Pass with condition:"), this), "Label1");
    PassCondEdit = Named(new QLineEdit(this), "PassCondEdit");
    Label2 = Named(new QLabel(QStringLiteral("FAIL"), this), "Label2");
    PASSbtn = Named(new QPushButton(QStringLiteral("PASS"), this), "PASSbtn");
    FAILbtn = Named(new QPushButton(QStringLiteral("FAIL"), this), "FAILbtn");
    PASSbtn->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    FAILbtn->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(PassCondEdit, 1, 0, 1, 2);
    grid->addWidget(PASSbtn, 2, 0);
    // Label2 sits under the FAIL button, in row 3 of column 1.
    grid->addWidget(Label2, 3, 1);
    grid->addWidget(FAILbtn, 2, 1);
    // Enter in the condition box passes with the condition typed.
    FAILbtn->setAutoDefault(false);
    PASSbtn->setDefault(true);
    // PASS closes with mrYes and FAIL with mrCancel.
    connect(PASSbtn, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(FAILbtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

int TPassConditionFrm::ShowModal()
{
    // The operator types the condition first: the keyboard starts in its box
    // (a blank typed on a focused button would press it).
    PassCondEdit->setFocus(Qt::OtherFocusReason);
    // A set Script answers in place of the dialog, and its return value is passed on unchanged.
    if (Script)
        return Script(*this);
    const int r = exec();
    // Any close other than PASS, such as the window's close button or Escape, counts as mrCancel.
    return r == mrYes ? mrYes : mrCancel;
}
