// The report window among the program's windows, on the built-in head and
// gauge, with a material table in the program folder that the window reads.
#pragma once
#include "../mainwindow/MainWindowFixture.h"

#include "MaterialTable.h"
#include "Reports.h"

#include <QComboBox>
#include <QTabWidget>

#include <initializer_list>

class ReportFixture : public MainWindowFixture {
protected:
    TMaterialTable table;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        table.Open(TMaterialTable::DefaultFileName(dir.path()));
        SetReportMaterialTable(&table);
    }
    void TearDown() override
    {
        SetReportMaterialTable(nullptr);
        MainWindowFixture::TearDown();
        table.Close();
    }

    struct Mat {
        QString name, qr;
        int units = 0, transparent = 0, lpType = 0, ptIndex = 1;
        double ld50 = 50, ld50Tol = 2, lScreen = 59.1, lScreenTol = 1.0;
        double lStain = 1.0, lStainTol = 0.25;
        double pd0 = 48, pd0Tol = 2, pScreen = 59.1, pScreenTol = 1.0;
        double r100 = 1.84, r100Tol = 0.02, relief = 1.84, reliefTol = 0.05, r50 = -0.06, rto = 0.5;
    };
    void addMaterial(const Mat &m)
    {
        table.Append();
        auto s = [this](const char *f, const QString &v) { table.FieldByName(QString::fromLatin1(f)).SetAsString(v); };
        auto i = [this](const char *f, int v) { table.FieldByName(QString::fromLatin1(f)).SetAsInteger(v); };
        auto d = [this](const char *f, double v) { table.FieldByName(QString::fromLatin1(f)).SetAsFloat(v); };
        s("Name", m.name);
        s("QRCodeID", m.qr);
        i("Units", m.units);
        i("Transparent", m.transparent);
        i("LPType", m.lpType);
        i("PTIndex", m.ptIndex);
        d("LD50", m.ld50);
        d("LD50Tol", m.ld50Tol);
        d("LScreen", m.lScreen);
        d("LScreenTol", m.lScreenTol);
        d("LStain", m.lStain);
        d("LStainTol", m.lStainTol);
        d("PD0", m.pd0);
        d("PD0Tol", m.pd0Tol);
        d("PD0Patch", 50);
        d("PScreen", m.pScreen);
        d("PScreenTol", m.pScreenTol);
        d("R100", m.r100);
        d("R100Tol", m.r100Tol);
        d("Relief", m.relief);
        d("ReliefTol", m.reliefTol);
        d("R50", m.r50);
        d("RTO", m.rto);
        table.Post();
    }
    // The materials in the table, then the windows, with no dialog pending.
    void startWith(std::initializer_list<Mat> materials)
    {
        for (const Mat &m : materials)
            addMaterial(m);
        start();
        dialogs.clear();
    }
    // A plate material on the transmission page's first plate type (PTIndex 1).
    static Mat plateMaterial(const QString &name, const QString &qr) { return Mat{name, qr}; }
    // Chooses a material the way the operator does: the combo's item, then its change.
    static void choose(QComboBox *c, const QString &name)
    {
        const int i = c->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    static int icon(const TReportPicture *p) { return p->property("icon").toInt(); }
};
