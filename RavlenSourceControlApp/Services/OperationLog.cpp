#include "RavlenSourceControlApp/Services/OperationLog.h"

#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlCore/Text/URLCredentialRedaction.h"

#include <algorithm>

namespace rsc {

OperationLog::OperationLog(QObject *parent) : QObject(parent) { }

QUuid OperationLog::start(const QString &repository, const QString &command,
                          const QDateTime &started)
{
    Entry entry {
        QUuid::createUuid(), repository,  withoutURLCredentials(command), started, std::nullopt,
        QString(),           std::nullopt
    };
    QList<Entry> entries = m_entries;
    entries.prepend(entry);
    if (entries.size() > capacity)
        entries.removeLast();
    setEntries(std::move(entries));
    return entry.id;
}

void OperationLog::update(const QUuid &id, bool succeeded, QStringList output)
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&id](const Entry &entry) { return entry.id == id; });
    if (found == m_entries.cend())
        return;
    // A part handed over alone is trimmed in place and kept as it is: an output of many thousand
    // lines is then never copied on the main thread.
    QStringList parts;
    for (QString &part : output) {
        QString trimmed = std::move(part).trimmed();
        if (!trimmed.isEmpty())
            parts.append(std::move(trimmed));
    }
    output.clear();
    QString joined = parts.size() == 1 ? std::move(parts.first()) : parts.join(u'\n');
    parts.clear();
    QList<Entry> entries = m_entries;
    Entry &entry = entries[found - m_entries.cbegin()];
    entry.succeeded = succeeded;
    entry.finished = QDateTime::currentDateTimeUtc();
    entry.output = withoutURLCredentials(joined);
    setEntries(std::move(entries));
}

void OperationLog::clear()
{
    QList<Entry> running;
    std::copy_if(m_entries.cbegin(), m_entries.cend(), std::back_inserter(running),
                 [](const Entry &entry) { return entry.isRunning(); });
    setEntries(std::move(running));
}

void OperationLog::setEntries(QList<Entry> entries)
{
    setObserved(this, m_entries, std::move(entries), &OperationLog::entriesChanged);
}

} // namespace rsc
