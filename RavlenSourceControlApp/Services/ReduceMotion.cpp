/*
 * Keeps one process-wide answer to whether motion is reduced: an override set by setOverride()
 * wins, and otherwise the desktop's last answer counts. readDesktop() runs the reader on a worker
 * thread and hands the result back through a QFutureWatcher owned by the instance, so
 * setDesktopAnswer() runs on the main thread. Both setters emit changed() only when isOn()
 * actually flips.
 */
#include "RavlenSourceControlApp/Services/ReduceMotion.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace rsc {

namespace {

bool askGSettings()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return false;
    QProcess process;
    process.start(gsettings,
                  { QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                    QStringLiteral("enable-animations") });
    // A desktop without the schema answers at once with an error; a hung one is not waited for.
    if (!process.waitForFinished(1000)) {
        // The process is killed and then waited for, so it has ended before `process` goes out of
        // scope.
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    // Output that is not a boolean counts as motion on, the same as a missing gsettings.
    return ReduceMotion::fromGSettings(process.readAllStandardOutput()).value_or(false);
}

} // namespace

ReduceMotion &ReduceMotion::shared()
{
    // Never destroyed: views may still ask while the application object goes away.
    static ReduceMotion *const instance = new ReduceMotion;
    return *instance;
}

std::optional<bool> ReduceMotion::fromGSettings(const QByteArray &output)
{
    const QByteArray value = output.trimmed();
    // enable-animations is the inverse of reducing motion, so "false" yields true.
    if (value == "false")
        return true;
    if (value == "true")
        return false;
    return std::nullopt;
}

bool ReduceMotion::isOn()
{
    const ReduceMotion &self = shared();
    return self.m_override.value_or(self.m_desktop);
}

void ReduceMotion::setOverride(std::optional<bool> reduce)
{
    ReduceMotion &self = shared();
    // Comparing before and after keeps changed() quiet when, for example, the override is set to
    // the answer the desktop already gave.
    const bool before = isOn();
    self.m_override = reduce;
    if (isOn() != before)
        Q_EMIT self.changed();
}

void ReduceMotion::setDesktopAnswer(bool reduce)
{
    const bool before = isOn();
    m_desktop = reduce;
    if (isOn() != before)
        Q_EMIT changed();
}

void ReduceMotion::setDesktopReader(DesktopReader reader)
{
    shared().m_reader = std::move(reader);
}

void ReduceMotion::followDesktop()
{
    ReduceMotion &self = shared();
    // m_following keeps repeated calls from connecting the handler twice. Without a
    // QGuiApplication only the one reading below is made.
    if (!self.m_following && qGuiApp) {
        self.m_following = true;
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, &self,
                [](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        readDesktop();
                });
    }
    readDesktop();
}

void ReduceMotion::readDesktop()
{
    ReduceMotion &self = shared();
    // The reader is copied into the task, so a later setDesktopReader() does not change a read
    // already running.
    const DesktopReader reader = self.m_reader ? self.m_reader : DesktopReader(askGSettings);
    auto *watcher = new QFutureWatcher<bool>(&self);
    // Both the watcher and the lambda's context are the instance, so the result is applied on the
    // main thread.
    connect(watcher, &QFutureWatcher<bool>::finished, &self, [watcher] {
        shared().setDesktopAnswer(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(reader));
}

} // namespace rsc
