// TFrmPreview: the camera preview host and its frame-driven capture state machine.
#pragma once
#include <QWidget>

class TFrmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TFrmPreview(QWidget *parent = nullptr) : QWidget(parent) { setObjectName(QStringLiteral("FrmPreview")); }

    // 0 stopped, 1 start of the live picture, 2 live picture, 3 single capture,
    // 4 idle with the newest frame kept, 5..999 exposure series, >= 1000 frame
    // delay, -1 shut-down.
    int VideoStatus = 0;
};

extern TFrmPreview *FrmPreview;
