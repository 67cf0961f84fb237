// Names of any bytes, and text that may hold quoted names (each line of the input is both): a
// name quoted as git quotes it reads back as itself, a name that needs no quotes is left as it
// is, and reading a quoted name never fails, whatever follows the opening quote.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/GitPathQuoting.h"

#include <cstdint>

using rsc::GitPathQuoting;
using rsc::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArrayView line : rsc::splitBytes(bytes, '\n')) {
        const QByteArray quoted = GitPathQuoting::quoted(line);
        check(quoted == line || (quoted.startsWith('"') && quoted.endsWith('"')),
              "a name is left as it is or put in quotes");
        check(GitPathQuoting::unquoted(quoted) == line, "a quoted name reads back as itself");

        for (qsizetype start = line.indexOf('"'); start >= 0;
             start = line.indexOf('"', start + 1)) {
            const QByteArrayView rest = line.sliced(start);
            const auto name = GitPathQuoting::unquotePrefix(rest);
            if (!name)
                continue;
            check(name->length >= 2 && name->length <= rest.size() && rest[name->length - 1] == '"',
                  "a quoted name ends at a closing quote inside the text");
            check(GitPathQuoting::unquoted(GitPathQuoting::quoted(name->bytes)) == name->bytes,
                  "an unquoted name quotes and reads back as itself");
        }
    }
    return 0;
}
