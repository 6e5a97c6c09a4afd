// The settings dialog's handlers that act at once: keys written as a control
// changes, folders, the print logo, expert mode and the operator mode.
#include "Settings.h"

#include "AboutDlg.h"
#include "Analyze_Model.h"
#include "Controls.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "Paths.h"
#include "ResultTexts.h"
#include "main.h"
#include "main_Peers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// A main-window or peer control that a later part of the program provides; null until then.
template <class T = QWidget> T *Peer(QObject *owner, const char *name)
{
    // findChild searches the owner's descendants recursively by object name and type; a null
    // owner, or no such child, yields null, so every caller must check the result.
    return owner ? owner->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

void SetVisible(QWidget *w, bool on)
{
    // Null widgets are skipped, so lists that hold peers which are not there yet can be passed
    // whole.
    if (w)
        w->setVisible(on);
}

// The shift log's operator box takes a text (an editable combo or an edit).
void SetOperatorText(QWidget *box, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        // An editable combo takes any text; a fixed one can only be cleared, so a non-empty text
        // leaves it as it was. A box that is neither a combo nor an edit is left unchanged.
        if (combo->isEditable())
            combo->setEditText(text);
        else if (text.isEmpty())
            combo->setCurrentIndex(-1);
    } else if (auto *edit = qobject_cast<QLineEdit *>(box)) {
        edit->setText(text);
    }
}

// Combos lose their current item and item views their selection; any other widget is left
// unchanged.
void Deselect(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        combo->setCurrentIndex(-1);
    else if (auto *view = qobject_cast<QAbstractItemView *>(box))
        view->clearSelection();
}

} // namespace

// Wires each control so that its change is written to the INI file at once, with no OK step. Each
// call adds another connection to every signal, so it must run once per dialog, or every key would
// be written again for each extra call.
void TFrmSettings::ConnectAtOnce()
{
    // The inner lambda keeps a reference to the key object, so only keys that outlive the dialog,
    // such as the namespace constants passed below, may be given here.
    auto flag = [this](QCheckBox *box, const ini::IniFlag &key) {
        connect(box, &QCheckBox::toggled, this, [this, &key](bool on) { key.Write(IniFile(), on); });
    };
    auto count = [this](TSpinEdit *spin, const ini::IniInt &key) {
        connect(spin, &TSpinEdit::Change, this, [this, spin, &key] { key.Write(IniFile(), spin->Value()); });
    };
    // Only the second item stores 1; any other index, including -1 when nothing is chosen, stores
    // 0.
    connect(DecPtgrp, &TRadioGroup::Click, this,
            [this] { ini::KAVR3::DECPT.Write(IniFile(), DecPtgrp->ItemIndex() == 1 ? 1 : 0); });
    connect(MottleGrp, &TRadioGroup::Click, this,
            [this] { ini::KAVR3::ISOMOTTLE.Write(IniFile(), MottleGrp->ItemIndex() == 1 ? 1 : 0); });
    connect(ExpertMode, &QCheckBox::toggled, this, [this] { ExpertModeClick(); });
    connect(Full3DPreview, &QCheckBox::toggled, this, [this] { Full3DPreviewClick(); });
    // Full3DPreviewClick reads only Full3DPreview, so toggling this box just applies the current
    // preview size again.
    connect(MotionCheckbx, &QCheckBox::toggled, this, [this] { Full3DPreviewClick(); });
    connect(FMSize, &TTrackBar::Change, this, [this] { FMSizeChange(); });
    connect(LineLength, &TTrackBar::Change, this, [this] { LineLengthChange(); });
    connect(ImgSharpnessbar, &TTrackBar::Change, this, [this] { ImgSharpnessbarChange(); });
    connect(Img1Openbtn, &QPushButton::clicked, this, [this] { Img1OpenbtnClick(); });

    connect(QRCodebx, &QCheckBox::toggled, this, [this] { QRCodebxClick(); });
    // toggled fires both when this radio button turns on and when it turns off, so the key follows
    // its checked state in both directions.
    connect(QRCodeWB, &QRadioButton::toggled, this,
            [this](bool on) { ini::VOZAZUZEV::INVQRCODE.Write(IniFile(), on); });
    flag(UseVOZAZuzevPath, ini::VOZAZUZEV::USEPATH);
    flag(PreviewReport, ini::VOZAZUZEV::PREVIEWREPORT);
    flag(UsePDFCompr, ini::VOZAZUZEV::PDFCOMPR);
    flag(XMLBox, ini::VOZAZUZEV::XMLFile);
    flag(XMLOutputbx, ini::VOZAZUZEV::XMLQRCODE);
    flag(PDFOutputbx, ini::VOZAZUZEV::PDFQRCODE);
    flag(PDFShowOutputbx, ini::VOZAZUZEV::PDFSHOWQRCODE);
    flag(Footpanel, ini::VOZAZUZEV::FOOTPANEL);
    count(Use3Patches, ini::VOZAZUZEV::USE3PATCHES);
    count(HDRCImgCountEdit, ini::VOZAZUZEV::HDRCIMGCOUNT);
    connect(emptyop, &TRadioGroup::Click, this, [this] { EmptyOPClick(); });

    // The numbers index the edit and key arrays in SelectFolderClick: 0 main path, 1 statistics
    // path, 2 XML input, 3 XML output.
    connect(SelDirBtn, &QPushButton::clicked, this, [this] { SelectFolderClick(0); });
    connect(SelStatDirBtn, &QPushButton::clicked, this, [this] { SelectFolderClick(1); });
    connect(XMLHotFolderInBtn, &QPushButton::clicked, this, [this] { SelectFolderClick(2); });
    connect(XMLHotFolderOutBtn, &QPushButton::clicked, this, [this] { SelectFolderClick(3); });
    // A folder being typed is judged once it is stored.
    for (QLineEdit *edit : {XMLHotFolderInput, XMLHotFolderOutput, VOZAZuzevPath})
        connect(edit, &QLineEdit::textEdited, this, [edit] {
            // A style and tip left by an earlier check no longer describe the edited text, so both
            // are cleared.
            edit->setStyleSheet(QString());
            edit->setToolTip(QString());
        });
    // Only these two edits store on Enter; the XML hot folders are stored through their buttons.
    connect(VOZAZuzevPath, &QLineEdit::returnPressed, this, [this] { PathEditEnter(0); });
    connect(StatPathEdit, &QLineEdit::returnPressed, this, [this] { PathEditEnter(1); });
}

// Without an operator box in the shift log, only the key is written.
void TFrmSettings::EmptyOPClick()
{
    const int op = emptyop->ItemIndex();
    ini::VOZAZUZEV::EMPTYOP.Write(IniFile(), op);
    QWidget *box = Peer(JobStatFrm, "Operatorbox");
    if (!box)
        return;
    // Choice 2 fills in the user name and 3 the computer name, and the box is locked; any other
    // choice empties and unlocks it and also clears the reference selection.
    if (op == 2 || op == 3) {
        SetOperatorText(box, op == 2 ? UserNameText() : ComputerNameText());
        box->setEnabled(false);
    } else {
        SetOperatorText(box, QString());
        Deselect(box);
        if (QWidget *refs = Peer(JobStatFrm, "Referencebx"))
            Deselect(refs);
        box->setEnabled(true);
    }
}

// Does nothing without a main window. The listed controls are shown exactly when expert mode is
// checked.
void TFrmSettings::ApplyExpertVisibility()
{
    if (!FrmMain)
        return;
    TFrmMain &m = *FrmMain;
    const bool on = ExpertMode->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m.OverExposeBx, m.FFTBx, m.SuSTbx, m.DensTHbar, m.DensLabel,
                                                       m.BR3DTrack, m.BR3DValue, m.ShapeBRImg,
                                                       Peer(&m, "ExpertTab"), m.TRUebernehmen, m.BRLabTR,
                                                       m.ContLabTR, m.TrBrBar, m.TRContBar})
        SetVisible(w, on);
    // The Dot Shape page's "HDRC" box sits in the tool row every page shares.
    SetVisible(m.ContrastCBX, on && m.ImgPageControl->currentWidget() == m.DotShapeTab);
    // Unlike the list above, this control is not checked for null.
    m.ResultStatistics1->setVisible(on);
}

// Applies the page-independent visibility first, then the page-dependent parts. Leaving expert
// mode also resets the expert values and reloads the brightness stored for the page and plate
// type.
void TFrmSettings::ExpertModeClick()
{
    ApplyExpertVisibility();
    if (!FrmMain)
        return;
    TFrmMain &m = *FrmMain;
    const bool on = ExpertMode->isChecked();
    QWidget *page = m.ImgPageControl->currentWidget();
    const int pageIndex = m.GetPageIndex(page);
    const bool brightnessPage = page == m.TransmissionTab || page == m.ReflectionTab || page == m.QVDtab;
    m.BRReflBar->setVisible(on && brightnessPage);
    m.BRREFLValue->setVisible(on && brightnessPage);
    // isHidden reads the bar's own flag, so the gray image follows what was just set, even while
    // the window itself is not shown.
    m.BRGrayImage->setVisible(!m.BRReflBar->isHidden());
    for (QWidget *w : std::initializer_list<QWidget *>{m.MottleImg, Peer(&m, "FFTamplitude"), m.Periode,
                                                       Peer(&m, "ZoomFFTbt")})
        SetVisible(w, on);
    // This button is hidden whether expert mode is on or off.
    m.InvBWBtn->hide();
    // This overrides ApplyExpertVisibility for these three boxes: they show only on page index 0.
    // Here they are not null-checked.
    for (QWidget *w : std::initializer_list<QWidget *>{m.OverExposeBx, m.FFTBx, m.SuSTbx})
        w->setVisible(on && pageIndex == 0);
    // In expert mode nothing is reset.
    if (on)
        return;
    SetVisible(Peer(&m, "ExpertTab"), false);
    m.ResultStatistics1->setVisible(false);
    m.ContrastCBX->setChecked(false);
    m.TransCheckBox->setChecked(false);
    m.BR3DTrack->SetPosition(0);
    m.BR3DValue->setText(QStringLiteral("0"));
    m.DensTHbar->SetPosition(0);
    // The Dot Shape page takes its plate type from the 3D combo; every other page takes it from
    // the transmission combo.
    const int plateType = (page == m.DotShapeTab ? m.PlateType3DCombo : m.PlateTypeTrans)->currentIndex();
    const ini::KAVR3::TBrReflPos stored = ini::KAVR3::ReadBrReflPos(IniFile(), pageIndex, plateType);
    m.BRReflBar->SetPosition(stored.Position);
    m.OverExposeBx->setChecked(stored.MaxBR);
    const QString position = QString::number(m.BRReflBar->Position());
    // Example: with position 45 the Transmission label reads "B=45"; elsewhere, with Label6
    // showing "3", it reads "C=3 B=45".
    if (page == m.TransmissionTab)
        m.BRREFLValue->setText(QStringLiteral("B=") + position);
    else
        m.BRREFLValue->setText(QStringLiteral("C=") + Label6->text() + QStringLiteral(" B=") + position);
}

void TFrmSettings::QRCodebxClick()
{
    const bool on = QRCodebx->isChecked();
    ini::VOZAZUZEV::QRCODE.Write(IniFile(), on);
    // Forms that do not exist yet give null and are skipped.
    for (QWidget *w : std::initializer_list<QWidget *>{JobStatFrm ? JobStatFrm->QRCodebtn : nullptr,
                                                       FrmReports ? FrmReports->QRCodebtn : nullptr,
                                                       FrmMatRef ? FrmMatRef->QRCodebtn : nullptr,
                                                       FrmMain ? FrmMain->QRCodePanel : nullptr})
        SetVisible(w, on);
}

void TFrmSettings::Full3DPreviewClick()
{
    if (!FrmMain)
        return;
    // The preview is square: 1000 by 1000 when checked, otherwise 500 by 500.
    const int side = Full3DPreview->isChecked() ? 1000 : 500;
    FrmMain->Prev3D.SetSize(side, side);
}

void TFrmSettings::FMSizeChange()
{
    // Example: position 50 gives FMX = 1.9 and FMY = 1.5.
    FMX = FMSize->Position() / 100.0 + 1.4;
    FMY = FMSize->Position() / 100.0 + 1.0;
    const int s = LangSection(QStringLiteral("FRMSETTINGS"));
    // When the language section is missing (s <= 0), the English caption is used; otherwise the
    // text two entries after the section start.
    const QString text = s > 0 ? LangText(s + 2) : QStringLiteral("FM Size");
    FMSizeLabel->setText(text + QStringLiteral(" ") + FMFrameText(FMX, FMY, 0));
}

void TFrmSettings::LineLengthChange()
{
    // Shows tenths with one decimal: position 25 gives "2.5".
    Label3->setText(QString::number(LineLength->Position() / 10.0, 'f', 1));
}

void TFrmSettings::ImgSharpnessbarChange()
{
    // Example: position 2000 gives ImgSharpness 0.2 and the label "50".
    ImgSharpness = ImgSharpnessbar->Position() / 10000.0;
    Label6->setText(QString::number(ImgSharpnessbar->Position() / 40.0));
}

void TFrmSettings::Img1OpenbtnClick()
{
    TOpenDialog dlg(this, QStringLiteral("OpenPictureDialog1"));
    dlg.Filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg");
    if (!dlg.Execute())
        return;
    // An unreadable picture raises its error; the logo stays as it was.
    const QImage picture = plat::LoadImage24(dlg.FileName);
    // This line is reached only when loading succeeded.
    LogoPicture = picture;
    LogoImg->setPixmap(QPixmap::fromImage(LogoPicture));
    // Each accepted picture overwrites logo.bmp in the home folder.
    plat::SaveBmp24(LogoPicture, HomeDir() + QStringLiteral("/logo.bmp"));
}

void TFrmSettings::SelectFolderClick(int which)
{
    // which must be 0 to 3; it is not checked.
    QLineEdit *edits[4] = {VOZAZuzevPath, StatPathEdit, XMLHotFolderInput, XMLHotFolderOutput};
    const ini::IniText *keys[4] = {&ini::VOZAZUZEV::PATH, &ini::VOZAZUZEV::STATPATH, &ini::VOZAZUZEV::XMLPATHINPUT,
                                   &ini::VOZAZUZEV::XMLPATHOUTPUT};
    // The dialog starts at the current text; SelectDirectory changes folder only when the operator
    // confirms.
    QString folder = edits[which]->text();
    if (!SelectDirectory(QString(), QString(), folder))
        return;
    edits[which]->setText(folder);
    keys[which]->Write(IniFile(), folder);
    // The statistics folder (1) gets no reach check.
    if (which != 1)
        ShowFolderReach(edits[which]);
}

void TFrmSettings::PathEditEnter(int which)
{
    QLineEdit *edit = which == 0 ? VOZAZuzevPath : StatPathEdit;
    const ini::IniText &key = which == 0 ? ini::VOZAZUZEV::PATH : ini::VOZAZUZEV::STATPATH;
    // The converted path is used for the checks, but the text as typed is what gets stored.
    const QString folder = plat::FromIniPath(edit->text());
    if (folder.isEmpty())
        return;
    // If the folder cannot be created, the key keeps its old value and nothing is reported.
    if (!DirectoryExists(folder))
        ForceDirectories(folder);
    if (DirectoryExists(folder))
        key.Write(IniFile(), edit->text());
}
