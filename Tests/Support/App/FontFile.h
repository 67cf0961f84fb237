#pragma once

#include <QString>
#include <optional>

namespace rsc::test {

// Loads a font the system installed, by its file name ("NotoSansMono-Regular.ttf"), into the
// application's fonts, so that a test draws with that font whatever "monospace" or "sans-serif"
// resolve to on the machine. Gives the font's family, or none when no such file is installed.
std::optional<QString> loadFontFile(const QString &fileName);

} // namespace rsc::test
