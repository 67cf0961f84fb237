/*
 * Reads the [Desktop Entry] group of a desktop entry file and turns an Exec line into an argument
 * list. parse() splits the contents into lines, keeps only key=value lines under the [Desktop
 * Entry] header, and undoes string escapes with unescaped() before it stores each known key.
 * localizedName() then chooses among the Name[xx] values that parse() collected. arguments() walks
 * the already unescaped Exec text one character at a time, building Argument records and expanding
 * field codes from a table built from the path and Fields, and gives nothing at the first
 * malformed construct.
 */
#include "RavlenSourceControlApp/Services/DesktopEntry.h"

#include <QHash>
#include <QUrl>

namespace rsc {

namespace {

// The escapes of a string value: \s, \n, \t, \r and \\. Any other backslash stays as it is, so
// that the Exec line's own quoting can read it.
QString unescaped(QStringView value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash that is the last character has nothing to escape and is kept, so "a\" stays
        // "a\".
        if (c != u'\\' || i + 1 == value.size()) {
            text.append(c);
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's':
            text.append(u' ');
            break;
        case u'n':
            text.append(u'\n');
            break;
        case u't':
            text.append(u'\t');
            break;
        case u'r':
            text.append(u'\r');
            break;
        case u'\\':
            text.append(u'\\');
            break;
        // An escape outside the five, such as \" or \$, keeps both characters, so that arguments()
        // can still read the Exec line's quoting.
        default:
            text.append(c);
            text.append(next);
        }
    }
    return text;
}

// One argument of an Exec line as it is read.
struct Argument
{
    QString text;
    // A quote or a literal character makes an argument even when it stays empty; a code that
    // expands to nothing does not.
    bool present = false;
    // Set when a field code gave text; arguments() refuses a line whose first argument is marked
    // so, so the program never comes from the path or another field.
    bool fromFieldCode = false;
};

} // namespace

DesktopEntry DesktopEntry::parse(const QByteArray &contents)
{
    DesktopEntry entry;
    bool inGroup = false;
    // Each line is trimmed, which also drops the carriage return of a CRLF line ending.
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any group header switches groups: keys are read only while the last header seen was
            // exactly [Desktop Entry], so later groups are skipped.
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='.
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Both sides of '=' are trimmed, so "Name = Foo" gives the key "Name" and the value "Foo".
        const QString value = unescaped(QStringView(line).mid(equals + 1).trimmed());
        // A later duplicate key overwrites an earlier one; for "Name[pt_BR]" (11 characters)
        // sliced(5, 5) drops "Name[" and "]" and gives "pt_BR". Hidden is true only for the exact
        // value "true".
        if (key == QStringLiteral("Name"))
            entry.name = value;
        else if (key.startsWith(QStringLiteral("Name[")) && key.endsWith(u']'))
            entry.localizedNames.insert(key.sliced(5, key.size() - 6), value);
        else if (key == QStringLiteral("Exec"))
            entry.exec = value;
        else if (key == QStringLiteral("Icon"))
            entry.icon = value;
        else if (key == QStringLiteral("TryExec"))
            entry.tryExec = value;
        else if (key == QStringLiteral("Hidden"))
            entry.hidden = value == QStringLiteral("true");
    }
    return entry;
}

QString DesktopEntry::localizedName(const QString &locale) const
{
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part.
    QStringView rest(locale);
    QStringView modifier;
    // For "pt_BR.UTF-8@euro" the modifier becomes "@euro" and rest "pt_BR.UTF-8"; cutting at the
    // dot then leaves "pt_BR".
    if (const qsizetype at = rest.indexOf(u'@'); at >= 0) {
        modifier = rest.sliced(at);
        rest.truncate(at);
    }
    if (const qsizetype dot = rest.indexOf(u'.'); dot >= 0)
        rest.truncate(dot);
    const qsizetype underscore = rest.indexOf(u'_');
    const QStringView language = underscore >= 0 ? rest.first(underscore) : rest;
    // An empty locale, or one like "_BR" with no language, gets the untranslated Name=.
    if (language.isEmpty())
        return name;
    // For "pt_BR@euro" the keys are "pt_BR@euro", "pt_BR", "pt@euro", "pt", most precise first;
    // the first one found in localizedNames wins.
    QStringList keys;
    if (underscore >= 0 && !modifier.isEmpty())
        keys.append(rest.toString().append(modifier));
    if (underscore >= 0)
        keys.append(rest.toString());
    if (!modifier.isEmpty())
        keys.append(language.toString().append(modifier));
    keys.append(language.toString());
    for (const QString &key : std::as_const(keys)) {
        if (const auto found = localizedNames.constFind(key); found != localizedNames.cend())
            return *found;
    }
    return name;
}

std::optional<QStringList> DesktopEntry::arguments(const QString &exec, const QString &path,
                                                   const Fields &fields)
{
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // The codes that give (part of) one argument.
    const QHash<QChar, QString> values {
        { u'f', path },
        { u'F', path },
        { u'u', url },
        { u'U', url },
        { u'c', fields.translatedName },
        { u'k', fields.location },
    };
    QList<Argument> arguments;
    Argument current;
    bool quoted = false;
    // Ends the current argument and keeps it only when present, so runs of blanks or an expansion
    // to nothing add no argument, while "" adds an empty one.
    const auto finish = [&] {
        if (current.present)
            arguments.append(current);
        current = {};
    };
    // True at the end of the line or before a blank; it lets %i count only when it stands alone.
    const auto endsArgument = [&exec](qsizetype position) {
        return position == exec.size() || exec[position] == u' ' || exec[position] == u'\t';
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u'%') {
            // A '%' as the last character has no code and makes the line malformed.
            if (i + 1 == exec.size())
                return std::nullopt;
            const QChar code = exec[++i];
            // %% is a literal, inside quotes or not, and marks the argument present.
            if (code == u'%') {
                current.text.append(u'%');
                current.present = true;
            } else if (quoted) {
                return std::nullopt;
            } else if (const auto value = values.constFind(code); value != values.cend()) {
                current.text.append(*value);
                // With path "/tmp/a b", "%f" appends "/tmp/a b" as one argument, blank included,
                // and marks it as coming from a field code.
                current.present = current.fromFieldCode = true;
            } else if (code == u'i') {
                // %i must begin and end its argument, so "x%i" and "%ix" are refused; with an icon
                // it appends two finished arguments directly, and without one it adds nothing and
                // current stays not present.
                if (current.present || !endsArgument(i + 1))
                    return std::nullopt;
                if (!fields.icon.isEmpty()) {
                    arguments.append({ QStringLiteral("--icon"), true, true });
                    arguments.append({ fields.icon, true, true });
                }
            } else if (!QStringView(u"dDnNvm").contains(code)) {
                return std::nullopt;
            }
        } else if (quoted) {
            // Inside quotes a closing quote ends the quoting but not the argument, and a backslash
            // escapes only ", `, $ and \; every other character, blanks included, is taken as it
            // is.
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size()
                     && QStringView(u"\"`$\\").contains(exec[i + 1]))
                current.text.append(exec[++i]);
            else
                current.text.append(c);
        } else if (c == u' ' || c == u'\t') {
            // Only an unquoted blank ends an argument.
            finish();
        } else {
            // A quote may start mid-argument, so a"b c"d gives the single argument "ab cd"; the
            // quote itself marks the argument present.
            quoted = c == u'"';
            if (!quoted)
                current.text.append(c);
            current.present = true;
        }
    }
    // An unclosed quote makes the line malformed.
    if (quoted)
        return std::nullopt;
    finish();
    // Refused when no argument remains, or when the program would come from a field code, as for
    // an Exec line of "%f arg".
    if (arguments.isEmpty() || arguments.first().fromFieldCode)
        return std::nullopt;
    QStringList list;
    for (const Argument &argument : std::as_const(arguments))
        list.append(argument.text);
    return list;
}

} // namespace rsc
