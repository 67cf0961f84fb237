#include "RavlenSourceControlCore/Domain/ResetMode.h"

namespace rsc {

std::optional<ResetMode> ResetMode::fromRaw(QStringView raw)
{
    for (const ResetMode mode : allCases()) {
        if (raw == mode.raw())
            return mode;
    }
    return std::nullopt;
}

QString ResetMode::raw() const
{
    switch (m_value) {
    case soft:
        return QStringLiteral("soft");
    case mixed:
        return QStringLiteral("mixed");
    case hard:
        return QStringLiteral("hard");
    }
    Q_UNREACHABLE();
}

} // namespace rsc
