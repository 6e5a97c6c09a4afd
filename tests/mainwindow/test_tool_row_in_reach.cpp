// The main window's tool row on a 1366 x 768 screen in both expert modes
// (the settings' box and the INI's key, which add the brightness, B/W and
// Sharp controls): every control it shows lies whole inside the main window,
// on every page, plate type and colour channel, at the screen's width and at
// the window's default width. What does not fit in one row goes on in a second.
#include "MainWindowFixture.h"

#include "Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>

namespace {

class ToolRowInReach : public MainWindowFixture {};

TEST_F(ToolRowInReach, EveryControlShowsWholeInBothExpertModes)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    setIni("KAVR3", "EXPERTMODE", QStringLiteral("1"));
    start();
    TFrmMain &m = *FrmMain;
    m.show();
    FrmSettings->ExpertMode->setChecked(true);
    auto *box = m.findChild<QScrollArea *>(QStringLiteral("ToolScrollBox"));
    ASSERT_NE(box, nullptr);
    QWidget *row = box->widget();
    int widest = 0; // the row's width in one line, the most it needs
    auto check = [&](const QString &where) {
        plat::ProcessMessages();
        widest = std::max(widest, row->layout()->sizeHint().width());
        const QRect window = m.rect();
        for (QWidget *w : row->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isHidden())
                continue;
            const QRect inView(w->mapTo(box->viewport(), QPoint(0, 0)), w->size());
            const QRect inWindow(w->mapTo(&m, QPoint(0, 0)), w->size());
            EXPECT_TRUE(box->viewport()->rect().contains(inView) && window.contains(inWindow))
                << where.toStdString() << ": " << w->objectName().toStdString() << " at "
                << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x" << inWindow.height()
                << " in a window " << window.width() << " wide";
        }
    };
    QTabWidget *tabs = m.ImgPageControl;
    for (const int width : {1366 - 4, 1075}) {
        m.resize(width, m.height());
        plat::ProcessMessages();
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            switchToStill(page);
            const QString name = page->objectName() + QStringLiteral(" at ") + QString::number(width);
            if (page == m.ColorTab) {
                for (int c = 0; c < m.RGBGroup->count(); ++c) {
                    m.RGBGroup->setCurrentIndex(c);
                    m.RGBGroupChange(m.RGBGroup);
                    check(name + QStringLiteral(" channel ") + m.RGBGroup->currentText());
                }
            } else if (page == m.TransmissionTab || page == m.ReflectionTab) {
                for (int t = 0; t < m.PlateTypeTrans->count(); ++t) {
                    m.PlateTypeTrans->setCurrentIndex(t);
                    m.PlateTypeTransChange(m.PlateTypeTrans);
                    check(name + QStringLiteral(" type ") + QString::number(t));
                }
            } else {
                check(name);
            }
        }
    }
    // Expert mode asks for more than one row holds on this screen: the check
    // above saw the row go on in a second one.
    EXPECT_GT(widest, 1075);
}

} // namespace
