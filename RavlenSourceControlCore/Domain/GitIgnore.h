#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace rsc {

// Adds paths to the working tree's top-level ".gitignore" as anchored, escaped patterns.
class GitIgnore
{
public:
    // The ignore pattern that matches exactly this repository-relative path: anchored with a
    // leading "/", with "\", "*", "?" and "[" escaped and trailing blanks kept as "\ ".
    static QString pattern(QStringView path);

    // Appends the path's pattern as a new line of `root`/.gitignore, creating the file when it
    // is missing. The existing bytes stay as they are; only a missing final line feed is added.
    // The file is replaced atomically by renaming a new file onto it, so on any failure it is
    // left unchanged, and a link is never written through.
    // Throws GitRepositoryError::invalidArgument for a path holding a line feed or carriage
    // return (it would write further patterns), GitRepositoryError::notARegularFile when
    // ".gitignore" is a symbolic link, a folder or a special file (a cloned repository can make
    // it a link to any file of the user's), and std::filesystem::filesystem_error when the
    // existing file cannot be read or the new one cannot be written.
    static void append(const QString &path, const QString &root);
    // Appends the patterns of all the paths, in order, in one rewrite of the file: thousands of
    // paths cost one read and one write. Every path is checked before anything is written, so a
    // refused path leaves the file as it was.
    static void append(const QStringList &paths, const QString &root);
};

} // namespace rsc
