// TFrmSettings: the settings dialog. It lives from start-up to exit; other
// windows read its controls as shared settings. Its check boxes are filled
// when it is created, its folders by LoadDefaults at the main window's first
// activation.
#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TMemo;
class TRadioGroup;
class TTrackBar;

class TFrmSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSettings(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QWidget *Languagetab = nullptr, *AdditionalTab = nullptr, *XMLPage = nullptr, *TintorraPage = nullptr;
    TRadioGroup *LangFiles = nullptr;       // one item per language file
    TRadioGroup *Screenrulinggrp = nullptr; // units choice 0/1/2
    TRadioGroup *DecPtgrp = nullptr;        // "0.00", "0.0"
    QCheckBox *ExpertMode = nullptr, *Full3DPreview = nullptr, *DefaultWindow = nullptr, *QRCodebx = nullptr;
    QLineEdit *XMLHotFolderInput = nullptr, *XMLHotFolderOutput = nullptr;
    TMemo *XMLMemo = nullptr; // the buffer of every XML text the program writes
    QPushButton *okbtn = nullptr;
    TTrackBar *ImgSharpnessbar = nullptr; // placeholder until settings lands
    QLabel *Label6 = nullptr;             // placeholder until settings lands

    void FormCreate();
    void LoadDefaults();
    void SetLanguage();
    void LangFilesClick();
    void okbtnClick();

    // ---- companion program link (KAVR3HR tab) ----
    // Builds the KAVR3HR tab's controls and connects them.
    void BuildCompanionTab(QWidget *tab);

    // ---- plate-type XML export and import ----
    // Connects the eight plate-type XML buttons once the dialog made them.
    void ConnectPlateTypeXmlButtons();

private:
    QString IniFile() const;
};

extern TFrmSettings *FrmSettings;
