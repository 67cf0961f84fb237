/*
 * Keeps a long commit history compactly. Each commit's id is stored as raw bytes in per-block id
 * arrays. Its UTF-8 message and then its parent ids go into byte blocks held by shared pointers,
 * its author is an index into deduplicated name and e-mail lists, its dates are UTC milliseconds,
 * and its refs are stored only when it has some. A commit that does not fit that form is kept
 * whole in a map by index and flagged kept. Appends come from Commit values, straight from git log
 * record bytes, or from another list, and the last two can share byte blocks instead of copying
 * them. An open-addressing table maps id bytes to indices until release() frees a prefix of the
 * list or dropIndex() is called.
 */
#include "RavlenSourceControlApp/Models/CommitList.h"

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"
#include "RavlenSourceControlCore/Parsers/LogReader.h"
#include "RavlenSourceControlCore/Text/TextDecoding.h"

#include <QHashFunctions>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace rsc {

namespace {

// Every listing of every list gets its own number.
std::uint64_t nextListing()
{
    // The pre-increment hands out 1 first, so a list whose listing is still 0 has not been
    // numbered yet: nextEntry() relies on that.
    static std::atomic<std::uint64_t> listings { 0 };
    return ++listings;
}

// The bytes of every block alive, whichever list made it.
std::atomic<qsizetype> liveBlocks { 0 };

// The value of each character as a lowercase hexadecimal digit as git prints ids, or -1.
constexpr std::array<std::int8_t, 128> hexDigits = [] {
    // Every other entry stays -1, uppercase digits included, so "3F" is not read as an id byte
    // while "3f" is.
    std::array<std::int8_t, 128> digits {};
    digits.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        digits[size_t(c)] = std::int8_t(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        digits[size_t(c)] = std::int8_t(c - 'a' + 10);
    return digits;
}();

int hexValue(char16_t c)
{
    // Characters beyond the table's 128 entries are no digit either; 'b', for example, gives 11.
    return c < hexDigits.size() ? hexDigits[c] : -1;
}

int hexValue(char c)
{
    // Going through unsigned char keeps bytes of 0x80 and up from turning into negative values;
    // they reach the range check and give -1.
    return hexValue(char16_t(static_cast<unsigned char>(c)));
}

// Writes the bytes of a lowercase hexadecimal id of exactly 2 × `width` digits to `out`; false
// for any other text. `Digits` is the id as UTF-16 or as git's bytes.
template<typename Digits>
bool idFromHex(const Digits *digits, qsizetype size, qsizetype width, char *out)
{
    // Abbreviated ids are refused: with a width of 20 only text of exactly 40 digits passes.
    if (size != 2 * width)
        return false;
    for (qsizetype i = 0; i < width; ++i) {
        const int high = hexValue(digits[2 * i]);
        const int low = hexValue(digits[2 * i + 1]);
        // An OR of two ints is negative exactly when either is, so one test catches a bad digit in
        // either place.
        if ((high | low) < 0)
            return false;
        // High nibble first: "3f" becomes the byte 0x3f.
        out[i] = char((high << 4) | low);
    }
    return true;
}

bool idFromHex(QStringView hex, qsizetype width, char *out)
{
    return idFromHex(hex.utf16(), hex.size(), width, out);
}

bool idFromHex(QByteArrayView hex, qsizetype width, char *out)
{
    return idFromHex(hex.data(), hex.size(), width, out);
}

// The reverse of idFromHex: `width` bytes become 2 × `width` lowercase digits, the byte 0xa7
// giving "a7".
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

// Sizes the stack buffers that hold one id, for the wider of the two widths below.
constexpr qsizetype maxIdWidth = 32;

// The widths of git's object ids: SHA-1 and SHA-256.
bool isIdWidth(qsizetype width)
{
    // Any other width makes a commit be kept whole instead of compactly.
    return width == 20 || width == 32;
}

// Ids are hashes already: their first bytes spread as well as any hash of them would.
std::size_t slotHash(const char *id)
{
    // Only the first 8 bytes are read; every id is at least 20 bytes, so the copy stays inside it.
    std::uint64_t value = 0;
    std::memcpy(&value, id, sizeof value);
    return std::size_t(value);
}

bool isUtcOrNone(const QDateTime &date)
{
    // The compact form keeps only milliseconds and rebuilds dates in UTC, so a date in another
    // time spec is stored only in a commit kept whole.
    return !date.isValid() || date.timeSpec() == Qt::UTC;
}

QDateTime utcDate(qint64 milliseconds, bool valid)
{
    // A date stored without its valid flag comes back as a null QDateTime.
    return valid ? QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC) : QDateTime();
}

} // namespace

CommitList::ByteBlock::ByteBlock(qsizetype size) : bytes(new char[size_t(size)]), capacity(size)
{
    // Blocks may be shared by several lists, so this count and the one in the destructor change
    // once per block, when it is made and when its last holder lets it go.
    liveBlocks += capacity;
}

CommitList::ByteBlock::~ByteBlock()
{
    liveBlocks -= capacity;
}

qsizetype CommitList::liveBlockBytes()
{
    return liveBlocks;
}

const CommitList::Entry &CommitList::entry(qsizetype index) const
{
    // Released commits can no longer be read: their entry blocks may already be freed.
    Q_ASSERT(index >= m_released && index < m_size);
    // Entries lie in blocks of entriesPerBlock: the quotient picks the block, the remainder the
    // place in it.
    return m_entries[size_t(index / entriesPerBlock)][size_t(index % entriesPerBlock)];
}

const char *CommitList::idBytes(qsizetype index) const
{
    // Ids in a block lie m_idWidth bytes apart, in the same order as the entries.
    return m_ids[size_t(index / entriesPerBlock)].constData()
        + (index % entriesPerBlock) * m_idWidth;
}

const char *CommitList::bytesAt(Place place) const
{
    // A Place is a block number in this list's m_bytes and a byte offset in that block.
    return m_bytes[place.block]->bytes.get() + place.offset;
}

Commit CommitList::at(qsizetype index) const
{
    const Entry &kept = entry(index);
    // A commit kept whole is returned as it was appended.
    if (kept.flags & Flag::kept)
        return m_kept.value(index);

    Commit commit;
    commit.oid = hexFromId(idBytes(index), m_idWidth);
    const char *bytes = bytesAt(kept.bytes);
    // A message may begin with a byte-order mark, which is part of it.
    commit.message = decodeUtf8(QByteArrayView(bytes, kept.messageSize));
    // Parent ids follow the message directly in the same place, m_idWidth bytes each.
    const char *parents = bytes + kept.messageSize;
    commit.parents.reserve(kept.parentCount);
    for (std::uint16_t i = 0; i < kept.parentCount; ++i)
        commit.parents.append(hexFromId(parents + i * m_idWidth, m_idWidth));
    // Name and e-mail lists are parallel: one author index reads both.
    commit.authorName = m_authorNames.at(kept.author);
    commit.authorEmail = m_authorEmails.at(kept.author);
    commit.authorDate = utcDate(kept.authorDate, kept.flags & Flag::authorDateValid);
    commit.commitDate = utcDate(kept.commitDate, kept.flags & Flag::commitDateValid);
    // Refs exist only for commits flagged hasRefs; the others keep an empty list.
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

QStringList CommitList::parents(qsizetype index) const
{
    const Entry &kept = entry(index);
    if (kept.flags & Flag::kept)
        return m_kept.value(index).parents;
    QStringList parents;
    parents.reserve(kept.parentCount);
    const char *ids = bytesAt(kept.bytes) + kept.messageSize;
    for (std::uint16_t i = 0; i < kept.parentCount; ++i)
        parents.append(hexFromId(ids + i * m_idWidth, m_idWidth));
    return parents;
}

const QStringList &CommitList::refs(qsizetype index) const
{
    // A reference to this empty list is returned for commits without refs, so no list is built on
    // every call.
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
    // Commits kept whole are looked up by their text id, before anything is parsed.
    if (const auto kept = m_keptIndex.constFind(oid); kept != m_keptIndex.cend())
        return *kept;
    char id[maxIdWidth];
    // No compact commit has been added while the width is 0; an id of the wrong length or case
    // cannot be in the table either.
    if (m_idWidth == 0 || !idFromHex(oid, m_idWidth, id))
        return std::nullopt;
    return findInIndex(id);
}

std::optional<qsizetype> CommitList::findInIndex(const char *id) const
{
    // Empty after release() or dropIndex(): then no compact commit is found by id.
    if (m_slots.empty())
        return std::nullopt;
    // The table size is always a power of two (1024 doubled), so the mask wraps the probe.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = slotHash(id) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t occupant = m_slots[slot];
        // Slots hold index + 1, so 0 marks an empty slot and ends the probe: the id is not in the
        // list.
        if (occupant == 0)
            return std::nullopt;
        // Slots are chosen by only the first 8 bytes, so the whole id is compared.
        if (std::memcmp(idBytes(occupant - 1), id, size_t(m_idWidth)) == 0)
            return occupant - 1;
    }
}

void CommitList::index(qsizetype index)
{
    // Once released or dropped, the table is never built again; only clear() starts afresh.
    if (m_released > 0 || m_unindexed)
        return;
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
    // Doubling from 1024 keeps the size a power of two, which the mask in both probes needs.
    m_slots.assign(std::max<std::size_t>(1024, 2 * m_slots.size()), 0);
    const std::size_t mask = m_slots.size() - 1;
    // Laid out again in list order, so that of two commits with one id the first is found first.
    for (qsizetype index = 0; index < m_size; ++index) {
        // Commits kept whole are found through m_keptIndex, not the slots.
        if (entry(index).flags & Flag::kept)
            continue;
        std::size_t slot = slotHash(idBytes(index)) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = std::uint32_t(index + 1);
    }
}

CommitList::Place CommitList::store(qsizetype size)
{
    // A size larger than what is left in the write block, or no write block yet, takes a new
    // block.
    const bool fits = m_writeBlock.index != WriteBlock::none
        && size <= m_bytes[m_writeBlock.index]->capacity - m_writeBlockUsed;
    if (!fits) {
        // A block written in that holds no commit any more goes once the list writes elsewhere.
        if (m_writeBlock.index != WriteBlock::none && m_blockCommits[m_writeBlock.index] == 0)
            dropBlock(m_writeBlock.index);
        m_writeBlock.index = std::uint32_t(m_bytes.size());
        // A message larger than bytesPerBlock gets a block of its own exact size.
        m_bytes.push_back(std::make_shared<const ByteBlock>(std::max(size, bytesPerBlock)));
        m_blockCommits.push_back(0);
        // Registered by address, so share() recognizes the block when another list offers it back.
        m_blockIndex.insert(m_bytes.back().get(), m_writeBlock.index);
        m_writeBlockUsed = 0;
    }
    const Place place { m_writeBlock.index, std::uint32_t(m_writeBlockUsed) };
    m_writeBlockUsed += size;
    // Counts commits per block, so release() knows when a block holds none any more.
    ++m_blockCommits[place.block];
    return place;
}

std::uint32_t CommitList::share(const std::shared_ptr<const ByteBlock> &block)
{
    // Commits taken in order lie in one block after another: most find the block the last one
    // found, without a look-up.
    const bool sameAsLast
        = size_t(m_lastSharedIndex) < m_bytes.size() && m_bytes[m_lastSharedIndex] == block;
    // A stale or unset m_lastSharedIndex fails the bounds test above, and a dropped block is null
    // and never equals a live one.
    if (!sameAsLast) {
        auto known = m_blockIndex.constFind(block.get());
        // A block seen for the first time is appended with a count of 0, raised just below.
        if (known == m_blockIndex.cend()) {
            known = m_blockIndex.insert(block.get(), std::uint32_t(m_bytes.size()));
            m_bytes.push_back(block);
            m_blockCommits.push_back(0);
        }
        m_lastSharedIndex = *known;
    }
    ++m_blockCommits[m_lastSharedIndex];
    return m_lastSharedIndex;
}

void CommitList::dropBlock(std::uint32_t block)
{
    // The slot in m_bytes stays, as a null pointer, so the block numbers of other Places keep
    // their meaning; the memory goes only once no other list holds the block.
    m_blockIndex.remove(m_bytes[block].get());
    m_bytes[block].reset();
}

std::optional<CommitList::Place> CommitList::reusedPlace(const CommitList &reuse, const char *id,
                                                         QByteArrayView message,
                                                         QByteArrayView parents)
{
    // A list with released commits has no table to search, and bytes of another width could not be
    // compared.
    if (reuse.m_idWidth != m_idWidth || reuse.m_released > 0)
        return std::nullopt;
    const std::optional<qsizetype> found = reuse.findInIndex(id);
    if (!found)
        return std::nullopt;
    const Entry &theirs = reuse.entry(*found);
    // Sizes are checked first so that the byte comparisons below never read past either side.
    if ((theirs.flags & Flag::kept) || theirs.messageSize != std::uint32_t(message.size())
        || qsizetype(theirs.parentCount) * m_idWidth != parents.size())
        return std::nullopt;
    const char *bytes = reuse.bytesAt(theirs.bytes);
    if (std::memcmp(bytes, message.data(), size_t(message.size())) != 0
        || std::memcmp(bytes + message.size(), parents.data(), size_t(parents.size())) != 0)
        return std::nullopt;
    // Same offset in the same block: the bytes are shared instead of copied.
    return Place { share(reuse.m_bytes[theirs.bytes.block]), theirs.bytes.offset };
}

char *CommitList::writableBytesAt(Place place)
{
    // Only the list that made a block writes in it, and only past the bytes it wrote before.
    return m_bytes[place.block]->bytes.get() + place.offset;
}

// Authors are deduplicated by name and e-mail together; each commit keeps just the index.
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

bool CommitList::appendCompact(const Commit &commit, Entry &entry)
{
    // Every id is read once, into the bytes it is kept as; nothing is stored before the whole
    // commit is known to fit.
    const qsizetype width = m_idWidth != 0 ? m_idWidth : commit.oid.size() / 2;
    char id[maxIdWidth];
    // More than 0xffff parents would not fit parentCount; a message with unpaired surrogates would
    // not come back the same from UTF-8.
    if (!isIdWidth(width) || !idFromHex(commit.oid, width, id) || commit.parents.size() > 0xffff
        || !isUtcOrNone(commit.authorDate) || !isUtcOrNone(commit.commitDate)
        || !commit.message.isValidUtf16())
        return false;
    // Room for two parents of the widest ids in place; more go to the heap.
    QVarLengthArray<char, 2 * maxIdWidth> parents(commit.parents.size() * width);
    for (qsizetype i = 0; i < commit.parents.size(); ++i) {
        if (!idFromHex(commit.parents.at(i), width, parents.data() + i * width))
            return false;
    }

    // Only set now, after everything has parsed, so a commit that fails leaves the list untouched
    // for appendKept().
    m_idWidth = width;
    // The id block was made in nextEntry() with room for the widest ids, so this width fits it.
    std::memcpy(m_ids.back().data() + (m_size % entriesPerBlock) * m_idWidth, id,
                size_t(m_idWidth));
    const QByteArray message = commit.message.toUtf8();
    // Message and parent ids are stored in one place, the message first: at() and the comparisons
    // depend on that order.
    entry.bytes = store(message.size() + parents.size());
    char *bytes = writableBytesAt(entry.bytes);
    std::memcpy(bytes, message.constData(), size_t(message.size()));
    std::memcpy(bytes + message.size(), parents.constData(), size_t(parents.size()));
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
    // Refs are keyed by list index and only stored when there are some.
    if (!commit.refs.isEmpty()) {
        m_refs.insert(m_size, commit.refs);
        entry.flags |= Flag::hasRefs;
    }
    return true;
}

CommitList::Entry &CommitList::nextEntry()
{
    // The first append gives the list its listing number.
    if (m_listing == 0)
        m_listing = nextListing();
    if (m_size % entriesPerBlock == 0) {
        // The reserve keeps a filling block from reallocating, so no entry moves while its block
        // fills.
        m_entries.emplace_back().reserve(size_t(entriesPerBlock));
        // Zero-filled; while no width is known yet, each slot is sized for the widest id.
        m_ids.push_back(
            QByteArray(entriesPerBlock * (m_idWidth != 0 ? m_idWidth : maxIdWidth), '\0'));
    }
    return m_entries.back().emplace_back();
}

void CommitList::appendKept(const Commit &commit, Entry &entry)
{
    // Overwrites the flags: a commit kept whole carries no compact fields.
    entry.flags = Flag::kept;
    m_kept.insert(m_size, commit);
    // Only the first index of an id is recorded, matching the table, where the first commit with
    // an id is found first.
    if (!m_keptIndex.contains(commit.oid))
        m_keptIndex.insert(commit.oid, m_size);
}

void CommitList::append(const Commit &commit)
{
    Entry &added = nextEntry();
    // The index is the current size: the commit is counted only after it has been indexed or kept.
    if (appendCompact(commit, added))
        index(m_size);
    else
        appendKept(commit, added);
    ++m_size;
}

void CommitList::appendFrom(const CommitList &source, qsizetype from, qsizetype count)
{
    // Each of the source's authors is looked up here once.
    std::vector<std::uint32_t> authors(size_t(source.m_authorNames.size()), noAuthor);
    // The range is clipped: from 8 with count 5 in a list of 10 copies indices 8 and 9.
    const qsizetype end = std::min(source.size(), from + count);
    for (qsizetype i = from; i < end; ++i) {
        const Entry &copied = source.entry(i);
        // Commits kept whole, and ids of another width, go through append() with the rebuilt
        // commit.
        if ((copied.flags & Flag::kept) || (m_idWidth != 0 && m_idWidth != source.m_idWidth)) {
            append(source.at(i));
            continue;
        }
        Entry &added = nextEntry();
        m_idWidth = source.m_idWidth;
        // Copies the flags, sizes and dates; the place and author are rewritten below, as they are
        // numbered per list.
        added = copied;
        std::memcpy(m_ids.back().data() + (m_size % entriesPerBlock) * m_idWidth, source.idBytes(i),
                    size_t(m_idWidth));
        // The source's block gets this list's own number; the offset in it stays.
        added.bytes = { share(source.m_bytes[copied.bytes.block]), copied.bytes.offset };
        std::uint32_t &author = authors[copied.author];
        if (author == noAuthor)
            author = authorIndex(source.m_authorNames.at(copied.author),
                                 source.m_authorEmails.at(copied.author));
        added.author = author;
        if (copied.flags & Flag::hasRefs)
            m_refs.insert(m_size, source.m_refs.value(i));
        index(m_size);
        ++m_size;
    }
}

void CommitList::appendRecord(const LogRecord &record, const CommitList *reuse)
{
    // Straight from git's bytes: nothing is decoded but a new author's name and e-mail.
    const qsizetype width = m_idWidth != 0 ? m_idWidth : record.id.size() / 2;
    char id[maxIdWidth];
    QVarLengthArray<char, 2 * maxIdWidth> parents;
    // Parents are space-separated hex ids; empty pieces between doubled spaces are skipped.
    const auto readParents = [&record, width, &parents] {
        const QByteArrayView field = record.parents;
        for (qsizetype start = 0; start < field.size();) {
            qsizetype end = indexOfByte(field, ' ', start);
            if (end < 0)
                end = field.size();
            if (end > start) {
                parents.resize(parents.size() + width);
                if (!idFromHex(field.sliced(start, end - start), width,
                               parents.data() + parents.size() - width))
                    return false;
            }
            start = end + 1;
        }
        // Only counts up to 0xffff fit parentCount.
        return parents.size() / width <= 0xffff;
    };
    // Text that is not valid UTF-8 is kept as decoding gives it, with its replacement characters.
    if (!isIdWidth(width) || !idFromHex(record.id, width, id) || !readParents()
        || !record.message.isValidUtf8()) {
        // LogReader builds the Commit, and append() stores it compactly or keeps it whole.
        append(LogReader().commit(record));
        return;
    }
    Entry &entry = nextEntry();
    m_idWidth = width;
    std::memcpy(m_ids.back().data() + (m_size % entriesPerBlock) * m_idWidth, id,
                size_t(m_idWidth));
    const QByteArrayView parentBytes(parents.constData(), parents.size());
    // With a list from a former listing, a commit with the same id, message and parents shares its
    // bytes instead of copying them.
    if (const std::optional<Place> reused
        = reuse ? reusedPlace(*reuse, id, record.message, parentBytes) : std::nullopt) {
        entry.bytes = *reused;
    } else {
        entry.bytes = store(record.message.size() + parents.size());
        char *bytes = writableBytesAt(entry.bytes);
        std::memcpy(bytes, record.message.data(), size_t(record.message.size()));
        std::memcpy(bytes + record.message.size(), parents.constData(), size_t(parents.size()));
    }
    entry.messageSize = std::uint32_t(record.message.size());
    entry.parentCount = std::uint16_t(parents.size() / width);
    // Looked up by the record's raw author bytes, so known authors are not decoded again.
    entry.author = authorIndex(record);
    if (record.authorDate) {
        // The record gives seconds; 12 becomes 12000 milliseconds.
        entry.authorDate = *record.authorDate * 1000;
        entry.flags |= Flag::authorDateValid;
    }
    if (record.commitDate) {
        entry.commitDate = *record.commitDate * 1000;
        entry.flags |= Flag::commitDateValid;
    }
    // Refs are parsed from the decorations only for commits that have some.
    if (!record.decorations.isEmpty()) {
        m_refs.insert(m_size, record.refs());
        entry.flags |= Flag::hasRefs;
    }
    index(m_size);
    ++m_size;
}

std::uint32_t CommitList::authorIndex(const LogRecord &record)
{
    const std::string_view key(record.author.data(), size_t(record.author.size()));
    // Different raw bytes decoding to the same name and e-mail still end up with one index,
    // through the pair look-up.
    if (const auto known = m_authorsByBytes.find(key); known != m_authorsByBytes.end())
        return known->second;
    const std::uint32_t index
        = authorIndex(decodeUtf8(record.authorName), decodeUtf8(record.authorEmail));
    m_authorsByBytes.emplace(std::string(key), index);
    return index;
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

void CommitList::dropIndex()
{
    // Set for good: index() adds nothing more until clear().
    m_unindexed = true;
    // Swapping with an empty vector gives its memory back, which clear() would not.
    std::vector<std::uint32_t>().swap(m_slots);
}

void CommitList::release(qsizetype end)
{
    // Clipped to the size; ranges already released do nothing.
    end = std::min(end, m_size);
    if (end <= m_released)
        return;
    // The index names released commits: it goes with the first release.
    std::vector<std::uint32_t>().swap(m_slots);
    m_keptIndex.clear();
    const qsizetype from = m_released;
    // A block of bytes goes with the last commit in it, unless the list still writes in it.
    for (qsizetype index = from; index < end; ++index) {
        const Entry &released = entry(index);
        // Commits kept whole hold no block.
        if (released.flags & Flag::kept)
            continue;
        const std::uint32_t block = released.bytes.block;
        // The write block stays even when empty; store() drops it once it moves on.
        if (--m_blockCommits[block] == 0 && block != m_writeBlock.index)
            dropBlock(block);
    }
    m_released = end;
    // Whole blocks of entries and ids before `end`.
    for (qsizetype block = from / entriesPerBlock; block < end / entriesPerBlock; ++block) {
        std::vector<Entry>().swap(m_entries[size_t(block)]);
        m_ids[size_t(block)] = QByteArray();
    }
    // Refs and commits kept whole are dropped by index too.
    m_refs.removeIf([end](const auto &ref) { return ref.key() < end; });
    m_kept.removeIf([end](const auto &kept) { return kept.key() < end; });
}

qsizetype CommitList::bytesHeld() const
{
    qsizetype held = 0;
    for (const std::vector<Entry> &block : m_entries)
        held += qsizetype(block.capacity() * sizeof(Entry));
    for (const QByteArray &block : m_ids)
        held += block.capacity();
    // Blocks shared with other lists are counted in each of them, so the sum over lists can exceed
    // liveBlockBytes().
    for (const std::shared_ptr<const ByteBlock> &block : m_bytes) {
        if (block)
            held += block->capacity;
    }
    return held;
}

QList<Commit> CommitList::toList() const
{
    QList<Commit> commits;
    commits.reserve(m_size);
    // Each commit is rebuilt as a Commit value, decoding its message.
    for (const Commit &commit : *this)
        commits.append(commit);
    return commits;
}

bool CommitList::hasIdAndParents(qsizetype index, const Commit &commit) const
{
    const Entry &kept = entry(index);
    if (kept.flags & Flag::kept) {
        // The kept flag guarantees the map holds this index.
        const Commit &whole = *m_kept.constFind(index);
        return whole.oid == commit.oid && whole.parents == commit.parents;
    }

    char id[maxIdWidth];
    const auto sameId = [this, &id](const char *stored, const QString &hex) {
        // The text is parsed into bytes and compared, never the stored bytes turned into text;
        // text of another width or uppercase does not match.
        return idFromHex(hex, m_idWidth, id) && std::memcmp(stored, id, size_t(m_idWidth)) == 0;
    };
    // Counts are compared before any parent is read, so no read passes the stored parents.
    if (!sameId(idBytes(index), commit.oid) || commit.parents.size() != kept.parentCount)
        return false;
    const char *parents = bytesAt(kept.bytes) + kept.messageSize;
    for (qsizetype i = 0; i < commit.parents.size(); ++i) {
        if (!sameId(parents + i * m_idWidth, commit.parents.at(i)))
            return false;
    }
    return true;
}

bool CommitList::holds(qsizetype index, const Commit &commit) const
{
    const Entry &kept = entry(index);
    if (kept.flags & Flag::kept)
        return m_kept.value(index) == commit;
    if (!hasIdAndParents(index, commit))
        return false;
    const auto sameDate = [](const QDateTime &date, qint64 milliseconds, bool valid) {
        // Equal when both are invalid, or both valid with the same milliseconds.
        return date.isValid() == valid && (!valid || date.toMSecsSinceEpoch() == milliseconds);
    };
    // The message is compared as UTF-8 bytes without decoding the stored bytes; text with unpaired
    // surrogates never matches.
    return m_authorNames.at(kept.author) == commit.authorName
        && m_authorEmails.at(kept.author) == commit.authorEmail
        && sameDate(commit.authorDate, kept.authorDate, kept.flags & Flag::authorDateValid)
        && sameDate(commit.commitDate, kept.commitDate, kept.flags & Flag::commitDateValid)
        && refs(index) == commit.refs && commit.message.isValidUtf16()
        && QByteArrayView(bytesAt(kept.bytes), kept.messageSize) == commit.message.toUtf8();
}

bool CommitList::hasIdAndParents(qsizetype index, const CommitList &other,
                                 qsizetype otherIndex) const
{
    const Entry &mine = entry(index);
    const Entry &theirs = other.entry(otherIndex);
    // A commit kept whole, which few are, is compared as a commit.
    if (((mine.flags | theirs.flags) & Flag::kept) || m_idWidth != other.m_idWidth)
        return hasIdAndParents(index, other.at(otherIndex));
    // Ids and parent ids compared as raw bytes, with no text in between.
    return std::memcmp(idBytes(index), other.idBytes(otherIndex), size_t(m_idWidth)) == 0
        && mine.parentCount == theirs.parentCount
        && std::memcmp(bytesAt(mine.bytes) + mine.messageSize,
                       other.bytesAt(theirs.bytes) + theirs.messageSize,
                       size_t(mine.parentCount * m_idWidth))
        == 0;
}

bool CommitList::holds(qsizetype index, const CommitList &other, qsizetype otherIndex) const
{
    const Entry &mine = entry(index);
    const Entry &theirs = other.entry(otherIndex);
    if (((mine.flags | theirs.flags) & Flag::kept) || m_idWidth != other.m_idWidth)
        return holds(index, other.at(otherIndex));
    // The flags say which dates are valid and whether refs are there: only valid dates count.
    const auto sameDate = [&mine, &theirs](qint64 Entry::*date, Flag valid) {
        // Equal flags are checked first, so both sides agree on which dates are valid and only
        // those are compared.
        return !(mine.flags & valid) || mine.*date == theirs.*date;
    };
    // Equal flags also require both to have refs or both to have none.
    return mine.flags == theirs.flags && hasIdAndParents(index, other, otherIndex)
        && sameDate(&Entry::authorDate, Flag::authorDateValid)
        && sameDate(&Entry::commitDate, Flag::commitDateValid)
        && m_authorNames.at(mine.author) == other.m_authorNames.at(theirs.author)
        && m_authorEmails.at(mine.author) == other.m_authorEmails.at(theirs.author)
        && mine.messageSize == theirs.messageSize
        && std::memcmp(bytesAt(mine.bytes), other.bytesAt(theirs.bytes), mine.messageSize) == 0
        && refs(index) == other.refs(otherIndex);
}

bool operator==(const CommitList &list, const QList<Commit> &commits)
{
    // Sizes first, then each commit at the same index.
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
    if (a.size() != b.size())
        return false;
    // Each pair is compared byte for byte where both lists allow it.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.holds(i, b, i))
            return false;
    }
    return true;
}

} // namespace rsc
