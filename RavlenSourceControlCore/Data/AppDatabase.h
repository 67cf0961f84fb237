#pragma once

#include "RavlenSourceControlCore/Data/DatabaseQueue.h"

#include <QString>
#include <memory>

namespace rsc {

// The system's one database: the repository list, the commit drafts and the drafts kept aside
// while an operation's message stands in for them. Opening brings the file
// to the current schema; every read and write of the stores goes through `dbQueue`. Copies share
// the queue, which lives as long as any holder keeps it.
class AppDatabase
{
public:
    // Opens the file at the path, creating it when missing (its folder must exist), and applies
    // the migrations it lacks. Throws DatabaseError when the file cannot be opened or is no
    // database, or a migration fails; the file is then left as it is, never recreated.
    explicit AppDatabase(const QString &path);
    // The same on a private, empty in-memory database that vanishes with the queue.
    static AppDatabase inMemory();

    std::shared_ptr<DatabaseQueue> dbQueue;

private:
    explicit AppDatabase(std::shared_ptr<DatabaseQueue> queue);
};

} // namespace rsc
