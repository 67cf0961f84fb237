#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>

class QTranslator;

namespace rsc {

// The interface languages. English is the language every text is written in and the key of every
// string table entry; Vietnamese has a table compiled from Resources/ravlen_vi.ts.
class AppLocale
{
public:
    enum Value { en, vi };

    constexpr AppLocale(Value value) : m_value(value) { }
    constexpr operator Value() const { return m_value; }

    static std::optional<AppLocale> fromRaw(QStringView raw);
    QString raw() const;
    static QList<AppLocale> allCases() { return { en, vi }; }

    // The language the platform's locale suggests: vi for Vietnamese, else en.
    static AppLocale systemDefault();
    static AppLocale forLocale(const QLocale &locale);
    // The locale of this language ("vi" or "en"), as sheets that format dates and numbers take.
    QLocale locale() const;
    // "languagePreference" when it names a language, else the system's. Read at every call.
    static AppLocale current();
    // The string table of the current language; an empty table (English) when it has none.
    static const QTranslator &bundle();
    // The text of an English key in the current language, the key itself when untranslated.
    static QString localized(const char *context, const char *key);
    // The same in this language, whatever the setting says.
    QString text(const char *context, const char *key) const;
    // Makes the current language's table the application's one translator, so that the views'
    // tr() follow it. Called at launch and when the Settings window changes the language.
    static void install();

private:
    Value m_value;
};

} // namespace rsc
