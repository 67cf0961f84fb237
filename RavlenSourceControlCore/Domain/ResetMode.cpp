/*
 * Converts reset modes to and from their raw names, which are the enumerator names; parsing goes
 * through the shared caseWithRawValue helper.
 */
#include "RavlenSourceControlCore/Domain/ResetMode.h"

#include "RavlenSourceControlCore/Text/RawValue.h"

namespace rsc {

std::optional<ResetMode> ResetMode::fromRaw(QStringView raw)
{
    return caseWithRawValue<ResetMode>(raw);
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
