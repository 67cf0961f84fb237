#pragma once

#include <QChar>

namespace rsc {

// One code unit of text or of raw output bytes as a number, so that readers of git's ASCII
// fields (numbers, dates) run on decoded text and on undecoded bytes alike.
constexpr char32_t asciiUnit(QChar c)
{
    return c.unicode();
}
constexpr char32_t asciiUnit(char c)
{
    return static_cast<unsigned char>(c);
}

} // namespace rsc
