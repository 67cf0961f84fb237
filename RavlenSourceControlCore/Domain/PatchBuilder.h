#pragma once

#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QByteArray>
#include <QList>
#include <QSet>

namespace rsc {

// Patch texts for chosen hunks, or chosen lines of one hunk, of a file's diff, for git apply to
// stage, unstage or discard. `reverse` is true when git applies the patch in reverse (unstaging
// from the staged diff, discarding from the unstaged diff). Pure text work: nothing is read or run.
// Patches are made of the bytes git wrote (DiffLine::bytes, DiffFile::headerBytes), never of the
// decoded text, so a file that is not UTF-8 keeps every byte. Build them only from a diff read
// with at least one line of context: git apply takes a hunk without trailing context to belong
// at the end of the file (the gateway reads no diff with less).
class PatchBuilder
{
public:
    PatchBuilder() = delete;

    // The chosen hunks, each whole. Indices that name no hunk are ignored.
    static QByteArray patch(const DiffFile &file, const QSet<qsizetype> &hunks, bool reverse);

    // The chosen lines of hunk `hunk` (a valid index); the other lines become context where they
    // exist in what git patches and disappear where they do not.
    static QByteArray patch(const DiffFile &file, qsizetype hunk, const QSet<qsizetype> &lines,
                            bool reverse);

    // Lines cannot be picked in an added or deleted file, nor in a hunk that ends without a
    // final newline (the marker could not be kept).
    static bool supportsLineSelection(const DiffFile &file, qsizetype hunk);

    // The file header lines that open every patch of `file`: its own, byte for byte, or for a
    // rename or copy three lines naming its new path on both sides, quoted as git quotes it. That
    // path is written from its text, so a file whose paths are not UTF-8 gets no usable header
    // (the gateway refuses to read the diff of such a file).
    static QList<QByteArray> header(const DiffFile &file);
};

} // namespace rsc
