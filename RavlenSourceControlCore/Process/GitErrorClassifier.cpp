/*
 * Sorts git's error text into a GitCommandError kind by searching it for fixed fragments, and
 * pulls an http or https address out of git's credential failure messages. classify walks one
 * static rule table in order, so the first rule with a matching fragment decides. credentialURL
 * uses a regular expression over the same credential wording that the authenticationFailed rule
 * matches, then keeps the address only when it parses with an http or https scheme.
 */
#include "RavlenSourceControlCore/Process/GitErrorClassifier.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace rsc {

namespace {

using Kind = GitCommandError::Kind;

// One kind and the fragments that signal it; any single fragment is enough.
struct Rule
{
    Kind kind;
    QStringList fragments;
};

// Tested in this order, which is not the order of the kinds: "not a git repository" must win
// over everything, network failures over the authentication prompts they cause, and a hook's
// refusal over the generic rejection lines that accompany it.
const QList<Rule> &rules()
{
    // Built once, on the first call, and shared by every later call; a function-local static is
    // initialised only once even when threads race to it.
    static const QList<Rule> table = {
        { Kind::notARepository, { QStringLiteral("not a git repository") } },
        { Kind::networkUnreachable,
          { QStringLiteral("Could not resolve host"), QStringLiteral("Couldn't connect to server"),
            QStringLiteral("Failed to connect to"), QStringLiteral("Connection timed out"),
            QStringLiteral("Operation timed out"), QStringLiteral("Network is unreachable"),
            QStringLiteral("Connection refused") } },
        { Kind::authenticationFailed,
          { QStringLiteral("could not read Username"), QStringLiteral("could not read Password"),
            QStringLiteral("Authentication failed"), QStringLiteral("Permission denied (publickey"),
            QStringLiteral("terminal prompts disabled"),
            QStringLiteral("Invalid username or token") } },
        { Kind::remoteNotFound, { QStringLiteral("does not appear to be a git repository") } },
        { Kind::repositoryNotFound,
          { QStringLiteral("Repository not found"), QStringLiteral("' does not exist") } },
        { Kind::hostKeyUnverified, { QStringLiteral("Host key verification failed") } },
        { Kind::noUpstream, { QStringLiteral("There is no tracking information") } },
        { Kind::detachedHead, { QStringLiteral("You are not currently on a branch") } },
        { Kind::indexLocked, { QStringLiteral("index.lock': File exists") } },
        { Kind::remoteRejected,
          { QStringLiteral("[remote rejected]"), QStringLiteral("hook declined") } },
        { Kind::nonFastForward,
          { QStringLiteral("(fetch first)"), QStringLiteral("(non-fast-forward)"),
            QStringLiteral("Updates were rejected because") } },
        { Kind::diverged,
          { QStringLiteral("Not possible to fast-forward"),
            QStringLiteral("Diverging branches") } },
        { Kind::localChangesWouldBeOverwritten, { QStringLiteral("would be overwritten by") } },
        { Kind::conflict,
          { QStringLiteral("CONFLICT ("), QStringLiteral("Automatic merge failed"),
            QStringLiteral("could not apply"), QStringLiteral("Resolve all conflicts") } },
        { Kind::patchDoesNotApply,
          { QStringLiteral("patch does not apply"), QStringLiteral("patch failed"),
            QStringLiteral("corrupt patch") } },
        { Kind::branchNotFullyMerged, { QStringLiteral("is not fully merged") } },
    };
    return table;
}

} // namespace

GitCommandError::Kind GitErrorClassifier::classify(const QString &text)
{
    // Example: "fatal: Could not resolve host: x" followed by "could not read Username" gives
    // networkUnreachable, because that rule comes before authenticationFailed.
    for (const Rule &rule : rules()) {
        for (const QString &fragment : rule.fragments) {
            // Case-sensitive, so "Not a git repository" with a capital N does not match the first
            // rule.
            if (text.contains(fragment, Qt::CaseSensitive))
                return rule.kind;
        }
    }
    // Also the result for empty text.
    return Kind::other;
}

std::optional<QString> GitErrorClassifier::credentialURL(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "(?:could not read (?:Username|Password) for|Authentication failed for) '([^']+)'"));
    // Only the first match in the text is looked at.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const QString candidate = match.captured(1);
    // Strict mode refuses a malformed address instead of repairing it.
    const QUrl url(candidate, QUrl::StrictMode);
    // Text with no scheme, such as a bare host name, is refused.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
        return std::nullopt;
    return candidate;
}

} // namespace rsc
