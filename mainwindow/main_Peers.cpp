#include "main_Peers.h"

#include "Controls.h"

#include <QLabel>
#include <QPushButton>

TJobStatFrm *JobStatFrm = nullptr;
TFrmJobStatView *FrmJobStatView = nullptr;
TPassConditionFrm *PassConditionFrm = nullptr;
TFrmZoom *FrmZoom = nullptr;

namespace {
QPushButton *QRButton(QWidget *parent)
{
    auto *b = Named(new QPushButton(QStringLiteral("QR"), parent), "QRCodebtn");
    b->hide();
    return b;
}
} // namespace

TJobStatFrm::TJobStatFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JobStatFrm"));
    fnamelabel = Named(new QLabel(this), "fnamelabel");
    QRCodebtn = QRButton(this);
}

TFrmJobStatView::TFrmJobStatView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmJobStatView"));
}
TPassConditionFrm::TPassConditionFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PassConditionFrm"));
}
TFrmZoom::TFrmZoom(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmZoom"));
    Image1 = Named(new QLabel(this), "Image1");
}
