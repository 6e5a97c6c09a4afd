/*
 * Builds the settings dialog's tabs in code and keeps its controls in step with the INI file named
 * by the main window. The constructor lays out the language, additional, XML and hidden pages,
 * connects the radio groups and the OK button, and ends with FormCreate. FormCreate lists the
 * language files and reads the check boxes and the decimal choice. Choosing a language loads its
 * file and relabels the dialog from the FRMSETTINGS section. OK writes the check boxes back, while
 * the decimal choice is written at once on each click.
 */
#include "Settings.h"

#include "Controls.h"
#include "IniLayout.h"
#include "Language.h"
#include "Paths.h"
#include "main.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Made with the other long-lived windows in CreateLongLivedWindows, after FrmMain, and freed with
// them.
TFrmSettings *FrmSettings = nullptr;

namespace {
// Creates a named page and adds it to the tab widget under its caption.
QWidget *Tab(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *w = Named(new QWidget(pages), name);
    pages->addTab(w, caption);
    return w;
}

QCheckBox *Box(QWidget *parent, const char *name, const QString &caption)
{
    return Named(new QCheckBox(caption, parent), name);
}

// A folder setting is shown only while the folder exists.
QString ExistingFolder(const QString &text)
{
    // The INI text itself is shown, not the converted path; a folder that no longer exists shows
    // as an empty field.
    return !text.isEmpty() && DirectoryExists(plat::FromIniPath(text)) ? text : QString();
}
} // namespace

TFrmSettings::TFrmSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    Languagetab = Tab(PageControl1, "Languagetab", QStringLiteral("Language"));
    auto *lang = new QVBoxLayout(Languagetab);
    LangFiles = new TRadioGroup(Languagetab, QStringLiteral("LangFiles"), QStringLiteral("Language"));
    lang->addWidget(LangFiles);
    connect(LangFiles, &TRadioGroup::Click, this, [this] { LangFilesClick(); });

    AdditionalTab = Tab(PageControl1, "AdditionalTab", QStringLiteral("Additional"));
    auto *add = new QVBoxLayout(AdditionalTab);
    Screenrulinggrp = new TRadioGroup(AdditionalTab, QStringLiteral("Screenrulinggrp"), QStringLiteral("Units"));
    // The item order gives the units choice 0, 1 or 2.
    Screenrulinggrp->SetItems({QStringLiteral("L/cm"), QStringLiteral("L/Inch"), QString::fromUtf8("L/Inch - µm")});
    DecPtgrp = new TRadioGroup(AdditionalTab, QStringLiteral("DecPtgrp"), QStringLiteral("Dec. Places"));
    DecPtgrp->SetItems({QStringLiteral("0.00"), QStringLiteral("0.0")});
    ExpertMode = Box(AdditionalTab, "ExpertMode", QStringLiteral("EXPERT MODE"));
    Full3DPreview = Box(AdditionalTab, "Full3DPreview", QStringLiteral("Full 3D Preview"));
    DefaultWindow = Box(AdditionalTab, "DefaultWindow", QStringLiteral("Default Window Size"));
    QRCodebx = Box(AdditionalTab, "QRCodebx", QStringLiteral("QR Code"));
    // Made and labelled like the other boxes, but hidden, so it takes no place in the tab.
    QRCodebx->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Screenrulinggrp, DecPtgrp, ExpertMode, Full3DPreview,
                                                       DefaultWindow, QRCodebx})
        add->addWidget(w);
    add->addStretch(1);

    XMLPage = Tab(PageControl1, "XMLPage", QStringLiteral("XML File Output"));
    auto *xml = new QFormLayout(XMLPage);
    XMLHotFolderInput = new QLineEdit(XMLPage);
    XMLHotFolderInput->setObjectName(QStringLiteral("XMLHotFolderInput"));
    XMLHotFolderOutput = new QLineEdit(XMLPage);
    XMLHotFolderOutput->setObjectName(QStringLiteral("XMLHotFolderOutput"));
    XMLMemo = new TMemo(XMLPage, QStringLiteral("XMLMemo"));
    xml->addRow(QStringLiteral("Input"), XMLHotFolderInput);
    xml->addRow(QStringLiteral("Output"), XMLHotFolderOutput);
    xml->addRow(XMLMemo);

    TintorraPage = Tab(PageControl1, "TintorraPage", QStringLiteral("Tintorra"));
    // The page exists as a tab but is hidden from the tab bar.
    PageControl1->setTabVisible(PageControl1->indexOf(TintorraPage), false);

    auto *buttons = new QHBoxLayout;
    okbtn = new QPushButton(QStringLiteral("OK"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    buttons->addStretch(1);
    buttons->addWidget(okbtn);
    layout->addLayout(buttons);
    connect(okbtn, &QPushButton::clicked, this, [this] { okbtnClick(); });
    // DECPT is written on every click, not only on OK: 1 for "0.0" and 0 otherwise.
    connect(DecPtgrp, &TRadioGroup::Click, this, [this] {
        ini::KAVR3::DECPT.Write(IniFile(), DecPtgrp->ItemIndex() == 1 ? 1 : 0);
    });
    // FormCreate runs last because it fills the controls made above.
    FormCreate();
}

// Gives an empty name while no main window exists.
QString TFrmSettings::IniFile() const { return FrmMain ? FrmMain->cf_inifile : QString(); }

void TFrmSettings::FormCreate()
{
    // The languages: the files of the program's language folder.
    QStringList names;
    if (FrmMain) {
        // The folder name is matched without regard to case. Only files ending in .txt, in any
        // case, count, and each name without its extension becomes an item: "English.TXT" gives
        // "English".
        const QDir dir(plat::FindFileCaseless(FrmMain->HomeDir + QStringLiteral("/Language")));
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &f : files)
            if (f.toLower().endsWith(QStringLiteral(".txt")))
                names << f.left(f.size() - 4);
    }
    LangFiles->SetItems(names);
    // Allows 25 pixels per item, and one item's worth when the folder holds none.
    LangFiles->setMinimumHeight(25 * std::max<qsizetype>(1, names.size()));
    if (FrmMain) {
        // Selecting the saved language also loads it and relabels the dialog; a name not in the
        // list leaves nothing selected.
        const int i = names.indexOf(FrmMain->Sprache);
        if (i >= 0) {
            LangFiles->SetItemIndex(i);
            LangFilesClick();
        }
    }
    const QString f = IniFile();
    ExpertMode->setChecked(ini::KAVR3::EXPERTMODE.Read(f));
    Full3DPreview->setChecked(ini::KAVR3::Full3DPreview.Read(f));
    DefaultWindow->setChecked(ini::KAVR3::DefaultWindow.Read(f));
    DecPtgrp->SetItemIndex(ini::KAVR3::DECPT.Read(f) == 1 ? 1 : 0);
}

// Fills the two XML folder fields from the INI; each stays empty unless its folder exists.
void TFrmSettings::LoadDefaults()
{
    const QString f = IniFile();
    XMLHotFolderInput->setText(ExistingFolder(ini::VOZAZUZEV::XMLPATHINPUT.Read(f)));
    XMLHotFolderOutput->setText(ExistingFolder(ini::VOZAZUZEV::XMLPATHOUTPUT.Read(f)));
}

void TFrmSettings::LangFilesClick()
{
    const int i = LangFiles->ItemIndex();
    if (i < 0 || !FrmMain)
        return;
    // Sprache is set even when loading fails, so the main window keeps the chosen name.
    FrmMain->Sprache = LangFiles->Items().at(i);
    if (LoadLanguage(FrmMain->Sprache))
        SetLanguage();
}

void TFrmSettings::SetLanguage()
{
    // Each caption is a fixed offset after the FRMSETTINGS marker (the title is the next line). A
    // missing entry shows LangText's not-found text, and without the section nothing changes.
    const int s = LangSection(QStringLiteral("FRMSETTINGS"));
    if (s <= 0)
        return;
    setWindowTitle(LangText(s + 1));
    PageControl1->setTabText(PageControl1->indexOf(AdditionalTab), LangText(s + 19));
    Screenrulinggrp->setTitle(LangText(s + 20));
    DecPtgrp->setTitle(LangText(s + 21));
    ExpertMode->setText(LangText(s + 25));
    Full3DPreview->setText(LangText(s + 27));
    DefaultWindow->setText(LangText(s + 28));
    QRCodebx->setText(LangText(s + 29));
    PageControl1->setTabText(PageControl1->indexOf(XMLPage), LangText(s + 31));
}

// Only the three check boxes are written here; the language and the XML fields are not saved by
// OK.
void TFrmSettings::okbtnClick()
{
    const QString f = IniFile();
    ini::KAVR3::EXPERTMODE.Write(f, ExpertMode->isChecked());
    ini::KAVR3::Full3DPreview.Write(f, Full3DPreview->isChecked());
    ini::KAVR3::DefaultWindow.Write(f, DefaultWindow->isChecked());
    accept();
}
