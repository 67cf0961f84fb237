#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace rsc {

// The keys of a freedesktop.org desktop entry file's [Desktop Entry] group that say how to start
// an application, and the expansion of its Exec line into an argument vector. Pure.
struct DesktopEntry
{
    // Name= (not a translated Name[xx]=), with the format's escapes undone.
    QString name;
    // Exec= with the format's string escapes undone; its quoting is still to be read.
    QString exec;
    QString tryExec;
    bool hidden = false;
    // Icon=: a name of the icon theme, or an absolute path to an image file.
    QString icon;
    // Name[xx]= by its locale ("de", "pt_BR", "sr@latin"), with the escapes undone.
    QMap<QString, QString> localizedNames = {};

    // What the codes %i, %c and %k of an Exec line stand for.
    struct Fields
    {
        // The entry's Icon=; %i gives nothing without one.
        QString icon;
        // The entry's Name translated for the user (localizedName()).
        QString translatedName;
        // The desktop entry file's path.
        QString location;
    };

    static DesktopEntry parse(const QByteArray &contents);

    // Name= in the language of `locale`, a POSIX message locale ("pt_BR.UTF-8@euro"): the entry
    // for the language, country and modifier, then without the modifier, then without the
    // country, then the language alone, else the untranslated Name=.
    QString localizedName(const QString &locale) const;

    // The program and its arguments for opening `path`, by the Exec quoting rules: %f and %F give
    // the path, %u and %U its file URL, %c the translated name and %k the entry file's location,
    // always as (part of) one argument; %i, standing alone, gives "--icon" and the icon as two
    // arguments, or nothing without an icon; the deprecated codes give nothing; %% gives "%".
    // Nothing when the line is malformed: an unclosed quote, an unknown code, a field code inside
    // a quoted argument (whose expansion the format leaves undefined: `sh -c "prog %f"` would
    // hand the path to a shell), %i inside an argument, or a program that would come from a field
    // code.
    static std::optional<QStringList> arguments(const QString &exec, const QString &path,
                                                const Fields &fields = {});

    friend bool operator==(const DesktopEntry &, const DesktopEntry &) = default;
};

} // namespace rsc
