// The settings dialog's defaults, its OK button and its return to the stored
// settings when its frame closes it.
#include "Settings.h"

#include "Analyze_Model.h"
#include "Controls.h"
#include "Graphics.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Paths.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "main.h"

#include <QComboBox>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

#include <cmath>
#include <utility>

namespace {
int Rounded(long double v) { return static_cast<int>(std::nearbyint(v)); }
} // namespace

bool TFrmSettings::LoadLogoFile()
{
    const QString logo = HomeDir() + QStringLiteral("/logo.bmp");
    if (!FileExists(logo))
        return false;
    try {
        LogoPicture = plat::LoadImage24(plat::FindFileCaseless(logo));
    } catch (const Exception &) {
        return false; // an unreadable logo file leaves the logo shown
    }
    LogoImg->setPixmap(QPixmap::fromImage(LogoPicture));
    return true;
}

void TFrmSettings::LoadPrintText()
{
    const QString file = HomeDir() + QStringLiteral("/PrintText.txt");
    QStringList lines;
    if (!FileExists(file) || !plat::ReadTextLines(file, lines))
        return;
    QLineEdit *edits[5] = {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4, MaskEdit5};
    for (int i = 0; i < 5 && i < lines.size(); ++i)
        edits[i]->setText(lines[i]);
}

// The controls that OK writes, as the INI holds them.
void TFrmSettings::LoadOkSettings()
{
    const QString f = IniFile();
    DotPageActive->setChecked(ini::VOZAZUZEV::PAGESDOT.Read(f));
    SeriesPageActive->setChecked(ini::VOZAZUZEV::PAGESSERIES.Read(f));
    JobPageActive->setChecked(ini::VOZAZUZEV::PAGESJOB.Read(f));
    LinePageActive->setChecked(ini::VOZAZUZEV::PAGESLINES.Read(f));
    ReliefPageActive->setChecked(ini::VOZAZUZEV::PAGESRELIEF.Read(f));
    JRNumber->SetValue(ini::VOZAZUZEV::JOBREFNUM.Read(f));
    JR3DNum->SetValue(ini::VOZAZUZEV::JOB3DREFNUM.Read(f));
    THNumber->SetValue(ini::VOZAZUZEV::JOBTHNUM.Read(f));
    UrlEdit->setText(ini::TINTORRA::URL.Read(f));
    TokenEdit->setText(ini::TINTORRA::TOKEN.Read(f));
    ProtectTokenIni();
    // A folder that cannot be reached now (a share offline at start-up) stays
    // set and is marked; OK leaves it as stored unless it is changed.
    for (const auto &[edit, key] : Folders()) {
        edit->setText(key->Read(f));
        ShowFolderReach(edit);
    }
}

// The INI holds the work-order token once one is set: only its owner may read it.
void TFrmSettings::ProtectTokenIni()
{
    const QString f = IniFile();
    if (!f.isEmpty() && !TokenEdit->text().isEmpty() && QFile::exists(f))
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
}

void TFrmSettings::LoadDefaults()
{
    const QString f = IniFile();
    LoadLogoFile();
    LoadPrintText();

    HDRCImgCountEdit->SetValue(ini::VOZAZUZEV::HDRCIMGCOUNT.Read(f));
    Use3Patches->SetValue(ini::VOZAZUZEV::USE3PATCHES.Read(f));
    UsePDFCompr->setChecked(ini::VOZAZUZEV::PDFCOMPR.Read(f));
    XMLBox->setChecked(ini::VOZAZUZEV::XMLFile.Read(f));
    QRCodebx->setChecked(ini::VOZAZUZEV::QRCODE.Read(f));
    (ini::VOZAZUZEV::INVQRCODE.Read(f) ? QRCodeWB : QRCodeBW)->setChecked(true);
    XMLOutputbx->setChecked(ini::VOZAZUZEV::XMLQRCODE.Read(f));
    PDFOutputbx->setChecked(ini::VOZAZUZEV::PDFQRCODE.Read(f));
    PDFShowOutputbx->setChecked(ini::VOZAZUZEV::PDFSHOWQRCODE.Read(f));
    UseVOZAZuzevPath->setChecked(ini::VOZAZUZEV::USEPATH.Read(f));
    PreviewReport->setChecked(ini::VOZAZUZEV::PREVIEWREPORT.Read(f));
    Footpanel->setChecked(ini::VOZAZUZEV::FOOTPANEL.Read(f));
    const int op = ini::VOZAZUZEV::EMPTYOP.Read(f);
    {
        // EmptyOPClick runs once below, whether or not the item changed.
        const QSignalBlocker quiet(emptyop);
        emptyop->SetItemIndex(op >= 0 && op < emptyop->Count() ? op : -1);
    }
    EmptyOPClick();

    StatPathEdit->setText(ini::VOZAZUZEV::STATPATH.Read(f, ini::VOZAZUZEV::StatPathDefault(HomeDir())));
    LoadOkSettings();
    // The companion link's HOST and IMGEXCHANGE, also after a device change.
    LoadCompanionDefaults();
}

void TFrmSettings::okbtnClick()
{
    const QString f = IniFile();
    ini::KAVR3::EXPERTMODE.Write(f, ExpertMode->isChecked());
    ini::KAVR3::Full3DPreview.Write(f, Full3DPreview->isChecked());
    ini::KAVR3::MotionCheck.Write(f, MotionCheckbx->isChecked());
    ini::KAVR3::DefaultWindow.Write(f, DefaultWindow->isChecked());
    ini::KAVR3::USEWHITELED.Write(f, UseWhiteLED->isChecked());
    ini::KAVR3::AUTOSTAINZERO.Write(f, AutoStain->isChecked());
    ini::KAVR3::USETRZERO.Write(f, UseZeroBx->isChecked());
    ini::KAVR3::USETRPRINTZERO.Write(f, UsePrintZeroBx->isChecked());

    ini::KAVR3::FMX.Raw().Write(f, Rounded(static_cast<long double>(FMX) * 1000));
    ini::KAVR3::FMY.Raw().Write(f, Rounded(static_cast<long double>(FMY) * 1000));
    ::LineLength = LineLength->Position() / 10.0;
    ini::KAVR3::LINELENGTH.Raw().Write(f, Rounded(static_cast<long double>(::LineLength) * 10));
    // The sharpness belongs to the plate type on the Reflection and QVD
    // pages (their set-up reads it back from there), else to the general
    // setting. It is stored when it was changed: the value a plate type set
    // up is not written over the general one.
    const int sharpness = Rounded(static_cast<long double>(ImgSharpness) * 10000);
    const bool sharpnessChanged = !shown_.Valid || ImgSharpnessbar->Position() != shown_.SharpnessPosition;
    QWidget *page = FrmMain ? FrmMain->ImgPageControl->currentWidget() : nullptr;
    const bool reflection = FrmMain && page == FrmMain->ReflectionTab;
    const bool qvd = FrmMain && page == FrmMain->QVDtab;
    if (sharpnessChanged) {
        const int plateType = FrmMain ? FrmMain->PlateTypeTrans->currentIndex() : -1;
        if (reflection && plateType >= 0)
            ini::KAVR3::IMGSHARP(plateType).Write(f, sharpness);
        else if (qvd && plateType >= 0)
            ini::KAVR3::QVDSHARP(plateType, 0).Write(f, sharpness);
        else if (!reflection && !qvd)
            ini::KAVR3::IMGSHARPNESS.Raw().Write(f, sharpness);
    }
    if (FrmMain) {
        TFrmMain &m = *FrmMain;
        const QString brightness = QString::number(m.BRReflBar->Position());
        if (reflection || qvd)
            m.BRREFLValue->setText(QStringLiteral("C=") + Label6->text() + QStringLiteral(" B=") + brightness);
        else if (page == m.TransmissionTab)
            m.BRREFLValue->setText(QStringLiteral("B=") + brightness);
    }

    // The depths always grow by at least 5 µm. Each is stored when it was
    // changed, by the operator or by that rule: the others of a loaded 3-D
    // reference never reach the INI unasked and stay in use.
    const bool depthsChanged = !shown_.Valid || Spin10->Value() != shown_.Depths[0] ||
                               Spin30->Value() != shown_.Depths[1] || Spin60->Value() != shown_.Depths[2];
    if (depthsChanged) {
        if (Spin30->Value() >= Spin10->Value())
            Spin30->SetValue(Spin10->Value() - 5);
        if (Spin60->Value() >= Spin30->Value())
            Spin60->SetValue(Spin30->Value() - 5);
        const struct {
            TSpinEdit *spin;
            const ini::IniScaled &key;
            double depth;
        } depths[3] = {{Spin10, ini::KAVR3::DS10, DS10}, {Spin30, ini::KAVR3::DS30, DS30}, {Spin60, ini::KAVR3::DS60, DS60}};
        int use[3];
        for (int i = 0; i < 3; ++i) {
            use[i] = static_cast<int>(std::nearbyint(depths[i].depth * 1000.0));
            if (shown_.Valid && depths[i].spin->Value() == shown_.Depths[i])
                continue;
            depths[i].key.Raw().Write(f, -depths[i].spin->Value());
            use[i] = -depths[i].spin->Value();
        }
        if (FrmMain) {
            FrmMain->UseDepths(use[0], use[1], use[2]);
        } else {
            DS10 = use[0] / 1000.0;
            DS30 = use[1] / 1000.0;
            DS60 = use[2] / 1000.0;
        }
    }

    const QStringList printText{MaskEdit1->text(), MaskEdit2->text(), MaskEdit3->text(), MaskEdit4->text(),
                                MaskEdit5->text()};
    QString error;
    if (!plat::WriteTextLines(HomeDir() + QStringLiteral("/PrintText.txt"), printText, plat::TextEncoding::Ansi,
                              &error))
        ShowMessage(QStringLiteral("Can not write ") + HomeDir() + QStringLiteral("/PrintText.txt!\n") + error);

    ini::VOZAZUZEV::PAGESDOT.Write(f, DotPageActive->isChecked());
    ini::VOZAZUZEV::PAGESSERIES.Write(f, SeriesPageActive->isChecked());
    ini::VOZAZUZEV::PAGESJOB.Write(f, JobPageActive->isChecked());
    ini::VOZAZUZEV::PAGESLINES.Write(f, LinePageActive->isChecked());
    ini::VOZAZUZEV::PAGESRELIEF.Write(f, ReliefPageActive->isChecked());
    ini::VOZAZUZEV::JOBREFNUM.Write(f, JRNumber->Value());
    ini::VOZAZUZEV::JOB3DREFNUM.Write(f, JR3DNum->Value());
    ini::VOZAZUZEV::JOBTHNUM.Write(f, THNumber->Value());

    // The hot folders and the folder for report copies as their fields show
    // them (a copy is never skipped for a folder the operator sees set). One
    // changed is stored as typed and made when missing, so the choice still
    // stands at the next start; one left as the INI holds it stays so, also
    // when it cannot be reached now (a share offline).
    for (const auto &[edit, key] : Folders()) {
        const QString text = edit->text().trimmed();
        if (text == key->Read(f))
            continue;
        const QString folder = plat::FromIniPath(text);
        if (!folder.isEmpty() && !DirectoryExists(folder))
            ForceDirectories(folder);
        key->Write(f, text);
        ShowFolderReach(edit);
    }

    ini::TINTORRA::URL.Write(f, UrlEdit->text());
    // Owner-only before the token is written, so it is never readable by others.
    ProtectTokenIni();
    ini::TINTORRA::TOKEN.Write(f, TokenEdit->text());
    ProtectTokenIni();
    shown_.Valid = false;
    accept();
}

std::array<std::pair<QLineEdit *, const ini::IniText *>, 3> TFrmSettings::Folders() const
{
    return {{{XMLHotFolderInput, &ini::VOZAZUZEV::XMLPATHINPUT},
             {XMLHotFolderOutput, &ini::VOZAZUZEV::XMLPATHOUTPUT},
             {VOZAZuzevPath, &ini::VOZAZUZEV::PATH}}};
}

void TFrmSettings::ShowFolderReach(QLineEdit *edit)
{
    const QString folder = plat::FromIniPath(edit->text().trimmed());
    const bool unreachable = !folder.isEmpty() && !DirectoryExists(folder);
    edit->setStyleSheet(unreachable ? QStringLiteral("color: #b00000") : QString());
    edit->setToolTip(unreachable ? QStringLiteral("This folder can not be reached now; it stays set.") : QString());
}

void TFrmSettings::RestoreStoredSettings()
{
    if (shown_.Units >= 0)
        Screenrulinggrp->SetItemIndex(shown_.Units);
    if (FrmMain && !shown_.Language.isEmpty() && FrmMain->Sprache != shown_.Language) {
        const int i = LangFiles->Items().indexOf(shown_.Language);
        if (i >= 0)
            LangFiles->SetItemIndex(i); // reloads that language
        else
            FrmMain->Sprache = shown_.Language;
    }
    LoadCheckBoxes();
    LoadPrintText();
    LoadOkSettings();
    FMX = shown_.FMX;
    FMY = shown_.FMY;
    ImgSharpness = shown_.ImgSharpness;
    ShowOkSettings();
    // The bars round; the values in use are the ones the dialog was shown with.
    FMX = shown_.FMX;
    FMY = shown_.FMY;
    ImgSharpness = shown_.ImgSharpness;
}

void TFrmSettings::reject()
{
    // Only OK stores the dialog's choices; closed otherwise it shows the stored ones again.
    RestoreStoredSettings();
    shown_.Valid = false;
    QDialog::reject();
}
