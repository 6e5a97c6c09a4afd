// Runs a handler each time a watched window has been shown: a test answers a
// modal window (picks an entry, presses a button) once its event loop runs.
#pragma once
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

class ShowHook : public QObject {
public:
    ShowHook(QWidget *w, std::function<void()> f) : fn(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            QTimer::singleShot(0, this, fn);
        return QObject::eventFilter(o, e);
    }
    std::function<void()> fn;
};

} // namespace testsupport
