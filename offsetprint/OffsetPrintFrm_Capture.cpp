// The capture page: folder and base name, capturing patches into named
// files, the three lists and showing a stored patch again.
#include "OffsetPrintFrm.h"

#include "Analyze_Model.h"
#include "Application.h"
#include "CaptureSteps.h"
#include "Controls.h"
#include "Dialogs.h"
#include "OffsetLogic.h"
#include "Paths.h"
#include "Preview.h"
#include "Pump.h"
#include "StoredImage.h"
#include "SysUtils.h"
#include "main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

void TFrmOffset::ChannelToMain()
{
    FrmMain->RGBGroup->setCurrentIndex(RGBGrp->ItemIndex());
    FrmMain->RGBGroupChange();
}

void TFrmOffset::SelectEntryChannel(const QString &entry)
{
    {
        const QSignalBlocker quiet(RGBGrp);
        RGBGrp->SetItemIndex(offset::ChannelOfEntry(entry, RGBGrp->ItemIndex()));
    }
    FrmMain->RGBGroup->setCurrentIndex(RGBGrp->ItemIndex());
    RGBGrp->repaint();
}

void TFrmOffset::RGBGrpClick()
{
    ChannelToMain();
}

void TFrmOffset::FillList(QListWidget *list, const QStringList &names)
{
    list->clear();
    list->addItems(names);
    list->sortItems();
}

void TFrmOffset::AddToList(QListWidget *list, const QString &name)
{
    // A replaced patch keeps its one entry.
    if (list->findItems(name, Qt::MatchExactly).isEmpty())
        list->addItem(name);
    list->sortItems();
}

void TFrmOffset::SavebtnClick()
{
    TBusy busy(*this);
    SaveDialog1->InitialDir = DirEdit->text().isEmpty() ? FrmMain->HomeDir : DirEdit->text();
    SaveDialog1->FileName = QStringLiteral("sample.bmp");
    if (!SaveDialog1->Execute())
        return;
    const QString chosen = SaveDialog1->FileName;
    DirEdit->setText(ExtractFilePath(chosen));
    FileName->setText(ExtractFileName(chosen));
    FileIndex->SetValue(0);
    const offset::TPatchFolder folder = offset::ScanPatchFolder(ExtractFileDir(chosen), FileIndex->Value());
    FillList(SolidList, folder.Solid);
    FillList(TintList, folder.Tint);
    FillList(LineList, folder.Line);
    FileIndex->SetValue(folder.NextIndex);
    ChannelToMain();
    FrmMain->PreviewbtnClick();
}

void TFrmOffset::CapturebtnClick()
{
    // The base name is put behind the patch prefix as it stands, so it must be
    // a bare bitmap name: a separator would write the patch somewhere else.
    const QString base = FileName->text();
    if (!offset::ValidBaseName(base)) {
        MessageBox(offset::BaseNameRefusal(base), Application.GetTitle(), MB_OK | MB_ICONWARNING);
        return;
    }
    if (DirEdit->text().isEmpty() || !DirectoryExists(DirEdit->text())) {
        MessageBox(QStringLiteral("The folder \"%1\" does not exist.\nPlease choose a folder first.").arg(DirEdit->text()),
                   Application.GetTitle(), MB_OK | MB_ICONWARNING);
        return;
    }
    const int kind = PTGrp->ItemIndex();
    const QString entry = offset::PatchFileName(kind, RGBGrp->ItemIndex(), FileIndex->Value(), base);
    const QString file = offset::InFolder(DirEdit->text(), entry);
    if (FileExists(file) &&
        MessageDlg(QStringLiteral("The file \"%1\" exists already.\nReplace it?").arg(entry), mtConfirmation,
                   mbYesNo) != mrYes)
        return;

    TBusy busy(*this);
    // On the built-in device the patch asked for is what lies under the head.
    if (FrmMain->LayPatch)
        FrmMain->LayPatch(kind, RGBGrp->ItemIndex(), PixelPerInch);
    ChannelToMain();
    FrmMain->CapturebtnClick();
    plat::WaitUntil([] { return !FrmMain->Capturing; }, CaptureWaitMs);
    if (FrmMain->Capturing) {
        // iBild still holds the previous picture: it is no capture of this patch.
        MessageBox(QStringLiteral("The capture did not finish in time.\nNothing was saved."), Application.GetTitle(),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    // A frame the capture refused (it said why) left the picture before: no patch to save.
    if (FrmPreview && capture::CaptureFormatRefused(FrmPreview->bmp_cam))
        return;
    FrmMain->iBild.SaveToFile(file);
    QListWidget *const lists[3] = {SolidList, TintList, LineList};
    // The live picture follows: no stored patch is the one shown.
    for (QListWidget *l : lists) {
        l->clearSelection();
        l->setCurrentItem(nullptr);
    }
    AddToList(lists[kind], entry);
    FileIndex->SetValue(FileIndex->Value() + 1);
    ShowThumbnail(FrmMain->iBild);
    FrmMain->PreviewbtnClick();
}

void TFrmOffset::LoadPatch(const QString &entry)
{
    const QString file = plat::FindFileCaseless(offset::InFolder(DirEdit->text(), entry));
    // Loaded aside first: a file that cannot be read leaves iBild as it was.
    TBitmap stored;
    stored.LoadFromFile(file);
    // A patch of another size is measured as a camera picture: its scale
    // comes from its tags, read before the resize moves its last row.
    const TImageTags tags = ReadImageTags(stored, FrmMain->g_scs, FrmMain->g_gain);
    FrmMain->iBild = std::move(stored);
    FrmMain->iBild.SetSize(1280, 1024);
    // The main window's mottle measures the patch shown, as after its own load.
    FrmMain->mBild.Assign(FrmMain->iBild);
    CurPixelPerInch = ScaleOfTags(tags, PixelPerInch);
}

void TFrmOffset::ShowListEntry(QListWidget *list, bool SetChannel)
{
    QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    try {
        LoadPatch(item->text());
    } catch (const Exception &e) {
        MessageBox(e.Message(), Application.GetTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    // What was analysed belongs to the picture replaced: the panel, the
    // classes and the label map go as after a load in the main window.
    ResetAnalysis();
    FrmMain->ForgetShownResults();
    if (SetChannel)
        SelectEntryChannel(item->text());
    // The entry of the picture shown is the one chosen: another list's choice goes.
    for (QListWidget *l : {SolidList, TintList, LineList})
        if (l != list) {
            l->clearSelection();
            l->setCurrentItem(nullptr);
        }
    FrmMain->DrawImg(FrmMain->iBild, 3);
    ShowThumbnail(FrmMain->iBild);
}

void TFrmOffset::SolidListClick()
{
    ShowListEntry(SolidList, false);
}

void TFrmOffset::TintListClick()
{
    ShowListEntry(TintList, true);
}

void TFrmOffset::LineListClick()
{
    ShowListEntry(LineList, true);
}
