/*
 * Holds the zoom window's global pointer and builds that window with its single label.
 */
#include "main_Peers.h"

#include "Controls.h"

#include <QLabel>
#include <QPushButton>

TFrmZoom *FrmZoom = nullptr;

TFrmZoom::TFrmZoom(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmZoom"));
    Image1 = Named(new QLabel(this), "Image1");
}
