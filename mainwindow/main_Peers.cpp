#include "main_Peers.h"

#include "Controls.h"

#include <QLabel>
#include <QPushButton>

TFrmResStat *FrmResStat = nullptr;
TJobStatFrm *JobStatFrm = nullptr;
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

TFrmResStat::TFrmResStat(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("FrmResStat")); }

TJobStatFrm::TJobStatFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JobStatFrm"));
    fnamelabel = Named(new QLabel(this), "fnamelabel");
    QRCodebtn = QRButton(this);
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
