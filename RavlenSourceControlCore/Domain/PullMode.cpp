#include "RavlenSourceControlCore/Domain/PullMode.h"

namespace rsc {

std::optional<PullMode> PullMode::fromRaw(QStringView raw)
{
    for (const PullMode mode : allCases()) {
        if (raw == mode.raw())
            return mode;
    }
    return std::nullopt;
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
