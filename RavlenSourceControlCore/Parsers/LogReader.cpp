#include "RavlenSourceControlCore/Parsers/LogReader.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace rsc {

namespace {

// Names and e-mails kept for sharing: a history has far fewer authors, and one with a new
// author on every commit must not keep a second copy of each.
constexpr size_t sharedTextLimit = 4096;
constexpr qsizetype sharedTextLength = 256;

constexpr std::array<bool, 256> hexDigits = [] {
    std::array<bool, 256> digits {};
    for (const char c : std::string_view("0123456789abcdef"))
        digits[static_cast<unsigned char>(c)] = true;
    return digits;
}();

// The id's length when it is lowercase hex digits that fit `capacity`, or nothing: anything else
// is read as plain text.
std::optional<std::uint8_t> hexLength(QByteArrayView bytes, size_t capacity)
{
    if (bytes.isEmpty() || size_t(bytes.size()) > capacity)
        return std::nullopt;
    // Digits and letters come in random order: a test without a branch per byte.
    bool hex = true;
    for (const char c : bytes)
        hex &= hexDigits[static_cast<unsigned char>(c)];
    if (!hex)
        return std::nullopt;
    return std::uint8_t(bytes.size());
}

} // namespace

void LogReader::append(QByteArrayView bytes)
{
    m_records.append(bytes, [this](QByteArrayView record) { readRecord(record); });
}

QList<Commit> LogReader::finish()
{
    m_records.finish([this](QByteArrayView record) { readRecord(record); });
    m_texts.clear();
    m_awaitedParents.clear();
    return std::exchange(m_commits, {});
}

void LogReader::readRecord(QByteArrayView record)
{
    if (std::optional<Commit> parsed = commit(record))
        m_commits.append(std::move(*parsed));
}

std::optional<Commit> LogReader::commit(QByteArrayView record)
{
    const std::optional<LogRecord> read = LogRecord::read(record);
    if (!read)
        return std::nullopt;
    return commit(*read);
}

Commit LogReader::commit(const LogRecord &record)
{
    const auto utcDate = [](std::optional<qint64> seconds) {
        return seconds ? QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC) : QDateTime();
    };
    return Commit {
        .oid = commitId(record.id),
        .parents = parents(record.parents),
        .authorName = sharedText(record.authorName),
        .authorEmail = sharedText(record.authorEmail),
        .authorDate = utcDate(record.authorDate),
        .commitDate = utcDate(record.commitDate),
        .refs = record.refs(),
        .message = decodeUtf8(record.message),
    };
}

QString LogReader::sharedText(QByteArrayView bytes)
{
    if (bytes.size() > sharedTextLength)
        return decodeUtf8(bytes);
    const std::string_view key(bytes.data(), size_t(bytes.size()));
    if (const auto found = m_texts.find(key); found != m_texts.end())
        return found->second;
    QString text = decodeUtf8(bytes);
    if (m_texts.size() < sharedTextLimit)
        m_texts.emplace(std::string(key), text);
    return text;
}

QStringList LogReader::parents(QByteArrayView field)
{
    QStringList parents;
    if (field.isEmpty())
        return parents;
    // Most commits have one parent: the list is made once at its size.
    parents.reserve(1 + qsizetype(std::count(field.begin(), field.end(), ' ')));
    qsizetype start = 0;
    while (start < field.size()) {
        qsizetype end = indexOfByte(field, ' ', start);
        if (end < 0)
            end = field.size();
        if (end > start)
            parents.append(parent(field.sliced(start, end - start)));
        start = end + 1;
    }
    return parents;
}

std::optional<LogReader::ObjectId> LogReader::ObjectId::from(QByteArrayView bytes)
{
    ObjectId id;
    const std::optional<std::uint8_t> length = hexLength(bytes, id.hex.size());
    if (!length)
        return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), id.hex.begin());
    id.size = *length;
    return id;
}

QString LogReader::parent(QByteArrayView bytes)
{
    const std::optional<ObjectId> id = ObjectId::from(bytes);
    if (!id)
        return decodeUtf8(bytes);
    const auto [awaited, added] = m_awaitedParents.try_emplace(*id);
    if (added)
        awaited->second = QString::fromLatin1(bytes);
    return awaited->second;
}

QString LogReader::commitId(QByteArrayView bytes)
{
    const std::optional<ObjectId> id = ObjectId::from(bytes);
    if (!id)
        return decodeUtf8(bytes);
    if (auto awaited = m_awaitedParents.extract(*id))
        return std::move(awaited.mapped());
    return QString::fromLatin1(bytes);
}

size_t LogReader::ObjectIdHash::operator()(const ObjectId &id) const
{
    // An object id is random hex from its first digit on: its head spreads ids as well as a
    // hash of all of it.
    std::uint64_t head = 0;
    std::memcpy(&head, id.hex.data(), sizeof head);
    return size_t((head ^ id.size) * 0x9E3779B97F4A7C15ULL);
}

} // namespace rsc
