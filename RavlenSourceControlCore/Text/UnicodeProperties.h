#pragma once

#include <QChar>

namespace rsc {

// The Unicode character properties that the message checks name, answered by ICU so that they
// follow the Unicode definitions exactly (QChar's categories are close but not the same sets).
bool isAlphabetic(char32_t scalar);
// True when the scalar has a numeric value of any kind (Numeric_Type is not None).
bool hasNumericType(char32_t scalar);
// The White_Space property: blanks, tabs, line and paragraph ends, no-break spaces.
bool isWhiteSpace(char32_t scalar);
inline bool isWhiteSpace(QChar c)
{
    return isWhiteSpace(char32_t(c.unicode()));
}

// The characters that end a line: LF, VT, FF, CR, U+0085, U+2028 and U+2029.
constexpr bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Horizontal white space: the space separators (category Zs) and the tab.
inline bool isHorizontalWhiteSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace rsc
