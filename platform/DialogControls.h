// Control makers of every window: each control is named after its field
// where it is made.
#pragma once
#include "Controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dlgctl {

inline QLabel *Label(QWidget *parent, const char *name, const QString &text = QString())
{
    return Named(new QLabel(text, parent), name);
}

inline QCheckBox *Box(QWidget *parent, const char *name, const QString &caption)
{
    return Named(new QCheckBox(caption, parent), name);
}

inline QLineEdit *Edit(QWidget *parent, const char *name, const QString &text = QString())
{
    return Named(new QLineEdit(text, parent), name);
}

// A button that Enter does not press (outside a dialog Enter presses none).
inline QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

inline TSpinEdit *Spin(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *s = new TSpinEdit(parent, QString::fromLatin1(name));
    s->SetMinValue(min);
    s->SetMaxValue(max);
    s->SetValue(value);
    return s;
}

inline TTrackBar *Bar(QWidget *parent, const char *name, int min, int max, int position = 0)
{
    auto *b = new TTrackBar(parent, QString::fromLatin1(name));
    b->setRange(min, max);
    b->SetPosition(position);
    return b;
}

} // namespace dlgctl
