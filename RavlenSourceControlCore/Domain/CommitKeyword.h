#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace rsc {

// The ten keywords of a commit message's header line. The raw value is the display word, which
// is also how a stored draft keeps its keyword.
class CommitKeyword
{
public:
    enum Value {
        update,
        create,
        integration,
        remove,
        cleanCode,
        optimize,
        fixBug,
        checklist,
        initial,
        release
    };

    constexpr CommitKeyword(Value value) : m_value(value) { }
    constexpr operator Value() const { return m_value; }

    // The keywords in the order of the composer's menu.
    static const QList<CommitKeyword> &allCases();
    // Exact, case-sensitive match of a display word; nothing is trimmed.
    static std::optional<CommitKeyword> fromRaw(QStringView raw);

    // Encoded, a keyword is its display word; anything else throws JSONDecodingError.
    static CommitKeyword decoded(const QString &word);

    QString raw() const;
    // The composer's explanation of the keyword.
    QString description() const;

private:
    Value m_value;
};

size_t qHash(CommitKeyword keyword, size_t seed = 0) noexcept;

} // namespace rsc
