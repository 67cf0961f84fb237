#pragma once

#include "RavlenSourceControlCore/Models/CommitRef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace rsc {

// One commit as the history shows it, read from a log record.
struct Commit
{
    // The full object id; also the commit's identity.
    QString oid;
    // Empty for a root commit.
    QStringList parents;
    QString authorName;
    QString authorEmail;
    QDateTime authorDate;
    QDateTime commitDate;
    // git's decorations with full ref names ("HEAD -> refs/heads/main", "tag: refs/tags/v1").
    QStringList refs;
    // The raw message without its trailing line feeds.
    QString message;

    const QString &id() const { return oid; }
    QString shortOID() const;
    bool isMerge() const { return parents.size() >= 2; }
    // The message up to its first line feed, untrimmed.
    QString summary() const;
    // The message after its first line feed without surrounding newlines; empty for one line.
    QString body() const;
    // "Keyword · detail" for a structured message ("+ Keyword +" then " - detail"), else the
    // summary.
    QString title() const;
    // The refs as typed decorations; a remote's HEAD is left out.
    QList<CommitRef> decorations() const;

    friend bool operator==(const Commit &, const Commit &) = default;
};

} // namespace rsc

// Moved in memory as bytes: a list of a whole history grows without copying every commit.
Q_DECLARE_TYPEINFO(rsc::Commit, Q_RELOCATABLE_TYPE);
