#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace rsc {

// git's C-style quoting of path names in diff headers: a name that holds a double quote, a
// backslash or a control character (and, with core.quotePath on, any byte of 0x80 or more) is
// written in double quotes with backslash escapes ("\"", "\\", "\t", "\n", octal "\351").
class GitPathQuoting
{
public:
    GitPathQuoting() = delete;

    struct Unquoted
    {
        // The name's bytes, which need not be UTF-8.
        QByteArray bytes;
        // How many bytes of the input the quoted name took, both quotes included.
        qsizetype length = 0;
    };

    // Reads the quoted name that `text` begins with; nothing when `text` does not begin with a
    // double quote or the name is not well formed (no closing quote, an unknown escape).
    static std::optional<Unquoted> unquotePrefix(QByteArrayView text);

    // `text` as one name: unquoted when it is exactly one quoted name, else unchanged.
    static QByteArray unquoted(QByteArrayView text);

    // The name as git writes it with core.quotePath off, which the system always sets: in quotes
    // with escapes when it holds a double quote, a backslash or a control character, else as is.
    static QByteArray quoted(QByteArrayView name);
};

} // namespace rsc
