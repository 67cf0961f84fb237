#pragma once

#include <QChar>
#include <optional>

namespace rsc {

// How one path changed, as every change list of the system shows it.
enum class FileChange {
    unmodified,
    modified,
    typeChanged,
    added,
    deleted,
    renamed,
    copied,
    unmerged,
    untracked
};

// git's one-letter change codes "." "M" "T" "A" "D" "R" "C" "U"; any other letter gives nothing.
std::optional<FileChange> fileChangeFromStatusLetter(QChar letter);

} // namespace rsc
