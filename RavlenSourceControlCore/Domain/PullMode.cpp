/*
 * Maps each pull mode to the raw string stored in the settings, and a raw string back to a mode
 * through the shared raw-value lookup.
 */
#include "RavlenSourceControlCore/Domain/PullMode.h"

#include "RavlenSourceControlCore/Text/RawValue.h"

namespace rsc {

std::optional<PullMode> PullMode::fromRaw(QStringView raw)
{
    return caseWithRawValue<PullMode>(raw);
}

QString PullMode::raw() const
{
    switch (m_value) {
    case fastForwardOnly:
        return QStringLiteral("fastForwardOnly");
    case rebase:
        return QStringLiteral("rebase");
    }
    Q_UNREACHABLE();
}

} // namespace rsc
