#pragma once

#include <QStringView>
#include <optional>

namespace rsc {

// The case of an enumeration wrapper (a type with `allCases()` and `raw()`) whose raw value is
// exactly `raw`: case-sensitive, nothing trimmed.
template<typename Enumeration> std::optional<Enumeration> caseWithRawValue(QStringView raw)
{
    for (const Enumeration value : Enumeration::allCases()) {
        if (raw == value.raw())
            return value;
    }
    return std::nullopt;
}

} // namespace rsc
