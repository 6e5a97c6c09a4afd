// A report made with no material chosen (the list's closing entry) writes no
// material into its history line: the closing entry's text is no material's
// name. A chosen material is written as it is.
#include "ReportFixture.h"

#include "ReportChecks.h"
#include "ReportHistoryLines.h"

#include <QAction>
#include <QComboBox>

namespace {

class HistoryWithoutMaterial : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        startWith({Mat{QStringLiteral("Laser A"), QStringLiteral("011")},
                   plateMaterial(QStringLiteral("Plate P"), QStringLiteral("017"))});
    }
};

TEST_F(HistoryWithoutMaterial, TheClosingEntryWritesAnEmptyMaterial)
{
    TFrmReports &r = *FrmReports;
    FrmMain->Platecheckreport1->trigger();
    struct Case {
        QComboBox *combo;
        QString chosen; // empty: the closing entry
        bool plate;
    };
    const Case cases[] = {{r.MaterialCombo2, QString(), true},
                          {r.MaterialCombo2, QStringLiteral("Plate P"), true},
                          {r.MaterialCombo, QString(), false},
                          {r.MaterialCombo, QStringLiteral("Laser A"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString() + (c.plate ? " plate" : " laser"));
        if (c.chosen.isEmpty())
            c.combo->setCurrentIndex(c.combo->count() - 1);
        else
            choose(c.combo, c.chosen);
        ASSERT_FALSE(c.combo->currentText().isEmpty());
        const TReportChecks checks = r.Checks();
        const QStringList fields =
            c.plate ? history::HistoryFields(history::PlateHistoryLine(PlateHistoryOf(checks.Plate, "FC.pdf", "now")))
                    : history::HistoryFields(history::LaserHistoryLine(LaserHistoryOf(checks.Laser, "LC.pdf", "now")));
        EXPECT_EQ(fields.value(c.plate ? int(history::fc::Material) : int(history::lc::Material)), c.chosen);
    }
}

} // namespace
