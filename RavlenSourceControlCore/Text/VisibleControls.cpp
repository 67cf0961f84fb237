#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <algorithm>

namespace rsc {

namespace {

constexpr char16_t deleteCharacter = 0x7F;
constexpr char16_t nextLine = 0x85;
constexpr char16_t symbolForNull = 0x2400;
constexpr char16_t symbolForDelete = 0x2421;
constexpr char16_t symbolForNewline = 0x2424;

// The characters that stop text from reading as drawn: C0 controls, DEL, and the characters
// Qt starts a new line at.
bool isControl(char16_t c)
{
    return c < 0x20 || c == deleteCharacter || c == nextLine || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

char16_t picture(char16_t c)
{
    if (c < 0x20)
        return char16_t(symbolForNull + c);
    return c == deleteCharacter ? symbolForDelete : symbolForNewline;
}

// `text` with every control character for which `keep` is false drawn as its picture, and every
// one for which `drop` is true left out.
template<typename Keep, typename Drop>
QString withPictures(const QString &text, Keep keep, Drop drop)
{
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = begin + text.size();
    // Most text holds none: it is handed back as it is, shared.
    if (std::none_of(begin, end, [](char16_t c) { return isControl(c); }))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = begin[i];
        if (!isControl(c) || keep(c))
            shown.append(QChar(c));
        else if (!drop(i))
            shown.append(QChar(picture(c)));
    }
    return shown;
}

} // namespace

QString withVisibleControls(const QString &line)
{
    const qsizetype last = line.size() - 1;
    return withPictures(
        line, [](char16_t) { return false; },
        [&line, last](qsizetype i) { return i == last && line.at(i) == u'\r'; });
}

QString withVisibleControlsInLines(const QString &text)
{
    return withPictures(
        text, [](char16_t c) { return c == u'\n' || c == u'\t'; },
        [&text](qsizetype i) {
            return text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        });
}

} // namespace rsc
