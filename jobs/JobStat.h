// TJobStatFrm: the shift log. One grid row per plate: time, operator,
// reference, ruling, the dot areas of up to five patches, the dot structure
// index, up to five thickness/relief pairs from the dial gauge and the plate
// identifier. Each value is compared with the chosen reference; cells out of
// tolerance are red. Finishing a row asks for the identifier and the verdict
// and writes the plate's XML and PDF into the output hot folder. The rows
// live in the shift file of the statistics folder.
//
// The window wires; the layout, the gauge columns, the verdict, the shift
// file and the production log are in JobStatLogic.h.
#pragma once
#include "JobStatLogic.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TMatRecord;
class TMeasuringCursor;
class TStringGrid;

// The out-of-tolerance mask of every grid row: bit c set when column c is
// outside the reference's tolerance. It grows with the grid, so every plate
// is checked however long the shift.
extern QVector<qint32> ValGridTolMask;

class TJobStatFrm : public QWidget {
public:
    explicit TJobStatFrm(QWidget *parent = nullptr);

    // ---- state ----
    QString fname; // the open shift file; empty: no shift is open
    bool firstactivate = true;
    double DepthRef = 0, SolidRef = 0; // Zero and Solid readings, in the length unit of gaugeRefUnits_
    bool lineactive = false;
    bool QRCodeFound = false;
    QString Condition;

    // ---- controls ----
    QWidget *Panel2 = nullptr; // banner
    QPushButton *Refbtn = nullptr, *Openfilebtn = nullptr, *SaveCloseNewbtn = nullptr, *SaveContinuebtn = nullptr,
                *QRCodebtn = nullptr, *NewPlatebtn = nullptr, *AddMessbtn = nullptr, *ZeroSelvobtn = nullptr,
                *Solidbtn = nullptr, *Reliefbtn = nullptr, *Deletebtn = nullptr, *Graphbtn = nullptr,
                *Excelbtn = nullptr, *exitbtn = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *ShiftLabel = nullptr, *fnamelabel = nullptr, *OperatorLabel = nullptr, *Materiallabel = nullptr,
           *LoginLabel = nullptr, *UserNamelabel = nullptr, *ComputerLabel = nullptr, *Computernamelabel = nullptr;
    QComboBox *Operatorbox = nullptr, *Referencebx = nullptr;
    QToolButton *EditOperatorsList = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TStringGrid *MessGrid = nullptr, *ValGrid = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    // ---- operations ----
    jobstat::TLayout Layout() const; // JR, D, T of the settings dialog
    // The columns the grids are laid out for now.
    const jobstat::TLayout &GridLayout() const { return gridLayout_; }
    void SetLanguage();
    void SetTabs();
    void SetRefs();
    void SetMainPageAndType(bool is3D, bool All);
    void DoAddmess();
    void SetValGridTol(int ACol, int ARow);
    void HandleQRCode(const QString &s);
    void UpdateReferencebx(const QString &oldName, const QString &newName);
    // Rewrites the shift file, making its folder again when it is gone;
    // false (the reason shown, naming the file) when it could not be
    // written. The same rows failing again for the same reason are not shown
    // again (a row's end and the next plate both save), unless the operator
    // asked for the save. No shift open and no row holding a value is nothing
    // to save; rows without a shift to keep them are a failure.
    bool SaveStatistics(const QString &afile);
    // Before a command that closes the shift, the log or the program: the
    // rows are saved in the shift file. Rows no shift file takes (no shift is
    // open, or its file cannot be written) are the operator's to choose:
    // Yes starts a new shift with them, No leaves them, Cancel stays (and
    // nothing has changed).
    enum class TRowsKept { Saved, NewShift, Left, Stay };
    TRowsKept KeepRows();
    // The program ends with no one to ask (a termination signal): the rows go
    // into the shift file or, where that cannot be, into a file of their own,
    // which the next start names.
    void KeepRowsUnasked();
    // Names, once, the file the last end kept rows in.
    void TellKeptRows();
    // The folders rows kept at a signal go to, the first that takes them.
    QStringList KeptRowsFolders() const;
    // What the settings command does to the shift: save it, then close it and
    // lay the grids out anew. Rows that could not be kept stay, with the
    // layout of their columns in the settings; false then.
    bool CloseShift();
    void OutputJobXML(int aRow);
    void OutputJobPDF(int aRow, bool show);
    // The XLS cell callback: True for a text cell, False for a number.
    bool JobStatXLSCell(int ACol, int ARow, QString &text, QColor &colour, double &value);
    // Opens a shift file as Open does after its dialog; false (nothing
    // changed, the reason shown naming the file) when it is no shift file.
    bool LoadShiftFile(const QString &fileName);
    // The reference chosen in Referencebx, read without moving the table.
    std::optional<TMatRecord> ChosenReference() const;
    // The reference a row's values are judged against: the one it was started
    // with (column 2), or the chosen one while the row is empty.
    std::optional<TMatRecord> RowReference(int row) const;
    // Whether the picture file holds the row's own measurement (it is
    // overwritten by the next plate's); MarkPicture records that it does.
    bool PictureOfRow(const QString &file, int row) const;
    bool Ready() const; // a reference, an operator and an open shift
    QString StatFolder() const;

    // ---- handlers ----
    void FormActivate();
    void ReferencebxChange();
    // False when the shift is full and no plate was begun.
    bool NewPlatebtnClick();
    void AddMessbtnClick();
    void ZeroSelvobtnClick();
    void SolidbtnClick();
    void ReliefbtnClick();
    void ValGridSelectCell(int ACol, int ARow);
    void QRCodebtnClick();
    void DeletebtnClick();
    void OperatorboxChange();
    void OperatorboxKeyDown(int key);
    void EditOperatorsListClick();
    void exitbtnClick();
    void MessGridSelectCell(int ACol);
    void GraphbtnClick();
    void RefbtnClick();
    void OpenfilebtnClick();
    void SaveCloseNewbtnClick();
    void SaveContinuebtnClick();
    void ExcelbtnClick();

    // The dial gauge; tests may stand in for it. Returns the reading's text
    // (empty: no reading) and its value in the gauge's display unit.
    static std::function<QString(double &)> GaugeReading;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void BuildForm();
    void InstallValGridPainter();
    void GaugeValue(int column, double value);
    // The reading in the reference's length unit; mode 1 (zero), 2 (solid)
    // or 3 (relief) says what the built-in device lays under the gauge.
    bool ReadGauge(double &v, int mode);
    void StampRow(int row);
    void EnsureMaskRows();
    void SetShiftName(const QString &path);
    // Asks for a new shift's name and starts it, its file holding the grid's
    // rows (withRows) or none. Nothing changes unless it is Started.
    enum class TNewShift { Started, Cancelled, Refused };
    TNewShift StartShift(bool withRows);
    void ClearOperatorWhenEditable();
    void FocusOperatorOrReference();
    void LoadOperators();
    QString IniFile() const;
    void ApplyShift(const jobstat::TShift &s);
    // The settings dialog's column counts set to the layout l.
    void ShowLayoutInSettings(const jobstat::TLayout &l);
    jobstat::TShift CurrentShift() const;
    // Replaces file with the grid's rows, its folder made when it is gone
    // (removed or renamed during the shift); false with the reason in why.
    bool WriteShift(const QString &file, QString *why) const;
    // The failed save last shown (file, reason and rows): the same one is
    // not shown twice in a row.
    QByteArray saveFailureShown_;
    void MarkPicture(const QString &file, int row);
    QString RowKey(int row) const;
    // The value's row: the one being measured, whatever row the operator looked at.
    void ToMeasuredRow();
    bool AnyValue() const;
    TMeasuringCursor *measuring_ = nullptr;
    // The units choice whose length unit DepthRef and SolidRef are in: that
    // of the reference of the plate they were read for.
    int gaugeRefUnits_ = 0;
    bool rowEndBusy_ = false;
    // The row whose plate has ended in this run (identifier and verdict
    // given, or the identifier left out), -1 for none.
    int finishedRow_ = -1;
    // Whether a row's plate has ended: it ended in this run, or it holds its
    // identifier, whichever run gave it (the shift file keeps it). Only the
    // plate a QR code began carries its identifier before its end.
    bool RowFinished(int row) const;
    bool HasIdentifier(int row) const;
    // True (the operator told) when the plate being measured has ended: it
    // takes no further values until New plate begins the next.
    bool PlateFinished();
    jobstat::TLayout gridLayout_; // the columns the grids were laid out for
};
extern TJobStatFrm *JobStatFrm;

// Pass with condition: asked at a row's end when a value is out of tolerance.
class TPassConditionFrm : public QDialog {
public:
    explicit TPassConditionFrm(QWidget *parent = nullptr);
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QLineEdit *PassCondEdit = nullptr;
    QPushButton *PASSbtn = nullptr, *FAILbtn = nullptr;
    static constexpr int mrYes = 6, mrCancel = 2;
    // The modal run: the answer (6 PASS, 2 FAIL); tests script it.
    int ShowModal();
    static std::function<int(TPassConditionFrm &)> Script;
};
extern TPassConditionFrm *PassConditionFrm;
