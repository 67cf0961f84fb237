#pragma once

#include "RavlenSourceControlCore/Domain/SensitiveRule.h"

#include <QString>
#include <optional>

namespace rsc {

// One hit of the sensitive-change scan. File-name findings have no line and no masked match.
struct SensitiveFinding
{
    // Repository-relative path of the file.
    QString path;
    SensitiveRule rule;
    // New-side line number of the added line.
    std::optional<qint64> line;
    // At most the first four characters of the matched text, then bullets.
    std::optional<QString> maskedMatch;

    friend bool operator==(const SensitiveFinding &, const SensitiveFinding &) = default;
};

} // namespace rsc
