#pragma once

#include <QByteArray>
#include <optional>

namespace rsc {

// Whether the desktop asks for less motion (the shimmer of loading placeholders then stands
// still). Qt 6.4 has no such setting: GNOME's switch org.gnome.desktop.interface
// enable-animations is read once per run through gsettings; where it is missing, motion stays
// on. Tests and screenshots set the answer. Main thread.
class ReduceMotion
{
public:
    static bool isOn();
    // Replaces the desktop's answer; none reads the desktop again.
    static void setOverride(std::optional<bool> reduce);

    // The answer in gsettings' output for enable-animations ("false" reduces motion); none for
    // output that is not a boolean.
    static std::optional<bool> fromGSettings(const QByteArray &output);
};

} // namespace rsc
