#pragma once

#include "RavlenSourceControlCore/Error.h"

#include <QString>
#include <QStringList>

namespace rsc {

// Moves discarded new files to the user's Trash, from where they can be taken back: the
// freedesktop.org Trash of the item's own file system (the home Trash, or the one at the top of
// another file system). When the user may not make a Trash at that top, the item is copied to
// the home Trash and removed only once the copy and its info file are complete; so is an item on
// another mount of its Trash's file system (a bind mount), which the kernel will not rename.
// Nothing is ever deleted without a copy in the Trash, nor put in place of another item.
// Synchronous; runs on its caller's thread (a discard's place in the write chain).
class TrashService
{
public:
    // The first move that failed. The items before it are in the Trash, those after it untried.
    class Failure final : public Error
    {
    public:
        Failure(QString path, QString underlying);

        // As the caller gave it, relative to the repository root.
        QString path;
        // The platform's description of why the move failed.
        QString underlying;
    };

    // Moves each path (relative to `root`) to the Trash, in order. A path with nothing at it is
    // skipped; a symbolic link is moved itself, also when its target is gone. Throws Failure.
    static void moveToTrash(const QStringList &paths, const QString &root);
};

} // namespace rsc
