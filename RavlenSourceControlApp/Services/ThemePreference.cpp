/*
 * Converts a theme preference to and from its stored text, and turns the stored setting into the
 * application palette. apply() reads "themePreference" through fromRaw() and treats a nullopt
 * result as system. Light takes Fusion's standard palette, dark a palette built by hand, and
 * system an empty palette.
 */
#include "RavlenSourceControlApp/Services/ThemePreference.h"

#include "RavlenSourceControlCore/Text/RawValue.h"

#include <QApplication>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace rsc {

std::optional<ThemePreference> ThemePreference::fromRaw(QStringView raw)
{
    return caseWithRawValue<ThemePreference>(raw);
}

QString ThemePreference::raw() const
{
    switch (m_value) {
    case light:
        return QStringLiteral("light");
    case dark:
        return QStringLiteral("dark");
    case system:
        // System breaks out to the return below, which also serves any value outside the enum, so
        // both give "system".
        break;
    }
    return QStringLiteral("system");
}

void ThemePreference::apply()
{
    // A missing key gives an invalid QVariant; whatever fromRaw() makes of its text, a nullopt
    // result falls back to system below.
    const auto stored = fromRaw(QSettings().value(QStringLiteral("themePreference")).toString());
    switch (stored.value_or(system)) {
    case light:
        QApplication::setPalette(lightPalette());
        return;
    case dark:
        QApplication::setPalette(darkPalette());
        return;
    case system:
        break;
    }
    // A palette that sets no role: every role comes from the platform again.
    QApplication::setPalette(QPalette());
}

QPalette ThemePreference::lightPalette()
{
    // The style is made only to read its palette; the unique_ptr owns it because
    // QStyleFactory::create hands it to the caller, and it is deleted on return.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

QPalette ThemePreference::darkPalette()
{
    const QColor window(53, 53, 53);
    const QColor base(42, 42, 42);
    const QColor text(230, 230, 230);
    const QColor disabledText(127, 127, 127);
    const QColor accent(42, 130, 218);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, QColor(80, 80, 80));
    palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(30, 30, 30));
    palette.setColor(QPalette::Shadow, QColor(20, 20, 20));
    palette.setColor(QPalette::Link, accent);
    // lighter() with its default factor of 150 makes visited links half again as bright as the
    // accent.
    palette.setColor(QPalette::LinkVisited, accent.lighter());
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group sets every group, so these disabled colours must come after the
    // calls above or those calls would overwrite them.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    return palette;
}

} // namespace rsc
