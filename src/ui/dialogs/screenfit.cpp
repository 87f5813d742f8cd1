#include "ui/dialogs/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

WindowFit FitWindow(const QPoint &framePos, const QSize &size, const QSize &minimum, const QMargins &frame,
                    const QRect &area)
{
    WindowFit fit;
    const QSize room(qMax(1, area.width() - frame.left() - frame.right()),
                     qMax(1, area.height() - frame.top() - frame.bottom()));
    fit.minimum = minimum.boundedTo(room);
    fit.size = size.boundedTo(room).expandedTo(fit.minimum);
    const QSize outer(fit.size.width() + frame.left() + frame.right(),
                      fit.size.height() + frame.top() + frame.bottom());
    // Inside the area; where it cannot be, the top left (and so the title bar) stays on it.
    const int x = qMax(area.left(), qMin(framePos.x(), area.left() + area.width() - outer.width()));
    const int y = qMax(area.top(), qMin(framePos.y(), area.top() + area.height() - outer.height()));
    fit.framePos = QPoint(x, y);
    return fit;
}

namespace {

bool fitsWindows(const QWidget *w)
{
    if (!w || !w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// The frame the window manager puts around the window: known once it was shown, else that of the
// parent window, else a common title bar and border.
QMargins frameOf(const QWidget *w)
{
    for (const QWidget *o = w; o; o = o->parentWidget() ? o->parentWidget()->window() : nullptr) {
        if (const QWindow *h = o->windowHandle()) {
            const QMargins m = h->frameMargins();
            if (!m.isNull())
                return m;
        }
    }
    return QMargins(4, 30, 4, 4);
}

QScreen *screenOf(const QWidget *w)
{
    if (const QWidget *p = w->parentWidget())
        if (QWindow *h = p->window()->windowHandle())
            if (h->screen())
                return h->screen();
    if (const QWindow *h = w->windowHandle())
        if (h->screen())
            return h->screen();
    return QGuiApplication::primaryScreen();
}

class ShowWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            FitToScreen(static_cast<QWidget *>(watched));
        return false;
    }
};

}   // namespace

void FitToArea(QWidget *w, const QRect &area)
{
    if (!fitsWindows(w) || !area.isValid())
        return;
    const QMargins frame = frameOf(w);
    // Before the window manager has framed the window, its position is where the inside of the
    // window goes (the frame comes around it); afterwards it is the frame's.
    const bool framed = w->frameGeometry() != w->geometry();
    const QPoint inset = framed ? QPoint() : QPoint(frame.left(), frame.top());
    QPoint framePos = w->pos() - inset;
    if (!framed && !w->testAttribute(Qt::WA_Moved)) {
        // Not placed by the program: centred over the window it belongs to, else on the area.
        const QWidget *owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
        const QSize outer(w->width() + frame.left() + frame.right(), w->height() + frame.top() + frame.bottom());
        framePos = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    const WindowFit fit = FitWindow(framePos, w->size(), w->minimumSize(), frame, area);
    if (fit.minimum != w->minimumSize())
        w->setMinimumSize(fit.minimum);
    if (fit.size != w->size())
        w->resize(fit.size);
    if (fit.framePos + inset != w->pos())
        w->move(fit.framePos + inset);
}

void FitToScreen(QWidget *w)
{
    if (!fitsWindows(w))
        return;
    if (QScreen *screen = screenOf(w))
        FitToArea(w, screen->availableGeometry());
}

QObject *FitWindowsOnShowing()
{
    if (!qApp)
        return nullptr;
    const QString name = QStringLiteral("ScreenFitWatch");
    if (QObject *watch = qApp->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return watch;
    auto *watch = new ShowWatch(qApp);
    watch->setObjectName(name);
    qApp->installEventFilter(watch);
    return watch;
}
