#include "WindowRules.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QResizeEvent>
#include <QScreen>
#include <QVariant>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

QMargins g_lastFrame; // the frame last seen on a framed window
// Windows shown before the window manager had framed them: placed again once
// it has.
std::vector<QPointer<QWidget>> g_unframed;
// The frame position asked for while the frame was not known yet (Qt's own
// position of the window lags behind until the window manager answers).
const char *const kFramePos = "plat_framePos";

bool Contains(const std::vector<QPointer<QWidget>> &v, const QWidget *w)
{
    return std::any_of(v.begin(), v.end(), [w](const QPointer<QWidget> &p) { return p == w; });
}
bool Remove(std::vector<QPointer<QWidget>> &v, const QWidget *w)
{
    const auto it = std::find_if(v.begin(), v.end(), [w](const QPointer<QWidget> &p) { return p == w; });
    if (it == v.end())
        return false;
    v.erase(it);
    return true;
}
void Prune(std::vector<QPointer<QWidget>> &v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](const QPointer<QWidget> &p) { return !p; }), v.end());
}

// A window the window manager places: not a menu, a tool tip, a splash
// screen or the desktop.
bool Managed(const QWidget *w)
{
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return !(w->windowFlags() & Qt::X11BypassWindowManagerHint);
    }
}

// A window the window manager frames.
bool Framed(const QWidget *w)
{
    return Managed(w) && !(w->windowFlags() & Qt::FramelessWindowHint);
}

// The frame as the window system knows it now (none before the window
// manager has framed the window).
QMargins KnownFrame(const QWidget *w)
{
    if (const QWindow *h = w->windowHandle(); h && w->testAttribute(Qt::WA_WState_Created))
        return h->frameMargins();
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// A top-level window the rules look after: one the window manager places,
// not one kept off the screen.
bool Ruled(const QWidget *w)
{
    return w && w->isWindow() && !w->testAttribute(Qt::WA_DontShowOnScreen) && Managed(w);
}

// ---- stay-on-top windows step back while a modal window is up ----

int g_modalDepth = 0;
std::vector<QPointer<QWidget>> g_steppedBack;

void StepBack()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isModal() || !(w->windowFlags() & Qt::WindowStaysOnTopHint))
            continue;
        QWindow *h = w->windowHandle();
        if (!h || !(h->flags() & Qt::WindowStaysOnTopHint))
            continue;
        // The native window only: the widget keeps its form style, which
        // comes back when the modal window has gone.
        h->setFlags(h->flags() & ~Qt::WindowStaysOnTopHint);
        g_steppedBack.emplace_back(w);
    }
}

void ComeForward()
{
    for (const QPointer<QWidget> &w : g_steppedBack)
        if (w && w->windowHandle() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            w->windowHandle()->setFlags(w->windowHandle()->flags() | Qt::WindowStaysOnTopHint);
    g_steppedBack.clear();
}

void EnterModal()
{
    if (g_modalDepth++ == 0)
        StepBack();
}

void LeaveModal()
{
    if (g_modalDepth > 0 && --g_modalDepth == 0)
        ComeForward();
}

class WindowRules : public QObject {
public:
    explicit WindowRules(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ShowToParent:
            // Sent once the window has been handed to the window system (the
            // Show event comes before, while Qt may still hold the frame's
            // position as the window's).
            if (o->isWidgetType())
                shown(static_cast<QWidget *>(o));
            break;
        case QEvent::Hide:
            if (o->isWidgetType() && !e->spontaneous())
                hidden(static_cast<QWidget *>(o));
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            // Whichever comes first after the window manager has framed it.
            // (Only windows wait for their frame: a child's repaint is passed by.)
            if (!g_unframed.empty() && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
                framed(static_cast<QWidget *>(o));
            // A window the program makes larger once it is up (a layout that
            // learns its minimum only when shown) is kept whole as well. A
            // size the operator gives it through the frame is left alone, and
            // so is a window made smaller where the operator put it (partly
            // off the screen, say): shrinking pushes no edge further off.
            if (e->type() == QEvent::Resize && !e->spontaneous() && o->isWidgetType() &&
                static_cast<QWidget *>(o)->isWindow() && !Contains(g_unframed, static_cast<QWidget *>(o))) {
                const auto *r = static_cast<QResizeEvent *>(e);
                if (r->size().width() > r->oldSize().width() || r->size().height() > r->oldSize().height())
                    plat::FitOnScreen(static_cast<QWidget *>(o));
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Modal windows up now, each holding the stay-on-top windows back.
    std::vector<QPointer<QWidget>> modals_;

    void shown(QWidget *w)
    {
        if (!Ruled(w))
            return;
        if (Framed(w) && KnownFrame(w).isNull() && !Contains(g_unframed, w))
            g_unframed.emplace_back(w);
        plat::FitOnScreen(w);
        if (w->isModal() && !Contains(modals_, w)) {
            modals_.emplace_back(w);
            // A window freed while it is up leaves its hold too.
            connect(w, &QObject::destroyed, this, [this] { releaseGone(); });
            EnterModal();
        }
    }

    void hidden(QWidget *w)
    {
        Remove(g_unframed, w);
        if (Remove(modals_, w)) {
            disconnect(w, &QObject::destroyed, this, nullptr); // one per showing, not one more each time
            LeaveModal();
        }
    }

    // The window manager has framed the window: the frame position asked for
    // meanwhile is set again, now that Qt can place the frame itself, and the
    // window is fitted with its real frame.
    void framed(QWidget *w)
    {
        if (!Contains(g_unframed, w) || KnownFrame(w).isNull())
            return;
        Remove(g_unframed, w);
        const QVariant asked = w->property(kFramePos);
        if (asked.isValid())
            plat::MoveFrameTo(w, asked.toPoint());
        plat::FitOnScreen(w);
    }

    void releaseGone()
    {
        const auto before = modals_.size();
        Prune(modals_);
        for (auto n = before - modals_.size(); n > 0; --n)
            LeaveModal();
        Prune(g_unframed);
    }
};

} // namespace

namespace plat {

QMargins FrameMargins(const QWidget *w)
{
    if (!w || !Framed(w))
        return QMargins();
    const QMargins known = KnownFrame(w);
    if (!known.isNull()) {
        g_lastFrame = known;
        return known;
    }
    return g_lastFrame;
}

QRect AvailableArea(const QWidget *w)
{
    QScreen *s = nullptr;
    if (w && (w->isVisible() || w->testAttribute(Qt::WA_Moved)))
        s = QGuiApplication::screenAt(w->frameGeometry().center());
    if (!s && w)
        s = w->screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QRect Placement(const QWidget *w)
{
    const QVariant asked = w->property(kFramePos);
    if (asked.isValid())
        return QRect(asked.toPoint(), w->size());
    // The frame as the window system knows it; before that, Qt's own idea
    // (the frame it last knew of this window, or the frame's position asked
    // for before the window was created).
    const QMargins m = w->testAttribute(Qt::WA_WState_Created) && Framed(w) ? KnownFrame(w) : QMargins();
    if (m.isNull())
        return QRect(w->pos(), w->size());
    return QRect(w->geometry().topLeft() - QPoint(m.left(), m.top()), w->size());
}

void MoveFrameTo(QWidget *w, QPoint p)
{
    // Before the window exists in the window system, Qt's move() places the
    // frame. Afterwards the inside is placed, by the frame as the window
    // system knows it (Qt's own idea of the frame may lag behind). A window
    // shown but not yet framed by the window manager has no frame yet: its
    // inside goes where the frame seen on other windows puts it, and once the
    // window manager has framed it, the frame goes exactly to p.
    if (!w->testAttribute(Qt::WA_WState_Created)) {
        w->setProperty(kFramePos, QVariant());
        w->move(p);
        return;
    }
    const QMargins known = Framed(w) ? KnownFrame(w) : QMargins();
    const bool unframed = Framed(w) && known.isNull();
    const QMargins m = unframed ? g_lastFrame : known;
    w->setGeometry(QRect(p + QPoint(m.left(), m.top()), w->size()));
    w->setProperty(kFramePos, unframed ? QVariant(p) : QVariant());
    if (unframed && !Contains(g_unframed, w))
        g_unframed.emplace_back(w);
}

void SetPlacement(QWidget *w, const QRect &placement)
{
    w->resize(placement.size());
    MoveFrameTo(w, placement.topLeft());
}

void FitOnScreen(QWidget *w)
{
    // Fitting resizes and moves the window, which comes back here as events.
    static const QWidget *fitting = nullptr;
    // A window not shown yet is fitted when it is shown, with its size then.
    if (w == fitting || !Ruled(w) || !w->isVisible() ||
        (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect area = AvailableArea(w);
    if (area.isEmpty())
        return;
    const QMargins m = FrameMargins(w);
    const QWidget *const outer = fitting;
    fitting = w;
    const auto done = qScopeGuard([outer] { fitting = outer; });
    const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
    QSize inside = w->size();
    if (inside.width() > room.width())
        inside.setWidth(std::max(room.width(), w->minimumWidth()));
    if (inside.height() > room.height())
        inside.setHeight(std::max(room.height(), w->minimumHeight()));
    if (inside != w->size())
        w->resize(inside);
    const QSize frame = inside.grownBy(m);
    const QPoint at = Placement(w).topLeft();
    const int x = std::max(area.left(), std::min(at.x(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(at.y(), area.top() + area.height() - frame.height()));
    if (QPoint(x, y) != at)
        MoveFrameTo(w, QPoint(x, y));
}

void PlaceWindow(QWidget *w, QPoint p)
{
    MoveFrameTo(w, p);
    FitOnScreen(w);
}

void KeepBelow(QWidget *w, int y)
{
    const QRect at = Placement(w);
    const QRect area = AvailableArea(w);
    if (at.top() >= y || area.isEmpty())
        return;
    const QMargins m = FrameMargins(w);
    const int room = area.top() + area.height() - y - m.top() - m.bottom();
    QSize inside = w->size();
    if (inside.height() > room)
        inside.setHeight(std::max(room, w->minimumHeight()));
    if (inside != w->size())
        w->resize(inside);
    const int frameHeight = inside.height() + m.top() + m.bottom();
    const int top = std::max(area.top(), std::min(y, area.top() + area.height() - frameHeight));
    MoveFrameTo(w, QPoint(at.left(), top));
}

void KeepMenuBarFree(QWidget *w, const QWidget *owner)
{
    if (!w || !owner || !owner->isVisible())
        return;
    for (const QMenuBar *bar : owner->findChildren<QMenuBar *>())
        if (bar->window() == owner && bar->isVisible()) {
            KeepBelow(w, bar->mapToGlobal(QPoint(0, bar->height())).y());
            return;
        }
}

void InstallWindowRules(QApplication &app)
{
    static QPointer<WindowRules> rules;
    if (rules)
        return;
    rules = new WindowRules(&app);
    app.installEventFilter(rules);
}

ModalScope::ModalScope()
{
    EnterModal();
}

ModalScope::~ModalScope()
{
    LeaveModal();
}

} // namespace plat
