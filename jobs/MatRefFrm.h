// TFrmMatRef: the material reference editor. It owns the material table for
// the life of the program (FrmMatRef->MatTable); every other window reads and
// positions that same table, so its current record is the current reference
// everywhere. The controls are bound to the table's fields: typing puts the
// record into edit state, and the record reaches the file on Post (the
// navigator, or the next move of the cursor).
#pragma once
#include "Graphics.h"
#include "MaterialTable.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TOpenDialog;
class TRadioGroup;
class TSaveDialog;
class TMemo;

class TFrmMatRef : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMatRef(QWidget *parent = nullptr);
    ~TFrmMatRef() override;

    // The program folder the database lives in (the main window's, else the executable's).
    static QString ProgramFolder();

    TMaterialTable *MatTable = nullptr;

    // ---- banner ----
    QWidget *GradientPanel = nullptr;
    QLabel *GradientImg = nullptr, *QUELTLogo = nullptr;
    QPushButton *QRCodebtn = nullptr, *ImportRef = nullptr, *ExportXMLbtn = nullptr, *CheckForUpdatebtn = nullptr,
                *exitbtn = nullptr;

    // ---- navigator and grid ----
    QWidget *DBNavigator1 = nullptr;
    // First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh.
    enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    QToolButton *NavButtons[10] = {};
    QTableWidget *DBTableGrid = nullptr;

    // ---- pages ----
    QTabWidget *RefPages = nullptr;
    QWidget *MatPage = nullptr, *LaserCheck = nullptr, *PlateCheck = nullptr, *PlateCheck3D = nullptr;
    // description
    QLineEdit *QRCodeEdit = nullptr, *MatEdit = nullptr;
    TRadioGroup *Transmissionbx = nullptr, *Screenrulinggrp = nullptr;
    QLabel *LastModification = nullptr, *LastModificationLabel = nullptr, *RefMaterialLabel = nullptr,
           *Descriptionlabel = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    // laser check
    QComboBox *PTReflCombo = nullptr;
    QLabel *PlateLamsRef = nullptr, *StainRefLabel = nullptr, *LaserLinearity = nullptr, *MinimumDot = nullptr,
           *RefDotLabel = nullptr, *RefMinDotLabel = nullptr, *LScreenRef = nullptr, *LMScreenRef = nullptr,
           *WATTLabel = nullptr, *RPMLabel = nullptr, *LaserProcessDescription = nullptr;
    QPlainTextEdit *LParameterMemo = nullptr;
    QPushButton *CopyStain = nullptr, *CopyLaserLin = nullptr, *CopyLaserScreen = nullptr, *CopyLaserMin = nullptr,
                *CopyLaserMScreen = nullptr;
    // plate check
    QComboBox *PTRefCombo = nullptr;
    QLabel *PlateTypeRef = nullptr, *DotLoss = nullptr, *DigitalLabel = nullptr, *PatchLabel = nullptr,
           *Patch2Label = nullptr, *TargetLabel = nullptr, *Target2Label = nullptr, *TolLabel = nullptr,
           *Tol2Label = nullptr, *RefDotLossLabel = nullptr, *ScreenRefDotLoss = nullptr, *ScreenRefDot = nullptr,
           *ThicknessLabel = nullptr, *ReliefLabel = nullptr, *PlateProcessDescription = nullptr;
    QLabel *RefDotLabels[5] = {}; // RefDot1Label..RefDot5Label
    QPlainTextEdit *PDescriptionMemo = nullptr;
    QPushButton *CopyPlateLoss = nullptr, *CopyPlateD[5] = {}, *CopyPlateLcm = nullptr;
    // 3-D dot shape
    QComboBox *D3Box = nullptr, *IndexRefCombo = nullptr;
    QLabel *PlateType3DLabel = nullptr, *IndexRefLabel = nullptr, *DBImage1 = nullptr, *Alpha3D = nullptr,
           *Diameter10 = nullptr, *Diameter30 = nullptr, *Diameter60 = nullptr;

    TOpenDialog *OpenDialog1 = nullptr;
    TSaveDialog *SaveXMLDialog = nullptr;

    // The edit control of a field ("<Field>Edit"), or the read-only text ("<Field>Text").
    QLineEdit *FieldEdit(const QString &field) const;
    QLabel *FieldText(const QString &field) const;

    // ---- operations ----
    void FormCreate();
    void FormActivate();
    void SetLanguage();
    void SetPlateTypes();
    // The current record's 3-D reference on the main window's Dot Shape page.
    void SetD3Img();
    // A record's 3-D reference there (the report window's material, looked up
    // by name): its plate type, structure index, diameters and depths as the
    // reference a dot is judged against (the dot shown keeps its own
    // reading), its picture on the cross-section while no dot is shown. A
    // record without one clears the reference shown. Returns the record's
    // picture on white (200 x 200).
    static TBitmap SetD3Img(const TD3Reference &r);
    void HandleQRCode(const QString &s);
    static int GetPTRefIndex(int i);
    static int SetPTRefIndex(int i);
    // ---- REFERENCE XML exchange (MatRefExchange.cpp) ----
    // Appends the current record's REFERENCE block to the memo's lines.
    void WriteRefToXMLMemo(TMemo *aMemo, bool Laser, int Num, int JRNum, int JR3DNum);
    // Imports REF_<QRID>.xml of the input hot folder into the record of that
    // code, then the customised plate types the record names.
    // A refused file is said once for its content unless quietRepeat is false.
    void CheckForUpdate(const QString &QRID, bool quietRepeat = true);
    static QString GetDBFieldName(const QString &Scope, const QString &Item, bool &isString);

    // ---- handlers ----
    void DBTableGridCellClick();
    void PTRefComboChange();
    void PTReflComboChange();
    void D3BoxChange();
    void IndexRefComboChange();
    void CopyStainClick();
    void CopyLaserLinClick();
    void CopyLaserScreenClick();
    void CopyLaserMinClick();
    void CopyLaserMScreenClick();
    void CopyPlateLossClick();
    void CopyPlateDClick(int i); // CopyPlateD1Click .. CopyPlateD5Click (i = 1..5)
    void CopyPlateLcmClick();
    void QRCodebtnClick();
    void CheckForUpdatebtnClick();
    void ExportXMLbtnClick();
    void ImportRefClick(); // MatRefImport.cpp
    void MatTableAfterInsert(TMaterialTable &t);
    void MatTableBeforePost(TMaterialTable &t);
    void exitbtnClick();
    // A navigator button, as the operator clicks it (Delete asks first).
    void NavigatorClick(TNavigateBtn b);

signals:
    // An update renamed a reference: the lists of reference names follow.
    void ReferenceRenamed(const QString &oldName, const QString &newName);

protected:
    bool event(QEvent *e) override;

private:
    struct Link; // a control bound to a field
    QVector<Link *> links_;
    bool refreshing_ = false;
    QWidget *writer_ = nullptr; // the control whose typing is being written
    QSet<QString> refusalsSaid_; // update files refused, with their content and why
    void BuildForm();
    QLineEdit *AddEdit(QWidget *parent, const QString &field);
    QLabel *AddText(QWidget *parent, const QString &field);
    QPlainTextEdit *AddMemo(QWidget *parent, const char *name, const QString &field);
    void BindRadio(TRadioGroup *g, const QString &field);
    void WriteControl(Link *l, bool raise);
    void Typed(Link *l, bool raise); // the operator changed the control
    void UpdateRecord(); // writes controls whose text has not reached the buffer
    void RefreshControls();
    void RefreshGrid();
    void RefreshNavigator();
    void SetRulingCaptions();
    // The 3-D diameters are stored in µm, or mil under units choice 1: the
    // captions and texts name the record's unit.
    QString diameterCaption_ = QStringLiteral("Diameter");
    bool DiametersInMil() const;
    void SetDiameterCaptions();
    QString TextOf(const TMatField &f) const;
    bool CanChangeRecord() const; // open and holding a record
    // The plate-type boxes are bound to no field: they show the current
    // record's values, and a new record takes the values they show.
    void ShowRecordBoxes();
    void StoreRecordBoxes();
    // A ruling (ruling true) is shown in the main window's unit and stored in the record's.
    void CopyResult(QLabel *source, const QString &field, bool ruling = false);
};
extern TFrmMatRef *FrmMatRef;
