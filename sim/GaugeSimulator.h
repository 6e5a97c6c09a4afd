// The digital dial gauge of the built-in device on a pseudo-terminal. A pty
// has no DTR line to trigger it, so it sends its current reading every
// PeriodMs (200 ms), a text line ended by CR alone, as the gauge does after a
// trigger; a reading is thus always answered within the program's wait.
#pragma once
#include "PtyPeer.h"

#include <functional>

class GaugeSimulator : public PtyPeer {
    Q_OBJECT
public:
    explicit GaugeSimulator(QObject *parent = nullptr);

    enum class Mode { Normal, Silent, Garbage };
    Mode ReplyMode = Mode::Normal;
    int PeriodMs = 200;
    // The reading as the gauge shows it: "+001.250" (mm) or "+0.12345" (inch).
    QString Reading = QStringLiteral("+001.250");

    // Sets the reading in millimetres or inches in the gauge's own format.
    void SetMillimetres(double mm);
    void SetInches(double inch);
    // When set, the gauge reads what lies under it (in millimetres) at every
    // reading it sends, instead of a reading set beforehand.
    std::function<double()> HeightMm;

    void Poll() override;

protected:
    void BytesReceived(const QByteArray &) override {} // the program sends the gauge nothing

private:
    qint64 last_ = -1;
};
