#include "PrintFrm.h"

#include "Controls.h"

#include <QCoreApplication>
#include <QVBoxLayout>

TFrmPrint *FrmPrint = nullptr;

TFrmPrint::TFrmPrint(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmPrint"));
    auto *layout = new QVBoxLayout(this);
    PrintList = new TCheckListBox(this, QStringLiteral("PrintList"));
    layout->addWidget(PrintList);
}

void TFrmPrint::SetLanguage()
{
    PrintList->SetItems({QStringLiteral("Result"), QStringLiteral("Image"), QStringLiteral("Statistics"),
                         QStringLiteral("Calibration")});
}

void TFrmPrint::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
