/*
 * Checks staged changes for secrets in two passes. First, each staged path's last name component
 * is tried against the file-name rules. Then each added diff line is tried against one compiled
 * pattern per content rule. The patterns are built once in a function-local static that later
 * calls share, and mask cuts every content hit so that a finding carries at most four characters
 * of the secret.
 */
#include "RavlenSourceControlCore/Domain/SensitiveChangeScanner.h"

#include "RavlenSourceControlCore/Text/GraphemeCount.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <utility>

namespace rsc {

namespace {

struct ContentExpression
{
    SensitiveRule rule;
    QRegularExpression expression;
};

// The characters of a white-space class as ICU's "\s" means it: the Unicode White_Space
// property. PCRE's own "\s" also takes U+180E, which is no white space since Unicode 6.3.
constexpr QLatin1StringView whiteSpace("\\t-\\r\\x{85}\\p{Z}");

// One pattern per content rule, in rule order.
const QList<ContentExpression> &expressions()
{
    // Built on first use. A pattern that fails to compile stops the process through qFatal, so no
    // rule is left that can never match.
    static const QList<ContentExpression> list = [] {
        const QList<std::pair<SensitiveRule, QString>> patterns {
            { SensitiveRule::privateKeyBlock,
              QStringLiteral("-----BEGIN [A-Z ]*PRIVATE KEY-----") },
            { SensitiveRule::resendAPIKey,
              QStringLiteral("(?<![A-Za-z0-9_])re_[A-Za-z0-9_]{20,}") },
            { SensitiveRule::gitHubToken,
              QStringLiteral(
                  "(?<![A-Za-z0-9_])(?:gh[pousr]_[A-Za-z0-9]{36}|github_pat_[A-Za-z0-9_]{22,})") },
            { SensitiveRule::awsAccessKey,
              QStringLiteral("(?<![A-Z0-9])AKIA[A-Z0-9]{16}(?![A-Z0-9])") },
            { SensitiveRule::secretKeyToken,
              QStringLiteral("(?<![A-Za-z0-9_-])sk-[A-Za-z0-9_-]{20,}") },
            { SensitiveRule::slackToken,
              QStringLiteral("(?<![A-Za-z0-9])xox[baprse]-[A-Za-z0-9-]{10,}") },
            { SensitiveRule::googleAPIKey,
              QStringLiteral("(?<![A-Za-z0-9_-])AIza[A-Za-z0-9_-]{35}") },
            { SensitiveRule::passwordAssignment,
              QStringLiteral("(?i)(?:password|passwd)[\"']?[%1]*[:=][%1]*[\"'][^\"'%1]{6,}[\"']")
                  .arg(whiteSpace) },
        };
        QList<ContentExpression> compiled;
        for (const auto &[rule, pattern] : patterns) {
            QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
            // Compiling here, under the one-time initialisation, leaves nothing to be built
            // lazily when several threads match at once.
            if (!expression.isValid())
                qFatal("Sensitive-change pattern %s does not compile: %s", qPrintable(rule.raw()),
                       qPrintable(expression.errorString()));
            compiled.append({ rule, std::move(expression) });
        }
        return compiled;
    }();
    return list;
}

QStringView lastPathComponent(QStringView path)
{
    // Trailing slashes are dropped first, so "config/.env/" yields ".env". A path with no slash
    // gives lastIndexOf -1 and so the whole path. An empty or all-slash path gives an empty name.
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

} // namespace

std::optional<SensitiveRule> SensitiveChangeScanner::pathRule(QStringView path)
{
    const QStringView name = lastPathComponent(path);
    // Rules are tried in enumeration order, so a name that meets two rules is reported under the
    // earlier one only.
    for (SensitiveRule rule : SensitiveRule::allCases()) {
        if (!rule.isContentRule() && rule.matches(name))
            return rule;
    }
    return std::nullopt;
}

QString SensitiveChangeScanner::mask(QStringView match)
{
    constexpr qsizetype shown = 4;
    constexpr qsizetype maximumBullets = 8;
    // Counting graphemes keeps a surrogate pair or combining sequence whole in the shown prefix.
    // Example: a 20-character match shows its first 4 characters and clamp(16, 0, 8) = 8 bullets.
    // A 3-character match shows all 3 and no bullet, because the bullet count is clamped at zero.
    const QList<qsizetype> boundaries = graphemeBoundaries(match);
    const qsizetype count = boundaries.size() - 1;
    QString masked = match.first(boundaries[std::min(count, shown)]).toString();
    masked.append(QString(std::clamp<qsizetype>(count - shown, 0, maximumBullets), QChar(0x2022)));
    return masked;
}

QList<SensitiveFinding> SensitiveChangeScanner::scan(const QStringList &stagedPaths,
                                                     const QList<DiffFile> &stagedDiffs)
{
    QList<SensitiveFinding> findings;
    for (const QString &path : stagedPaths) {
        if (const std::optional<SensitiveRule> rule = pathRule(path))
            findings.append({ path, *rule, std::nullopt, std::nullopt });
    }
    for (const DiffFile &file : stagedDiffs) {
        const QString path = file.path();
        for (const DiffHunk &hunk : file.hunks) {
            for (const DiffLine &line : hunk.lines) {
                // Only added lines are examined, so a secret that appears only in context or
                // removed lines raises nothing.
                if (line.kind != DiffLine::Kind::added)
                    continue;
                for (const ContentExpression &content : expressions()) {
                    // match returns the first hit only, so a line gets at most one finding per
                    // rule however many secrets of that kind it holds. Different rules can still
                    // each report the same line.
                    const QRegularExpressionMatch match = content.expression.match(line.text());
                    if (match.hasMatch())
                        findings.append(
                            { path, content.rule, line.newLine, mask(match.capturedView()) });
                }
            }
        }
    }
    return findings;
}

} // namespace rsc
