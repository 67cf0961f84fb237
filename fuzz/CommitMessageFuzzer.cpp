// Commit message texts of any shape. Checking never fails, a text reads as a message exactly
// when the check raises nothing blocking, and a message read from a text renders to a text that
// reads back as the same message.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Domain/CommitMessage.h"

#include <cstdint>

using rsc::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    bool blocked = false;
    for (const rsc::CommitMessageIssue &issue : rsc::CommitMessage::validate(text))
        blocked = blocked || issue.isBlocking();
    for (const QString &line : rsc::CommitMessage::gitLines(text)) {
        rsc::CommitMessage::headerKeyword(line);
        rsc::CommitMessage::isAttribution(line);
        rsc::CommitMessage::mentionsAITool(line);
    }
    const std::optional<rsc::CommitMessage> message = rsc::CommitMessage::parse(text);
    check(message.has_value() == !blocked, "a text reads exactly when nothing blocks it");
    if (message)
        check(rsc::CommitMessage::parse(message->render()) == message,
              "a read message renders to a text that reads back the same");
    return 0;
}
