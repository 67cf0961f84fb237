/*
 * Maps the two interface languages to their raw codes, QLocale values and compiled string tables,
 * and resolves the current language from the stored preference, with the system locale as the
 * fallback. Both languages' QTranslators are loaded on the first call to tableOf and then live for
 * the whole run, so the references that bundle, text and install hand out stay valid. Lookups go
 * through text, which falls back to the English key when the table has no entry, and install swaps
 * the application's translator to match current().
 */
#include "RavlenSourceControlApp/Services/AppLocale.h"

#include "RavlenSourceControlCore/Text/RawValue.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

namespace rsc {

namespace {

// current() reads this key on every call; a missing or unknown value falls back to the system
// language.
const QString preferenceKey = QStringLiteral("languagePreference");

QTranslator *loadedTable(AppLocale language)
{
    // The table is never freed here: tableOf holds the pointer for the rest of the run.
    auto *table = new QTranslator;
    // A language without a compiled table keeps the empty one: its texts stay English.
    if (language != AppLocale::en
        && !table->load(QStringLiteral(":/i18n/ravlen_%1.qm").arg(language.raw())))
        qWarning("No string table for the language %s", qPrintable(language.raw()));
    return table;
}

// One table per language, loaded once and kept for the run; never changed after loading, so
// lookups from any thread are safe.
QTranslator &tableOf(AppLocale language)
{
    static QTranslator *const english = loadedTable(AppLocale::en);
    static QTranslator *const vietnamese = loadedTable(AppLocale::vi);
    // Any value other than vi, including en, gets the English table.
    return language == AppLocale::vi ? *vietnamese : *english;
}

} // namespace

std::optional<AppLocale> AppLocale::fromRaw(QStringView raw)
{
    return caseWithRawValue<AppLocale>(raw);
}

QString AppLocale::raw() const
{
    return m_value == vi ? QStringLiteral("vi") : QStringLiteral("en");
}

AppLocale AppLocale::systemDefault()
{
    return forLocale(QLocale::system());
}

AppLocale AppLocale::forLocale(const QLocale &locale)
{
    return locale.language() == QLocale::Vietnamese ? vi : en;
}

QLocale AppLocale::locale() const
{
    return QLocale(m_value == vi ? QStringLiteral("vi") : QStringLiteral("en"));
}

AppLocale AppLocale::current()
{
    // Example: a stored "vi" gives vi, while a stored "fr" or no entry makes fromRaw return none,
    // so the system locale decides.
    return fromRaw(QSettings().value(preferenceKey).toString()).value_or(systemDefault());
}

const QTranslator &AppLocale::bundle()
{
    return tableOf(current());
}

QString AppLocale::localized(const char *context, const char *key)
{
    return current().text(context, key);
}

QString AppLocale::text(const char *context, const char *key) const
{
    const QString translated = tableOf(*this).translate(context, key);
    // An empty translation means the table has no entry, so the key itself, which is the English
    // text, is shown.
    return translated.isEmpty() ? QString::fromUtf8(key) : translated;
}

void AppLocale::install()
{
    // Remembers the installed table so that repeated calls do nothing and a language change
    // removes the old table before adding the new one; the pointer stays valid because tables are
    // never freed.
    static QTranslator *installed = nullptr;
    QTranslator &table = tableOf(current());
    if (installed == &table)
        return;
    if (installed)
        QCoreApplication::removeTranslator(installed);
    QCoreApplication::installTranslator(&table);
    installed = &table;
}

} // namespace rsc
