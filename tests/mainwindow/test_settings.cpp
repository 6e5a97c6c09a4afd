// The settings dialog on the built-in device: its tabs, the defaults it loads,
// what OK and the at-once controls store, the stored settings again when its
// frame closes it, and the work-order token.
#include "SettingsFixture.h"

#include "AboutDlg.h"
#include "Analyze_Model.h"
#include "Controls.h"
#include "Graphics.h"
#include "SysUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Fixture for every test in this file; it starts from StartedMainWindow, and ini() returns a value
// as the settings file holds it at that moment, after any write the dialog made.
class SettingsDlg : public StartedMainWindow {
protected:
    QString ini(const char *section, const char *key) { return iniText(section, key); }
};

// Checks the page order by object name, so moving or renaming a tab fails here. It also checks the
// controls that other windows look up by name.
TEST_F(SettingsDlg, TabsAndTheControlsOtherWindowsRead)
{
    QStringList tabs;
    for (int i = 0; i < FrmSettings->PageControl1->count(); ++i)
        tabs << FrmSettings->PageControl1->widget(i)->objectName();
    EXPECT_EQ(tabs, QStringList({"Languagetab", "AdditionalTab", "Printtab", "VOZAZUzevpage", "KAVR3HR",
                                 "Softwarepage", "TintorraPage", "XMLPage"}));
    // Each listed control must exist under the dialog and must not have been hidden explicitly.
    // isHidden stays false for a child nobody hid, even while the dialog itself is closed.
    for (const char *name : {"TRPlatetypeXMLbtn", "REFPlateTypeXMLbtn", "D3PlateTypeXMLbtn", "PrintPlateTypeXMLbtn",
                             "TRImportXMLbtn", "REFImportXMLbtn", "D3ImportXMLbtn", "PrintImportXMLbtn",
                             "CTrPlateTypes", "CRefPlateTypes", "CDSPlateTypes", "CPrintTypes", "MaskEdit5",
                             "LogoImg", "emptyop", "StatPathEdit", "JRNumber", "JR3DNum", "THNumber", "UrlEdit",
                             "TokenEdit", "FMSize", "Spin60", "HDRCImgCountEdit", "QUELTLogo", "okbtn"}) {
        QWidget *w = FrmSettings->findChild<QWidget *>(QString::fromLatin1(name));
        // ASSERT rather than EXPECT, since the next line dereferences w.
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isHidden()) << name;
    }
    // The token is never shown in the clear.
    EXPECT_EQ(FrmSettings->TokenEdit->echoMode(), QLineEdit::Password);
}

// Writes the INI, the print text and the logo, then runs one LoadDefaults. A second pass with the
// INI removed shows the built-in defaults.
TEST_F(SettingsDlg, LoadDefaultsKeyByKey)
{
    // Only "reports" is created; "gone" never exists, so the two XML folder edits differ only in
    // their tooltip.
    QDir().mkpath(dir.filePath("reports"));
    setIni("VOZAZUZEV", "PATH", dir.filePath("reports"));
    setIni("VOZAZUZEV", "XMLPATHINPUT", dir.filePath("gone"));
    setIni("VOZAZUZEV", "XMLPATHOUTPUT", dir.filePath("reports"));
    const std::pair<const char *, const char *> keys[] = {
        {"HDRCIMGCOUNT", "7"}, {"USE3PATCHES", "3"},  {"PDFCOMPR", "0"},      {"XMLFile", "1"},
        {"QRCODE", "1"},       {"INVQRCODE", "1"},    {"XMLQRCODE", "1"},     {"PDFQRCODE", "0"},
        {"PDFSHOWQRCODE", "1"}, {"USEPATH", "1"},     {"PREVIEWREPORT", "0"}, {"FOOTPANEL", "1"},
        {"EMPTYOP", "1"},      {"STATPATH", "stat"}, {"PAGESDOT", "2"},      {"PAGESSERIES", "0"},
        {"JOBREFNUM", "3"},    {"JOB3DREFNUM", "1"}, {"JOBTHNUM", "0"}};
    for (const auto &k : keys)
        setIni("VOZAZUZEV", k.first, QString::fromLatin1(k.second));
    setIni("TINTORRA", "URL", "https://orders.example/api/");
    setIni("TINTORRA", "TOKEN", "Bearer abc");
    dir.writeFile("PrintText.txt", "Line 1\r\n  Line 2  \r\nLine 3\r\n");
    // The file has three lines, so this fourth edit must keep its text through LoadDefaults.
    FrmSettings->MaskEdit4->setText("kept");
    // A 20 by 10 bitmap saved as logo.bmp is what LogoPicture must load.
    TBitmap logo;
    logo.SetSize(20, 10);
    logo.SaveToFile(dir.filePath("logo.bmp"));

    FrmSettings->LoadDefaults();
    TFrmSettings &s = *FrmSettings;
    EXPECT_EQ(s.VOZAZuzevPath->text(), dir.filePath("reports"));
    // A folder that cannot be reached now stays set, marked as such.
    EXPECT_EQ(s.XMLHotFolderInput->text(), dir.filePath("gone"));
    EXPECT_FALSE(s.XMLHotFolderInput->toolTip().isEmpty());
    EXPECT_TRUE(s.XMLHotFolderOutput->toolTip().isEmpty());
    EXPECT_EQ(s.XMLHotFolderOutput->text(), dir.filePath("reports"));
    EXPECT_EQ(s.HDRCImgCountEdit->Value(), 7);
    EXPECT_EQ(s.Use3Patches->Value(), 3);
    EXPECT_FALSE(s.UsePDFCompr->isChecked());
    EXPECT_TRUE(s.XMLBox->isChecked());
    EXPECT_TRUE(s.QRCodebx->isChecked());
    EXPECT_TRUE(s.QRCodeWB->isChecked());
    EXPECT_TRUE(s.XMLOutputbx->isChecked());
    EXPECT_FALSE(s.PDFOutputbx->isChecked());
    EXPECT_TRUE(s.PDFShowOutputbx->isChecked());
    EXPECT_TRUE(s.UseVOZAZuzevPath->isChecked());
    EXPECT_FALSE(s.PreviewReport->isChecked());
    EXPECT_TRUE(s.Footpanel->isChecked());
    EXPECT_EQ(s.emptyop->ItemIndex(), 1);
    EXPECT_EQ(s.StatPathEdit->text(), "stat");
    EXPECT_FALSE(s.DotPageActive->isChecked()); // only 1 counts
    EXPECT_FALSE(s.SeriesPageActive->isChecked());
    EXPECT_TRUE(s.JobPageActive->isChecked()); // missing: 1
    EXPECT_EQ(s.JRNumber->Value(), 3);
    EXPECT_EQ(s.JR3DNum->Value(), 1);
    EXPECT_EQ(s.THNumber->Value(), 0);
    EXPECT_EQ(s.UrlEdit->text(), "https://orders.example/api/");
    EXPECT_EQ(s.TokenEdit->text(), "Bearer abc");
    EXPECT_EQ(s.MaskEdit1->text(), "Line 1");
    EXPECT_EQ(s.MaskEdit2->text(), "  Line 2  ");
    EXPECT_EQ(s.MaskEdit3->text(), "Line 3");
    EXPECT_EQ(s.MaskEdit4->text(), "kept"); // fewer lines leave the rest
    EXPECT_EQ(s.LogoPicture.size(), QSize(20, 10));
    // An INI that holds a token is readable by its owner only.
    EXPECT_EQ(QFile::permissions(dir.iniPath()) & 0x0077, 0);

    // With no INI at all, each key takes its built-in default. For example, the statistics path
    // becomes JOBSTATISTIC under the fixture folder.
    QFile::remove(dir.iniPath());
    FrmSettings->LoadDefaults();
    EXPECT_EQ(s.StatPathEdit->text(), dir.path() + "/JOBSTATISTIC");
    EXPECT_EQ(s.emptyop->ItemIndex(), 0);
    EXPECT_EQ(s.Use3Patches->Value(), 2);
    EXPECT_TRUE(s.PreviewReport->isChecked());
    EXPECT_TRUE(s.QRCodeBW->isChecked());
}

// Sets every control OK stores, presses OK once, then reads the INI key by key. A second OK on the
// Reflection page checks the per-plate sharpness.
TEST_F(SettingsDlg, OkWritesKeyByKeyInItsOrder)
{
    TFrmSettings &s = *FrmSettings;
    for (QCheckBox *b : {s.ExpertMode, s.MotionCheckbx, s.UseWhiteLED, s.UsePrintZeroBx})
        b->setChecked(true);
    for (QCheckBox *b : {s.Full3DPreview, s.DefaultWindow, s.AutoStain, s.UseZeroBx})
        b->setChecked(false);
    // Position 20 is stored as FMX=1600 and FMY=1200.
    s.FMSize->SetPosition(20);
    // Position 5 is stored as "5", and the global LineLength becomes 0.5.
    s.LineLength->SetPosition(5);
    s.ImgSharpnessbar->SetPosition(20);
    // All three depths start at or above one another. OK keeps each one 5 deeper than the one
    // before: Spin10 -20 stays 20, Spin30 -20 becomes 25, and Spin60 -10 becomes 30.
    s.Spin10->SetValue(-20);
    s.Spin30->SetValue(-20); // not deeper than Spin10: moved 5 µm deeper
    s.Spin60->SetValue(-10); // likewise below the moved Spin30
    // An empty line and a spaced line must come back byte for byte, each followed by CRLF.
    const char *lines[] = {"Plant 7", "", "  two blanks  ", "x", "Dept."};
    QLineEdit *edits[] = {s.MaskEdit1, s.MaskEdit2, s.MaskEdit3, s.MaskEdit4, s.MaskEdit5};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(QString::fromLatin1(lines[i]));
    s.DotPageActive->setChecked(false);
    s.JRNumber->SetValue(2);
    s.JR3DNum->SetValue(1);
    s.THNumber->SetValue(4);
    s.UrlEdit->setText("https://orders.example/");
    s.TokenEdit->setText("Bearer secret");
    // The main window's brightness bar is set first, so the label OK refreshes reads B=3.
    FrmMain->BRReflBar->SetPosition(3);

    s.okbtn->click();
    const std::pair<const char *, const char *> kavr3[] = {
        {"EXPERTMODE", "1"}, {"Full3DPreview", "0"}, {"MotionCheck", "1"}, {"DefaultWindow", "0"},
        {"USEWHITELED", "1"}, {"AUTOSTAINZERO", "0"}, {"USETRZERO", "0"},   {"USETRPRINTZERO", "1"},
        {"FMX", "1600"},     {"FMY", "1200"},        {"LINELENGTH", "5"},  {"IMGSHARPNESS", "20"},
        {"DS10", "20"},      {"DS30", "25"},         {"DS60", "30"}};
    for (const auto &k : kavr3)
        EXPECT_EQ(ini("KAVR3", k.first), k.second) << k.first;
    EXPECT_DOUBLE_EQ(LineLength, 0.5);
    // DS30 is the stored 25 divided by 1000.
    EXPECT_DOUBLE_EQ(DS30, 0.025);
    EXPECT_DOUBLE_EQ(DS60, 0.03);
    EXPECT_EQ(s.Spin30->Value(), -25);
    EXPECT_EQ(FrmMain->BRREFLValue->text(), "B=3"); // the Transmission page
    EXPECT_EQ(dir.readFile("PrintText.txt"), QByteArray("Plant 7\r\n\r\n  two blanks  \r\nx\r\nDept.\r\n"));
    // PAGESDOT follows the unchecked box; PAGESRELIEF is 1 although this test never touched it.
    const std::pair<const char *, const char *> vz[] = {{"PAGESDOT", "0"},  {"PAGESRELIEF", "1"}, {"JOBREFNUM", "2"},
                                                        {"JOB3DREFNUM", "1"}, {"JOBTHNUM", "4"}};
    for (const auto &k : vz)
        EXPECT_EQ(ini("VOZAZUZEV", k.first), k.second) << k.first;
    EXPECT_EQ(ini("TINTORRA", "URL"), "https://orders.example/");
    EXPECT_EQ(ini("TINTORRA", "TOKEN"), "Bearer secret");
    EXPECT_EQ(QFile::permissions(dir.iniPath()) & 0x0077, 0);
    // Any later setIni must not widen the owner-only permissions OK left. The mask 0x0077 selects
    // the group and others bits of QFile::Permissions.
    setIni("KAVR3", "DECPT", "1"); // a later write keeps the file owner-only
    EXPECT_EQ(QFile::permissions(dir.iniPath()) & 0x0077, 0);

    // The Reflection page also keeps the sharpness per plate type.
    FrmMain->SetActivePage(FrmMain->ReflectionTab);
    // Fills the plate type combos so that index 5 exists.
    FrmMain->SetPlateTypes(FrmMain->PlateTypeTrans, FrmMain->PlateType3DCombo);
    FrmMain->PlateTypeTrans->setCurrentIndex(5);
    // With plate index 5 current, OK stores sharpness 8 as IMGSHARP5. The Reflection label gains a
    // C part before B.
    s.ImgSharpnessbar->SetPosition(8);
    s.okbtn->click();
    EXPECT_EQ(ini("KAVR3", "IMGSHARP5"), "8");
    EXPECT_EQ(FrmMain->BRREFLValue->text(), "C=0.2 B=3");
}

// Each case changes one control and expects its key in the INI at once, with no OK pressed.
TEST_F(SettingsDlg, ControlsThatWriteAtOnce)
{
    TFrmSettings &s = *FrmSettings;
    struct Case {
        const char *what;
        std::function<void()> act;
        const char *section, *key, *value;
    };
    const Case cases[] = {
        {"decimals", [&] { s.DecPtgrp->SetItemIndex(1); }, "KAVR3", "DECPT", "1"},
        {"mottle all", [&] { s.MottleGrp->SetItemIndex(1); }, "KAVR3", "ISOMOTTLE", "1"},
        {"qr on", [&] { s.QRCodebx->setChecked(true); }, "VOZAZUZEV", "QRCODE", "1"},
        {"white on black", [&] { s.QRCodeWB->setChecked(true); }, "VOZAZUZEV", "INVQRCODE", "1"},
        {"black on white", [&] { s.QRCodeBW->setChecked(true); }, "VOZAZUZEV", "INVQRCODE", "0"},
        {"use path", [&] { s.UseVOZAZuzevPath->setChecked(true); }, "VOZAZUZEV", "USEPATH", "1"},
        {"preview", [&] { s.PreviewReport->setChecked(false); }, "VOZAZUZEV", "PREVIEWREPORT", "0"},
        {"compression", [&] { s.UsePDFCompr->setChecked(false); }, "VOZAZUZEV", "PDFCOMPR", "0"},
        {"xml", [&] { s.XMLBox->setChecked(true); }, "VOZAZUZEV", "XMLFile", "1"},
        {"patches", [&] { s.Use3Patches->SetValue(3); }, "VOZAZUZEV", "USE3PATCHES", "3"},
        {"shift xml", [&] { s.XMLOutputbx->setChecked(true); }, "VOZAZUZEV", "XMLQRCODE", "1"},
        {"shift pdf", [&] { s.PDFOutputbx->setChecked(true); }, "VOZAZUZEV", "PDFQRCODE", "1"},
        {"shift pdf shown", [&] { s.PDFShowOutputbx->setChecked(true); }, "VOZAZUZEV", "PDFSHOWQRCODE", "1"},
        {"foot panel", [&] { s.Footpanel->setChecked(true); }, "VOZAZUZEV", "FOOTPANEL", "1"},
        {"hdrc images", [&] { s.HDRCImgCountEdit->SetValue(12); }, "VOZAZUZEV", "HDRCIMGCOUNT", "12"},
        {"operators", [&] { s.emptyop->SetItemIndex(3); }, "VOZAZUZEV", "EMPTYOP", "3"},
    };
    // The cases share one dialog and run in order. "qr on" leaves the QR box checked for the
    // checks below, and both radio buttons write the same INVQRCODE key.
    for (const Case &c : cases) {
        c.act();
        EXPECT_EQ(ini(c.section, c.key), c.value) << c.what;
    }
    // Unchecking the QR box hides the reports window's button and the main window's QR panel.
    EXPECT_FALSE(FrmReports->QRCodebtn->isHidden());
    s.QRCodebx->setChecked(false);
    EXPECT_TRUE(FrmReports->QRCodebtn->isHidden());
    EXPECT_TRUE(FrmMain->QRCodePanel->isHidden());

    // Full 3D preview widens Prev3D to 1000; closing without OK brings it back to 500.
    s.Full3DPreview->setChecked(true);
    EXPECT_EQ(FrmMain->Prev3D.Width(), 1000);
    // Position -30 gives FMX 1.1 and FMY 0.7 at once.
    s.FMSize->SetPosition(-30);
    EXPECT_DOUBLE_EQ(FMX, 1.1);
    EXPECT_DOUBLE_EQ(FMY, 0.7);
    // Position 30 gives ImgSharpness 0.003 and shows "0.75" in Label6.
    s.ImgSharpnessbar->SetPosition(30);
    EXPECT_DOUBLE_EQ(ImgSharpness, 0.003);
    EXPECT_EQ(s.Label6->text(), "0.75");
}

TEST_F(SettingsDlg, OperatorModeActsOnTheShiftLog)
{
    // The reference box gets two items and a selection, so that operator mode 0 can be seen
    // clearing it to -1.
    QComboBox *box = JobStatFrm->Operatorbox;
    QComboBox *refs = JobStatFrm->Referencebx;
    refs->addItems({"a", "b"});
    refs->setCurrentIndex(1);
    // Modes 2 and 3 put the user or computer name into the operator box and lock it. Mode 0
    // empties the box and unlocks it.
    FrmSettings->emptyop->SetItemIndex(2);
    EXPECT_EQ(box->currentText(), UserNameText());
    EXPECT_FALSE(box->isEnabled());
    FrmSettings->emptyop->SetItemIndex(3);
    EXPECT_EQ(box->currentText(), ComputerNameText());
    FrmSettings->emptyop->SetItemIndex(0);
    EXPECT_TRUE(box->currentText().isEmpty());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(refs->currentIndex(), -1);
    // The defaults run the operator mode even when the item stays.
    box->setEditText("someone");
    // emptyop is already 0, so no index change fires. LoadDefaults must still apply the mode and
    // clear the typed "someone".
    FrmSettings->LoadDefaults();
    EXPECT_TRUE(box->currentText().isEmpty());
}

TEST_F(SettingsDlg, FoldersLogoAndPrintText)
{
    TFrmSettings &s = *FrmSettings;
    // The fixture's dialogs answer the next folder dialog. The button fills the edit and stores
    // the same path right away.
    dialogs.FileNext(dir.filePath("out"));
    s.XMLHotFolderOutBtn->click();
    EXPECT_EQ(s.XMLHotFolderOutput->text(), dir.filePath("out"));
    EXPECT_EQ(ini("VOZAZUZEV", "XMLPATHOUTPUT"), dir.filePath("out"));
    // A cancelled folder dialog stores nothing, so PATH reads "?".
    dialogs.CancelNextFile();
    s.SelDirBtn->click();
    EXPECT_EQ(ini("VOZAZUZEV", "PATH"), "?");

    // Enter in the statistics path creates the folder and stores it.
    s.StatPathEdit->setText(dir.filePath("stat/job"));
    // sendEvent delivers the Return press at once. The whole stat/job path is then created and
    // stored.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(s.StatPathEdit, &enter);
    EXPECT_TRUE(QDir(dir.filePath("stat/job")).exists());
    EXPECT_EQ(ini("VOZAZUZEV", "STATPATH"), dir.filePath("stat/job"));

    // The logo: a JPEG by its extension, stored as logo.bmp; a bad picture leaves it.
    QImage jpg(30, 12, QImage::Format_RGB888);
    jpg.fill(Qt::red);
    // The upper-case ".JPG" extension must still select the JPEG reader.
    ASSERT_TRUE(jpg.save(dir.filePath("brand.JPG"), "JPG"));
    dialogs.FileNext(dir.filePath("brand.JPG"));
    s.Img1OpenbtnClick();
    EXPECT_EQ(s.LogoPicture.size(), QSize(30, 12));
    // The chosen picture is also written as logo.bmp, so it keeps its 30 pixel width there.
    TBitmap stored;
    stored.LoadFromFile(dir.filePath("logo.bmp"));
    EXPECT_EQ(stored.Width(), 30);
    // A file that is no picture makes Img1OpenbtnClick throw, and the earlier 30 by 12 logo stays.
    dir.writeFile("bad.bmp", "not a picture");
    dialogs.FileNext(dir.filePath("bad.bmp"));
    EXPECT_THROW(s.Img1OpenbtnClick(), Exception);
    EXPECT_EQ(s.LogoPicture.size(), QSize(30, 12));
}

// LoadDefaults runs first, so MaskEdit1 shows "Stored". FMX, ImgSharpness and EXPERTMODE are taken
// before the edits so they can be compared after reject().
TEST_F(SettingsDlg, ClosedByItsFrameTheStoredSettingsApply)
{
    dir.writeFile("PrintText.txt", "Stored\r\n");
    FrmSettings->LoadDefaults();
    const double fmx = FMX, sharp = ImgSharpness;
    const QString expert = ini("KAVR3", "EXPERTMODE");
    settings([] {
        TFrmSettings &s = *FrmSettings;
        // After the dialog closes without OK, Units is 1 again and "L/Inch" is stored.
        s.Screenrulinggrp->SetItemIndex(0);
        s.Full3DPreview->setChecked(true);
        s.ExpertMode->setChecked(true);
        s.MaskEdit1->setText("typed");
        s.Spin10->SetValue(-40);
        s.FMSize->SetPosition(50);
        s.ImgSharpnessbar->SetPosition(40);
        s.TokenEdit->setText("not stored");
        s.reject();
    });
    EXPECT_EQ(FrmMain->Units, 1);
    EXPECT_EQ(ini("KAVR3", "Units"), "L/Inch");
    EXPECT_EQ(FrmMain->Prev3D.Width(), 500);
    EXPECT_FALSE(FrmSettings->ExpertMode->isChecked());
    EXPECT_FALSE(FrmMain->ResultStatistics1->isVisible());
    EXPECT_EQ(FrmSettings->MaskEdit1->text(), "Stored");
    // Spin10 shows -10 again, not the -40 typed, and the token that was never stored reads empty
    // here and "?" in the INI.
    EXPECT_EQ(FrmSettings->Spin10->Value(), -10);
    EXPECT_TRUE(FrmSettings->TokenEdit->text().isEmpty());
    EXPECT_DOUBLE_EQ(FMX, fmx);
    EXPECT_DOUBLE_EQ(ImgSharpness, sharp);
    EXPECT_EQ(ini("KAVR3", "EXPERTMODE"), expert);
    EXPECT_EQ(ini("TINTORRA", "TOKEN"), "?");
    EXPECT_EQ(dir.readFile("PrintText.txt"), QByteArray("Stored\r\n"));
}

// Expert mode shows the brightness bars. Switching it off must undo contrast and DensTH, and put
// BRReflBar back to what is stored for the current plate.
TEST_F(SettingsDlg, ExpertModeOffRestoresTheStoredBrightness)
{
    FrmSettings->ExpertMode->setChecked(true);
    EXPECT_FALSE(FrmMain->BRReflBar->isHidden());
    EXPECT_FALSE(FrmMain->TrBrBar->isHidden());
    FrmMain->ContrastCBX->setChecked(true);
    FrmMain->DensTHbar->SetPosition(7);
    const int plate = FrmMain->PlateTypeTrans->currentIndex();
    // The key is built from the current plate index, so it is the one the switch-off reads.
    setIni("KAVR3", qPrintable(QStringLiteral("BRREFLPOSA%1").arg(plate)), "85"); // "Max BR" and -15
    FrmSettings->ExpertMode->setChecked(false);
    EXPECT_TRUE(FrmMain->BRReflBar->isHidden());
    EXPECT_TRUE(FrmMain->TrBrBar->isHidden());
    EXPECT_FALSE(FrmMain->ContrastCBX->isChecked());
    EXPECT_EQ(FrmMain->DensTHbar->Position(), 0);
    // The stored 85 comes back as position -15, with OverExposeBx checked and the label showing
    // B=-15.
    EXPECT_EQ(FrmMain->BRReflBar->Position(), -15);
    EXPECT_TRUE(FrmMain->OverExposeBx->isChecked());
    EXPECT_EQ(FrmMain->BRREFLValue->text(), "B=-15");
}

TEST_F(SettingsDlg, LanguageFilesAnyCase)
{
    // The ".TxT" file is listed despite its case, and the ".md" file is not.
    dir.writeFile("LANGUAGE/Deutsch.TxT", "x");
    dir.writeFile("LANGUAGE/notes.md", "x");
    // The language list is built when a dialog is constructed, so a fresh TFrmSettings sees the
    // files written just above.
    TFrmSettings other;
    EXPECT_EQ(other.LangFiles->Items(), QStringList({"Deutsch", "English"}));
    // Index 1 is English, the language in use.
    EXPECT_EQ(other.LangFiles->ItemIndex(), 1);
    // With no LANGUAGE folder the list is just empty.
    QDir(dir.filePath("LANGUAGE")).removeRecursively();
    TFrmSettings none;
    EXPECT_EQ(none.LangFiles->Count(), 0);
}

} // namespace

namespace {

// Folders typed into the XML page stick: OK stores them (making a folder not
// there yet), and the next start shows them again.
TEST_F(SettingsDlg, TypedXmlFoldersAreStoredByOk)
{
    TFrmSettings &s = *FrmSettings;
    s.XMLHotFolderInput->setText(dir.filePath("xml/in"));
    s.XMLHotFolderOutput->setText(dir.filePath("xml/out"));
    // OK stores both typed paths and creates the output folder, which did not exist yet.
    s.okbtnClick();
    EXPECT_EQ(ini("VOZAZUZEV", "XMLPATHINPUT"), dir.filePath("xml/in"));
    EXPECT_EQ(ini("VOZAZUZEV", "XMLPATHOUTPUT"), dir.filePath("xml/out"));
    EXPECT_TRUE(QDir(dir.filePath("xml/out")).exists());

    // The edit is cleared first, so its text after LoadDefaults can only come from the INI.
    s.XMLHotFolderOutput->clear();
    s.LoadDefaults();
    EXPECT_EQ(s.XMLHotFolderInput->text(), dir.filePath("xml/in"));
    EXPECT_EQ(s.XMLHotFolderOutput->text(), dir.filePath("xml/out"));

    // An emptied folder stays empty.
    s.XMLHotFolderOutput->clear();
    // An empty edit is stored as an empty value rather than the old path.
    s.okbtnClick();
    EXPECT_EQ(ini("VOZAZUZEV", "XMLPATHOUTPUT"), "");
}

} // namespace
