// TJobRefFrm: the job reference list (at most 100 references in JOBREF.REF
// of the statistics folder) and, on its second tab, the operator names. The
// file format, the key generator and the list operations live in free
// functions beside the window, which tests reach without it.
#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QLabel;
class TRadioGroup;

// One job reference.
struct TJobRef {
    QString Key;      // 3 characters of the key alphabet
    QString Material;
    int Ptype = 0;    // plate-type item; + 128 for a Reflection type
    QString PTName;
    int Units = 0;    // 0 L/cm, 1 L/Inch, 2 L/Inch - µm
    double Lcm = 0, Lcmtol = 0;
    double DotArea[5] = {}, DotTol[5] = {}; // a target of 0: the patch is not used
    double Thickness = 0, Relief = 0, THTol = 0, ReliefTol = 0;
};

constexpr int MaxJobRefs = 100;

struct TJobRefList {
    int count = 0;
    TJobRef RefList[MaxJobRefs + 1]; // slots beyond count keep stale contents until reused
};

namespace jobref {

// The 62 key symbols; keys are made from the first 61.
extern const QString KeyAlphabet;
// The file in a statistics folder (a folder setting may hold '\').
QString FileName(const QString &statFolder);
// One line of the file, without its line end: every field followed by TAB;
// TAB, CR and LF inside a text are written as a blank.
QString FormatLine(const TJobRef &r);
TJobRef ParseLine(const QString &line);
// Index of the first of the `count` references whose key equals key (case
// matters), not counting slot `except`; -1 when none.
int KeyInList(const TJobRefList &list, const QString &key, int except = -1);
// A key no reference uses (slot `except` not counted), starting from s.
QString GetNextFreeKey(const TJobRefList &list, const QString &s, int except = -1);
// Reads the file: count 0 and true when it does not exist; false with the
// reason when it exists but cannot be read (nothing is loaded then). At most
// 100 references are taken.
bool Load(const QString &fileName, TJobRefList &list, QString *error = nullptr);
// Replaces the file by the count references, atomically (the folder is
// created); false with the reason, the old file kept, on failure.
bool Save(const QString &fileName, const TJobRefList &list, QString *error = nullptr);

} // namespace jobref

class TJobRefFrm : public QDialog {
    Q_OBJECT
public:
    explicit TJobRefFrm(QWidget *parent = nullptr);

    TJobRefList JobRefList;
    int EditIndex = -1;

    QTabWidget *PageControl1 = nullptr;
    QWidget *JobRefTab = nullptr, *OperatorTab = nullptr;
    // Job Reference tab
    QListWidget *RefListbox = nullptr;
    QLabel *RefMaterial = nullptr, *RefMaterialLabel = nullptr, *PlateTypeRef = nullptr, *Thicknesslabel = nullptr,
           *Relieflabel = nullptr, *ScreenLabel = nullptr, *DotLabel = nullptr, *TolLabel = nullptr;
    QLineEdit *MatEdit = nullptr;
    QRadioButton *TransRDB = nullptr, *RefRDB = nullptr;
    QComboBox *PTRefCombo = nullptr;
    TRadioGroup *Screenrulinggrp = nullptr;
    QLineEdit *ScreenRefEdit = nullptr, *ScreenTolEdit = nullptr;
    QLineEdit *DotRefEdit[5] = {}; // DotRef1Edit .. DotRef5Edit
    QLineEdit *DotTolEdit[5] = {}; // DotTolEdit1 .. DotTolEdit5
    QLineEdit *THEdit1 = nullptr, *THTolEdit = nullptr, *RelEdit1 = nullptr, *RelTolEdit = nullptr;
    QLineEdit *IDCEdit = nullptr;
    QToolButton *NewREFbtn = nullptr, *EditRefBtn = nullptr, *SaveRefBtn = nullptr, *DelRefbtn = nullptr;
    // Operator tab
    QLabel *OperatorLabel = nullptr;
    QListWidget *OperatorList = nullptr;
    QPushButton *DelTrPbtn = nullptr, *Button1 = nullptr;
    QPushButton *OKbtn = nullptr;

    // The file in the statistics folder of the settings dialog.
    QString JobRefFileName() const;
    void LoadJobRefList();
    // Replaces the file; a failure is reported naming the file, the old file kept.
    bool SaveJobRefList();
    void SetList();
    int KeyInList(const QString &k) const { return jobref::KeyInList(JobRefList, k); }
    QString GetNextFreeKey(const QString &s) const { return jobref::GetNextFreeKey(JobRefList, s); }
    void SetLanguage();
    void FormActivate();

    void RefListboxClick();
    void TransRDBClick();
    void RefRDBClick();
    void NewREFbtnClick();
    void EditRefBtnClick();
    void SaveRefBtnClick();
    void DelRefbtnClick();
    void Button1Click();  // "+": add an operator
    void DelTrPbtnClick(); // "-": delete the selected operator

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    bool newPending_ = false; // EditIndex is a slot New counted and nothing saved yet
    int shownIndex_ = -1;     // the reference a click put into the fields
    void EndEdit();
    void GiveBackNewSlot();
    void LoadPlateTypes(bool reflection);
    void ClearEdits();
};
extern TJobRefFrm *JobRefFrm;
