#pragma once

#include <QString>

namespace rsc {

// An English text that is also its own key in the string tables. Whoever shows it resolves it
// in the interface language at that moment, so a text made before a language switch follows it.
struct LocalizableText
{
    const char *context = "";
    const char *key = "";

    QString english() const { return QString::fromUtf8(key); }
    // The text in the interface language (AppLocale::current), English when the table has none.
    QString localized() const;

    friend bool operator==(const LocalizableText &a, const LocalizableText &b)
    {
        return qstrcmp(a.context, b.context) == 0 && qstrcmp(a.key, b.key) == 0;
    }
};

} // namespace rsc
