/*
 * Maps each commit keyword to its display word and its translatable description through one table
 * indexed by the enum value, and turns a stored word back into a keyword. `raw`, `description` and
 * `qHash` all read that table, and `decoded` is the throwing form of `fromRaw` used when reading
 * JSON.
 */
#include "RavlenSourceControlCore/Domain/CommitKeyword.h"

#include "RavlenSourceControlCore/Domain/JSONDecodingError.h"
#include "RavlenSourceControlCore/Text/RawValue.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <array>

namespace rsc {

namespace {

struct KeywordText
{
    const char16_t *word;
    const char *description;
};

// Indexed by `CommitKeyword::Value`, so the entries must stay in the enum's order: a word inserted
// out of place gives every later keyword another keyword's text.
constexpr std::array<KeywordText, 10> keywordTexts { {
    { u"Update", QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Update an existing feature") },
    { u"Create", QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Create a new feature") },
    { u"Integration",
      QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Integrate a large feature or external system") },
    { u"Remove", QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Remove a feature or code") },
    { u"Clean Code", QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Clean up unused code or refactor") },
    { u"Optimize",
      QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Optimize a feature's performance or logic") },
    { u"Fix Bug", QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Fix one or more bugs") },
    { u"Checklist",
      QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Review and complete a checklist, ready to deploy") },
    { u"Initial", QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Initialize the project") },
    { u"Release", QT_TRANSLATE_NOOP("rsc::CommitKeyword", "Release a feature to production") },
} };

} // namespace

const QList<CommitKeyword> &CommitKeyword::allCases()
{
    static const QList<CommitKeyword> cases { update,   create, integration, remove,  cleanCode,
                                              optimize, fixBug, checklist,   initial, release };
    return cases;
}

std::optional<CommitKeyword> CommitKeyword::fromRaw(QStringView raw)
{
    return caseWithRawValue<CommitKeyword>(raw);
}

QString CommitKeyword::raw() const
{
    return QString::fromUtf16(keywordTexts[m_value].word);
}

QString CommitKeyword::description() const
{
    // The context must equal the one given to QT_TRANSLATE_NOOP in the table, or the lookup finds
    // no translation and returns the English text.
    return QCoreApplication::translate("rsc::CommitKeyword", keywordTexts[m_value].description);
}

size_t qHash(CommitKeyword keyword, size_t seed) noexcept
{
    // Hashes the display word, which differs for each keyword, so equal keywords hash alike.
    return qHash(keyword.raw(), seed);
}

CommitKeyword CommitKeyword::decoded(const QString &word)
{
    const std::optional<CommitKeyword> keyword = fromRaw(word);
    // An unknown word, or a known one that differs in case or spacing, becomes a decoding error
    // that names the word.
    if (!keyword)
        throw JSONDecodingError(QStringLiteral("\"%1\" is not a commit keyword").arg(word));
    return *keyword;
}

} // namespace rsc
