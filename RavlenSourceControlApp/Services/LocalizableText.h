#pragma once

#include <QString>
#include <QStringList>

namespace rsc {

// An English text that is also its own key in the string tables. Whoever shows it resolves it
// in the interface language at that moment, so a text made before a language switch follows it.
struct LocalizableText
{
    const char *context = "";
    const char *key = "";
    // What stands for "%1", "%2", … in the text, in that order: names, never translated.
    QStringList arguments = {};

    QString english() const { return filledIn(QString::fromUtf8(key)); }
    // The text in the interface language (AppLocale::current), English when the table has none.
    QString localized() const;

    friend bool operator==(const LocalizableText &a, const LocalizableText &b)
    {
        return qstrcmp(a.context, b.context) == 0 && qstrcmp(a.key, b.key) == 0
            && a.arguments == b.arguments;
    }

private:
    // The text with its placeholders replaced in one pass, so that an argument holding "%2"
    // stays as it is.
    QString filledIn(const QString &text) const;
};

} // namespace rsc
