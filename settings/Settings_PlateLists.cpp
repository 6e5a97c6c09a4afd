// The settings dialog's customised plate-type lists: "+" stores the page's
// working record under a name, "-" removes the selected type.
#include "Settings.h"

#include "CustomPlate.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "Myimage_Ink.h"
#include "Paths.h"
#include "PlateTables.h"
#include "PlateTypeKeys.h"
#include "Preview.h"
#include "RS.h"
#include "main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

namespace {

constexpr int MaxPlateTypes = 32;

struct TCustomListRef {
    TPlateTypeList *List;
    int *Count;
    TPlatetype *Record; // the page's working record
};

TCustomListRef ListOf(TFrmMain &m, int list)
{
    switch (list) {
    case 0: return {&m.CTRPlateTypes, &m.CTRPlateTypesCount, &m.CTRPlate};
    case 1: return {&m.CREFPlateTypes, &m.CREFPlateTypesCount, &m.CREFPlate};
    case 2: return {&m.CDSPlateTypes, &m.CDSPlateTypesCount, &m.CDSPlate};
    default: return {&m.CDPPlateTypes, &m.CDPPlateTypesCount, &m.CDPPlate};
    }
}

// The print type as the 4Color page holds it now.
void FillPrintRecord(TFrmMain &m, TPlatetype &r)
{
    const int page = m.GetPageIndex(m.ImgPageControl->currentWidget());
    r = TPlatetype{};
    r.page = page;
    r.atype = static_cast<TPlateGrp>(page);
    if (FrmPreview) {
        r.Shutter = FrmPreview->myshutter;
        r.Gain = FrmPreview->myGain;
    }
    r.Mirror = PageMirror[page];
    r.Flip = PageFlip[page];
    if (FrmRS)
        r.Light = FrmRS->Light;
    // The LED power is the light's own (its last four hexadecimal digits).
    const int power = LightPowerOf(r.Light);
    r.LEDPwr = power >= 0 && r.Light.size() == 8 ? power : 0;
    r.Capture = m.RGBGroup->currentIndex();
    r.BR = m.DensTHbar->Position();
    r.CONT = CyanInkType;
    r.EDGE = MagentaInkType;
    r.Fuzzy = m.fuzzybx->isChecked();
    r.HDRCIc = 1;
}

} // namespace

QListWidget *TFrmSettings::CustomListBox(int list) const
{
    QListWidget *boxes[4] = {CTrPlateTypes, CRefPlateTypes, CDSPlateTypes, CPrintTypes};
    return list >= 0 && list < 4 ? boxes[list] : nullptr;
}

void TFrmSettings::SetCPTypes()
{
    if (!FrmMain)
        return;
    for (int list = 0; list < 4; ++list) {
        const TCustomListRef ref = ListOf(*FrmMain, list);
        QListWidget *box = CustomListBox(list);
        box->clear();
        for (int i = 0; i < *ref.Count && i < MaxPlateTypes; ++i)
            box->addItem((*ref.List)[i].Name);
    }
}

bool TFrmSettings::AddCustomPlateType(int list)
{
    if (!FrmMain || list < 0 || list > 3)
        return false;
    TFrmMain &m = *FrmMain;
    const TCustomListRef ref = ListOf(m, list);
    if (*ref.Count >= MaxPlateTypes) {
        ShowMessage(QStringLiteral("The list holds %1 plate types already, as many as it can: remove one before "
                                   "storing another.")
                        .arg(MaxPlateTypes));
        return false;
    }
    // A reflection type is taken from the running camera.
    if (list == 1 && !(FrmPreview && FrmPreview->DriverStatus == 2)) {
        ShowMessage(QStringLiteral("A Reflection plate type takes its settings from the running camera, which has "
                                   "no control interface now: start the live picture (Init Video Source) and "
                                   "store the type again."));
        return false;
    }
    const bool print = list == 3;
    const int cp = LangSection(QStringLiteral("CUSTOMPLATE"));
    const int pt = LangSection(QStringLiteral("PLATETYPES"));
    const QString prompt = LangText(pt + (print ? 35 : 1));
    QString name;
    if (!InputQuery(LangText(cp + (print ? 20 : 19)), prompt, name))
        return false;
    // The name becomes a file name and a list line.
    if (!plat::IsPlainName(name)) {
        ShowMessage(QStringLiteral("\"") + name +
                    QStringLiteral("\" can not be the name of a plate type: it must not be empty or hold a path "
                                   "separator, \"..\" or a control character."));
        return false;
    }
    // The list files keep names in the Windows code page: a name it cannot
    // hold would be stored altered.
    if (!plat::AnsiCanHold(name)) {
        ShowMessage(QStringLiteral("\"") + name +
                    QStringLiteral("\" can not be the name of a plate type: it holds characters the plate-type "
                                   "lists can not store."));
        return false;
    }

    if (print)
        FillPrintRecord(m, *ref.Record);
    else if (CustomPlateSetting)
        CustomPlateSetting->SetSettings(false);

    int found = -1;
    for (int i = 0; i < *ref.Count; ++i)
        if ((*ref.List)[i].Name == name) {
            found = i;
            break;
        }
    const bool store = found < 0 || MessageBox(LangText(cp + (print ? 22 : 21)), prompt, MB_YESNO) == IDYES;
    if (store) {
        // A new type starts from its own settings, not from keys a type
        // stored in its place earlier left; a replaced one keeps its
        // brightness and LED powers but takes the sharpness it is stored with.
        const int n = platekeys::FirstCustomIndex(list) + (found >= 0 ? found : *ref.Count);
        QStringList stale = platekeys::IndexKeys(list, n);
        if (found >= 0)
            stale = list == 1 ? QStringList{ini::KAVR3::IMGSHARP(n).Key} : QStringList();
        QString error;
        if (!platekeys::DeleteKeys(IniFile(), stale, &error)) {
            ShowMessage(error);
            return false;
        }
        ref.Record->Name = name;
        if (found >= 0)
            (*ref.List)[found] = *ref.Record;
        else
            (*ref.List)[(*ref.Count)++] = *ref.Record;
        m.SaveCustomizedPT();
    }
    SetCPTypes();
    QComboBox *combo = list == 2 ? m.PlateType3DCombo : m.PlateTypeTrans;
    combo->setCurrentIndex(combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    return store;
}

void TFrmSettings::RemoveCustomPlateType(int list)
{
    if (!FrmMain || list < 0 || list > 3)
        return;
    const TCustomListRef ref = ListOf(*FrmMain, list);
    const int i = CustomListBox(list)->currentRow();
    if (i < 0 || i >= *ref.Count)
        return;
    // The type's own INI keys go with it; the later types keep theirs.
    QString error;
    if (!platekeys::RemoveTypeKeys(IniFile(), list, i, *ref.Count, &error)) {
        ShowMessage(error);
        return;
    }
    for (int k = i; k + 1 < *ref.Count; ++k)
        (*ref.List)[k] = (*ref.List)[k + 1];
    (*ref.List)[--(*ref.Count)] = TPlatetype{};
    SetCPTypes();
}
