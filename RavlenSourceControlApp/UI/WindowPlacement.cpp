#include "RavlenSourceControlApp/UI/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace rsc {

namespace {

const QString timerName = QStringLiteral("rsc-window-placement");
// Set on a window placed or restored until it has settled and been fitted with its frame.
const char *const fitPending = "rsc-window-fit-pending";

// The window's own timer, restarted by each resize, so that the check waits for the last one.
QTimer *settleTimer(QWidget *window)
{
    if (auto *timer = window->findChild<QTimer *>(timerName, Qt::FindDirectChildrenOnly))
        return timer;
    auto *timer = new QTimer(window);
    timer->setObjectName(timerName);
    timer->setSingleShot(true);
    timer->setInterval(WindowPlacement::settleTime);
    QObject::connect(timer, &QTimer::timeout, window, [window] {
        if (window->property(fitPending).toBool()) {
            window->setProperty(fitPending, QVariant());
            WindowPlacement::fitOnScreen(window);
        }
        WindowPlacement::moveBackOnScreen(window);
    });
    return timer;
}

// Windows of their own that the user moves and sizes; not menus, tool tips or popups, which
// place themselves.
bool isPlacedWindow(const QWidget *widget)
{
    return widget->isWindow()
        && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}

constexpr Qt::WindowStates notNormal
    = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Placed now, and again once the window manager has framed it and it has settled.
void fitNowAndOnceSettled(QWidget *window)
{
    WindowPlacement::fitOnScreen(window);
    window->setProperty(fitPending, true);
    settleTimer(window)->start();
}

} // namespace

WindowPlacement::WindowPlacement(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
    // Windows already on screen (the main window shows before the repository list exists) are
    // placed now.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && isPlacedWindow(window))
            fitNowAndOnceSettled(window);
    }
}

WindowPlacement::~WindowPlacement()
{
    qApp->removeEventFilter(this);
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        delete window->findChild<QTimer *>(timerName, Qt::FindDirectChildrenOnly);
}

std::optional<QPoint> WindowPlacement::movedOrigin(const QRect &frame, const QRect &visibleFrame,
                                                   const QList<QRect> &screens)
{
    if (frame.x() + frame.width() <= visibleFrame.x() + visibleFrame.width())
        return std::nullopt;
    // One pixel inside the top-right corner: on another display, or under a panel of its own
    // screen, the window stays where it is.
    const QPoint corner(frame.x() + frame.width() - 1, frame.y());
    for (const QRect &screen : screens) {
        if (screen.contains(corner))
            return std::nullopt;
    }
    const int x = qMax(visibleFrame.x(), visibleFrame.x() + visibleFrame.width() - frame.width());
    return QPoint(x, frame.y());
}

void WindowPlacement::moveBackOnScreen(QWidget *window)
{
    if (window->isFullScreen())
        return;
    QScreen *screen = window->screen();
    if (!screen)
        return;
    QList<QRect> screens;
    const QList<QScreen *> all = QGuiApplication::screens();
    for (const QScreen *each : all)
        screens.append(each->geometry());
    if (const auto origin
        = movedOrigin(window->frameGeometry(), screen->availableGeometry(), screens))
        window->move(*origin);
}

QRect WindowPlacement::fittedFrame(const QRect &frame, const QSize &leastSize,
                                   const QRect &available)
{
    const int width = qMax(qMin(frame.width(), available.width()), leastSize.width());
    const int height = qMax(qMin(frame.height(), available.height()), leastSize.height());
    // Past the right or bottom edge it comes back in; the left and top edges win when the
    // window cannot be made small enough.
    const int x = qMax(available.x(), qMin(frame.x(), available.x() + available.width() - width));
    const int y = qMax(available.y(), qMin(frame.y(), available.y() + available.height() - height));
    return QRect(x, y, width, height);
}

void WindowPlacement::fitOnScreen(QWidget *window)
{
    if (window->windowState() & notNormal)
        return;
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect content = window->geometry();
    const QSize frameExtra = frame.size() - content.size();
    const QRect fitted
        = fittedFrame(frame, window->minimumSize() + frameExtra, screen->availableGeometry());
    if (fitted.size() != frame.size())
        window->resize(fitted.size() - frameExtra);
    // A window's position is its frame's.
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Resize:
        if (widget->isWindow())
            settleTimer(widget)->start();
        break;
    case QEvent::Show:
        // The program's own showing, not the desktop's restoring of a minimised window.
        if (!event->spontaneous() && isPlacedWindow(widget))
            fitNowAndOnceSettled(widget);
        break;
    case QEvent::WindowStateChange: {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if (isPlacedWindow(widget) && (change->oldState() & notNormal)
            && !(widget->windowState() & notNormal))
            fitNowAndOnceSettled(widget);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rsc
