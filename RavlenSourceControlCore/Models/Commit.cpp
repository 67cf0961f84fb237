/*
 * Derives the views of a commit that the history shows from its stored id, message and decoration
 * strings. The message gives a summary and a body split at its first line feed, and a title that
 * recognises the two-line structured form and otherwise falls back to the summary. The decoration
 * strings are sorted into typed refs. Each result is computed afresh on every call.
 */
#include "RavlenSourceControlCore/Models/Commit.h"

#include "RavlenSourceControlCore/Text/GraphemeCount.h"
#include "RavlenSourceControlCore/Text/Trimming.h"
#include "RavlenSourceControlCore/Text/UnicodeProperties.h"

namespace rsc {

namespace {

constexpr qsizetype shortOIDLength = 7;

} // namespace

QString Commit::shortOID() const
{
    return oid.left(shortOIDLength);
}

QString Commit::summary() const
{
    // Only '\n' splits, so a carriage return before it stays at the end of the summary of a CRLF
    // message.
    const qsizetype lineFeed = message.indexOf(u'\n');
    return lineFeed < 0 ? message : message.left(lineFeed);
}

QString Commit::body() const
{
    const qsizetype lineFeed = message.indexOf(u'\n');
    if (lineFeed < 0)
        return {};
    // Only what isNewline accepts is trimmed, so leading spaces of the body's first line survive.
    return trimmed(QStringView(message).sliced(lineFeed + 1), isNewline).toString();
}

QString Commit::title() const
{
    // The structured message's first two lines: "+ Keyword +" and " - detail".
    const QStringView text(message);
    const qsizetype firstEnd = text.indexOf(u'\n');
    if (firstEnd < 0)
        return summary();
    const QStringView keywordLine = text.first(firstEnd);
    const QStringView rest = text.sliced(firstEnd + 1);
    const qsizetype secondEnd = rest.indexOf(u'\n');
    const QStringView detailLine = secondEnd < 0 ? rest : rest.first(secondEnd);
    // The at-least-five-graphemes test keeps the two markers from overlapping and leaves at least
    // one grapheme between them: "+ +" matches both ends but falls back to the summary. "+ Fix +"
    // then " - crash on start" passes.
    if (!keywordLine.startsWith(u"+ ") || !keywordLine.endsWith(u" +")
        || !detailLine.startsWith(u" - ") || graphemeCount(keywordLine) < 5)
        return summary();
    // Drops the two characters at each end, so "+ Fix +" gives "Fix" and the title becomes "Fix ·
    // crash on start".
    QString title = keywordLine.sliced(2, keywordLine.size() - 4).toString();
    title.append(u" \u00B7 ").append(detailLine.sliced(3));
    return title;
}

QList<CommitRef> Commit::decorations() const
{
    QList<CommitRef> result;
    // Each ref gives at most one decoration.
    result.reserve(refs.size());
    for (const QString &entry : refs) {
        const QStringView view(entry);
        // The exact "HEAD" test must come before the "HEAD -> " prefix. "HEAD -> refs/heads/main"
        // gives a head named "main", and "tag: refs/tags/v1" gives a tag "v1". Any ref outside
        // refs/remotes/ counts as local, even one in another namespace, which keeps its full name.
        if (view == u"HEAD")
            result.append({ CommitRef::Kind::detachedHead, QStringLiteral("HEAD") });
        else if (view.startsWith(u"HEAD -> "))
            result.append({ CommitRef::Kind::head, CommitRef::shortName(view.sliced(8)) });
        else if (view.startsWith(u"tag: "))
            result.append({ CommitRef::Kind::tag, CommitRef::shortName(view.sliced(5)) });
        else if (!view.startsWith(u"refs/remotes/"))
            result.append({ CommitRef::Kind::local, CommitRef::shortName(view) });
        else if (!view.endsWith(u"/HEAD"))
            result.append({ CommitRef::Kind::remote, CommitRef::shortName(view) });
        // A remote's HEAD only says which branch the remote calls its default.
    }
    return result;
}

} // namespace rsc
