/*
 * Keeps the job reference list in JOBREF.REF and edits it in a dialog. The jobref functions turn a
 * reference into one tab-separated line and back, pick unused three-symbol keys, and read or
 * replace the whole file. The dialog holds the list in memory, reloads it each time it is shown,
 * and writes all of it back on every Save or Delete. New appends an empty slot at once and marks
 * it pending; Save without a material, Delete or hiding the window gives it back. EditIndex,
 * shownIndex_ and newPending_ together decide which slot the fields belong to, and a second tab
 * holds operator names that the reference file does not carry.
 */
#include "JobRef.h"

#include "Application.h"
#include "Controls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "MatRefFrm.h"
#include "Paths.h"
#include "Runtime.h"
#include "Settings.h"
#include "StatFolders.h"
#include "TextFiles.h"
#include "main.h"
#include "mymath.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TJobRefFrm *JobRefFrm = nullptr;

// ---- the file and the keys ---------------------------------------------------------

namespace jobref {

const QString KeyAlphabet = QStringLiteral("0123456789ABZVEFGHIJKLMNOPQRSTUVWXYZabzdefghijklmnopqrstuvwxyz");

namespace {

constexpr int KeySymbols = 61; // the final z is never produced

// A tab or line end in a text would split the field or the line when it is read back, so each one
// becomes a blank.
QString Clean(const QString &text)
{
    QString s = text;
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return s;
}

// Values are stored as rounded integers of a scaled value. FormatLine scales by 100 or 1000 first,
// so 60.256 L/cm is written as 6026 and reads back as 60.26.
QString Int(long double v) { return QString::number(plat::Round(v)); }

// Gives the position of c among the first 61 symbols. Any other character, including one not in
// the alphabet, counts as 0, so the odometer starts from symbol '0' at that place.
int SymbolOf(QChar c)
{
    const int i = static_cast<int>(KeyAlphabet.indexOf(c));
    return i >= 0 && i < KeySymbols ? i : 0;
}

} // namespace

QString FileName(const QString &statFolder) { return plat::JoinPath(plat::FromIniPath(statFolder), QStringLiteral("JOBREF.REF")); }

// Writes 29 fields in the fixed order ParseLine reads: material, units, type, type name, ruling
// and tolerance, then for each of the five patches its target, its tolerance, and the thickness
// and relief again, then both tolerances and the key.
QString FormatLine(const TJobRef &r)
{
    QStringList f;
    f << Clean(r.Material) << QString::number(r.Units) << QString::number(r.Ptype) << Clean(r.PTName)
      << Int(r.Lcm * 100.0L) << Int(r.Lcmtol * 100.0L);
    for (int i = 0; i < 5; ++i)
        f << Int(r.DotArea[i] * 100.0L) << Int(r.DotTol[i] * 100.0L) << Int(r.Thickness * 1000.0L)
          << Int(r.Relief * 1000.0L);
    f << Int(r.THTol * 1000.0L) << Int(r.ReliefTol * 1000.0L) << Clean(r.Key);
    QString line;
    for (const QString &s : f)
        line += s + QLatin1Char('\t');
    return line;
}

// Reads the fields in FormatLine's order and divides the integers back, e.g. 6025 to 60.25 L/cm
// and 1140 to a thickness of 1.140. Thickness and Relief are read five times, so the copy after
// the fifth patch is the one kept. A key longer than three characters is cut to its first three.
TJobRef ParseLine(const QString &text)
{
    TJobRef r;
    QString line = text;
    PopTabField(line, r.Material);
    r.Units = PopTabInt(line);
    r.Ptype = PopTabInt(line);
    PopTabField(line, r.PTName);
    r.Lcm = PopTabInt(line) / 100.0;
    r.Lcmtol = PopTabInt(line) / 100.0;
    for (int i = 0; i < 5; ++i) {
        r.DotArea[i] = PopTabInt(line) / 100.0;
        r.DotTol[i] = PopTabInt(line) / 100.0;
        r.Thickness = PopTabInt(line) / 1000.0;
        r.Relief = PopTabIntAsFloat(line) / 1000.0;
    }
    r.THTol = PopTabInt(line) / 1000.0;
    r.ReliefTol = PopTabInt(line) / 1000.0;
    QString key;
    PopTabField(line, key);
    r.Key = key.left(3);
    return r;
}

int KeyInList(const TJobRefList &list, const QString &key, int except)
{
    // The scan stops at count and never passes the last slot of RefList (index MaxJobRefs),
    // whatever count holds.
    for (int i = 0; i < list.count && i <= MaxJobRefs; ++i)
        if (i != except && list.RefList[i].Key == key)
            return i;
    return -1;
}

QString GetNextFreeKey(const TJobRefList &list, const QString &s, int except)
{
    // s is cut to three characters and padded with leading '0', so "7" becomes "007" and "ABCD"
    // becomes "ABC"; that key is returned when it is free.
    QString k = s.left(3);
    while (k.size() < 3)
        k.prepend(QLatin1Char('0'));
    if (KeyInList(list, k, except) < 0)
        return k;
    // An odometer over the symbols: the third place runs fastest.
    int d[3] = {SymbolOf(k[0]), SymbolOf(k[1]), 0};
    for (int tries = 0; tries < KeySymbols * KeySymbols * KeySymbols; ++tries) {
        const QString key = QString(KeyAlphabet[d[0]]) + KeyAlphabet[d[1]] + KeyAlphabet[d[2]];
        if (KeyInList(list, key, except) < 0)
            return key;
        // A place that passes the last symbol resets to 0 and carries into the place before it.
        // The highest key wraps to "000", so all 61³ keys are tried once.
        for (int p = 2; p >= 0; --p) {
            if (++d[p] < KeySymbols)
                break;
            d[p] = 0;
        }
    }
    return k; // every key in use: more than 100 references cannot be
}

bool Load(const QString &fileName, TJobRefList &list, QString *error)
{
    // The count is reset before anything else, so every failure leaves an empty list. Lines past
    // the hundredth are dropped without an error.
    list.count = 0;
    const QString path = plat::FindFileCaseless(fileName);
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("not a file");
        return false;
    }
    if (!plat::ReadTextLines(path, lines, nullptr, error))
        return false;
    for (const QString &line : lines) {
        if (list.count >= MaxJobRefs)
            break;
        list.RefList[list.count++] = ParseLine(line);
    }
    return true;
}

bool Save(const QString &fileName, const TJobRefList &list, QString *error)
{
    // The path is resolved without regard to case, as in Load, before the folder is checked and
    // created. Only the first count references, capped at MaxJobRefs, are written, in the Ansi
    // encoding.
    const QString path = plat::FindFileCaseless(fileName);
    const QString dir = ExtractFileDir(path);
    if (!dir.isEmpty() && !DirectoryExists(dir) && !ForceDirectories(dir)) {
        if (error)
            *error = QStringLiteral("The folder cannot be created.");
        return false;
    }
    QStringList lines;
    for (int i = 0; i < list.count && i < MaxJobRefs; ++i)
        lines << FormatLine(list.RefList[i]);
    return plat::WriteTextLines(path, lines, plat::TextEncoding::Ansi, error);
}

} // namespace jobref

// ---- the window ---------------------------------------------------------------------

namespace {

// A named line edit no wider than width pixels.
QLineEdit *Edit(QWidget *parent, const char *name, int width = 70)
{
    auto *e = Named(new QLineEdit(parent), name);
    e->setMaximumWidth(width);
    return e;
}

QToolButton *Speed(QWidget *parent, const char *name, const QString &text)
{
    auto *b = Named(new QToolButton(parent), name);
    b->setText(text);
    b->setMinimumWidth(60);
    return b;
}

// The main window's plate-type list, as its combo shows it now.
QStringList MainPlateTypes()
{
    QStringList items;
    // Without the main window or its combo the list is empty, and the plate-type combo filled from
    // it stays empty.
    if (FrmMain && FrmMain->PlateTypeTrans)
        for (int i = 0; i < FrmMain->PlateTypeTrans->count(); ++i)
            items << FrmMain->PlateTypeTrans->itemText(i);
    return items;
}

// Makes a measuring page of the main window the active one, with its page change.
void ShowMainPage(bool reflection)
{
    if (!FrmMain)
        return;
    QWidget *page = reflection ? FrmMain->ReflectionTab : FrmMain->TransmissionTab;
    // The page is switched, and its change handler called, only when another page is active.
    // LoadPlateTypes reads the main window's plate-type combo right after this, so the switch has
    // to come first.
    if (page && FrmMain->ImgPageControl->currentWidget() != page) {
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
    }
}

} // namespace

TJobRefFrm::TJobRefFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("JobRefFrm"));
    setWindowTitle(QStringLiteral("Job Reference"));
    resize(560, 520);
    auto *top = new QVBoxLayout(this);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    top->addWidget(PageControl1, 1);

    JobRefTab = Named(new QWidget, "JobRefTab");
    PageControl1->addTab(JobRefTab, QStringLiteral("Reference Material"));
    {
        auto *h = new QHBoxLayout(JobRefTab);
        auto *left = new QVBoxLayout;
        RefMaterial = Named(new QLabel(QStringLiteral("Reference Material"), JobRefTab), "RefMaterial");
        RefListbox = Named(new QListWidget(JobRefTab), "RefListbox");
        left->addWidget(RefMaterial);
        left->addWidget(RefListbox, 1);
        auto *buttons = new QHBoxLayout;
        NewREFbtn = Speed(JobRefTab, "NewREFbtn", QStringLiteral("New"));
        EditRefBtn = Speed(JobRefTab, "EditRefBtn", QStringLiteral("Edit"));
        SaveRefBtn = Speed(JobRefTab, "SaveRefBtn", QStringLiteral("Save"));
        DelRefbtn = Speed(JobRefTab, "DelRefbtn", QStringLiteral("Delete"));
        for (QToolButton *b : {NewREFbtn, EditRefBtn, SaveRefBtn, DelRefbtn})
            buttons->addWidget(b);
        left->addLayout(buttons);
        h->addLayout(left, 1);

        auto *g = new QGridLayout;
        int r = 0;
        IDCEdit = Edit(JobRefTab, "IDCEdit", 90);
        // Three alphanumeric characters are required, and a missing one is shown as '_'.
        IDCEdit->setInputMask(QStringLiteral("NNN;_"));
        QFont big = IDCEdit->font();
        big.setBold(true);
        big.setPointSize(16);
        IDCEdit->setFont(big);
        g->addWidget(IDCEdit, r++, 1);
        RefMaterialLabel = Named(new QLabel(QStringLiteral("Reference Material"), JobRefTab), "RefMaterialLabel");
        MatEdit = Named(new QLineEdit(JobRefTab), "MatEdit");
        g->addWidget(RefMaterialLabel, r, 0);
        g->addWidget(MatEdit, r++, 1, 1, 2);
        TransRDB = Named(new QRadioButton(QStringLiteral("Transmission"), JobRefTab), "TransRDB");
        RefRDB = Named(new QRadioButton(QStringLiteral("Reflection"), JobRefTab), "RefRDB");
        TransRDB->setChecked(true);
        g->addWidget(TransRDB, r, 0);
        g->addWidget(RefRDB, r++, 1);
        PlateTypeRef = Named(new QLabel(QStringLiteral("Plate Type"), JobRefTab), "PlateTypeRef");
        PTRefCombo = Named(new QComboBox(JobRefTab), "PTRefCombo");
        g->addWidget(PlateTypeRef, r, 0);
        g->addWidget(PTRefCombo, r++, 1, 1, 2);
        Screenrulinggrp = new TRadioGroup(JobRefTab, QStringLiteral("Screenrulinggrp"), QStringLiteral("Screen Ruling"));
        Screenrulinggrp->SetItems({QStringLiteral("L/cm"), QStringLiteral("L/Inch"), QStringLiteral("L/Inch - µm")});
        Screenrulinggrp->SetColumns(3);
        g->addWidget(Screenrulinggrp, r++, 0, 1, 3);
        DotLabel = Named(new QLabel(QStringLiteral("Target"), JobRefTab), "DotLabel");
        TolLabel = Named(new QLabel(QStringLiteral("Tolerance"), JobRefTab), "TolLabel");
        g->addWidget(DotLabel, r, 1);
        g->addWidget(TolLabel, r++, 2);
        ScreenLabel = Named(new QLabel(QStringLiteral("Screen Ruling"), JobRefTab), "ScreenLabel");
        ScreenRefEdit = Edit(JobRefTab, "ScreenRefEdit");
        ScreenTolEdit = Edit(JobRefTab, "ScreenTolEdit");
        g->addWidget(ScreenLabel, r, 0);
        g->addWidget(ScreenRefEdit, r, 1);
        g->addWidget(ScreenTolEdit, r++, 2);
        for (int i = 0; i < 5; ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            DotRefEdit[i] = Edit(JobRefTab, QByteArray("DotRef" + n + "Edit").constData());
            DotTolEdit[i] = Edit(JobRefTab, QByteArray("DotTolEdit" + n).constData());
            g->addWidget(new QLabel(QStringLiteral("%1 %").arg(i + 1), JobRefTab), r, 0);
            g->addWidget(DotRefEdit[i], r, 1);
            g->addWidget(DotTolEdit[i], r++, 2);
        }
        Thicknesslabel = Named(new QLabel(QStringLiteral("Thickness"), JobRefTab), "Thicknesslabel");
        THEdit1 = Edit(JobRefTab, "THEdit1");
        THTolEdit = Edit(JobRefTab, "THTolEdit");
        g->addWidget(Thicknesslabel, r, 0);
        g->addWidget(THEdit1, r, 1);
        g->addWidget(THTolEdit, r++, 2);
        Relieflabel = Named(new QLabel(QStringLiteral("Relief"), JobRefTab), "Relieflabel");
        RelEdit1 = Edit(JobRefTab, "RelEdit1");
        RelTolEdit = Edit(JobRefTab, "RelTolEdit");
        g->addWidget(Relieflabel, r, 0);
        g->addWidget(RelEdit1, r, 1);
        g->addWidget(RelTolEdit, r++, 2);
        g->setRowStretch(r, 1);
        h->addLayout(g, 2);
    }

    OperatorTab = Named(new QWidget, "OperatorTab");
    PageControl1->addTab(OperatorTab, QStringLiteral("Operator"));
    {
        auto *v = new QVBoxLayout(OperatorTab);
        OperatorLabel = Named(new QLabel(QStringLiteral("Operator"), OperatorTab), "OperatorLabel");
        OperatorList = Named(new QListWidget(OperatorTab), "OperatorList");
        auto *b = new QHBoxLayout;
        DelTrPbtn = Named(new QPushButton(QStringLiteral("-"), OperatorTab), "DelTrPbtn");
        Button1 = Named(new QPushButton(QStringLiteral("+"), OperatorTab), "Button1");
        b->addWidget(DelTrPbtn);
        b->addWidget(Button1);
        b->addStretch(1);
        v->addWidget(OperatorLabel);
        v->addWidget(OperatorList, 1);
        v->addLayout(b);
    }

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    OKbtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKbtn");
    bottom->addWidget(OKbtn);
    top->addLayout(bottom);

    // Edit, Save and Delete wait for a list click or New. EndEdit returns the buttons to this
    // state.
    EditRefBtn->setEnabled(false);
    SaveRefBtn->setEnabled(false);
    DelRefbtn->setEnabled(false);

    // Every click handler, like the activation and list handlers below, is called inside
    // plat::RunHandler rather than directly.
    const auto on = [this](QAbstractButton *b, void (TJobRefFrm::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { plat::RunHandler([&] { (this->*h)(); }); });
    };
    on(NewREFbtn, &TJobRefFrm::NewREFbtnClick);
    on(EditRefBtn, &TJobRefFrm::EditRefBtnClick);
    on(SaveRefBtn, &TJobRefFrm::SaveRefBtnClick);
    on(DelRefbtn, &TJobRefFrm::DelRefbtnClick);
    on(TransRDB, &TJobRefFrm::TransRDBClick);
    on(RefRDB, &TJobRefFrm::RefRDBClick);
    on(Button1, &TJobRefFrm::Button1Click);
    on(DelTrPbtn, &TJobRefFrm::DelTrPbtnClick);
    connect(OKbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(RefListbox, &QListWidget::itemClicked, this, [this] { plat::RunHandler([this] { RefListboxClick(); }); });
}

bool TJobRefFrm::event(QEvent *e)
{
    // WindowActivate arrives each time the dialog becomes the active window, including returns
    // from other windows, so FormActivate runs more than once per showing.
    if (e->type() == QEvent::WindowActivate)
        plat::RunHandler([this] { FormActivate(); });
    return QDialog::event(e);
}

void TJobRefFrm::hideEvent(QHideEvent *e)
{
    // A reference begun and not saved is dropped with the window.
    GiveBackNewSlot();
    EditIndex = -1;
    QDialog::hideEvent(e);
}

QString TJobRefFrm::JobRefFileName() const
{
    return jobref::FileName(JobStatisticsFolder());
}

void TJobRefFrm::LoadJobRefList()
{
    const QString file = JobRefFileName();
    const QString dir = ExtractFileDir(file);
    // The folder is created when it is missing, and the result is not checked. A failed read is
    // reported and leaves the list empty, because Load empties it before reading.
    if (!dir.isEmpty() && !DirectoryExists(dir))
        ForceDirectories(dir);
    QString why;
    if (!jobref::Load(file, JobRefList, &why))
        MessageBox(QStringLiteral("The job reference list \"%1\" cannot be read: %2").arg(file, why),
                   QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
    SetList();
}

bool TJobRefFrm::SaveJobRefList()
{
    const QString file = JobRefFileName();
    QString why;
    if (jobref::Save(file, JobRefList, &why))
        return true;
    MessageBox(QStringLiteral("The job reference list \"%1\" could not be saved: %2\nThe file was left as it was.")
                   .arg(file, why),
               QStringLiteral("KAVR³PRO"), MB_OK | MB_ICONERROR);
    return false;
}

void TJobRefFrm::SetList()
{
    RefListbox->clear();
    for (int i = 0; i < JobRefList.count; ++i) {
        TJobRef &r = JobRefList.RefList[i];
        // A reference read without a key gets the first free key searched from "000". The new key
        // exists only in memory until the next save writes the file.
        if (r.Key.isEmpty())
            r.Key = GetNextFreeKey(QString());
        RefListbox->addItem(r.Material);
    }
}

void TJobRefFrm::SetLanguage()
{
    const int rep = LangSection(QStringLiteral("FRMREPORTS"));
    if (rep >= 0) {
        PageControl1->setTabText(PageControl1->indexOf(JobRefTab), LangText(rep + 25));
        RefMaterial->setText(LangText(rep + 25));
        RefMaterialLabel->setText(LangText(rep + 25));
        PageControl1->setTabText(PageControl1->indexOf(OperatorTab), LangText(rep + 24));
        OperatorLabel->setText(LangText(rep + 24));
        setWindowTitle(LangText(rep + 26));
    }
    const int stat = LangSection(QStringLiteral("STATISTICSFRM"));
    if (stat >= 0) {
        Relieflabel->setText(LangText(stat + 23));
        Thicknesslabel->setText(LangText(stat + 22));
    }
    const int pt = LangSection(QStringLiteral("PLATETYPES"));
    if (pt >= 0)
        PlateTypeRef->setText(LangText(pt + 1));
    const int tabs = LangSection(QStringLiteral("MAINTABS"));
    if (tabs >= 0) {
        TransRDB->setText(LangText(tabs + 1));
        RefRDB->setText(LangText(tabs + 2));
    }
    // This runs on every activation, so the screen-ruling choice is set back to the main window's
    // units each time.
    if (FrmMain)
        Screenrulinggrp->SetItemIndex(FrmMain->Units);
}

void TJobRefFrm::FormActivate()
{
    SetLanguage();
    // An activation while a reference is being typed (back from another
    // window) keeps the edit: dropping it here would lose the typed values.
    if (EditIndex >= 0 && SaveRefBtn->isEnabled())
        return;
    // Otherwise only EditIndex is reset; the buttons and fields keep their state.
    EditIndex = -1;
}

void TJobRefFrm::showEvent(QShowEvent *e)
{
    // The list shows the file as it is now.
    LoadJobRefList();
    EndEdit();
    QDialog::showEvent(e);
}

// Leaves no reference in edit, with only New and the list usable. It does not give back a pending
// New slot, so a caller that may hold one calls GiveBackNewSlot first.
void TJobRefFrm::EndEdit()
{
    EditIndex = -1;
    shownIndex_ = -1;
    newPending_ = false;
    NewREFbtn->setEnabled(true);
    EditRefBtn->setEnabled(false);
    SaveRefBtn->setEnabled(false);
    DelRefbtn->setEnabled(false);
    RefListbox->setEnabled(true);
}

// The slot is returned only while New's mark is set and the slot is still the last one counted. An
// entry chosen with Edit is never removed here. Example: count 4 after New (EditIndex 3) drops
// back to 3.
void TJobRefFrm::GiveBackNewSlot()
{
    if (newPending_ && EditIndex >= 0 && EditIndex == JobRefList.count - 1)
        --JobRefList.count;
    newPending_ = false;
}

// The combo is refilled from the main window, so its previous selection is lost. RefListboxClick
// selects an item only after this call.
void TJobRefFrm::LoadPlateTypes(bool reflection)
{
    ShowMainPage(reflection);
    PTRefCombo->clear();
    PTRefCombo->addItems(MainPlateTypes());
}

// Clears every line edit in the dialog, including the key and material fields.
void TJobRefFrm::ClearEdits()
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
}

void TJobRefFrm::RefListboxClick()
{
    const int i = RefListbox->currentRow();
    // Clicks are ignored while a reference is in edit, so the fields keep showing the edited
    // entry.
    if (EditIndex >= 0 || i < 0 || i >= JobRefList.count)
        return;
    SaveRefBtn->setEnabled(true);
    EditRefBtn->setEnabled(true);
    DelRefbtn->setEnabled(true);
    shownIndex_ = i;
    const TJobRef &r = JobRefList.RefList[i];
    IDCEdit->setText(r.Key);
    MatEdit->setText(r.Material);
    Screenrulinggrp->SetItemIndex(r.Units);
    // A Ptype of 128 or more is a Reflection type: 131 gives Reflection and item 3.
    const bool reflection = r.Ptype >= 128;
    (reflection ? RefRDB : TransRDB)->setChecked(true);
    LoadPlateTypes(reflection);
    const int item = reflection ? r.Ptype - 128 : r.Ptype;
    const int builtIn = reflection ? 12 : 8;
    // Items below the built-in count (8 for Transmission, 12 for Reflection) are chosen by
    // position. A customised type is looked up by its stored name, and a name no longer in the
    // list leaves the combo without a selection.
    PTRefCombo->setCurrentIndex(item < builtIn ? item : PTRefCombo->findText(r.PTName));
    ScreenRefEdit->setText(plat::FormatFixed(r.Lcm, 5, 2));
    ScreenTolEdit->setText(plat::FormatFixed(r.Lcmtol, 5, 2));
    for (int k = 0; k < 5; ++k) {
        // A target of 0 marks an unused patch, so both its fields stay empty. Thickness and relief
        // work the same way, while their tolerances are always shown.
        const bool used = r.DotArea[k] > 0;
        DotRefEdit[k]->setText(used ? plat::FormatFixed(r.DotArea[k], 5, 2) : QString());
        DotTolEdit[k]->setText(used ? plat::FormatFixed(r.DotTol[k], 5, 2) : QString());
    }
    THEdit1->setText(r.Thickness > 0 ? plat::FormatFixed(r.Thickness, 0, 3) : QString());
    RelEdit1->setText(r.Relief > 0 ? plat::FormatFixed(r.Relief, 0, 3) : QString());
    THTolEdit->setText(plat::FormatFixed(r.THTol, 0, 3));
    RelTolEdit->setText(plat::FormatFixed(r.ReliefTol, 0, 3));
}

void TJobRefFrm::TransRDBClick() { LoadPlateTypes(false); }
void TJobRefFrm::RefRDBClick() { LoadPlateTypes(true); }

void TJobRefFrm::NewREFbtnClick()
{
    // Refused when the list already holds 100 references or another edit is running.
    if (JobRefList.count >= MaxJobRefs)
        return;
    if (EditIndex >= 0)
        return; // one edit at a time
    ClearEdits();
    PTRefCombo->clear();
    PTRefCombo->addItems(MainPlateTypes());
    if (FrmMain)
        Screenrulinggrp->SetItemIndex(FrmMain->Units);
    // The proposed key is the first free one from "000", and Save checks it again against the
    // list.
    IDCEdit->setText(GetNextFreeKey(QStringLiteral("000")));
    // The slot is appended and counted now, so Save fills it like any other entry. newPending_
    // lets Delete, hiding, or a Save without a material give it back. The list stays disabled
    // until EndEdit, so no click can move the fields to another entry.
    EditIndex = JobRefList.count;
    JobRefList.RefList[EditIndex] = TJobRef();
    ++JobRefList.count;
    newPending_ = true;
    MatEdit->setFocus();
    EditRefBtn->setEnabled(false);
    SaveRefBtn->setEnabled(true);
    DelRefbtn->setEnabled(true);
    RefListbox->setEnabled(false);
}

// Only marks the clicked entry for edit: the fields already hold it from the list click, and
// further list clicks are ignored until EndEdit.
void TJobRefFrm::EditRefBtnClick()
{
    const int i = RefListbox->currentRow();
    if (i < 0 || i >= JobRefList.count)
        return;
    EditIndex = i;
    newPending_ = false;
}

void TJobRefFrm::SaveRefBtnClick()
{
    // Save after a click on an entry stores the fields into that entry, as
    // Edit would: what the operator typed there is never dropped.
    if (EditIndex < 0 && shownIndex_ >= 0 && shownIndex_ < JobRefList.count)
        EditIndex = shownIndex_;
    // Nothing is stored when the material is empty, but the file is still written and the edit
    // ended.
    if (EditIndex >= 0 && EditIndex < JobRefList.count && !MatEdit->text().isEmpty()) {
        TJobRef &r = JobRefList.RefList[EditIndex];
        r.Material = MatEdit->text();
        // A missing selection (-1) is stored as 0. The plate type is the combo position plus 128
        // for Reflection, so Reflection item 3 is stored as 131, and the name is kept beside it
        // for customised types.
        r.Units = qMax(0, Screenrulinggrp->ItemIndex());
        r.Ptype = qMax(0, PTRefCombo->currentIndex()) + (RefRDB->isChecked() ? 128 : 0);
        r.PTName = PTRefCombo->currentText();
        r.Lcm = ParseValueText(ScreenRefEdit->text());
        r.Lcmtol = ParseValueText(ScreenTolEdit->text());
        for (int k = 0; k < 5; ++k) {
            r.DotArea[k] = ParseValueText(DotRefEdit[k]->text());
            r.DotTol[k] = ParseValueText(DotTolEdit[k]->text());
        }
        r.Thickness = ParseValueText(THEdit1->text());
        r.THTol = ParseValueText(THTolEdit->text());
        r.Relief = ParseValueText(RelEdit1->text());
        r.ReliefTol = ParseValueText(RelTolEdit->text());
        // The reference's own key does not count as taken: an edit keeps its key.
        r.Key = jobref::GetNextFreeKey(JobRefList, IDCEdit->text(), EditIndex);
        newPending_ = false;
    }
    GiveBackNewSlot(); // a new reference without a material is not kept
    // The whole list is written on each Save, changed or not. On failure the message names the
    // file, and the in-memory list keeps the change.
    SaveJobRefList();
    SetList();
    EndEdit();
}

void TJobRefFrm::DelRefbtnClick()
{
    // While an edit runs, Delete cancels it: a New slot is given back, an edited entry keeps its
    // stored values, and nothing is written.
    if (EditIndex >= 0) {
        GiveBackNewSlot();
        EndEdit();
        SetList();
        return;
    }
    const int i = RefListbox->currentRow();
    if (i < 0 || i >= JobRefList.count)
        return;
    // Later references move down one slot, so the list rows stay in file order.
    for (int k = i; k < JobRefList.count - 1; ++k)
        JobRefList.RefList[k] = JobRefList.RefList[k + 1];
    --JobRefList.count;
    SetList();
    SaveJobRefList(); // a delete reaches the file at once
    EndEdit();
}

void TJobRefFrm::Button1Click()
{
    // A name is added only when it is not empty and no listed name matches it, ignoring case. The
    // names live only in the list widget and are not part of the reference file.
    const QString name = InputBox(QStringLiteral("KAVR³PRO"), QStringLiteral("Operator:"), QString());
    if (name.isEmpty())
        return;
    for (int i = 0; i < OperatorList->count(); ++i)
        if (OperatorList->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return;
    OperatorList->addItem(name);
}

void TJobRefFrm::DelTrPbtnClick()
{
    const int i = OperatorList->currentRow();
    // takeItem hands the item over to the caller, so it is deleted here.
    if (i >= 0)
        delete OperatorList->takeItem(i);
}
