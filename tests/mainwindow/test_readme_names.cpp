// The README's first steps name controls as the running program captions
// them: each name the README gives is the caption of that control.
#include "MainWindowFixture.h"

#include "Controls.h"
#include "Settings.h"

#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

class ReadmeNames : public MainWindowFixture {};

TEST_F(ReadmeNames, EveryControlTheFirstStepsNameHasThatCaption)
{
    start();
    QFile f(QStringLiteral(KAVR_DATA_DIR "/../README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(f.readAll()).simplified();
    TFrmMain &m = *FrmMain;
    const auto tab = [&](QWidget *page) { return m.ImgPageControl->tabText(m.ImgPageControl->indexOf(page)); };
    // A gauge button's caption is its name, then on a second line what its
    // next press does ("Thickness\n(zero first)"): the name is the first line.
    const auto caption = [](QPushButton *b) { return b->text().remove(QLatin1Char('&')).section(QLatin1Char('\n'), 0, 0); };
    struct Row {
        QString readme;  // as the README says it
        QString name;    // the name in it
        QString control; // the control's caption in the running program
    } rows[] = {
        {"group **Screen Ruling**", "Screen Ruling", FrmSettings->Screenrulinggrp->title()},
        {"its \"Accept changes\" button", "Accept changes", caption(m.TRUebernehmen)},
        {"the \"Accept changes\" button of the Dot Shape result panel", "Accept changes", caption(m.uebernehmen)},
        {"the **SELVO** tab", "SELVO", tab(m.Selvotab)},
        {"the **Micro Perforation** tab", "Micro Perforation", tab(m.Holepage)},
        {"\"Zero\", \"Thickness\" and \"Relief\"", "Zero", caption(m.ZeroMessuhrbtn)},
        {"\"Zero\", \"Thickness\" and \"Relief\"", "Thickness", caption(m.MeasSolid)},
        {"\"Zero\", \"Thickness\" and \"Relief\"", "Relief", caption(m.DIReliefbtn)},
        {"the \"QR\" button of the result panel", "QR", caption(m.QRCodeTestbtn)},
        {"\"QR Test\" reads the stored pictures", "QR Test", caption(m.TestQRCodebtn)},
        {"the button says so (\"Thickness (zero first)\")", "Thickness\n(zero first)", m.MeasSolid->text().remove(QLatin1Char('&'))},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.readme.toStdString());
        EXPECT_TRUE(readme.contains(r.readme)) << "the README says it so";
        EXPECT_EQ(r.control, r.name) << "the program captions it so";
    }
}

} // namespace
