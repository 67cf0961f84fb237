#pragma once

#include "RavlenSourceControlCore/Models/Commit.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

namespace rsc {

// Reads "log -z --decorate=full" output written with `format()`: one record of eight fields
// separated by 0x1F per commit, each record ended by NUL.
class LogParser
{
public:
    LogParser() = delete;

    // "--format=%H%x1f%P%x1f%an%x1f%ae%x1f%aI%x1f%cI%x1f%D%x1f%B"
    static const QString &format();

    // The commits in git's order; unreadable records are left out.
    static QList<Commit> parse(QByteArrayView output);
    // One record without its NUL; nothing when it has not eight fields. A date that does not read
    // leaves the commit without it.
    static std::optional<Commit> commit(QByteArrayView record);
};

} // namespace rsc
