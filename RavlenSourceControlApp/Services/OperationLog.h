#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace rsc {

// The record of the operations the user started in this run: logged writes, failed writes,
// clones, sign-ins and sign-outs. Newest first, never stored. Main thread only.
class OperationLog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<rsc::OperationLog::Entry> entries READ entries NOTIFY entriesChanged)

public:
    struct Entry
    {
        QUuid id;
        // The repository's display name, or the host (and port) of an account.
        QString repository;
        QString command;
        QDateTime started;
        std::optional<QDateTime> finished;
        QString output;
        // Absent while the operation runs.
        std::optional<bool> succeeded;

        bool isRunning() const { return !succeeded.has_value(); }
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static constexpr qsizetype capacity = 200;

    explicit OperationLog(QObject *parent = nullptr);

    const QList<Entry> &entries() const { return m_entries; }

    // Adds a running entry at the front, dropping the oldest beyond the capacity.
    QUuid start(const QString &repository, const QString &command, const QDateTime &started);
    // Finishes the entry now: each output part is trimmed, empty parts dropped, the rest joined
    // by line feeds. An id that no entry has (it fell off the end, or was cleared) changes nothing.
    // Parts moved in are trimmed in place rather than copied.
    void update(const QUuid &id, bool succeeded, QStringList output);
    // Removes the finished entries; running ones stay and are finished by their update later.
    void clear();

Q_SIGNALS:
    void entriesChanged();

private:
    void setEntries(QList<Entry> entries);

    QList<Entry> m_entries;
};

} // namespace rsc
