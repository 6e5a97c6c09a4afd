#include "main_Peers.h"

#include "Controls.h"

#include <QLabel>
#include <QPushButton>

TFrmResStat *FrmResStat = nullptr;
TFrmJobStatView *FrmJobStatView = nullptr;
TFrmZoom *FrmZoom = nullptr;

TFrmResStat::TFrmResStat(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("FrmResStat")); }

TFrmJobStatView::TFrmJobStatView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmJobStatView"));
}
TFrmZoom::TFrmZoom(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmZoom"));
    Image1 = Named(new QLabel(this), "Image1");
}
