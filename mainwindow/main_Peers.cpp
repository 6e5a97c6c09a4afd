#include "main_Peers.h"

#include <QLabel>
#include <QPushButton>

TFrmResStat *FrmResStat = nullptr;
TFrmStatistics *FrmStatistics = nullptr;
TJobStatFrm *JobStatFrm = nullptr;
TJobRefFrm *JobRefFrm = nullptr;
TFrmJobStatView *FrmJobStatView = nullptr;
TCustomPlateSetting *CustomPlateSetting = nullptr;
TFrmMatRef *FrmMatRef = nullptr;
TPassConditionFrm *PassConditionFrm = nullptr;
TFrmZoom *FrmZoom = nullptr;
TFrmDriverList *FrmDriverList = nullptr;
TFrmHelp *FrmHelp = nullptr;
TFrmReports *FrmReports = nullptr;

namespace {
template <class T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
QPushButton *QRButton(QWidget *parent)
{
    auto *b = named(new QPushButton(QStringLiteral("QR"), parent), "QRCodebtn");
    b->hide();
    return b;
}
} // namespace

TFrmResStat::TFrmResStat(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("FrmResStat")); }

TFrmStatistics::TFrmStatistics(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmStatistics"));
    PCPage = named(new QWidget(this), "PCPage");
    ReliefMessPage = named(new QWidget(this), "ReliefMessPage");
    PCPage->hide();
    ReliefMessPage->hide();
    SRLabel = named(new QLabel(this), "SRLabel");
}

TJobStatFrm::TJobStatFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("JobStatFrm"));
    fnamelabel = named(new QLabel(this), "fnamelabel");
    QRCodebtn = QRButton(this);
}

TJobRefFrm::TJobRefFrm(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("JobRefFrm")); }
TFrmJobStatView::TFrmJobStatView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmJobStatView"));
}
TCustomPlateSetting::TCustomPlateSetting(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomPlateSetting"));
}
TFrmMatRef::TFrmMatRef(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMatRef"));
    QRCodebtn = QRButton(this);
}
TPassConditionFrm::TPassConditionFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PassConditionFrm"));
}
TFrmZoom::TFrmZoom(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmZoom"));
    Image1 = named(new QLabel(this), "Image1");
}
TFrmDriverList::TFrmDriverList(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("FrmDriverList")); }
TFrmHelp::TFrmHelp(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("FrmHelp")); }
TFrmReports::TFrmReports(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmReports"));
    QRCodebtn = QRButton(this);
}
