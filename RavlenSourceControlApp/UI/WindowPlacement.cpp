#include "RavlenSourceControlApp/UI/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace rsc {

namespace {

const QString timerName = QStringLiteral("rsc-window-placement");

// The window's own timer, restarted by each resize, so that the check waits for the last one.
QTimer *settleTimer(QWidget *window)
{
    if (auto *timer = window->findChild<QTimer *>(timerName, Qt::FindDirectChildrenOnly))
        return timer;
    auto *timer = new QTimer(window);
    timer->setObjectName(timerName);
    timer->setSingleShot(true);
    timer->setInterval(WindowPlacement::settleTime);
    QObject::connect(timer, &QTimer::timeout, window,
                     [window] { WindowPlacement::moveBackOnScreen(window); });
    return timer;
}

} // namespace

WindowPlacement::WindowPlacement(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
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

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            settleTimer(widget)->start();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rsc
