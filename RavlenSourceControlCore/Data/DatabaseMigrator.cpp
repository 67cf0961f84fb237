/*
 * Applies the registered schema migrations that a database has not yet recorded. migrate() makes
 * sure the bookkeeping table exists, reads the recorded identifiers once, then applies each
 * missing migration in registration order. Each migration runs its SQL and records its identifier
 * in one transaction, so a failure rolls back both and leaves the migration to run again on the
 * next migrate(). Deferred migrations run with foreign-key enforcement switched off around their
 * transaction, and check the whole database before committing.
 */
#include "RavlenSourceControlCore/Data/DatabaseMigrator.h"

#include "RavlenSourceControlCore/Data/DatabaseError.h"
#include "RavlenSourceControlCore/Data/DatabaseValues.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

namespace rsc {

namespace {

// Switches foreign-key enforcement off for its lifetime, and back on afterwards, also after a
// failure. SQLite ignores the switch inside a transaction, so this surrounds the transaction.
class ForeignKeysOff
{
public:
    explicit ForeignKeysOff(SQLite::Database &database) : m_database(database)
    {
        m_database.exec("PRAGMA foreign_keys = OFF");
    }
    // tryExec() reports failure by its result rather than throwing, so this destructor does not
    // throw while an exception is unwinding.
    ~ForeignKeysOff() { m_database.tryExec("PRAGMA foreign_keys = ON"); }

    ForeignKeysOff(const ForeignKeysOff &) = delete;
    ForeignKeysOff &operator=(const ForeignKeysOff &) = delete;

private:
    SQLite::Database &m_database;
};

void checkForeignKeys(SQLite::Database &database)
{
    SQLite::Statement check(database, "PRAGMA foreign_key_check");
    if (check.executeStep()) {
        // Thrown inside the migration's transaction, whose destructor then rolls back the schema
        // change and its record.
        throw DatabaseError(SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_FOREIGNKEY,
                            QStringLiteral("FOREIGN KEY constraint violation in table %1")
                                .arg(DatabaseValues::text(check.getColumn(0))));
    }
}

} // namespace

void DatabaseMigrator::registerMigration(const QString &identifier, ForeignKeyMode mode,
                                         const QString &statement)
{
    m_migrations.append({ identifier, mode, statement });
}

void DatabaseMigrator::migrate(SQLite::Database &database) const
{
    // IF NOT EXISTS keeps the records of earlier runs.
    database.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (identifier TEXT NOT NULL PRIMARY KEY)")
            .arg(QLatin1StringView(tableName))
            .toStdString());
    const QStringList applied = appliedIdentifiers(database);
    for (const Migration &migration : m_migrations) {
        // Only membership is tested, so the order of the recorded identifiers is not compared with
        // the registration order.
        if (!applied.contains(migration.identifier))
            apply(database, migration);
    }
}

QStringList DatabaseMigrator::appliedIdentifiers(SQLite::Database &database)
{
    QStringList identifiers;
    SQLite::Statement select(database,
                             QStringLiteral("SELECT identifier FROM %1 ORDER BY rowid")
                                 .arg(QLatin1StringView(tableName))
                                 .toStdString());
    while (select.executeStep())
        identifiers.append(DatabaseValues::text(select.getColumn(0)));
    return identifiers;
}

void DatabaseMigrator::apply(SQLite::Database &database, const Migration &migration)
{
    // Declared before the transaction so that it is destroyed after it: enforcement comes back on
    // only once the commit or rollback is done.
    std::optional<ForeignKeysOff> foreignKeysOff;
    if (migration.mode == ForeignKeyMode::deferred)
        foreignKeysOff.emplace(database);

    // Rolls back in its destructor unless commit() is reached.
    SQLite::Transaction transaction(database);
    // exec() runs every statement in the text, so one migration may hold several SQL statements.
    database.exec(migration.statement.toStdString());
    SQLite::Statement record(database,
                             QStringLiteral("INSERT INTO %1 (identifier) VALUES (?)")
                                 .arg(QLatin1StringView(tableName))
                                 .toStdString());
    DatabaseValues::bindText(record, 1, migration.identifier);
    record.exec();
    // Checked before the commit so that a violation rolls the migration back.
    if (migration.mode == ForeignKeyMode::deferred)
        checkForeignKeys(database);
    transaction.commit();
}

} // namespace rsc
