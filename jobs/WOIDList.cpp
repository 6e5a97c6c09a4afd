/*
 * A dialog for browsing the work-order service and taking one plate. Refresh fetches the orders.
 * Clicking an order lists its colours, and clicking a colour fetches its plates; each step first
 * empties the lists below it. OK takes the selected plate and writes its targets into the Tintorra
 * window's grids. All requests go through Run, which shows errors and the raw answer. Separate
 * fields hold what is listed (slist, splates, colourOrder_, swo/scolor,
 * platesOrder_/platesColour_) and what is taken (myPlateID, plateOrder_/plateColour_). A taken
 * plate is dropped whenever the operator moves to another order or colour. unansweredPlate_ stops
 * a silent resend after a submission that got no answer.
 */
#include "WOIDList.h"

#include "Controls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "Settings.h"
#include "Tintorra.h"
#include "WaitCursor.h"
#include "main.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

TWOIDListFrm *WOIDListFrm = nullptr;

namespace {

QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = Named(new QPushButton(caption, parent), name);
    // With autoDefault off, a focused button does not become the default that the Enter key
    // presses.
    b->setAutoDefault(false);
    return b;
}

QListWidget *List(QWidget *parent, const char *name)
{
    auto *l = Named(new QListWidget(parent), name);
    // Single selection, so SelectedRow names the one chosen row.
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

// The selected row of a list; -1 when none is selected.
int SelectedRow(const QListWidget *l)
{
    const QListWidgetItem *i = l->currentItem();
    // A list can keep a current item with nothing selected; isSelected turns that case into -1.
    return i && i->isSelected() ? l->row(i) : -1;
}

} // namespace

TWOIDListFrm::TWOIDListFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WOIDListFrm"));
    setWindowTitle(QStringLiteral("Tintorra"));
    auto *top = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    top->addLayout(lists, 1);

    WorkOrderBox = Named(new QGroupBox(QStringLiteral("Workorder"), this), "WorkOrderBox");
    auto *wo = new QVBoxLayout(WorkOrderBox);
    auto *filter = new QHBoxLayout;
    Filterlabel = Named(new QLabel(QStringLiteral("Filter"), WorkOrderBox), "Filterlabel");
    WOFilterEdit = Named(new QLineEdit(WorkOrderBox), "WOFilterEdit");
    filter->addWidget(Filterlabel);
    filter->addWidget(WOFilterEdit, 1);
    wo->addLayout(filter);
    ActiveWObx = Named(new QCheckBox(QStringLiteral("Active Workorders Only"), WorkOrderBox), "ActiveWObx");
    wo->addWidget(ActiveWObx);
    WorkOrderListbx = List(WorkOrderBox, "WorkOrderListbx");
    wo->addWidget(WorkOrderListbx, 1);
    Refreshbtn = Button(WorkOrderBox, "Refreshbtn", QStringLiteral("Refresh"));
    wo->addWidget(Refreshbtn);
    lists->addWidget(WorkOrderBox, 2);

    ColorBox = Named(new QGroupBox(QStringLiteral("Color"), this), "ColorBox");
    Colorsbox = List(ColorBox, "Colorsbox");
    (new QVBoxLayout(ColorBox))->addWidget(Colorsbox);
    lists->addWidget(ColorBox, 2);

    PlateIDBox = Named(new QGroupBox(QStringLiteral("Plate ID"), this), "PlateIDBox");
    Platebox = List(PlateIDBox, "Platebox");
    (new QVBoxLayout(PlateIDBox))->addWidget(Platebox);
    lists->addWidget(PlateIDBox, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveRefBtn = Button(this, "SaveRefBtn", QStringLiteral("OK"));
    Cancelbtn = Button(this, "Cancelbtn", QStringLiteral("Cancel"));
    buttons->addWidget(SaveRefBtn);
    buttons->addWidget(Cancelbtn);
    top->addLayout(buttons);

    TestPanel = Named(new QWidget(this), "TestPanel");
    auto *test = new QVBoxLayout(TestPanel);
    auto *put = new QHBoxLayout;
    // The initial text is replaced by the body before each send from the Tintorra window.
    BodyEdit = Named(new QLineEdit(QStringLiteral("BodyEdit"), TestPanel), "BodyEdit");
    Submit = Button(TestPanel, "Submit", QStringLiteral("Submit"));
    put->addWidget(BodyEdit, 1);
    put->addWidget(Submit);
    test->addLayout(put);
    MemoContent = new TMemo(TestPanel, QStringLiteral("MemoContent"));
    MemoContent->setReadOnly(true);
    test->addWidget(MemoContent);
    top->addWidget(TestPanel);
    // Hidden here; FormActivate shows it when the INI asks for it.
    TestPanel->hide();
    resize(760, 420);

    connect(Refreshbtn, &QPushButton::clicked, this, [this] { RefreshbtnClick(); });
    // A list's click runs on a mouse click and when the operator moves the
    // selection with the keys, never when the program fills or clears it.
    auto onClick = [this](QListWidget *list, void (TWOIDListFrm::*handler)()) {
        // A mouse click runs the handler on release through itemClicked.
        connect(list, &QListWidget::itemClicked, this, [this, handler] { (this->*handler)(); });
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list, handler] {
            // The selection already changes on the press, so the check for no pressed button keeps
            // one click from running the handler twice.
            if (!list->selectedItems().isEmpty() && list->hasFocus() && QApplication::mouseButtons() == Qt::NoButton)
                (this->*handler)();
        });
    };
    onClick(WorkOrderListbx, &TWOIDListFrm::WorkOrderListbxClick);
    onClick(Colorsbox, &TWOIDListFrm::ColorsboxClick);
    connect(SaveRefBtn, &QPushButton::clicked, this, [this] { SaveRefBtnClick(); });
    connect(Cancelbtn, &QPushButton::clicked, this, [this] { CancelbtnClick(); });
    connect(Submit, &QPushButton::clicked, this, [this] { SubmitClick(); });
}

void TWOIDListFrm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs on every show, so the test panel and the captions follow the current INI and language.
    FormActivate();
}

void TWOIDListFrm::FormActivate()
{
    const QString ini = FrmMain ? FrmMain->cf_inifile : QString();
    // Without an INI file the test panel stays hidden and nothing is read.
    TestPanel->setVisible(!ini.isEmpty() && ini::TINTORRA::TESTPANEL.Read(ini));
    SetLanguage();
}

void TWOIDListFrm::SetLanguage()
{
    const int s = LangSection(QStringLiteral("TINTORRA"));
    WorkOrderBox->setTitle(LangText(s + 2));
    PlateIDBox->setTitle(LangText(s + 10));
    ColorBox->setTitle(LangText(s + 11));
    ActiveWObx->setText(LangText(s + 12));
    Filterlabel->setText(LangText(s + 13));
}

QString TWOIDListFrm::MemoText() const
{
    // Lines are joined with nothing, so line breaks do not appear in the result.
    return MemoContent->Lines.Strings().join(QString());
}

void TWOIDListFrm::ShowAnswer(const QByteArray &answer)
{
    // The memo is for looking at an answer: laying out megabytes of one
    // line would hold the window for seconds, so a long answer shows its
    // beginning.
    if (answer.size() <= MemoAnswerBytes) {
        MemoContent->Lines.SetText(QString::fromUtf8(answer));
        return;
    }
    QString head = QString::fromUtf8(answer.left(MemoAnswerBytes));
    // A UTF-8 character split at the cut decodes to a trailing replacement character, which is
    // dropped. The byte count still counts it among the bytes not shown.
    if (head.endsWith(QChar::ReplacementCharacter))
        head.chop(1); // a character cut in two
    MemoContent->Lines.SetText(head + QStringLiteral("\n(%1 more bytes of the answer are not shown.)")
                                          .arg(answer.size() - MemoAnswerBytes));
}

bool TWOIDListFrm::Run(const QByteArray &method, const QString &resource, const QList<QPair<QString, QString>> &query,
                       const QByteArray &body, QByteArray *answer, const QString &whenUnanswered)
{
    // Reset on every call, so the flag describes only this request; SubmitClick reads it
    // afterwards.
    unanswered_ = false;
    // The address and token as the settings window holds them now.
    const QString base = FrmSettings ? FrmSettings->UrlEdit->text() : QString();
    // A blank address is refused before any request is made.
    if (base.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("No work-order service address is set: enter it in Settings, Tintorra."), mtError,
                   mbOK);
        return false;
    }
    TRestRequest r;
    r.method = method;
    r.url = WorkOrderUrl(base, resource, query);
    r.token = FrmSettings ? FrmSettings->TokenEdit->text() : QString();
    r.body = body;
    const TRestReply a = Client.Execute(r);
    if (!a.sent)
        return false; // the running request is still waited on
    if (!a.Answered()) {
        // Only a timeout marks the request as possibly received; other failures leave the flag
        // false.
        unanswered_ = a.timedOut;
        // The caller's advice is added only after a timeout.
        MessageDlg(a.timedOut && !whenUnanswered.isEmpty() ? a.error + QLatin1Char(' ') + whenUnanswered : a.error,
                   mtError, mbOK);
        return false;
    }
    // The body is shown even for an error status, so the test panel shows what the service said.
    ShowAnswer(a.body);
    if (!a.Ok()) {
        MessageDlg(QStringLiteral("The work-order service answered %1 %2.").arg(a.status).arg(a.reason), mtError, mbOK);
        return false;
    }
    // The answer is written only on success; a null pointer is allowed.
    if (answer)
        *answer = a.body;
    return true;
}

void TWOIDListFrm::RefreshbtnClick()
{
    QByteArray answer;
    {
        WaitCursor wait;
        // The wait cursor's scope ends before parsing, so a parse error message shows the normal
        // cursor.
        if (!Run("GET", QStringLiteral("plateworkorders/"),
                 {{QStringLiteral("Format"), QStringLiteral("json")},
                  {QStringLiteral("q"), WOFilterEdit->text()},
                  {QStringLiteral("active"), ActiveWObx->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")}},
                 QByteArray(), &answer))
            return; // the lists stay as they were
    }
    ParseWorkOrders(answer);
}

bool TWOIDListFrm::ParseWorkOrders(const QByteArray &answer)
{
    TWorkOrderList list;
    QString why;
    // On a failed parse slist and all three lists stay as they were.
    if (!::ParseWorkOrders(answer, list, &why)) {
        MessageDlg(why, mtError, mbOK);
        return false;
    }
    slist = std::move(list);
    // Colour indices refer to the old list, so they are dropped with it.
    colourOrder_ = -1;
    WorkOrderListbx->clear();
    Colorsbox->clear();
    Platebox->clear();
    WorkOrderListbx->addItems(slist.Entries());
    return true;
}

void TWOIDListFrm::WorkOrderListbxClick()
{
    Colorsbox->clear();
    Platebox->clear();
    colourOrder_ = -1;
    const int row = SelectedRow(WorkOrderListbx);
    // Rows of the list match slist.orders one to one, since the list was filled from
    // slist.Entries().
    if (row < 0 || row >= slist.orders.size())
        return;
    const TWorkOrder &order = slist.orders[row];
    if (TintorraFrm)
        TintorraFrm->JobIDValue->setText(order.Entry());
    // The plate taken belongs to its own order.
    if (order.id != plateOrder_)
        ForgetPlate();
    // Records which order the listed colours belong to; ColorsboxClick reads it.
    colourOrder_ = row;
    for (const TOrderColour &c : order.colours)
        Colorsbox->addItem(c.Entry());
}

void TWOIDListFrm::ColorsboxClick()
{
    const int colour = SelectedRow(Colorsbox);
    if (colour < 0 || colourOrder_ < 0 || colourOrder_ >= slist.orders.size() ||
        colour >= slist.orders[colourOrder_].colours.size())
        return;
    // The order the colours were listed for.
    const QString order = slist.orders[colourOrder_].id;
    // A copy, so it stays valid whatever happens to slist.
    const TOrderColour c = slist.orders[colourOrder_].colours[colour];
    QByteArray answer;
    {
        WaitCursor wait;
        // A failed request leaves the plates listed, and the tab naming the
        // colour they belong to.
        if (!Run("GET", QStringLiteral("plates/"),
                 {{QStringLiteral("Format"), QStringLiteral("json")},
                  {QStringLiteral("workorder"), order},
                  {QStringLiteral("color"), c.id}},
                 QByteArray(), &answer))
            return;
    }
    // swo and scolor are set before ParsePlates, which records them as the listed plates' order
    // and colour; a failed parse restores them.
    const QString oldOrder = swo, oldColour = scolor;
    swo = order;
    scolor = c.id;
    if (!ParsePlates(answer)) {
        swo = oldOrder;
        scolor = oldColour;
        return;
    }
    platesColourEntry_ = c.Entry();
    if (TintorraFrm)
        TintorraFrm->TabControl1->setTabText(0, platesColourEntry_);
    // The plate taken belongs to its own order and colour.
    if (swo != plateOrder_ || scolor != plateColour_)
        ForgetPlate();
}

bool TWOIDListFrm::ParsePlates(const QByteArray &answer)
{
    TPlateList plates;
    QString why;
    if (!::ParsePlates(answer, plates, &why)) {
        MessageDlg(why, mtError, mbOK);
        return false;
    }
    splates = std::move(plates);
    platesOrder_ = swo;
    platesColour_ = scolor;
    // The old plate rows are replaced only after a successful parse.
    Platebox->clear();
    Platebox->addItems(splates.Ids());
    return true;
}

void TWOIDListFrm::SaveRefBtnClick()
{
    const int row = SelectedRow(Platebox);
    // With no plate selected the dialog just closes and the taken plate is unchanged.
    if (row >= 0 && row < splates.plates.size()) {
        const TOrderPlate &plate = splates.plates[row];
        // The results go back to this id's address: one that would name
        // another is not taken.
        const QString problem = PlateIdProblem(plate.id);
        if (!problem.isEmpty()) {
            MessageDlg(problem + QStringLiteral(" The plate is not taken."), mtError, mbOK);
            // The dialog stays open, so another plate can be chosen.
            return;
        }
        myPlateID = plate.id;
        plateOrder_ = platesOrder_;
        plateColour_ = platesColour_;
        // The targets in the unit of the submission window's grids, which
        // keep theirs until New Job.
        const int units = TintorraFrm ? TintorraFrm->GridUnits() : FrmMain ? FrmMain->Units : 1;
        const TOrderPlateTargets t = OrderPlateTargets(plate.object, units);
        numpatch = t.numpatch;
        // Only a warning: numpatch keeps the full count, and the Tintorra window limits its rows
        // to those the grid has.
        if (t.numpatch > OrderPatchRows)
            MessageDlg(QStringLiteral("Plate %1 has %2 dot patches; the dot grid shows the first %3.")
                           .arg(plate.id)
                           .arg(t.numpatch)
                           .arg(OrderPatchRows),
                       mtWarning, mbOK);
        if (TTintorraFrm *w = TintorraFrm) {
            w->PlateIDValue->setText(plate.id);
            TStringGrid &d = *w->DotGrid;
            // A plate without patches leaves the dot grid's rows and targets as they are.
            if (!t.patches.empty()) {
                // One row per patch plus the caption row: 3 patches give 4 rows.
                d.SetRowCount(static_cast<int>(t.patches.size()) + 1);
                for (int i = 0; i < static_cast<int>(t.patches.size()); ++i) {
                    d.SetCell(0, i + 1, t.patches[i].nominal);
                    d.SetCell(1, i + 1, t.patches[i].reference);
                    d.SetCell(2, i + 1, t.patches[i].tolerance);
                }
            }
            TStringGrid &s = *w->screengrid;
            // Column 1 holds the target and column 2 its tolerance, for the ruling, thickness and
            // relief rows.
            s.SetCell(1, 1, t.ruling);
            s.SetCell(2, 1, t.rulingTolerance);
            s.SetCell(1, 2, t.thickness);
            s.SetCell(2, 2, t.thicknessTolerance);
            s.SetCell(1, 3, t.relief);
            s.SetCell(2, 3, t.reliefTolerance);
        }
    }
    // Reached after taking a plate or when nothing is selected, so exec returns.
    close();
}

bool TWOIDListFrm::SubmitClick()
{
    if (myPlateID.isEmpty()) {
        // The way out named as its button reads (the language file names it).
        const QString button = TintorraFrm ? TintorraFrm->Clearbtn->text().remove(QLatin1Char('&'))
                                           : QStringLiteral("New Job");
        MessageDlg(QStringLiteral("No plate of the work order and colour shown has been taken: nothing was sent. "
                                  "Take the plate with %1.")
                       .arg(button),
                   mtWarning, mbOK);
        return false;
    }
    const QString problem = PlateIdProblem(myPlateID);
    if (!problem.isEmpty()) {
        MessageDlg(problem + QStringLiteral(" Nothing was sent."), mtError, mbOK);
        return false;
    }
    // The results sent before got no answer, but the service may hold them:
    // sent again, the plate would have them twice.
    if (unansweredPlate_ == myPlateID &&
        MessageDlg(QStringLiteral("The results last sent for plate %1 got no answer from the work-order service, "
                                  "which may have received them all the same. Look at plate %1 in the work-order "
                                  "service before you send them again.\n\nSend the results of plate %1 again?")
                       .arg(myPlateID),
                   mtConfirmation, mbYesNo) != mrYes)
        return false;
    // Copied, so the advice text and the flag name the plate that was sent.
    const QString plate = myPlateID;
    const bool ok = Run("PUT", PlateResource(plate), {{QStringLiteral("Format"), QStringLiteral("json")}},
                        BodyEdit->text().toUtf8(), nullptr,
                        QStringLiteral("The results of plate %1 may have arrived all the same: look at plate %1 in "
                                       "the work-order service before you send them again (Submit asks first).")
                            .arg(plate));
    // A success clears the flag; a failure other than a timeout leaves it as it was.
    if (ok)
        unansweredPlate_.clear();
    else if (unanswered_)
        unansweredPlate_ = plate;
    return ok;
}

void TWOIDListFrm::ForgetPlate()
{
    myPlateID.clear();
    numpatch = 0;
    plateOrder_.clear();
    plateColour_.clear();
    // The grids keep the plate's targets; only InitGrids empties them.
    if (TintorraFrm)
        TintorraFrm->PlateIDValue->setText(QStringLiteral("none"));
}

void TWOIDListFrm::CancelbtnClick()
{
    // Closes without taking a plate; the taken plate and the lists stay.
    close();
}
