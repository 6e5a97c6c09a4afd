/*
 * Runs the window modally in its own event loop, which closeEvent quits so that ShowModal returns
 * and hides it.
 */
#include "Calibrate.h"

TCalibFrm *CalibFrm = nullptr;

#include <QCloseEvent>
#include <QEventLoop>

void TCalibFrm::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
    modalLoop_ = nullptr;
    hide();
}

void TCalibFrm::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (modalLoop_)
        modalLoop_->quit();
}
