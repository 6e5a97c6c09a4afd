// TWOIDListFrm: the work-order browser. The operator picks a work order, one
// of its colours and one of that colour's plates; the plate's targets fill
// the submission window, whose measured results go back through this
// window's PUT request. Requests go through one HTTP client; what the window
// finds in the answers is read by the free functions of WorkOrderLogic.h.
#pragma once
#include "WorkOrderClient.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TMemo;

class TWOIDListFrm : public QDialog {
    Q_OBJECT
public:
    explicit TWOIDListFrm(QWidget *parent = nullptr);

    QString splates;   // the last plates answer without its nested colour objects
    QString swo;       // the selected work order's id
    QString scolor;    // the selected colour's id
    QString myPlateID; // the plate taken into the submission window
    int numpatch = 0;  // its dot patches (0 until a plate is taken)

    QGroupBox *WorkOrderBox = nullptr, *ColorBox = nullptr, *PlateIDBox = nullptr;
    QLineEdit *WOFilterEdit = nullptr;
    QLabel *Filterlabel = nullptr;
    QCheckBox *ActiveWObx = nullptr;
    QListWidget *WorkOrderListbx = nullptr, *Colorsbox = nullptr, *Platebox = nullptr;
    QPushButton *Refreshbtn = nullptr, *SaveRefBtn = nullptr, *Cancelbtn = nullptr;
    QWidget *TestPanel = nullptr;
    QLineEdit *BodyEdit = nullptr;
    QPushButton *Submit = nullptr;
    TMemo *MemoContent = nullptr;

    void RefreshbtnClick();
    void ParseWorkOrders();
    void WorkOrderListbxClick();
    void ColorsboxClick();
    void ParsePlates();
    void SaveRefBtnClick();
    // The PUT of BodyEdit to the taken plate; true when the service took it (2xx).
    bool SubmitClick();
    void CancelbtnClick();
    void FormActivate();
    void SetLanguage();

    // The memo's lines joined without separators, as the parsers read them.
    QString MemoText() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Runs a request on the service; the answer's content goes into the memo.
    // True when the service answered with a 2xx status; an error box otherwise.
    bool Run(const QByteArray &method, const QString &resource, const QList<QPair<QString, QString>> &query,
             const QByteArray &body = QByteArray());
    TRestClient Client;
};
extern TWOIDListFrm *WOIDListFrm;
