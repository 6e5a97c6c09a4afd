#include "main_Peers.h"

#include "Controls.h"

#include <QLabel>
#include <QPushButton>

TFrmJobStatView *FrmJobStatView = nullptr;
TFrmZoom *FrmZoom = nullptr;

TFrmJobStatView::TFrmJobStatView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmJobStatView"));
}
TFrmZoom::TFrmZoom(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmZoom"));
    Image1 = Named(new QLabel(this), "Image1");
}
