// TFrmDriverList ("List of available Drivers"): lists the video capture
// devices and, for the chosen one, its capture formats, and applies device,
// format, shutter index, gain, mirror and flip to the preview host. It picks
// the camera at start-up (GetDriverName) and is driven by code for every
// page's camera set-up (SelectItem).
#pragma once
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TSpinEdit;

// The list name of the camera chosen at start-up: "Videology USB-C" before the
// choice, empty when none was found.
extern QString VideoDriverName;

class TFrmDriverList : public QWidget {
    Q_OBJECT
public:
    explicit TFrmDriverList(QWidget *parent = nullptr);
    ~TFrmDriverList() override;

    QLabel *Video = nullptr, *Resolution = nullptr, *ShutterLabel = nullptr, *GainLabel = nullptr;
    QListWidget *DriverList = nullptr; // device list names
    QListWidget *RVList = nullptr;     // capture formats of the chosen device
    QComboBox *ShutterCombo = nullptr; // labels of shutter indexes 0..18
    TSpinEdit *GainEdit = nullptr;     // 0..255
    QCheckBox *Mirror = nullptr, *Flip = nullptr;
    QComboBox *DLGbox = nullptr;       // the capture control's dialogs
    QPushButton *Refreshbtn = nullptr, *Dlgbtn = nullptr, *Applybtn = nullptr, *OKBtn = nullptr;

    // The shutter index Apply sends: the row the user chose, or the index
    // SelectItem was given (0..19, also 19, which has no row).
    int ShutterIndex = 5;

    void GetDriverName();
    // Selects the first device whose list name contains drv and the first of
    // its formats whose text contains mode, then applies them with the shutter
    // index, the gain (clamped to 0..255), mirror and flip; False when the
    // device or the format is not listed (nothing is applied then).
    bool SelectItem(const QString &drv, const QString &mode, int Shutter, int Gain, bool mirror, bool flip);
    void RefreshbtnClick();
    void DriverListClick();
    void ApplybtnClick();
    void DlgbtnClick();
    void OKBtnClick();
    void SetLanguage();
    // Empties both lists (the preview host when the camera is lost).
    void ClearLists();
};

extern TFrmDriverList *FrmDriverList;
