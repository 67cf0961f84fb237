#include "RavlenSourceControlApp/Models/CommitList.h"

#include <QHashFunctions>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace rsc {

namespace {

// Every listing of every list gets its own number.
std::uint64_t nextListing()
{
    static std::atomic<std::uint64_t> listings { 0 };
    return ++listings;
}

// The value of a lowercase hexadecimal digit as git prints ids, or -1.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Writes the bytes of a lowercase hexadecimal id of exactly 2 × `width` digits to `out`; false
// for any other text.
bool idFromHex(QStringView hex, qsizetype width, char *out)
{
    if (hex.size() != 2 * width)
        return false;
    for (qsizetype i = 0; i < width; ++i) {
        const int high = hexValue(hex[2 * i].unicode());
        const int low = hexValue(hex[2 * i + 1].unicode());
        if (high < 0 || low < 0)
            return false;
        out[i] = char((high << 4) | low);
    }
    return true;
}

QString hexFromId(const char *id, qsizetype width)
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString hex(2 * width, Qt::Uninitialized);
    QChar *out = hex.data();
    for (qsizetype i = 0; i < width; ++i) {
        const auto byte = static_cast<unsigned char>(id[i]);
        out[2 * i] = QChar(digits[byte >> 4]);
        out[2 * i + 1] = QChar(digits[byte & 0xf]);
    }
    return hex;
}

constexpr qsizetype maxIdWidth = 32;

// The widths of git's object ids: SHA-1 and SHA-256.
bool isIdWidth(qsizetype width)
{
    return width == 20 || width == 32;
}

// Ids are hashes already: their first bytes spread as well as any hash of them would.
std::size_t slotHash(const char *id)
{
    std::uint64_t value = 0;
    std::memcpy(&value, id, sizeof value);
    return std::size_t(value);
}

bool isUtcOrNone(const QDateTime &date)
{
    return !date.isValid() || date.timeSpec() == Qt::UTC;
}

QDateTime utcDate(qint64 milliseconds, bool valid)
{
    return valid ? QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC) : QDateTime();
}

} // namespace

const CommitList::Entry &CommitList::entry(qsizetype index) const
{
    return m_entries[size_t(index / entriesPerBlock)][size_t(index % entriesPerBlock)];
}

const char *CommitList::idBytes(qsizetype index) const
{
    return m_ids[size_t(index / entriesPerBlock)].constData()
        + (index % entriesPerBlock) * m_idWidth;
}

const char *CommitList::bytesAt(Place place) const
{
    return m_bytes[place.block].constData() + place.offset;
}

Commit CommitList::at(qsizetype index) const
{
    const Entry &kept = entry(index);
    if (kept.flags & Flag::kept)
        return m_kept.value(index);

    Commit commit;
    commit.oid = hexFromId(idBytes(index), m_idWidth);
    const char *bytes = bytesAt(kept.bytes);
    commit.message = QString::fromUtf8(bytes, kept.messageSize);
    const char *parents = bytes + kept.messageSize;
    commit.parents.reserve(kept.parentCount);
    for (std::uint16_t i = 0; i < kept.parentCount; ++i)
        commit.parents.append(hexFromId(parents + i * m_idWidth, m_idWidth));
    commit.authorName = m_authorNames.at(kept.author);
    commit.authorEmail = m_authorEmails.at(kept.author);
    commit.authorDate = utcDate(kept.authorDate, kept.flags & Flag::authorDateValid);
    commit.commitDate = utcDate(kept.commitDate, kept.flags & Flag::commitDateValid);
    if (kept.flags & Flag::hasRefs)
        commit.refs = m_refs.value(index);
    return commit;
}

QString CommitList::id(qsizetype index) const
{
    if (entry(index).flags & Flag::kept)
        return m_kept.value(index).oid;
    return hexFromId(idBytes(index), m_idWidth);
}

const QStringList &CommitList::refs(qsizetype index) const
{
    static const QStringList none;
    const Entry &kept = entry(index);
    if (kept.flags & Flag::kept) {
        const auto commit = m_kept.constFind(index);
        return commit->refs;
    }
    if (!(kept.flags & Flag::hasRefs))
        return none;
    return *m_refs.constFind(index);
}

std::optional<qsizetype> CommitList::indexOf(const QString &oid) const
{
    if (const auto kept = m_keptIndex.constFind(oid); kept != m_keptIndex.cend())
        return *kept;
    char id[maxIdWidth];
    if (m_idWidth == 0 || !idFromHex(oid, m_idWidth, id))
        return std::nullopt;
    return findInIndex(id);
}

std::optional<qsizetype> CommitList::findInIndex(const char *id) const
{
    if (m_slots.empty())
        return std::nullopt;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = slotHash(id) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t occupant = m_slots[slot];
        if (occupant == 0)
            return std::nullopt;
        if (std::memcmp(idBytes(occupant - 1), id, size_t(m_idWidth)) == 0)
            return occupant - 1;
    }
}

void CommitList::index(qsizetype index)
{
    // Half full at most, so that a probe stays short.
    if (std::size_t(2 * (m_size + 1)) > m_slots.size())
        growIndex();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = slotHash(idBytes(index)) & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = std::uint32_t(index + 1);
}

void CommitList::growIndex()
{
    const std::vector<std::uint32_t> old = std::exchange(
        m_slots, std::vector<std::uint32_t>(std::max<std::size_t>(1024, 2 * m_slots.size()), 0));
    const std::size_t mask = m_slots.size() - 1;
    // Re-inserted in list order, so that of two commits with one id the first is found first.
    std::vector<std::uint32_t> occupants;
    occupants.reserve(old.size() / 2);
    for (const std::uint32_t occupant : old) {
        if (occupant != 0)
            occupants.push_back(occupant);
    }
    std::sort(occupants.begin(), occupants.end());
    for (const std::uint32_t occupant : occupants) {
        std::size_t slot = slotHash(idBytes(occupant - 1)) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = occupant;
    }
}

bool CommitList::fitsCompactForm(const Commit &commit) const
{
    char id[maxIdWidth];
    const qsizetype width = m_idWidth != 0 ? m_idWidth : commit.oid.size() / 2;
    if (!isIdWidth(width) || !idFromHex(commit.oid, width, id))
        return false;
    for (const QString &parent : commit.parents) {
        if (!idFromHex(parent, width, id))
            return false;
    }
    return commit.parents.size() <= 0xffff && isUtcOrNone(commit.authorDate)
        && isUtcOrNone(commit.commitDate) && commit.message.isValidUtf16();
}

CommitList::Place CommitList::store(qsizetype size)
{
    const bool fits = !m_bytes.empty() && size <= m_bytes.back().capacity() - m_bytes.back().size();
    if (!fits) {
        QByteArray block;
        block.reserve(std::max(size, bytesPerBlock));
        m_bytes.push_back(std::move(block));
    }
    QByteArray &block = m_bytes.back();
    const Place place { std::uint32_t(m_bytes.size() - 1), std::uint32_t(block.size()) };
    block.resize(block.size() + size);
    return place;
}

std::uint32_t CommitList::authorIndex(const QString &name, const QString &email)
{
    const std::pair<QString, QString> key(name, email);
    if (const auto known = m_authors.constFind(key); known != m_authors.cend())
        return *known;
    const auto added = std::uint32_t(m_authorNames.size());
    m_authors.insert(key, added);
    m_authorNames.append(name);
    m_authorEmails.append(email);
    return added;
}

void CommitList::appendCompact(const Commit &commit, Entry &entry)
{
    if (m_idWidth == 0)
        m_idWidth = commit.oid.size() / 2;
    char *id = m_ids.back().data() + (m_size % entriesPerBlock) * m_idWidth;
    idFromHex(commit.oid, m_idWidth, id);

    const QByteArray message = commit.message.toUtf8();
    const qsizetype parentBytes = commit.parents.size() * m_idWidth;
    entry.bytes = store(message.size() + parentBytes);
    char *bytes = m_bytes[entry.bytes.block].data() + entry.bytes.offset;
    std::memcpy(bytes, message.constData(), size_t(message.size()));
    char *parents = bytes + message.size();
    for (const QString &parent : commit.parents) {
        idFromHex(parent, m_idWidth, parents);
        parents += m_idWidth;
    }
    entry.messageSize = std::uint32_t(message.size());
    entry.parentCount = std::uint16_t(commit.parents.size());
    entry.author = authorIndex(commit.authorName, commit.authorEmail);
    if (commit.authorDate.isValid()) {
        entry.authorDate = commit.authorDate.toMSecsSinceEpoch();
        entry.flags |= Flag::authorDateValid;
    }
    if (commit.commitDate.isValid()) {
        entry.commitDate = commit.commitDate.toMSecsSinceEpoch();
        entry.flags |= Flag::commitDateValid;
    }
    if (!commit.refs.isEmpty()) {
        m_refs.insert(m_size, commit.refs);
        entry.flags |= Flag::hasRefs;
    }
}

void CommitList::append(const Commit &commit)
{
    if (m_listing == 0)
        m_listing = nextListing();
    if (m_size % entriesPerBlock == 0) {
        m_entries.emplace_back().reserve(size_t(entriesPerBlock));
        m_ids.push_back(
            QByteArray(entriesPerBlock * (m_idWidth != 0 ? m_idWidth : maxIdWidth), '\0'));
    }
    Entry &added = m_entries.back().emplace_back();
    if (fitsCompactForm(commit)) {
        appendCompact(commit, added);
        index(m_size);
    } else {
        added.flags = Flag::kept;
        m_kept.insert(m_size, commit);
        if (!m_keptIndex.contains(commit.oid))
            m_keptIndex.insert(commit.oid, m_size);
    }
    ++m_size;
}

void CommitList::append(const QList<Commit> &commits)
{
    for (const Commit &commit : commits)
        append(commit);
}

void CommitList::clear()
{
    *this = CommitList();
}

QList<Commit> CommitList::toList() const
{
    QList<Commit> commits;
    commits.reserve(m_size);
    for (const Commit &commit : *this)
        commits.append(commit);
    return commits;
}

bool CommitList::holds(qsizetype index, const Commit &commit) const
{
    const Entry &kept = entry(index);
    if (kept.flags & Flag::kept)
        return m_kept.value(index) == commit;

    char id[maxIdWidth];
    const auto sameId = [this, &id](const char *stored, const QString &hex) {
        return idFromHex(hex, m_idWidth, id) && std::memcmp(stored, id, size_t(m_idWidth)) == 0;
    };
    if (!sameId(idBytes(index), commit.oid) || commit.parents.size() != kept.parentCount)
        return false;
    const char *bytes = bytesAt(kept.bytes);
    for (qsizetype i = 0; i < commit.parents.size(); ++i) {
        if (!sameId(bytes + kept.messageSize + i * m_idWidth, commit.parents.at(i)))
            return false;
    }
    const auto sameDate = [](const QDateTime &date, qint64 milliseconds, bool valid) {
        return date.isValid() == valid && (!valid || date.toMSecsSinceEpoch() == milliseconds);
    };
    return m_authorNames.at(kept.author) == commit.authorName
        && m_authorEmails.at(kept.author) == commit.authorEmail
        && sameDate(commit.authorDate, kept.authorDate, kept.flags & Flag::authorDateValid)
        && sameDate(commit.commitDate, kept.commitDate, kept.flags & Flag::commitDateValid)
        && refs(index) == commit.refs && commit.message.isValidUtf16()
        && QByteArrayView(bytes, kept.messageSize) == commit.message.toUtf8();
}

bool operator==(const CommitList &list, const QList<Commit> &commits)
{
    if (list.size() != commits.size())
        return false;
    for (qsizetype i = 0; i < commits.size(); ++i) {
        if (!list.holds(i, commits.at(i)))
            return false;
    }
    return true;
}

bool operator==(const CommitList &a, const CommitList &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace rsc
