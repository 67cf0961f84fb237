#pragma once

#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace rsc {

// Patch texts for chosen hunks, or chosen lines of one hunk, of a file's diff, for git apply to
// stage, unstage or discard. `reverse` is true when git applies the patch in reverse (unstaging
// from the staged diff, discarding from the unstaged diff). Pure text work: nothing is read or run.
class PatchBuilder
{
public:
    PatchBuilder() = delete;

    // The chosen hunks, each whole. Indices that name no hunk are ignored.
    static QString patch(const DiffFile &file, const QSet<qsizetype> &hunks, bool reverse);

    // The chosen lines of hunk `hunk` (a valid index); the other lines become context where they
    // exist in what git patches and disappear where they do not.
    static QString patch(const DiffFile &file, qsizetype hunk, const QSet<qsizetype> &lines,
                         bool reverse);

    // Lines cannot be picked in an added or deleted file, nor in a hunk that ends without a
    // final newline (the marker could not be kept).
    static bool supportsLineSelection(const DiffFile &file, qsizetype hunk);

    // The file header lines that open every patch of `file`.
    static QStringList header(const DiffFile &file);
};

} // namespace rsc
