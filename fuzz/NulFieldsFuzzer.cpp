// NUL-separated output of any shape: the decoded fields and the undecoded views agree.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Parsers/NulFields.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QString> fields = rsc::nullSeparatedFields(bytes);
    const QList<QByteArrayView> views = rsc::nullSeparatedFieldViews(bytes);
    rsc::fuzz::check(fields.size() == views.size(), "as many decoded fields as views");
    for (qsizetype i = 0; i < views.size(); ++i) {
        rsc::fuzz::check(!views[i].contains('\0'), "a field holds no NUL");
        // Decoded as every reader of git's output decodes (a leading byte-order mark is kept,
        // where QString::fromUtf8 would drop it).
        rsc::fuzz::check(fields[i] == rsc::decodeUtf8(views[i]), "a field is its view decoded");
        rsc::fuzz::check(!views[i].startsWith("\xEF\xBB\xBF")
                             || fields[i].startsWith(QChar(0xFEFF)),
                         "a leading byte-order mark is kept");
    }
    return 0;
}
