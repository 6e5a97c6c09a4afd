// The running program with the work-order windows open against a simulated
// work-order service on loopback: the settings point at it with the token
// the service expects, and the fake clock's idle step lets requests through.
#pragma once

#include "../mainwindow/MainWindowFixture.h"

#include "Settings.h"
#include "Tintorra.h"
#include "WOIDList.h"
#include "WorkOrderPump.h"
#include "WorkOrderSimulator.h"

#include <QAction>
#include <QLineEdit>

#include <memory>

class WorkOrderWindowFixture : public MainWindowFixture {
protected:
    std::unique_ptr<WorkOrderSimulator> service;

    // Starts the service and the program and opens the work-order windows.
    void OpenWorkOrders(const QString &token)
    {
        service = std::make_unique<WorkOrderSimulator>(token);
        ASSERT_TRUE(service->Listen());
        clock.OnIdle.push_back(TWorkOrderPump(*service));
        start();
        FrmSettings->UrlEdit->setText(service->BaseUrl());
        FrmSettings->TokenEdit->setText(token);
        FrmMain->Tintorra1->trigger();
        ASSERT_NE(TintorraFrm, nullptr);
        ASSERT_NE(WOIDListFrm, nullptr);
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        service.reset();
    }
};
