// The fake clock's idle step while a request to the work-order simulator
// runs: loopback bytes need a moment of real time, but a service that went
// silent after taking the request lets only the fake clock run on, to the
// client's time-out.
#pragma once

#include "WorkOrderClient.h"
#include "WorkOrderSimulator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>

class TWorkOrderPump {
public:
    explicit TWorkOrderPump(const WorkOrderSimulator &service) : service_(service) {}

    void operator()()
    {
        if (!TRestClient::AnyBusy()) {
            inFlight_ = false;
            return;
        }
        if (!inFlight_) {
            inFlight_ = true;
            logAtStart_ = service_.Log.size();
        }
        if ((service_.Mode == WorkOrderSimulator::Script::Silent ||
             service_.Mode == WorkOrderSimulator::Script::EndlessHeader) &&
            service_.Log.size() > logAtStart_)
            return;
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

private:
    const WorkOrderSimulator &service_;
    bool inFlight_ = false;
    qsizetype logAtStart_ = 0;
};
