// Plate-type XML export and import of the settings dialog: the eight buttons
// of the customised lists. The format and the list update are in PlateTypeXml.
#include "Settings.h"

#include "Application.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Language.h"
#include "Paths.h"
#include "PlateTypeKeys.h"
#include "PlateTypeXml.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "main.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Maps the mode to the main window's list and count, in the same order as CustomListBox; gives a
// null pair without a main window or for an unknown mode.
std::pair<TPlateTypeList *, int *> TFrmSettings::CustomList(int Mode)
{
    if (!FrmMain)
        return {nullptr, nullptr};
    switch (Mode) {
    case 0:
        return {&FrmMain->CTRPlateTypes, &FrmMain->CTRPlateTypesCount};
    case 1:
        return {&FrmMain->CREFPlateTypes, &FrmMain->CREFPlateTypesCount};
    case 2:
        return {&FrmMain->CDSPlateTypes, &FrmMain->CDSPlateTypesCount};
    case 3:
        return {&FrmMain->CDPPlateTypes, &FrmMain->CDPPlateTypesCount};
    default:
        return {nullptr, nullptr};
    }
}

void TFrmSettings::ConnectPlateTypeXmlButtons()
{
    QPushButton *exports[ptxml::ModeCount] = {TRPlatetypeXMLbtn, REFPlateTypeXMLbtn, D3PlateTypeXMLbtn,
                                              PrintPlateTypeXMLbtn};
    QPushButton *imports[ptxml::ModeCount] = {TRImportXMLbtn, REFImportXMLbtn, D3ImportXMLbtn, PrintImportXMLbtn};
    // Each button is connected once, however often the dialog asks.
    const char *const connectedMark = "plateTypeXmlConnected";
    const auto hook = [&](QPushButton *b, const QString &hint, auto handler) {
        // The mark is kept on the button itself, so later calls see that it is already wired and
        // skip it.
        if (!b || b->property(connectedMark).toBool())
            return;
        b->setProperty(connectedMark, true);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, handler);
    };
    for (int m = 0; m < ptxml::ModeCount; ++m) {
        hook(exports[m], QStringLiteral("Export XML to Hot folder defined in the settings"),
             [this, m] { ExportXMLPlateType(m); });
        hook(imports[m], QStringLiteral("Import XML from Hot folder defined in the settings"),
             [this, m] { ImportXMLPlateTypeClick(m); });
    }
}

void TFrmSettings::ExportXMLPlateType(int Mode)
{
    QListWidget *box = CustomListBox(Mode);
    const auto [list, count] = CustomList(Mode);
    if (!box || !list)
        return;
    const QList<QListWidgetItem *> selected = box->selectedItems();
    // With several items selected, the first entry of selectedItems is the one exported.
    const int i = selected.isEmpty() ? -1 : box->row(selected.first());
    // The row must fall within both the count and the 32 entries a list can hold.
    if (i < 0 || i >= std::min(*count, 32))
        return;
    const TPlatetype &t = (*list)[static_cast<size_t>(i)];
    // The name becomes the file's name: one that could lead elsewhere is refused.
    if (!plat::IsPlainName(t.Name)) {
        Application.ShowException(ptxml::NameError(t.Name));
        return;
    }
    // This fills XMLMemo, whose lines are the bytes written below.
    FrmMain->WritePlateTypeXML(t, ptxml::GainOffset(Mode));
    const QString folder = ptxml::HotFolder(XMLHotFolderOutput ? XMLHotFolderOutput->text() : QString(), HomeDir());
    if (folder.isEmpty())
        return; // no output hot folder: the text stays in XMLMemo
    const QString path = plat::FindFileCaseless(plat::JoinPath(folder, ptxml::Prefix(Mode) + t.Name + QStringLiteral(".xml")));
    QString error;
    // Either a failed folder creation or a failed write is reported. With an empty error, trimming
    // drops the trailing space: "Can not write <path>!".
    if (!ForceDirectories(folder) ||
        !plat::WriteFileAtomic(path, ptxml::PlateTypeXmlBytes(XMLMemo->Lines.Strings()), &error))
        Application.ShowException(QStringLiteral("Can not write %1! %2").arg(path, error).trimmed());
}

// Returns true only when the parser reports Ok; a file that cannot be opened gives false with no
// message.
bool TFrmSettings::ReadPlateTypeFile(int Mode, int aGain, const QString &path, TPlatetype &aPType)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // At most 1 << 20 = 1048576 bytes are read, so anything past the first MiB never reaches the
    // parser.
    const QByteArray bytes = f.read(1 << 20);
    const ptxml::ReadResult r = ptxml::ReadPlateTypeXml(bytes, Mode, aGain, aPType);
    switch (r.status) {
    case ptxml::ReadStatus::Ok:
        return true;
    case ptxml::ReadStatus::Malformed:
        Application.ShowException(QStringLiteral("%1: %2").arg(ExtractFileName(path), r.error));
        return false;
    case ptxml::ReadStatus::BadName:
        Application.ShowException(QStringLiteral("%1: %2").arg(ExtractFileName(path), r.error));
        return false;
    default:
        return false; // not a plate type, or one of another page: quietly refused
    }
}

// Refuses an empty folder, a mode without a prefix, a name that is not plain, and a missing file,
// each by returning false.
bool TFrmSettings::UpdatePlateTypesXML(int Mode, int aGain, const QString &aDir, const QString &Name,
                                       TPlatetype &aPType)
{
    if (aDir.isEmpty() || ptxml::Prefix(Mode).isEmpty() || !plat::IsPlainName(Name))
        return false;
    const QString path = plat::FindFileCaseless(plat::JoinPath(aDir, ptxml::Prefix(Mode) + Name + QStringLiteral(".xml")));
    if (!FileExists(path))
        return false;
    return ReadPlateTypeFile(Mode, aGain, path, aPType);
}

int TFrmSettings::UpdatePlateTypeListXML(TPlateTypeList &PlateList, int &PCount, TPlatetype &aPType)
{
    // The callback asks whether to replace the type of that name; yes gives true. PutPlateType's
    // result is passed back unchanged.
    return ptxml::PutPlateType(PlateList, PCount, aPType, [](const QString &name) {
        const int c = LangSection(QStringLiteral("CUSTOMPLATE"));
        const int p = LangSection(QStringLiteral("PLATETYPES"));
        return MessageBox(name + QStringLiteral(": ") + LangText(c + 21), LangText(p + 1),
                          MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
}

// Returns -1 on cancel or any refusal, after refreshing the list boxes; otherwise it returns what
// PutPlateType returns.
int TFrmSettings::ImportXMLPlateType(int Mode, int aGain, TPlateTypeList &PlateList, int &PCount)
{
    const QString prefix = ptxml::Prefix(Mode);
    if (prefix.isEmpty())
        return -1;
    TOpenDialog dlg(this);
    dlg.Filter = prefix + QStringLiteral("*.xml|") + prefix + QStringLiteral("*.xml");
    dlg.InitialDir = ptxml::HotFolder(XMLHotFolderInput ? XMLHotFolderInput->text() : QString(), HomeDir());
    const auto refused = [this] {
        SetCPTypes();
        return -1;
    };
    if (!dlg.Execute())
        return refused();
    // The file the operator chose is the file read; it must be one of this
    // list's files, named by the mode's prefix.
    const QString path = dlg.FileName;
    const QString file = ExtractFileName(path);
    // Both the prefix and the extension are compared without regard to case, so "tr_A.XML" passes
    // for a prefix "TR_".
    if (!file.startsWith(prefix, Qt::CaseInsensitive) || !file.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive) ||
        !FileExists(path))
        return refused();
    TPlatetype t;
    if (!ReadPlateTypeFile(Mode, aGain, plat::FindFileCaseless(path), t))
        return refused();
    const int result = UpdatePlateTypeListXML(PlateList, PCount, t);
    SetCPTypes();
    return result;
}

void TFrmSettings::ImportXMLPlateTypeClick(int Mode)
{
    const auto [list, count] = CustomList(Mode);
    if (!list)
        return;
    // The count is kept so a growth after the import shows that a type was added rather than
    // replaced.
    const int before = *count;
    const int result = ImportXMLPlateType(Mode, ptxml::GainOffset(Mode), *list, *count);
    if (result < 0)
        return;
    // An added type starts from its own settings, not from keys left in its place.
    QString error;
    // When the list grew, the result is taken as the new type's position, so the keys at
    // FirstCustomIndex(Mode) + result are removed; a replaced type keeps its keys.
    if (*count > before &&
        !platekeys::DeleteKeys(IniFile(), platekeys::IndexKeys(Mode, platekeys::FirstCustomIndex(Mode) + result),
                               &error))
        ShowMessage(error);
    // A failed key deletion is shown, but the lists are saved anyway. FrmMain is non-null here,
    // because CustomList gives a list only when it exists.
    FrmMain->SaveCustomizedPT();
}
