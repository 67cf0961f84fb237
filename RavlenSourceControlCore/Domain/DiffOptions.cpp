/*
 * Turns the options into git's diff arguments: the context count always, then the white-space flag
 * when set.
 */
#include "RavlenSourceControlCore/Domain/DiffOptions.h"

namespace rsc {

QStringList DiffOptions::arguments() const
{
    QStringList result { QStringLiteral("-U") + QString::number(context) };
    if (ignoresWhitespace)
        result.append(QStringLiteral("--ignore-all-space"));
    return result;
}

} // namespace rsc
