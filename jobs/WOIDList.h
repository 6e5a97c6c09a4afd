// TWOIDListFrm: the work-order browser. The operator picks a work order, one
// of its colours and one of that colour's plates; the plate's targets fill
// the submission window, whose measured results go back through this
// window's PUT request. Requests go through one HTTP client; the answers are
// read once by the free functions of WorkOrderLogic.h and kept as read: the
// colours of an order come from the list answer whatever was asked since.
#pragma once
#include "WorkOrderClient.h"
#include "WorkOrderLogic.h"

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

    TWorkOrderList slist; // the last work-order list answer, as read
    TPlateList splates;   // the last plates answer, as read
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
    // Read an answer and fill the lists from it; false (an error box, the
    // lists as they were) when it is no JSON.
    bool ParseWorkOrders(const QByteArray &answer);
    void WorkOrderListbxClick();
    void ColorsboxClick();
    bool ParsePlates(const QByteArray &answer);
    void SaveRefBtnClick();
    // The PUT of BodyEdit to the taken plate; true when the service took it
    // (2xx). Refused with a message while no plate of the order and colour
    // shown is taken. A PUT given up without an answer may have arrived: the
    // box says so, and the next Submit of that plate asks before it sends the
    // results again (No sends nothing).
    bool SubmitClick();
    void CancelbtnClick();
    void FormActivate();
    void SetLanguage();

    // The taken plate is dropped: no plate id, no patches, "none" shown.
    void ForgetPlate();

    // The memo's lines joined without separators (the last answer, its
    // first MemoAnswerBytes when it is longer).
    QString MemoText() const;
    static constexpr qsizetype MemoAnswerBytes = 64 * 1024;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Runs a request on the service; the answer's content goes into the memo
    // and *answer. True when the service answered with a 2xx status; an error
    // box otherwise.
    // whenUnanswered follows the box's text when the request went out and no
    // answer came in time (unanswered_ then set).
    bool Run(const QByteArray &method, const QString &resource, const QList<QPair<QString, QString>> &query,
             const QByteArray &body = QByteArray(), QByteArray *answer = nullptr,
             const QString &whenUnanswered = QString());
    bool unanswered_ = false;  // the last request went out and got no answer in time
    QString unansweredPlate_;  // the plate whose results were sent without an answer
    void ShowAnswer(const QByteArray &answer);
    TRestClient Client;
    int colourOrder_ = -1; // the order whose colours Colorsbox lists
    // The order and colour the listed plates (splates) belong to, and those
    // of the taken plate: a plate's results go only to the plate of the order
    // and colour the submission window shows.
    QString platesOrder_, platesColour_, platesColourEntry_;
    QString plateOrder_, plateColour_;
};
extern TWOIDListFrm *WOIDListFrm;
