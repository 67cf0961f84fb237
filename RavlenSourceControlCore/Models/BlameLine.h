#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace rsc {

// One line of a blamed file and the commit that last changed it.
struct BlameLine
{
    // As git prints it; all zeros for a line not committed yet.
    QString oid;
    // The line's number in the blamed version of the file, from 1; also the identity.
    qint64 number = 0;
    QString author;
    // The author time of the commit.
    QDateTime date;
    // The first line of the commit's message.
    QString summary;
    QString text;

    qint64 id() const { return number; }
    // False for git's all-zero id of uncommitted lines (and for an empty id).
    bool isCommitted() const;
    QString shortOID() const { return oid.left(7); }

    friend bool operator==(const BlameLine &, const BlameLine &) = default;
};

} // namespace rsc
