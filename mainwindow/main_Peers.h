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

// Result statistics: its own unit.
#include "ResStat.h"

// Statistics window: its own unit.
#include "statistic.h"

// Shift log and pass with condition: their own unit.
#include "JobStat.h"

// Job references: their own unit. The job statistics view (jobs/JobStatView).
#include "JobRef.h"
#include "JobStatView.h"

// Customised plate settings: its own unit.
#include "CustomPlate.h"

// Material references: their own unit.
#include "MatRefFrm.h"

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
