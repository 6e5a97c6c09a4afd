// TSVDriverFrm ("Select KAVR³PRO Video Driver"): with two measuring cameras
// attached, shows both live side by side; the operator clicks the one to use.
// It exists only during the start-up camera choice.
#pragma once
#include <QDialog>
#include <QString>

class TVideoCapture;

class TSVDriverFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSVDriverFrm(QWidget *parent = nullptr);
    ~TSVDriverFrm() override;

    // 0 the first camera, 1 the second, -1 none yet.
    int selected = -1;
    TVideoCapture *VCap1 = nullptr, *VCap2 = nullptr;

    // Tries both cameras: selected becomes 0 or 1 when exactly one of them
    // delivers a picture, and stays -1 when both or neither do.
    void StartPreview(const QString &s1, const QString &s2);
    void VCap1Click();
    void VCap2Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};
