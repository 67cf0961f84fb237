#include "RavlenSourceControlApp/Services/LocalizableText.h"

#include "RavlenSourceControlApp/Services/AppLocale.h"

namespace rsc {

QString LocalizableText::localized() const
{
    return filledIn(AppLocale::localized(context, key));
}

QString LocalizableText::filledIn(const QString &text) const
{
    if (arguments.isEmpty())
        return text;
    QString filled;
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const qsizetype index = text.at(i + 1).digitValue() - 1;
            if (index >= 0 && index < arguments.size()) {
                filled += arguments.at(index);
                ++i;
                continue;
            }
        }
        filled += c;
    }
    return filled;
}

} // namespace rsc
