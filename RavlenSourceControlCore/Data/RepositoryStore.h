#pragma once

#include "RavlenSourceControlCore/Data/DatabaseQueue.h"
#include "RavlenSourceControlCore/Data/Observation.h"
#include "RavlenSourceControlCore/Data/RepositoryRecord.h"
#include "RavlenSourceControlCore/Data/SerialQueue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace rsc {

// The user's list of repositories, in the user's order: reads it, observes it and makes the
// five changes the user can make. Every write is one transaction; every operation waits for the
// database queue and throws DatabaseError when SQLite fails, leaving the table as it was.
class RepositoryStore
{
public:
    using ListHandler = std::function<void(const QList<RepositoryRecord> &)>;
    using ErrorHandler = std::function<void(const std::exception_ptr &)>;

    explicit RepositoryStore(std::shared_ptr<DatabaseQueue> dbQueue);

    // The queue on which every observation delivers, shared by all of them.
    static SerialQueue &updatesQueue();

    // Ordered by sort order, then by name as the user's locale orders it, ignoring case.
    QList<RepositoryRecord> all() const;

    // Delivers the current list at once, then a fresh list after every committed write that
    // changed the table (also one that left the values as they were), in commit order, on
    // updatesQueue(). Writes that are rolled back or touch other tables deliver nothing. When
    // a fetch fails, `onError` gets the error and the observation delivers nothing more.
    Observation observe(ListHandler onList, ErrorHandler onError = {}) const;

    // The record of that exact path: the stored one, or a new one at the end of the list named
    // after the folder.
    RepositoryRecord add(const QString &path) const;
    // Removes the repository and its commit draft, not its folder. An unknown id is no error.
    void remove(const QString &id) const;
    // Trims the name; a name of white space only gives back the folder's name.
    void rename(const QString &id, const QString &newName) const;
    void setAvatar(const QString &id, const std::optional<QByteArray> &avatar) const;
    // Moves the rows at the offsets (positions in all()) before the row at `destination` (the
    // list's length: to the end), keeping their order, and renumbers the sort orders that
    // differ from their positions. Offsets or a destination outside the list change nothing:
    // they come from a list that is no longer current.
    void move(const std::set<qsizetype> &offsets, qsizetype destination) const;

    std::shared_ptr<DatabaseQueue> dbQueue;
};

} // namespace rsc
