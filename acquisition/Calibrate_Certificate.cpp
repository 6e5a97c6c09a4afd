// The calibration window's certificate and print commands.
#include "Calibrate.h"

#include "Canvas.h"

#include "AboutDlg.h"
#include "CalCertificate.h"
#include "CalibLogic.h"
#include "Controls.h"
#include "Dialogs.h"
#include "HelpFrm.h"
#include "IniLayout.h"
#include "MeasureHost.h"
#include "Paths.h"
#include "PrintFrm.h"
#include "SysUtils.h"
#include "mymath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TCalibFrm::PDFbtnClick()
{
    TMeasureHost *const host = MeasureHost();
    if (!host)
        return;
    // The page certifies a pass: without a passing run in this window there is nothing to certify.
    if (!RunPassed || ImgOK->isHidden()) {
        ShowMessage(QStringLiteral("No passed calibration: run the calibration first."));
        return;
    }
    TDateTime calDate = 0;
    try {
        // CalLabelDate throws when the date label cannot be read; its message is then shown and no
        // file is written.
        calDate = CalLabelDate(LastCalDate->text());
    } catch (const Exception &e) {
        ShowMessage(e.Message());
        return;
    }
    TCalCertificate d;
    d.Version = VersionText;
    // Formats the serial number as five digits with leading zeros: 123 gives "00123".
    d.Serial = QStringLiteral("%1").arg(host->SerialNo(), 5, 10, QLatin1Char('0'));
    d.CalDate = LastCalDate->text();
    d.ValidUntil = DateTimeToStampText(false, CalibValidUntil(calDate));
    d.VeryDate = LastVeryDate->text();
    const int logo = LogoChoice->currentIndex();
    // A logo index outside the host's list leaves the certificate without a logo.
    if (logo >= 0 && logo < host->Logos().size())
        d.Logo = host->Logos()[logo];
    // Unless full size is checked, the picture is scaled to 640 × 512 without keeping its aspect
    // ratio.
    d.Target = FullSizePrev->isChecked() ? CalibImgPicture.Image()
                                         : CalibImgPicture.Image().scaled(640, 512, Qt::IgnoreAspectRatio,
                                                                           Qt::SmoothTransformation);
    QLineEdit *refs[4] = {DotRef1, DotRef2, DotRef3, DotRef4};
    QLabel *results[4] = {DotAreaResult1, DotAreaResult2, DotAreaResult3, DotAreaResult4};
    for (int i = 0; i < 4; ++i) {
        d.Refs[i] = refs[i]->text();
        d.Results[i] = results[i]->text();
    }
    d.Units = host->Units();
    d.Ruling = LcmResult->text();
    // Only the last six characters of the scale label go on the certificate.
    d.Scale = PPILabel->text().right(6);
    d.Brightness = BSLabel->text();

    // The file name uses the caption's serial when it is a plain name, else the zero-padded host
    // serial.
    QString serial = CaptionSerial(host->Caption());
    if (!plat::IsPlainName(serial))
        serial = d.Serial;
    const QString file = CalCertificateFile(host->HomeDir(), serial, plat::Now());
    // Creates the report folder before writing, so the first certificate has somewhere to go.
    QDir().mkpath(host->HomeDir() + QStringLiteral("/CALReports"));
    QString error;
    // On failure the writer's error text follows the message, and no viewer is opened.
    if (!WriteCalCertificate(d, file, error)) {
        ShowMessage(QStringLiteral("File not available\n") + error);
        return;
    }
    ShowPDFFile(file, QStringLiteral("KAVR³PRO REPORT"));
}

void TCalibFrm::PrintbtnClick()
{
    // The report certifies the stored calibration or a run that passed here;
    // before either, the operator is told which of the view's runs give one.
    if (!IsCalLabelDate(LastCalDate->text()) && !(RunPassed && !ImgOK->isHidden())) {
        QStringList runs;
        // Names each visible run button, with the '&' mnemonic markers removed from its caption.
        for (const QPushButton *b : {Checkbtn, Analysebtn})
            if (!b->isHidden())
                runs << QLatin1Char('"') + QString(b->text()).remove(QLatin1Char('&')) + QLatin1Char('"');
        ShowMessage(QStringLiteral("There is nothing to certify yet: run %1 first.")
                        .arg(runs.join(QStringLiteral(" or "))));
        return;
    }
    // Only the calibration report, the list's last entry, is offered.
    FrmPrint = new TFrmPrint(this);
    FrmPrint->SetLanguage();
    const int n = FrmPrint->PrintList->count();
    for (int i = 0; i < n; ++i)
        FrmPrint->SetItem(i, i == n - 1, i == n - 1);
    FrmPrint->ShowModal();
    delete FrmPrint;
    FrmPrint = nullptr;
}
