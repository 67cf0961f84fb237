/*
 * Converts between raw path bytes and git's C-style quoted form. quoted escapes control bytes,
 * DEL, double quote and backslash, with a letter or with three octal digits. unquotePrefix reads
 * one quoted name from the front of the text and reports its bytes and how many input bytes it
 * used. unquoted applies unquotePrefix only when that name covers the whole text.
 */
#include "RavlenSourceControlCore/Parsers/GitPathQuoting.h"

namespace rsc {

namespace {

// The letter git escapes a control character with, or 0 for the ones it writes in octal.
char escapeLetter(char byte)
{
    switch (byte) {
    case '\a':
        return 'a';
    case '\b':
        return 'b';
    case '\t':
        return 't';
    case '\n':
        return 'n';
    case '\v':
        return 'v';
    case '\f':
        return 'f';
    case '\r':
        return 'r';
    case '"':
        return '"';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

bool mustQuote(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F || byte == '"' || byte == '\\';
}

std::optional<char> unescaped(char letter)
{
    switch (letter) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 't':
        return '\t';
    case 'n':
        return '\n';
    case 'v':
        return '\v';
    case 'f':
        return '\f';
    case 'r':
        return '\r';
    case '"':
    case '\\':
        return letter;
    default:
        return std::nullopt;
    }
}

bool isOctalDigit(char c, char highest = '7')
{
    return c >= '0' && c <= highest;
}

} // namespace

std::optional<GitPathQuoting::Unquoted> GitPathQuoting::unquotePrefix(QByteArrayView text)
{
    if (!text.startsWith('"'))
        return std::nullopt;
    QByteArray bytes;
    qsizetype i = 1;
    while (i < text.size()) {
        const char c = text[i++];
        // The length counts the closing quote. For "\"a b\" x" it is 5.
        if (c == '"')
            return Unquoted { bytes, i };
        if (c != '\\') {
            bytes.append(c);
            continue;
        }
        if (i >= text.size())
            return std::nullopt;
        const char letter = text[i++];
        // Three octal digits, the first at most 3: one byte.
        if (isOctalDigit(letter, '3')) {
            // Two more digits must follow the first. "\303" gives 3<<6 | 0<<3 | 3 = 195 = 0xC3.
            if (i + 1 >= text.size() || !isOctalDigit(text[i]) || !isOctalDigit(text[i + 1]))
                return std::nullopt;
            bytes.append(
                char(((letter - '0') << 6) | ((text[i] - '0') << 3) | (text[i + 1] - '0')));
            i += 2;
            continue;
        }
        const std::optional<char> byte = unescaped(letter);
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    // The text ran out before a closing quote.
    return std::nullopt;
}

QByteArray GitPathQuoting::unquoted(QByteArrayView text)
{
    const std::optional<Unquoted> name = unquotePrefix(text);
    // A quoted name followed by more text, or text that does not start with a quote, comes back
    // unchanged.
    if (name && name->length == text.size())
        return name->bytes;
    return text.toByteArray();
}

QByteArray GitPathQuoting::quoted(QByteArrayView name)
{
    bool needed = false;
    // The first pass only checks whether quoting is needed; a name with no such byte is returned
    // as it is.
    for (const char c : name)
        needed = needed || mustQuote(c);
    if (!needed)
        return name.toByteArray();

    QByteArray text("\"");
    for (const char c : name) {
        if (!mustQuote(c)) {
            text.append(c);
        } else if (const char letter = escapeLetter(c)) {
            text.append('\\').append(letter);
        } else {
            // A byte with no letter is written as three octal digits. 0x7F gives 1, (127>>3)&7 = 7
            // and 7, so "\177".
            const auto value = static_cast<unsigned char>(c);
            text.append('\\')
                .append(char('0' + (value >> 6)))
                .append(char('0' + ((value >> 3) & 7)))
                .append(char('0' + (value & 7)));
        }
    }
    text.append('"');
    return text;
}

} // namespace rsc
