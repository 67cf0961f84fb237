#pragma once

#include "RavlenSourceControlCore/Models/Commit.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace rsc {

// Reads "log -z --decorate=full" output written with `format()`: one record per commit, ended by
// NUL: the id, the parents, the two dates and the decorations separated by 0x1F, then the
// author's name and e-mail each ended by a line feed, then the message.
class LogParser
{
public:
    LogParser() = delete;

    // "--format=%H%x1f%P%x1f%aI%x1f%cI%x1f%D%x1f%an%n%ae%n%B"
    static const QString &format();

    // The commits in git's order; unreadable records are left out.
    static QList<Commit> parse(QByteArrayView output);
    // One record without its NUL; nothing when it lacks a field. A date that does not read
    // leaves the commit without it.
    static std::optional<Commit> commit(QByteArrayView record);
};

} // namespace rsc
