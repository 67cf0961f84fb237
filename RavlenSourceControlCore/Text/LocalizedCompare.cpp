#include "RavlenSourceControlCore/Text/LocalizedCompare.h"

#include <QCollator>
#include <QLocale>

namespace rsc {

namespace {

QCollator makeCollator()
{
    // The C locale ignores numeric mode, so a C or POSIX system locale falls back to English.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    collator.setIgnorePunctuation(false);
    return collator;
}

} // namespace

int localizedStandardCompare(QStringView a, QStringView b)
{
    // QCollator is reentrant but not thread-safe: one per thread.
    thread_local const QCollator collator = makeCollator();
    return collator.compare(a, b);
}

} // namespace rsc
