// The device chooser: the operator picks one of the device INI files that the
// main window's Select Device command lists.
#pragma once
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

class TFrmConnect : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConnect(QWidget *parent = nullptr);

    // Device file names without path and extension, filled by the caller.
    QListWidget *FileList = nullptr;
    QPushButton *exitbtn = nullptr;      // OK
    QPushButton *MainCancelbtn = nullptr; // Cancel
    // The chosen name; empty when nothing was chosen.
    QString inifile;

    void FormCreate();
    void FormActivate();
    void exitbtnClick();
    void MainCancelbtnClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFrmConnect *FrmConnect;
