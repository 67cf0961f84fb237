#include "RavlenSourceControlCore/Data/AppDatabase.h"

#include "RavlenSourceControlCore/Data/DatabaseMigrator.h"

namespace rsc {

namespace {

DatabaseMigrator migrator()
{
    using Mode = DatabaseMigrator::ForeignKeyMode;
    DatabaseMigrator migrator;
    migrator.registerMigration(QStringLiteral("v1_repositories"), Mode::deferred,
                               QStringLiteral("CREATE TABLE repositories (\n"
                                              "    id TEXT PRIMARY KEY,\n"
                                              "    path TEXT NOT NULL UNIQUE,\n"
                                              "    name TEXT NOT NULL,\n"
                                              "    sort_order INTEGER NOT NULL,\n"
                                              "    added_at TEXT NOT NULL\n"
                                              ");"));
    migrator.registerMigration(
        QStringLiteral("v2_commit_drafts"), Mode::deferred,
        QStringLiteral("CREATE TABLE commit_drafts (\n"
                       "    repository_id TEXT PRIMARY KEY REFERENCES repositories(id) ON DELETE "
                       "CASCADE,\n"
                       "    keyword TEXT NOT NULL,\n"
                       "    outline_json TEXT NOT NULL,\n"
                       "    raw_text TEXT,\n"
                       "    push_after_commit INTEGER NOT NULL DEFAULT 0,\n"
                       "    updated_at TEXT NOT NULL\n"
                       ");"));
    migrator.registerMigration(QStringLiteral("v3_repository_avatar"), Mode::immediate,
                               QStringLiteral("ALTER TABLE repositories ADD COLUMN avatar BLOB"));
    // The user's draft while a merge, revert or cherry-pick has put its own message in the
    // composer: stored beside the draft so that a quit meanwhile does not lose it. An empty new
    // table checks no existing row, so the migration leaves enforcement on: a deferred one would
    // check the whole file, and refuse every start of a file holding a draft whose repository was
    // deleted with enforcement off (the sqlite3 shell's default).
    migrator.registerMigration(
        QStringLiteral("v4_kept_aside_drafts"), Mode::immediate,
        QStringLiteral("CREATE TABLE kept_aside_drafts (\n"
                       "    repository_id TEXT PRIMARY KEY REFERENCES repositories(id) ON DELETE "
                       "CASCADE,\n"
                       "    keyword TEXT NOT NULL,\n"
                       "    outline_json TEXT NOT NULL,\n"
                       "    raw_text TEXT,\n"
                       "    push_after_commit INTEGER NOT NULL DEFAULT 0,\n"
                       "    updated_at TEXT NOT NULL\n"
                       ");"));
    return migrator;
}

} // namespace

AppDatabase::AppDatabase(const QString &path) : AppDatabase(DatabaseQueue::open(path)) { }

AppDatabase::AppDatabase(std::shared_ptr<DatabaseQueue> queue) : dbQueue(std::move(queue))
{
    dbQueue->inDatabase([](SQLite::Database &database) { migrator().migrate(database); });
}

AppDatabase AppDatabase::inMemory()
{
    return AppDatabase(DatabaseQueue::openInMemory());
}

} // namespace rsc
