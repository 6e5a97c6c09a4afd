// Windows the main window creates, shows or calls before their own units are
// built. Each is declared with just the fields and methods the main window's
// start-up, page switch and settings command use; its own unit replaces the
// declaration here (statistics, shift log and job windows in jobs/, reports
// and help in reports/, the driver list in acquisition/, the customised plate
// dialog, zoom and pass-with-condition windows in mainwindow/).
#pragma once
#include "DriverList.h" // the driver list has its own unit now

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMemo;

// Result statistics (jobs/ResStat).
class TFrmResStat : public QWidget {
public:
    explicit TFrmResStat(QWidget *parent = nullptr);
    void CalcbtnClick() {} // the statistics of the shown class
    TMemo *Memo1 = nullptr; // the statistics as text lines, which the clipboard copies
};
extern TFrmResStat *FrmResStat;

// Statistics window: its own unit.
#include "statistic.h"

// Shift log (jobs/JobStat).
class TJobStatFrm : public QWidget {
public:
    explicit TJobStatFrm(QWidget *parent = nullptr);
    QString fname;
    QLabel *fnamelabel = nullptr;
    QPushButton *QRCodebtn = nullptr;
    QPushButton *AddMessbtn = nullptr; // takes the shown result
    void SetLanguage() {}
    void DoAddmess() {}
    void SaveStatistics(const QString &) {}
    void SetTabs() {}
    // A scanned code: the shift log takes it when it waits for one.
    void HandleQRCode(const QString &) {}
};
extern TJobStatFrm *JobStatFrm;

// Job references: their own unit. The job statistics view (jobs/JobStatView).
#include "JobRef.h"
class TFrmJobStatView : public QWidget {
public:
    explicit TFrmJobStatView(QWidget *parent = nullptr);
};
extern TFrmJobStatView *FrmJobStatView;

// Customised plate settings: its own unit.
#include "CustomPlate.h"

// Material references: their own unit.
#include "MatRefFrm.h"

// Pass with condition.
class TPassConditionFrm : public QWidget {
public:
    explicit TPassConditionFrm(QWidget *parent = nullptr);
};
extern TPassConditionFrm *PassConditionFrm;

// Zoom window.
class TFrmZoom : public QWidget {
public:
    explicit TFrmZoom(QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;
};
extern TFrmZoom *FrmZoom;

// Help viewer: its own unit.
#include "HelpFrm.h"

// Report window: its own unit.
#include "Reports.h"
