#include "RavlenSourceControlApp/Services/ReduceMotion.h"

#include <QProcess>
#include <QStandardPaths>

namespace rsc {

namespace {

std::optional<bool> overridden;

bool readDesktop()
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
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    return ReduceMotion::fromGSettings(process.readAllStandardOutput()).value_or(false);
}

} // namespace

std::optional<bool> ReduceMotion::fromGSettings(const QByteArray &output)
{
    const QByteArray value = output.trimmed();
    if (value == "false")
        return true;
    if (value == "true")
        return false;
    return std::nullopt;
}

bool ReduceMotion::isOn()
{
    static const bool desktop = readDesktop();
    return overridden.value_or(desktop);
}

void ReduceMotion::setOverride(std::optional<bool> reduce)
{
    overridden = reduce;
}

} // namespace rsc
