#pragma once

class QFont;

namespace rsc {

// Whether the 95 printable ASCII characters (space to tilde) all advance by the same width in
// `font`, as the user sees a monospaced font. QFontInfo::fixedPitch() is not asked: Qt 6.4 says
// false for Noto Sans Mono, the monospace font most desktops resolve to, whose glyphs all share
// one width.
bool isFixedPitch(const QFont &font);

} // namespace rsc
