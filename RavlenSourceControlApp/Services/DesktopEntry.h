#pragma once

#include <QByteArray>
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

    static DesktopEntry parse(const QByteArray &contents);

    // The program and its arguments for opening `path`, by the Exec quoting rules: %f and %F give
    // the path, %u and %U its file URL, always as (part of) one argument; %i, %c, %k and the
    // deprecated codes give nothing; %% gives "%". Nothing when the line is malformed: an
    // unclosed quote, an unknown code, or a program that would come from a field code.
    static std::optional<QStringList> arguments(const QString &exec, const QString &path);

    friend bool operator==(const DesktopEntry &, const DesktopEntry &) = default;
};

} // namespace rsc
