// TCustomPlateSetting: the customised plate-type dialog. It mirrors the main
// window's camera and capture controls for the current page (GetSettings),
// turns them into the page's working plate record (SetSettings) and, with
// Save, stores them as a named customised type through the settings dialog.
#pragma once
#include "Analyze_Model.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TRadioGroup;
class TSpinEdit;
class TTrackBar;

// The LED group codes of the light choices (first four hexadecimal digits of
// the LED string): White, 3D White, Transmission, Red, Green, Blue (the blue
// LED the 4Color page lights, not green with the 32 degree LED).
inline constexpr int LightGroupCodes[6] = {0x0700, 0x1000, 0x0040, 0x2000, 0x4000, 0x8000};
// The light choice of an LED string: the group whose code it starts with,
// White (0) when none matches.
int LightGroupOf(const QString &ledString);
// The LED power of an LED string (its last four hexadecimal digits); -1 when
// it holds none.
int LightPowerOf(const QString &ledString);
// The LED string of a light choice and power: eight hexadecimal digits.
QString CustomLedString(int lightGroup, int power);
// The controls of the dialog that apply to a page.
struct TCustomPlateItems {
    bool LightGrp, Power, Fuzzy, Surface, FFTD, Edge, HDRC, Capture, Smooth, MaxBR, PosNeg, TopView, BRSpin;
};
TCustomPlateItems CustomPlateItems(int PageIndex);

class TCustomPlateSetting : public QDialog {
    Q_OBJECT
public:
    explicit TCustomPlateSetting(QWidget *parent = nullptr);

    QLabel *CSTitle = nullptr, *ShutterLabel = nullptr, *GainLabel = nullptr, *PwrLabel = nullptr, *BRLabel = nullptr,
           *ContrastLabel = nullptr, *ContrastLabel2 = nullptr, *EdgeLabel = nullptr, *ImgContrastLabel = nullptr,
           *AnalysisLabel = nullptr, *CaptureSettings = nullptr, *D3IllLabel = nullptr, *POSShape = nullptr,
           *NEGShape = nullptr;
    QComboBox *ShutterCombo = nullptr;
    QLineEdit *GainEdit = nullptr, *PWREdit = nullptr;
    TRadioGroup *LightGrp = nullptr, *CaptureGrp = nullptr;
    TTrackBar *pwrbar = nullptr, *TrBrBar = nullptr, *TRContBar = nullptr, *Edgebar = nullptr, *FFTDbar = nullptr;
    QPushButton *CopyLDate = nullptr, *Previewbtn = nullptr, *Capturebtn = nullptr, *Savebtn = nullptr,
                *Closebtn = nullptr;
    QRadioButton *TopViewTrbtn = nullptr, *TopViewRefbtn = nullptr, *POSRbtn = nullptr, *NEGRBtn = nullptr;
    QCheckBox *Smoothbx = nullptr, *MaxBRbx = nullptr, *Fuzzybx = nullptr, *Surfacebx = nullptr;
    TSpinEdit *HDRCicEdit = nullptr, *BRSpin = nullptr;

    void GetSettings();
    void SetSettings(bool prev);
    void EnableItems(int PageIndex);
    void SetLanguage();

    void PreviewbtnClick();
    void CapturebtnClick();
    void SavebtnClick();
    void CopyLDateClick();
    void pwrbarChange();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void BuildForm();
    // The page's working record of the main window (null: the page has none).
    TPlatetype *WorkingRecord(int page) const;
    // The HDRC count the page works with now.
    int PageHdrcCount(int page) const;
    // Set while the dialog mirrors or applies settings: the main window's
    // handlers that its changes run do not start it again.
    bool busy_ = false;
};

extern TCustomPlateSetting *CustomPlateSetting;
