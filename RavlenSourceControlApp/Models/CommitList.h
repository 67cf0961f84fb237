#pragma once

#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Parsers/LogRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rsc {

// The commits of a listing, kept compact so that a million of them cost about what git's log
// output for them does: ids as bytes, each author's name and e-mail once, messages as UTF-8. A
// commit is rebuilt when it is asked for, as a row is painted. Commits are only ever appended,
// until the list is cleared; an id finds its commit without going through the list.
//
// Messages and parents are written once into blocks of bytes that are never changed afterwards,
// so lists share them: a list that takes another's commits (a page taken from the listing's git
// run) refers to the same bytes instead of copying them, a copy of a list shares them too, and so
// does a listing read again for every commit that the listing shown holds already.
class CommitList
{
public:
    // Reads the commits of a list one by one, each rebuilt as it is reached.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Commit;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Commit;

        const_iterator() = default;
        const_iterator(const CommitList *list, qsizetype index) : m_list(list), m_index(index) { }

        Commit operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        const CommitList *m_list = nullptr;
        qsizetype m_index = 0;
    };

    // Commits per block of entries: a million commits never need one array of them all, which
    // would be copied and left half empty as it grows.
    static constexpr qsizetype entriesPerBlock = 4096;

    CommitList() = default;

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The commit at `index`, which must be below size().
    Commit at(qsizetype index) const;
    Commit first() const { return at(0); }
    Commit last() const { return at(m_size - 1); }
    // The full id of the commit at `index`.
    QString id(qsizetype index) const;
    // The full ids of the parents of the commit at `index`.
    QStringList parents(qsizetype index) const;
    // git's decorations of the commit at `index`, as Commit::refs holds them; empty for most.
    const QStringList &refs(qsizetype index) const;
    // Where the commit with the full id `oid` is; none when it is not listed.
    std::optional<qsizetype> indexOf(const QString &oid) const;
    // Whether the commit at `index` equals `commit`, told without rebuilding it: a reload that
    // lists the same commits again compares every one of them.
    bool holds(qsizetype index, const Commit &commit) const;
    // Whether the commit at `index` has the id and the parents of `commit`: all that its row of
    // the lane graph depends on, whatever refs point at it now.
    bool hasIdAndParents(qsizetype index, const Commit &commit) const;
    // The same two questions of the commit at `otherIndex` of `other`, told from the compact forms
    // of both: a listing read again is compared with the one shown without rebuilding a commit
    // of either.
    bool holds(qsizetype index, const CommitList &other, qsizetype otherIndex) const;
    bool hasIdAndParents(qsizetype index, const CommitList &other, qsizetype otherIndex) const;
    bool contains(const QString &oid) const { return indexOf(oid).has_value(); }

    // Adds a commit after the last. A commit already listed is added again: the caller decides
    // whether a repeated id belongs in its listing.
    void append(const Commit &commit);
    void append(const QList<Commit> &commits);
    // Adds the commits of `source` from `from` on, at most `count` of them, in their compact
    // form without being rebuilt: their messages and parents stay in the bytes `source` wrote.
    void appendFrom(const CommitList &source, qsizetype from, qsizetype count);
    // Adds the commit of a record of git's log output, kept as git wrote it where it can be.
    // When `reuse` holds a commit of the same id, message and parents, the list refers to the
    // bytes `reuse` keeps them in instead of keeping them again.
    void appendRecord(const LogRecord &record, const CommitList *reuse = nullptr);
    // Empties the list; what is appended next starts another listing.
    void clear();
    // Keeps no index of the ids from now on: indexOf() finds only commits kept whole. A list read
    // only in order (the rows of a listing read again, compared and handed on) saves its memory.
    void dropIndex();
    // Gives back the memory of the commits before `end`, which are never read again: a list
    // that hands its commits on as they are taken holds each of them once. Their indexes stay
    // as they were; from the first release on, no id is looked up (indexOf() finds nothing).
    void release(qsizetype end);
    // The bytes the list keeps its commits' ids, messages and parents in.
    qsizetype bytesHeld() const;
    // The bytes of every block of messages and parents alive in the process, each counted once
    // however many lists share it: a listing let go leaves this.
    static qsizetype liveBlockBytes();
    // Tells apart the listings a list has held: the same number while commits are only appended,
    // a new one after each clear().
    std::uint64_t listing() const { return m_listing; }

    QList<Commit> toList() const;
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, m_size }; }

    // The same commits, in the same order.
    friend bool operator==(const CommitList &list, const QList<Commit> &commits);
    friend bool operator==(const CommitList &, const CommitList &);

private:
    // A place in the byte store: the block and the offset in it.
    struct Place
    {
        std::uint32_t block = 0;
        std::uint32_t offset = 0;
    };

    struct AuthorKeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    // Bytes written once and shared by every list that holds a commit kept in them.
    struct ByteBlock
    {
        explicit ByteBlock(qsizetype size);
        ~ByteBlock();
        ByteBlock(const ByteBlock &) = delete;
        ByteBlock &operator=(const ByteBlock &) = delete;

        std::unique_ptr<char[]> bytes;
        qsizetype capacity;
    };

    // The block of bytes the list writes on in: only the list that made it does. A copy shares
    // the block and writes its own next bytes into a block of its own.
    struct WriteBlock
    {
        static constexpr std::uint32_t none = ~std::uint32_t(0);

        std::uint32_t index = none;
        WriteBlock() = default;
        WriteBlock(const WriteBlock &) { }
        WriteBlock(WriteBlock &&other) noexcept : index(std::exchange(other.index, none)) { }
        WriteBlock &operator=(const WriteBlock &)
        {
            index = none;
            return *this;
        }
        WriteBlock &operator=(WriteBlock &&other) noexcept
        {
            index = std::exchange(other.index, none);
            return *this;
        }
    };

    // What a commit keeps. Dates are those the log parser reads: UTC, or none.
    struct Entry
    {
        qint64 authorDate = 0;
        qint64 commitDate = 0;
        // The message's UTF-8 bytes, then the parents' ids, one after the other.
        Place bytes;
        std::uint32_t messageSize = 0;
        std::uint32_t author = 0;
        std::uint16_t parentCount = 0;
        std::uint8_t flags = 0;
    };

    // A commit that does not fit the compact form (ids that are not the listing's hexadecimal
    // ids, a date that is not UTC, a message that is not valid UTF-16) is kept whole.
    enum Flag : std::uint8_t {
        kept = 1 << 0,
        hasRefs = 1 << 1,
        authorDateValid = 1 << 2,
        commitDateValid = 1 << 3,
    };

    static constexpr qsizetype bytesPerBlock = 1 << 20;
    static constexpr std::uint32_t noAuthor = ~std::uint32_t(0);

    const Entry &entry(qsizetype index) const;
    // The entry of the commit appended next, in a new block when the last is full.
    Entry &nextEntry();
    // Keeps `commit` in the compact form; false, with nothing kept, when it does not fit.
    bool appendCompact(const Commit &commit, Entry &entry);
    void appendKept(const Commit &commit, Entry &entry);
    Place store(qsizetype size);
    // Where the list refers to `block`, taken in for one more commit.
    std::uint32_t share(const std::shared_ptr<const ByteBlock> &block);
    // Lets go of the block at `block` in m_bytes, which no commit of the list refers to.
    void dropBlock(std::uint32_t block);
    // Where `reuse` keeps the message and parents of the commit `id` when they are these bytes,
    // taken in for the commit appended next; none otherwise.
    std::optional<Place> reusedPlace(const CommitList &reuse, const char *id,
                                     QByteArrayView message, QByteArrayView parents);
    const char *bytesAt(Place place) const;
    char *writableBytesAt(Place place);
    std::uint32_t authorIndex(const QString &name, const QString &email);
    // The author of a record, found by its bytes as git wrote them.
    std::uint32_t authorIndex(const LogRecord &record);
    // The id at `index` as bytes, in the listing's width.
    const char *idBytes(qsizetype index) const;
    void index(qsizetype index);
    void growIndex();
    std::optional<qsizetype> findInIndex(const char *id) const;

    std::uint64_t m_listing = 0;
    qsizetype m_size = 0;
    qsizetype m_released = 0;
    bool m_unindexed = false;
    // Bytes of a binary id: 20 for SHA-1, 32 for SHA-256; 0 until the first commit sets it.
    qsizetype m_idWidth = 0;
    std::vector<std::vector<Entry>> m_entries;
    // The ids, m_idWidth bytes each, in blocks of entriesPerBlock.
    std::vector<QByteArray> m_ids;
    std::vector<std::shared_ptr<const ByteBlock>> m_bytes;
    // For each block, the commits not released whose bytes lie in it: a block goes with the last
    // of them, unless the list still writes in it.
    std::vector<std::uint32_t> m_blockCommits;
    // Where each block alive is in m_bytes, so that a block is taken in once.
    QHash<const ByteBlock *, std::uint32_t> m_blockIndex;
    // Where in m_bytes the block share() found last is.
    std::uint32_t m_lastSharedIndex = 0;
    WriteBlock m_writeBlock;
    // The bytes used of the block the list writes in.
    qsizetype m_writeBlockUsed = 0;
    QList<QString> m_authorNames;
    QList<QString> m_authorEmails;
    QHash<std::pair<QString, QString>, std::uint32_t> m_authors;
    // Authors as the records of git's output name them: the name, a line feed and the e-mail.
    std::unordered_map<std::string, std::uint32_t, AuthorKeyHash, std::equal_to<>> m_authorsByBytes;
    QHash<qsizetype, QStringList> m_refs;
    QHash<qsizetype, Commit> m_kept;
    QHash<QString, qsizetype> m_keptIndex;
    // Open addressing over the compact ids: each slot holds an index + 1, or 0 when free.
    std::vector<std::uint32_t> m_slots;
};

} // namespace rsc
