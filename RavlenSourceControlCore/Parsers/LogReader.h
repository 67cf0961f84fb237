#pragma once

#include "RavlenSourceControlCore/Models/Commit.h"
#include "RavlenSourceControlCore/Parsers/LogRecord.h"
#include "RavlenSourceControlCore/Parsers/NulRecordReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace rsc {

// Reads the output LogParser describes piece by piece, as git writes it: each record is read as
// soon as its NUL has arrived, so a long history is parsed while git still walks it. A name or
// e-mail that comes back commit after commit is decoded once and its text shared by every commit
// that carries it; a commit's id shares the text of the parent ids that named it before.
class LogReader
{
public:
    // Output cut anywhere, even inside a record or a UTF-8 sequence.
    void append(QByteArrayView bytes);
    // The commits whose records have ended so far, each given once; the reader reads on.
    QList<Commit> take() { return std::exchange(m_commits, {}); }
    // The commits read, the last record's included when git ended it without a NUL; unreadable
    // records are left out. The reader starts over empty.
    QList<Commit> finish();

    // One record without its NUL; nothing when it lacks a field. A date that does not read
    // leaves the commit without it.
    std::optional<Commit> commit(QByteArrayView record);
    // The commit of a record read.
    Commit commit(const LogRecord &record);

private:
    struct BytesHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const
        {
            return std::hash<std::string_view>()(bytes);
        }
    };

    // An object id's hex digits, kept without allocating (SHA-1 and SHA-256 ids).
    struct ObjectId
    {
        std::array<char, 64> hex {};
        std::uint8_t size = 0;

        // The id written as `bytes`; nothing when they are not lowercase hex digits that fit.
        static std::optional<ObjectId> from(QByteArrayView bytes);

        std::string_view view() const { return { hex.data(), size }; }
        friend bool operator==(const ObjectId &a, const ObjectId &b)
        {
            return a.view() == b.view();
        }
    };
    struct ObjectIdHash
    {
        size_t operator()(const ObjectId &id) const;
    };

    void readRecord(QByteArrayView record);
    QString sharedText(QByteArrayView bytes);
    QStringList parents(QByteArrayView field);
    QString parent(QByteArrayView bytes);
    QString commitId(QByteArrayView bytes);

    NulRecordReader m_records;
    QList<Commit> m_commits;
    std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> m_texts;
    // The ids named as parents whose own record has not come yet: git lists a commit after
    // every child, so these are the open ends of the history read so far.
    std::unordered_map<ObjectId, QString, ObjectIdHash> m_awaitedParents;
};

} // namespace rsc
