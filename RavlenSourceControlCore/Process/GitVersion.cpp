/*
 * Formats and parses git version numbers; parsing keeps the first two or three dot-separated
 * numbers it finds.
 */
#include "RavlenSourceControlCore/Process/GitVersion.h"

#include <QList>
#include <QRegularExpression>

namespace rsc {

QString GitVersion::description() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

std::optional<GitVersion> GitVersion::parsing(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\d+\.\d+(\.\d+)?)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    QList<std::int64_t> numbers;
    // The pattern allows only digits, so toLongLong fails only on overflow, which drops that part;
    // "git version 2.39.3 (vendor note)" gives 2, 39 and 3.
    for (const QString &part : match.captured(0).split(u'.', Qt::SkipEmptyParts)) {
        bool ok = false;
        const std::int64_t number = part.toLongLong(&ok);
        if (ok)
            numbers.append(number);
    }
    if (numbers.size() < 2)
        return std::nullopt;
    // A missing patch counts as 0, so "2.31" equals 2.31.0.
    return GitVersion { numbers.at(0), numbers.at(1), numbers.size() > 2 ? numbers.at(2) : 0 };
}

} // namespace rsc
