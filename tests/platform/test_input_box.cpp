// The Qt input box: wide enough that a window manager's title bar shows its
// caption whole, and it answers what was typed.
#include "Dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QTimer>
#include <gtest/gtest.h>

TEST(InputBox, WideEnoughForItsCaptionAndItAnswersTheText)
{
    // Passing nullptr takes out the installed provider, kept to be put back at the end, so the
    // lambda below can find the QInputDialog that InputQuery shows.
    plat::DialogProvider *scripted = plat::SetDialogProvider(nullptr);
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const char *caption : {"Enter new File name", "Plate Identifier", "KAVR³PRO"}) {
        SCOPED_TRACE(caption);
        const QString c = QString::fromUtf8(caption);
        int width = 0;
        QString preset;
        // The zero-time timer fires once the modal dialog's event loop runs; it records the width
        // and the preset text, types a new value and accepts, acting as the user.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            preset = box->textValue();
            box->setTextValue(QStringLiteral("typed"));
            box->accept();
        });
        QString value = QStringLiteral("preset");
        EXPECT_TRUE(InputQuery(c, QStringLiteral("Input the Plate Identifier:"), value));
        EXPECT_EQ(preset, QStringLiteral("preset"));
        EXPECT_EQ(value, QStringLiteral("typed"));
        // The caption must fit in the application's bold font plus the title bar decoration width.
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(c) + plat::TitleBarDecorationWidth);
    }
    plat::SetDialogProvider(scripted);
}
