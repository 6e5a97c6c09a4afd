// TFrmMain: Device, Select Device. Every head keeps its calibration in a
// device INI file "<name>KAVR3PRO.INI" beside the program; choosing one copies
// it over the program INI (the old one kept as KAVR3PRO-old.INI) and repeats
// the first activation with the new settings.
#include "main.h"

#include "Analyze_Settings.h"
#include "AtomicFile.h"
#include "Dialogs.h"
#include "FrmSearchDevice.h"
#include "IniLayout.h"
#include "Paths.h"
#include "Pump.h"
#include "RS.h"
#include "SelectDevice.h"
#include "Settings.h"
#include "TextFiles.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {

// Copies a whole file; the target is replaced at once or not at all. An INI
// may hold the work-order token: the copy is no more readable than the
// source, nor than the file it replaces.
bool CopyWholeFile(const QString &from, const QString &to)
{
    const QString source = plat::FindFileCaseless(from);
    const QString target = plat::FindFileCaseless(to);
    // A file copied onto itself is refused, never truncated by opening it for writing.
    if (QFileInfo::exists(target) && QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return false;
    // A settings file of many MiB is no INI of the program: it is not copied.
    QByteArray bytes;
    if (!plat::ReadFileBytes(source, plat::DefaultTextBound.MaxBytes, bytes))
        return false;
    QFileDevice::Permissions permissions = QFile::permissions(source);
    if (QFileInfo::exists(target))
        permissions &= QFile::permissions(target);
    return plat::WriteFileAtomic(target, bytes, permissions);
}

} // namespace

void TFrmMain::ConnectClick()
{
    if (!FrmConnect)
        return;
    FrmConnect->FileList->clear();
    QStringList names;
    FindFiles(names, HomeDir, QStringLiteral("*KAVR3PRO.INI"), false, false, false, false, true);
    if (names.isEmpty())
        return;
    FrmConnect->FileList->addItems(names);
    if (FrmConnect->exec() != QDialog::Accepted || FrmConnect->inifile.isEmpty())
        return;

    const QString chosen = HomeDir + QLatin1Char('/') + FrmConnect->inifile + QStringLiteral(".INI");
    if (!FileExists(chosen)) {
        ShowMessage(QStringLiteral("Can not find the file ") + chosen);
        return;
    }
    const QString com = ini::KAVR3PRO::COMText.Read(cf_inifile);
    const QString programIni = HomeDir + QStringLiteral("/KAVR3PRO.INI");
    if (!CopyWholeFile(programIni, HomeDir + QStringLiteral("/KAVR3PRO-old.INI"))) {
        ShowMessage(QStringLiteral("Can not create a backup file of the KAVR3PRO.INI named KAVR3PRO-old.INI!"));
        return;
    }
    if (!CopyWholeFile(chosen, programIni)) {
        ShowMessage(QStringLiteral("Can not write ") + FrmConnect->inifile +
                    QStringLiteral(" Settings to the KAVR3PRO.INI file!"));
        return;
    }
    sn_inifile = plat::FindFileCaseless(chosen);
    ini::KAVR3::SNINI.Write(cf_inifile, sn_inifile);
    ReloadAnalysisSettings();
    ini::MAIN::WIDTH.Write(cf_inifile, 1075);
    ini::MAIN::HEIGHT.Write(cf_inifile, 788);
    ini::MAIN::LEFT.Write(cf_inifile, 0);
    ini::MAIN::TOP.Write(cf_inifile, 0);
    ini::KAVR3PRO::COMText.Write(cf_inifile, com);

    if (FrmRS && FrmRS->RS)
        FrmRS->RS->Disconnect();
    plat::ProcessMessages();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Everything that belongs to the head comes from its file: the brand's
    // pictures and pages, and the settings dialog's device check boxes, which
    // the captures read and the next OK writes back.
    SetBrand();
    if (FrmSettings)
        FrmSettings->LoadDeviceSettings();
    DoFirstActivate();
}
