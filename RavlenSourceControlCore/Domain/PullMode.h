#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace rsc {

// How a pull brings in the upstream's commits; never with a merge commit. Stored in the
// settings under its raw value.
class PullMode
{
public:
    enum Value { fastForwardOnly, rebase };

    constexpr PullMode(Value value) : m_value(value) { }
    constexpr operator Value() const { return m_value; }

    // Only an exact, case-sensitive raw value gives a mode.
    static std::optional<PullMode> fromRaw(QStringView raw);
    QString raw() const;
    static QList<PullMode> allCases() { return { fastForwardOnly, rebase }; }

    friend size_t qHash(PullMode mode, size_t seed = 0) { return ::qHash(int(mode.m_value), seed); }

private:
    Value m_value;
};

} // namespace rsc
