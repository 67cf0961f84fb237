#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace rsc {

// How far a reset reaches: the branch only, also the index, or also the working tree.
class ResetMode
{
public:
    enum Value { soft, mixed, hard };

    constexpr ResetMode(Value value) : m_value(value) { }
    constexpr operator Value() const { return m_value; }

    // Only an exact, case-sensitive raw value gives a mode.
    static std::optional<ResetMode> fromRaw(QStringView raw);
    QString raw() const;
    static QList<ResetMode> allCases() { return { soft, mixed, hard }; }

    friend size_t qHash(ResetMode mode, size_t seed = 0)
    {
        return ::qHash(int(mode.m_value), seed);
    }

private:
    Value m_value;
};

} // namespace rsc
