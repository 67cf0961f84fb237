#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

class QPalette;

namespace rsc {

// The application's appearance. Qt 6.4 cannot switch the platform between light and dark, so
// light and dark are Fusion palettes; the system choice leaves the platform's palette.
class ThemePreference
{
public:
    enum Value { system, light, dark };

    constexpr ThemePreference(Value value) : m_value(value) { }
    constexpr operator Value() const { return m_value; }

    static std::optional<ThemePreference> fromRaw(QStringView raw);
    QString raw() const;
    static QList<ThemePreference> allCases() { return { system, light, dark }; }

    // Sets the application palette from "themePreference"; a missing or unknown value clears it.
    // Main thread only: at the end of launch and whenever the Settings window changes the theme.
    static void apply();

    static QPalette lightPalette();
    static QPalette darkPalette();

private:
    Value m_value;
};

} // namespace rsc
