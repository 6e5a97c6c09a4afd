// TFrmReports: archiving a check. The two PDF buttons stamp the moment, keep
// the panel bitmaps, write the tab's report page, append the history line,
// remember the job ID, write the XML report when enabled and offer a copy of
// a plate report for the network folder.
#include "Reports.h"

#include "Controls.h"
#include "Dialogs.h"
#include "HelpFrm.h"
#include "IniLayout.h"
#include "Paths.h"
#include "ReportHistoryLines.h"
#include "Reports_HistoryLogic.h"
#include "Reports_Pages.h"
#include "Settings.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "main.h"
#include "mymath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>

namespace {

// One folder level, made when missing; false when it cannot be made.
// folder is the path found (or the one that failed).
bool TryMakeFolder(const QString &path, QString &folder)
{
    folder = path;
    if (!DirectoryExists(path) && !QDir().mkdir(path))
        return false;
    folder = plat::FindFileCaseless(path);
    return true;
}

// One folder level, made when missing.
QString MakeFolder(const QString &path)
{
    QString folder;
    if (!TryMakeFolder(path, folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(path));
    return folder;
}

// Appends one history line; false (with the message shown, naming the file)
// when the file cannot take it.
bool AppendHistory(const QString &file, const QString &line)
{
    QString error, keptAs;
    if (MakeRoomInHistoryFile(file, line, plat::Now(), keptAs, error) &&
        plat::AppendTextLines(file, {line}, plat::TextEncoding::Ansi, &error)) {
        if (!keptAs.isEmpty())
            ShowMessage(QStringLiteral("The history file \"%1\" is full: it is kept as \"%2\", and a new one is "
                                       "begun.")
                            .arg(file, keptAs));
        return true;
    }
    ShowMessage(QStringLiteral("Cannot write to file \"%1\". %2").arg(file, error));
    return false;
}

// The report's copy for the network folder, written as every replaced file
// is: whole or not at all, a failure with the system's reason.
bool CopyReport(const QString &from, const QString &to, QString *why)
{
    // A report PDF holds a few MiB; this bound only keeps a stray file from filling memory.
    constexpr qint64 MaxReportBytes = qint64(1) << 30;
    QByteArray bytes;
    return plat::ReadFileBytes(from, MaxReportBytes, bytes, why) && plat::WriteFileAtomic(to, bytes, why);
}

} // namespace

void TFrmReports::PDFbtnClick()
{
    CreatePdf(false);
}

void TFrmReports::PDFInternbtnClick()
{
    CreatePdf(true);
}

void TFrmReports::CreatePdf(bool withtol)
{
    PrintWT = withtol;
    LastReport.clear();
    ShowStatus(QString());
    const QString home = FrmMain->HomeDir;
    const QWidget *tab = Reportspages->currentWidget();
    const bool laser = tab == LaserCheck, plate = tab == PlateCheck, stat = tab == StatTab;
    const bool three = use3patches >= 3;
    const QString subtitle = Reportspages->tabText(Reportspages->currentIndex()).remove(QLatin1Char('&'));
    QString fn;
    // The viewer opens when everything is stored (it is modal).
    ReportPreviewDeferred = true;
    struct Restore {
        ~Restore() { ReportPreviewDeferred = false; }
    } restore;
    try {
        const QString reports = MakeFolder(plat::JoinPath(home, history::ReportsDir));
        const QString laserDir = plat::JoinPath(reports, history::LaserDir);
        const QString plateDir = plat::JoinPath(reports, three ? history::Plate3Dir : history::PlateDir);
        const QString structDir = plat::JoinPath(reports, history::Plate3Dir + QStringLiteral("/") + history::ImageDir);

        // The files of a stamp; a stamp whose files exist moves to the next
        // second, so a second archive within one second keeps the first.
        auto names = [&](const QString &s) {
            QStringList l;
            if (laser) {
                l << plat::JoinPath(laserDir, history::LaserPdfName(s))
                  << plat::JoinPath(laserDir, history::ImageDir + QStringLiteral("/LC") + s + QStringLiteral(".bmp"));
            } else if (plate) {
                const QString img = plat::JoinPath(plateDir, history::ImageDir);
                if (three)
                    l << plat::JoinPath(plateDir, history::Plate3PdfName(s))
                      << plat::JoinPath(img, QStringLiteral("FC3") + s + QStringLiteral(".bmp"))
                      << plat::JoinPath(img, QStringLiteral("FV3") + s + QStringLiteral(".bmp"))
                      << plat::JoinPath(img, QStringLiteral("FT3") + s + QStringLiteral(".bmp"));
                else
                    l << plat::JoinPath(plateDir, history::PlatePdfName(s))
                      << plat::JoinPath(img, QStringLiteral("FC") + s + QStringLiteral(".bmp"))
                      << plat::JoinPath(img, QStringLiteral("FV") + s + QStringLiteral(".bmp"));
                l << plat::JoinPath(structDir, QStringLiteral("FPS") + s + QStringLiteral(".bmp"));
            } else if (stat) {
                l << plat::JoinPath(reports, (CheckType->ItemIndex() == 1 ? QStringLiteral("FCSummary")
                                                                              : QStringLiteral("LCSummary")) +
                                                 s + QStringLiteral(".pdf"));
            }
            return l;
        };
        const TDateTime now = history::FreeStampMoment(plat::Now(), [&](TDateTime t) {
            const QStringList l = names(history::ArchiveStamp(t));
            return std::any_of(l.begin(), l.end(), [](const QString &f) { return FileExists(f); });
        });
        const QString stamp = history::ArchiveStamp(now);
        const QStringList files = names(stamp);
        // The check as it is now: the page, the history line and the XML all report it.
        const TReportChecks checks = Checks();
        const QString when = DateTimeToStampText(true, now);
        auto saveImage = [](const TBitmap &b, const QString &file) {
            // A panel never measured holds no picture: nothing to keep.
            if (!b.Empty())
                b.SaveToFile(file);
        };

        if (laser) {
            MakeFolder(laserDir);
            MakeFolder(plat::JoinPath(laserDir, history::ImageDir));
            saveImage(LLinImg, files[1]);
            fn = files[0];
            CreateJPPDF(fn, subtitle, 0, checks);
            LastReport = fn;
            const history::TLaserHistory h = LaserHistoryOf(checks.Laser, ExtractFileName(fn), when);
            AppendHistory(plat::JoinPath(laserDir, history::LaserFile), history::LaserHistoryLine(h));
        } else if (plate) {
            if (PPlatestr.Width() > 0) {
                // Two-patch reports keep the structure picture with the
                // three-patch ones: the folder is made for it.
                MakeFolder(plat::JoinPath(reports, history::Plate3Dir));
                MakeFolder(structDir);
                saveImage(PPlatestr, files.last());
            }
            MakeFolder(plateDir);
            MakeFolder(plat::JoinPath(plateDir, history::ImageDir));
            saveImage(PLinImg, files[1]);
            saveImage(VLinImg, files[2]);
            if (three)
                saveImage(TLinImg, files[3]);
            fn = files[0];
            CreateJPPDF(fn, subtitle, 1, checks);
            LastReport = fn;
            const history::TPlateHistory h = PlateHistoryOf(checks.Plate, ExtractFileName(fn), when);
            const QString file = plat::JoinPath(plateDir, three ? history::Plate3File : history::PlateFile);
            if (AppendHistory(file, three ? history::Plate3HistoryLine(h) : history::PlateHistoryLine(h)))
                ini::WriteText(FrmMain->cf_inifile, ini::VOZAZUZEV::Section, QStringLiteral("JOBID"), h.JobID);
        } else if (stat) {
            fn = files[0];
            CreateJPPDF(fn, subtitle, 2, checks);
            LastReport = fn;
        }

        // The XML carries a laser or plate check; a summary or no report has none.
        const bool xml = ini::VOZAZUZEV::XMLFile.Read(FrmMain->cf_inifile) && (laser || plate);
        if (xml)
            SaveXMLPlate(fn, checks);

        if (FrmSettings && FrmSettings->UseVOZAZuzevPath->isChecked() && !fn.isEmpty() && plate) {
            // Every copy that is not made says why on the status line (a
            // failure also in a box); the report itself is archived either way.
            auto failed = [this](const QString &why) {
                ShowMessage(why);
                ShowStatus(why);
            };
            const QString folderText = FrmSettings->VOZAZuzevPath->text();
            if (!FileExists(fn)) {
                ShowStatus(QStringLiteral("The report \"%1\" was not written: no copy of the report was made.").arg(fn));
            } else if (folderText.trimmed().isEmpty()) {
                ShowStatus(QStringLiteral("No folder for report copies is set (Settings): no copy of the report was made."));
            } else if (QString folder; !TryMakeFolder(plat::FromIniPath(folderText), folder)) {
                failed(QStringLiteral("Cannot create folder \"%1\": no copy of the report was made.").arg(folder));
            } else {
                const QString name = InputBox(QStringLiteral("Input JOB ID"), QStringLiteral("Save copy of report:"),
                                              checks.Plate.JobID + checks.Plate.Color);
                const QString copy = plat::JoinPath(folder, name + QStringLiteral(".pdf"));
                if (name.isEmpty()) {
                    ShowStatus(QStringLiteral("No name was given: no copy of the report was made."));
                } else if (!plat::IsPlainName(name)) {
                    failed(QStringLiteral("\"%1\" is not a plain file name: no copy of the report was made.").arg(name));
                } else if (FileExists(copy)) {
                    failed(QStringLiteral("The file \"%1\" exists: no copy of the report was made.").arg(copy));
                } else if (QString why; !CopyReport(fn, copy, &why)) {
                    failed(QStringLiteral("Cannot copy the report to \"%1\". %2").arg(copy, why));
                } else if (xml) {
                    SaveXMLPlate(copy, checks);
                }
            }
        }
    } catch (const Exception &e) {
        ShowMessage(e.Message());
    }
    ReportPreviewDeferred = false;
    if (!LastReport.isEmpty() && FileExists(LastReport) && FrmSettings && FrmSettings->PreviewReport->isChecked())
        ShowPDFFile(LastReport, QStringLiteral("KAVR³PRO REPORT"));
}
