#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

namespace rsc {

// Whether the desktop asks for less motion (the shimmer of loading placeholders then stands
// still). Qt 6.4 has no such setting: GNOME's switch org.gnome.desktop.interface
// enable-animations is asked through gsettings, which may take up to a second, so it is asked
// off the main thread, when the application starts following the desktop and again each time it
// becomes active (the user may have changed it meanwhile). Until the first answer, and where the
// switch is missing, motion stays on. Tests and screenshots set the answer. Main thread.
class ReduceMotion final : public QObject
{
    Q_OBJECT

public:
    // The one instance, whose changed() tells views that the answer changed.
    static ReduceMotion &shared();

    static bool isOn();
    // Replaces the desktop's answer; none goes back to it.
    static void setOverride(std::optional<bool> reduce);

    // Asks the desktop now and each time the application becomes active.
    static void followDesktop();
    // Asks the desktop once more, in the background; the answer arrives on the main thread.
    static void readDesktop();
    // How the desktop is asked: a blocking call, run on a worker thread. gsettings by default.
    using DesktopReader = std::function<bool()>;
    static void setDesktopReader(DesktopReader reader);

    // The answer in gsettings' output for enable-animations ("false" reduces motion); none for
    // output that is not a boolean.
    static std::optional<bool> fromGSettings(const QByteArray &output);

Q_SIGNALS:
    void changed();

private:
    ReduceMotion() = default;
    void setDesktopAnswer(bool reduce);

    bool m_desktop = false;
    std::optional<bool> m_override;
    DesktopReader m_reader;
    bool m_following = false;
};

} // namespace rsc
