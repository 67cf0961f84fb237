// Stored commit-draft JSON of any shape: reading it either gives a value or throws
// JSONDecodingError, and what was read writes back to JSON that reads as the same value.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Domain/CommitDraft.h"
#include "RavlenSourceControlCore/Domain/JSONDecodingError.h"

#include <QJsonDocument>
#include <cstdint>

using rsc::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QList<rsc::CommitDraft::Line> lines = rsc::CommitDraft::linesFromOutlineJSON(bytes);
        check(rsc::CommitDraft::linesFromOutlineJSON(rsc::CommitDraft::outlineJSON(lines)) == lines,
              "outline lines write back to JSON that reads the same");
    } catch (const rsc::JSONDecodingError &) {
    }
    try {
        const rsc::CommitDraft draft
            = rsc::CommitDraft::fromJson(QJsonDocument::fromJson(bytes).object());
        check(rsc::CommitDraft::fromJson(draft.toJson()) == draft,
              "a draft writes back to JSON that reads the same");
        draft.message();
        draft.isEmpty();
        draft.outline();
    } catch (const rsc::JSONDecodingError &) {
    }
    return 0;
}
