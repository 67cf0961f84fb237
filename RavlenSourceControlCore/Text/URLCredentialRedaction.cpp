#include "RavlenSourceControlCore/Text/URLCredentialRedaction.h"

#include <QRegularExpression>

namespace rsc {

namespace {

const QString hidden = QStringLiteral("***");

// Where a URL ends in running text: git quotes addresses in '…', and a blank ends them.
bool endsURL(QChar c)
{
    return c.isSpace() || QStringView(u"'\"`<>").contains(c);
}

// Replaces the value of every item of the query that starts at `start` (just after its "?");
// returns the position where the query ended.
qsizetype hideQueryValues(QString &text, qsizetype start)
{
    qsizetype item = start;
    while (true) {
        qsizetype end = item;
        while (end < text.size() && text[end] != u'&' && text[end] != u'#' && !endsURL(text[end]))
            ++end;
        const qsizetype equals = text.indexOf(u'=', item);
        const qsizetype valueStart = equals >= 0 && equals < end ? equals + 1 : item;
        if (end > valueStart) {
            text.replace(valueStart, end - valueStart, hidden);
            end = valueStart + hidden.size();
        }
        if (end == text.size() || text[end] != u'&')
            return end;
        item = end + 1;
    }
}

} // namespace

QString withoutURLCredentials(const QString &text)
{
    static const QRegularExpression userInformation(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://)[^\r\n]*@)"));
    // Most output names no URL at all: a plain search is far quicker on a long one.
    if (!text.contains(u"://"))
        return text;
    static const QRegularExpression scheme(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.-]*://)"));
    QString redacted = text;
    redacted.replace(userInformation, QStringLiteral("\\1***@"));

    qsizetype position = 0;
    while (true) {
        const QRegularExpressionMatch match = scheme.match(redacted, position);
        if (!match.hasMatch())
            return redacted;
        qsizetype at = match.capturedEnd();
        while (at < redacted.size() && redacted[at] != u'?' && redacted[at] != u'#'
               && !endsURL(redacted[at]))
            ++at;
        position
            = at < redacted.size() && redacted[at] == u'?' ? hideQueryValues(redacted, at + 1) : at;
    }
}

} // namespace rsc
