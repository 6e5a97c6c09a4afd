/*
 * Modal chooser that returns one entry of a list. The caller fills FileList and runs the dialog.
 * OK copies the first selected entry into inifile before accept, and Cancel clears inifile before
 * reject. So when exec returns, inifile holds either the chosen text or an empty string. The
 * window title is translated again each time the dialog is shown.
 */
#include "SelectDevice.h"

#include "Language.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFrmConnect *FrmConnect = nullptr;

namespace {

QPushButton *bigButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(48, 48));
    b->setMinimumSize(96, 64);
    return b;
}

} // namespace

TFrmConnect::TFrmConnect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConnect"));
    setWindowTitle(QStringLiteral("CONNECT"));
    setModal(true);

    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    QFont f = FileList->font();
    // The list font is four points larger than the default.
    f.setPointSize(f.pointSize() + 4);
    FileList->setFont(f);

    exitbtn = bigButton(this, "exitbtn", QStyle::SP_DialogOkButton);
    MainCancelbtn = bigButton(this, "MainCancelbtn", QStyle::SP_DialogCancelButton);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exitbtn);
    buttons->addWidget(MainCancelbtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FileList, 1);
    layout->addLayout(buttons);
    resize(360, 420);

    // The click handler runs before accept, so inifile is already set when exec returns.
    connect(exitbtn, &QPushButton::clicked, this, [this] {
        exitbtnClick();
        accept();
    });
    connect(MainCancelbtn, &QPushButton::clicked, this, [this] {
        MainCancelbtnClick();
        reject();
    });
    FormCreate();
}

void TFrmConnect::FormCreate()
{
    inifile.clear();
}

void TFrmConnect::FormActivate()
{
    // The Select Device menu text, without the menu's key mark ("&&" is a
    // plain "&"); the section is taken without a test.
    QString title = LangText(LangSection(QStringLiteral("MAINMENU")) + 31);
    // "&&" is first swapped for a \x01 placeholder, so removing single "&" marks keeps the literal
    // ampersands. For example, "Select &Device" becomes "Select Device", and "A && B" becomes "A &
    // B".
    title.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    setWindowTitle(title.replace(QLatin1Char('\x01'), QLatin1Char('&')));
}

void TFrmConnect::exitbtnClick()
{
    const QList<QListWidgetItem *> selected = FileList->selectedItems();
    // OK with nothing selected leaves inifile empty, the same result as Cancel.
    inifile = selected.isEmpty() ? QString() : selected.first()->text();
}

void TFrmConnect::MainCancelbtnClick()
{
    inifile.clear();
}

void TFrmConnect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Called after the base handler, so each show takes the current language's text.
    FormActivate();
}
