#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace SQLite {
class Database;
}

namespace rsc {

// Brings a database to its current schema with named migrations, each applied once, in the
// order they were registered, in a transaction of its own that also records its identifier in
// the table `tableName`. A database whose schema differs from what the migrations build is
// never erased: a migration that fails leaves the database as the last one that succeeded.
class DatabaseMigrator
{
public:
    static constexpr const char *tableName = "schema_migrations";

    enum class ForeignKeyMode {
        // Enforcement off while the migration runs; the whole database is checked for
        // violations before it commits.
        deferred,
        // Enforcement stays on.
        immediate,
    };

    void registerMigration(const QString &identifier, ForeignKeyMode mode,
                           const QString &statement);

    // Throws SQLite::Exception (or DatabaseError for a foreign-key violation) when a migration
    // fails.
    void migrate(SQLite::Database &database) const;

    // The identifiers the database records, in the order they were applied.
    static QStringList appliedIdentifiers(SQLite::Database &database);

private:
    struct Migration
    {
        QString identifier;
        ForeignKeyMode mode;
        QString statement;
    };

    static void apply(SQLite::Database &database, const Migration &migration);

    QList<Migration> m_migrations;
};

} // namespace rsc
