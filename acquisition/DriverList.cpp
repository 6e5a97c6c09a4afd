/*
 * Lists the capture devices and their image formats and applies the chosen device, format,
 * shutter, gain, mirror and flip to the preview window's capture object. A device click restores
 * the graph on that device, fills the format list and marks which property dialogs it offers.
 * Apply then initialises the camera, sets the shutter, starts the preview and captures a frame.
 * SelectItem drives the same Refresh, click and Apply path from code, and GetDriverName picks a
 * device by name without the window. The file shares the global driver name, the window pointer,
 * FrmPreview and ShutterIndex with other code.
 */
#include "DriverList.h"

#include "Controls.h"
#include "DialogControls.h"
#include "Dialogs.h"
#include "Language.h"
#include "MeasureHost.h"
#include "Preview.h"
#include "Pump.h"
#include "SelectVDriver.h"
#include "VCap.h"
#include "Videology.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>

#include <algorithm>

// Starts as the Videology camera name; GetDriverName resets it to that, then replaces it with the
// full matching device name, or empties it when none matches.
QString VideoDriverName = QString::fromLatin1(VideologyCameraName);
// The destructor clears this only when it points at itself, and the ClearDriverLists hook checks
// it before use, so the hook does nothing once the window is gone.
TFrmDriverList *FrmDriverList = nullptr;

namespace {

// The labels of shutter indexes 0..18; index 19 has none.
const char *const ShutterLabels[] = {
    "    1/2 second",   "    1/4 second",   "    2/15 second",  "    1/15 second",  "    1/20 second",
    "    1/30 second",  "    1/50 second",  "    1/60 second",  "    1/100 second", "    1/120 second",
    "    1/200 second", "    1/250 second", "    1/500 second", "    1/750 second", "    1/1000 second",
    "    1/2000 second", "    1/3000 second", "    1/4000 second", "    1/5000 second"};
// 19 rows for shutter indexes 0..18, while 19 is still accepted as a shutter index; SelectItem
// maps indexes outside the rows to no selection.
constexpr int ShutterRows = int(std::size(ShutterLabels));
constexpr int MaxShutterIndex = 19;

// The position in this list is cast straight to TCaptureDialog in MarkDialogs and DlgbtnClick, so
// the order must follow that enum's values.
const char *const DialogNames[] = {"cdVFORMAT",      "cdVSOURCE",      "cdVDISPLAY",    "cdVCAPTURE",
                                   "cdVCROSSBAR",    "cdTVTUNER",      "cdACAPTURE",    "cdACROSSBAR",
                                   "cdTVAUDIO",      "cdVCAPTURE_PIN", "cdVPREVIEW_PIN", "cdACAPTURE_PIN",
                                   "cdVCOMPRESSION", "cdACOMPRESSION"};

// Only subtype, size and bit depth are compared; any other field of a mode may differ and the
// modes still count as the same format.
bool SameFormat(const TVCapMode &a, const TVCapMode &b)
{
    return a.MediaSubType == b.MediaSubType && a.Width == b.Width && a.Height == b.Height &&
           a.BitCount == b.BitCount;
}

// The first row whose text contains text, -1 when none.
int RowContaining(const QListWidget *list, const QString &text)
{
    // A partial text matches, so when several rows contain it, the first one wins.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().contains(text))
            return i;
    return -1;
}

// The camera's dialogs stay listed by name in their order (the position is
// the dialog), but only those the open camera has can be chosen; the choice
// moves to the first of them when the chosen one is not there.
void MarkDialogs(QComboBox *box, TCaptureDialogs have)
{
    // The enabled flags need QComboBox's default QStandardItemModel; with any other model the box
    // is left unchanged.
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    if (!model)
        return;
    int first = -1;
    for (int i = 0; i < box->count(); ++i) {
        const bool on = InDialogs(have, TCaptureDialog(i));
        if (QStandardItem *item = model->item(i))
            item->setEnabled(on);
        if (on && first < 0)
            first = i;
    }
    const int i = box->currentIndex();
    // When the camera offers no dialog, first stays -1 and the current choice is kept.
    if (first >= 0 && (i < 0 || !InDialogs(have, TCaptureDialog(i))))
        box->setCurrentIndex(first);
}

using dlgctl::Button;
using dlgctl::Label;

} // namespace

TFrmDriverList::TFrmDriverList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmDriverList"));
    setWindowTitle(QStringLiteral("List of available Drivers"));
    auto *g = new QGridLayout(this);
    Video = Label(this, "Video", QStringLiteral("Video Source:"));
    Resolution = Label(this, "Resolution", QStringLiteral("Image Resolution"));
    ShutterLabel = Label(this, "ShutterLabel", QStringLiteral("Shutter"));
    GainLabel = Label(this, "GainLabel", QStringLiteral("Gain"));
    DriverList = Named(new QListWidget(this), "DriverList");
    RVList = Named(new QListWidget(this), "RVList");
    ShutterCombo = Named(new QComboBox(this), "ShutterCombo");
    for (const char *s : ShutterLabels)
        ShutterCombo->addItem(QString::fromLatin1(s));
    ShutterCombo->setCurrentIndex(ShutterIndex);
    GainEdit = new TSpinEdit(this, QStringLiteral("GainEdit"));
    GainEdit->SetMinValue(0);
    // The camera's own range (20..250) fits: the box must not lower a gain
    // it is filled with before Apply sends it back.
    GainEdit->SetMaxValue(255);
    GainEdit->SetValue(32);
    Mirror = Named(new QCheckBox(QStringLiteral("Mirror"), this), "Mirror");
    Flip = Named(new QCheckBox(QStringLiteral("Flip"), this), "Flip");
    DLGbox = Named(new QComboBox(this), "DLGbox");
    for (const char *s : DialogNames)
        DLGbox->addItem(QString::fromLatin1(s));
    DLGbox->setCurrentIndex(int(cdVFORMAT));
    Refreshbtn = Button(this, "Refreshbtn", QStringLiteral("Refresh"));
    Dlgbtn = Button(this, "Dlgbtn", QStringLiteral("Dialog"));
    Applybtn = Button(this, "Applybtn", QStringLiteral("Apply"));
    OKBtn = Button(this, "OKBtn", QStringLiteral("OK"));

    g->addWidget(Video, 0, 0);
    g->addWidget(Resolution, 0, 1);
    g->addWidget(DriverList, 1, 0);
    g->addWidget(RVList, 1, 1);
    g->addWidget(ShutterLabel, 2, 0);
    g->addWidget(ShutterCombo, 2, 1);
    g->addWidget(GainLabel, 3, 0);
    g->addWidget(GainEdit, 3, 1);
    g->addWidget(Mirror, 4, 0);
    g->addWidget(Flip, 4, 1);
    g->addWidget(DLGbox, 5, 0);
    g->addWidget(Dlgbtn, 5, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Refreshbtn, Applybtn, OKBtn})
        buttons->addWidget(b);
    g->addLayout(buttons, 6, 0, 1, 2);

    connect(DriverList, &QListWidget::itemClicked, this, [this] { DriverListClick(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so SelectItem writes
    // ShutterIndex itself.
    connect(ShutterCombo, &QComboBox::activated, this, [this](int row) { ShutterIndex = row; });
    connect(Refreshbtn, &QPushButton::clicked, this, [this] { RefreshbtnClick(); });
    connect(Dlgbtn, &QPushButton::clicked, this, [this] { DlgbtnClick(); });
    connect(Applybtn, &QPushButton::clicked, this, [this] { ApplybtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });

    // The preview host empties the lists when the camera is lost.
    PreviewLinks.ClearDriverLists = [] {
        if (FrmDriverList)
            FrmDriverList->ClearLists();
    };
    SetLanguage();
}

TFrmDriverList::~TFrmDriverList()
{
    if (FrmDriverList == this)
        FrmDriverList = nullptr;
}

void TFrmDriverList::SetLanguage()
{
    // Without the section the English texts set above stay; entries r+1..r+3 are the title and the
    // two list captions.
    const int r = LangSection(QStringLiteral("DRIVERLISTFRM"));
    if (r < 0)
        return;
    setWindowTitle(LangText(r + 1));
    Video->setText(LangText(r + 2));
    Resolution->setText(LangText(r + 3));
}

void TFrmDriverList::ClearLists()
{
    DriverList->clear();
    RVList->clear();
}

void TFrmDriverList::GetDriverName()
{
    VideoDriverName = QString::fromLatin1(VideologyCameraName);
    const QStringList names = GetVCapDeviceNames(true);
    if (names.isEmpty()) {
        ShowMessage(LangMessage(1));
        return;
    }
    // With one matching device, that one is used directly; with none, choice stays -1, the name is
    // emptied and the host gets index -1.
    int choice = -1;
    for (int i = 0; i < names.size() && choice < 0; ++i)
        if (names[i].contains(VideoDriverName))
            choice = i;
    if (choice >= 0) {
        int second = -1;
        for (int i = choice + 1; i < names.size() && second < 0; ++i)
            if (names[i].contains(VideoDriverName))
                second = i;
        if (second >= 0) {
            int selected = -1;
            {
                TSVDriverFrm frm;
                frm.StartPreview(names[choice], names[second]);
                // StartPreview may already have set a selection, and the dialog only runs when it
                // has not.
                if (frm.selected < 0)
                    frm.exec(); // the operator clicks a picture
                selected = frm.selected;
            }
            // Closing the window without a click takes the second camera.
            if (selected != 0)
                choice = second;
            // The cameras settle before the chosen one is opened again.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            plat::WaitFor(3000);
            QApplication::restoreOverrideCursor();
        }
    }
    const bool found = choice >= 0 && choice < names.size();
    VideoDriverName = found ? names[choice] : QString();
    if (TMeasureHost *host = MeasureHost())
        host->SetDriverIndex(choice);
    if (FrmPreview) {
        FrmPreview->MyDrvIndex = choice;
        FrmPreview->camera = VideoDriverName;
    }
}

void TFrmDriverList::RefreshbtnClick()
{
    // The preview is stopped before devices are listed, and WantPreview is cleared so nothing
    // starts it again meanwhile.
    if (FrmPreview && FrmPreview->gCap->Previewing()) {
        FrmPreview->gCap->StopPreview();
        FrmPreview->gCap->WantPreview = false;
    }
    const QStringList names = GetVCapDeviceNames(true);
    // An empty device list keeps the lists shown before and only reports the failure.
    if (!names.isEmpty()) {
        RVList->clear();
        DriverList->clear();
        DriverList->addItems(names);
    } else {
        ShowMessage(LangMessage(1));
    }
    if (FrmPreview) {
        FrmPreview->gbCaptured = false;
        MarkDialogs(DLGbox, FrmPreview->gCap->Dialogs());
    }
}

void TFrmDriverList::DriverListClick()
{
    const int row = DriverList->currentRow();
    if (row < 0 || !FrmPreview)
        return;
    const QString name = DriverList->item(row)->text();
    TVideoCapture *cap = FrmPreview->gCap;
    FrmPreview->graphConfig->VCapSource = name;
    FrmPreview->camera = name;
    // Taken before RestoreGraph switches devices, so the new device's row with the same format is
    // preselected. For example, a 640x480 24-bit format listed at row 3 selects row 3; without a
    // match, row 0 is chosen.
    const TVCapMode previous = cap->VCapMode();
    cap->RestoreGraph(FrmPreview->graphConfig);
    RVList->clear();
    int match = -1;
    for (int i = 0; i < cap->VCapModeCount(); ++i) {
        const TVCapMode m = cap->GetVCapModes(i);
        RVList->addItem(TVideoCapture::VCapModeText(m));
        if (SameFormat(m, previous))
            match = i;
    }
    RVList->setCurrentRow(match >= 0 ? match : 0);
    MarkDialogs(DLGbox, cap->Dialogs());
}

void TFrmDriverList::ApplybtnClick()
{
    if (!FrmPreview)
        return;
    TVideoCapture *cap = FrmPreview->gCap;
    cap->Init();
    const int row = DriverList->currentRow();
    // The host's driver index is set even when no row is chosen, which makes it -1.
    if (TMeasureHost *host = MeasureHost())
        host->SetDriverIndex(row);
    if (row < 0)
        return;
    const int gain = GainEdit->Value();
    const bool mirror = Mirror->isChecked(), flip = Flip->isChecked();
    // Only results 1 and 4 are reported; the shutter, preview and frame capture below follow
    // whatever InitCam returned.
    const int r = FrmPreview->InitCam(row, DriverList->item(row)->text(), RVList->currentRow(), ShutterIndex, gain,
                                      mirror, flip);
    if (r == 1)
        ShowMessage(LangMessage(2));
    else if (r == 4)
        ShowMessage(LangMessage(3));
    FrmPreview->SetShutterSpeed(ShutterIndex, gain, mirror, flip);
    FrmPreview->VideoStatus = 1;
    if (!cap->Previewing())
        cap->StartPreview(true);
    cap->CaptureFrame();
}

bool TFrmDriverList::SelectItem(const QString &drv, const QString &mode, int Shutter, int Gain, bool mirror,
                                bool flip)
{
    // Refresh stops the preview, so a false return for a missing device or format leaves it
    // stopped.
    RefreshbtnClick();
    const int row = RowContaining(DriverList, drv);
    if (row < 0)
        return false;
    DriverList->setCurrentRow(row);
    DriverListClick();
    const int format = RowContaining(RVList, mode);
    if (format < 0)
        return false;
    RVList->setCurrentRow(format);
    // Index 19 has no row in the list but is a valid shutter index: Apply
    // sends the index asked for, not the list's empty selection.
    ShutterCombo->setCurrentIndex(Shutter >= 0 && Shutter < ShutterRows ? Shutter : -1);
    // For example, Shutter 25 clears the combo and sends index 19, and Shutter -3 clears the combo
    // and sends 0.
    ShutterIndex = std::clamp(Shutter, 0, MaxShutterIndex);
    GainEdit->SetValue(Gain);
    Mirror->setChecked(mirror);
    Flip->setChecked(flip);
    ApplybtnClick();
    return true;
}

void TFrmDriverList::DlgbtnClick()
{
    if (!FrmPreview)
        return;
    const int i = DLGbox->currentIndex();
    if (i < 0)
        return;
    const auto dialog = TCaptureDialog(i);
    // The chosen entry can still be one the camera lacks, since MarkDialogs keeps the choice when
    // no dialog is offered; it is checked again before opening.
    if (InDialogs(FrmPreview->gCap->Dialogs(), dialog))
        FrmPreview->gCap->ShowDialog(dialog);
}

void TFrmDriverList::OKBtnClick() { close(); }
