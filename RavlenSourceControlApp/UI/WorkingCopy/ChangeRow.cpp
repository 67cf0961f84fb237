/*
 * Derives what one change-list row shows from its status entry and section: the status letter, the
 * path split into runs, the staged wording, the spoken name and the box's action name. It also
 * checks the path against the sensitive-change scanner's rules. Each method reads only the row's
 * own fields, so the results change only when the entry or the area does.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeRow.h"

#include "RavlenSourceControlCore/Domain/SensitiveChangeScanner.h"

#include <QCoreApplication>

namespace rsc {

StatusLetter ChangeRow::letter() const
{
    // A conflicted row always shows the unmerged letter, whatever the entry holds. A staged row
    // shows the index side. An unstaged row shows the work-tree side, except untracked files,
    // which get their own letter.
    switch (area) {
    case WorkingCopyModel::Area::conflicted:
        return { FileChange::unmerged };
    case WorkingCopyModel::Area::staged:
        return { entry.index };
    case WorkingCopyModel::Area::unstaged:
        return { entry.isUntracked() ? FileChange::untracked : entry.workTree };
    }
    // Reached only for an area value outside the three cases; it falls back to the work-tree
    // letter.
    return { entry.workTree };
}

ChangeRow::PathText ChangeRow::pathText() const
{
    PathText text;
    if (area == WorkingCopyModel::Area::staged && entry.originalPath)
        text.original = *entry.originalPath + QStringLiteral(" → ");
    // For "src/app.c" the slash is at 3, so the folder is "src/" and the name is "app.c". With no
    // slash, lastIndexOf gives -1, no folder is set, and mid(0) yields the whole path as the name.
    const qsizetype slash = entry.path.lastIndexOf(u'/');
    if (showsFolder && slash >= 0)
        text.folder = entry.path.left(slash + 1);
    text.name = entry.path.mid(slash + 1);
    return text;
}

QString ChangeRow::stagedText() const
{
    switch (area) {
    case WorkingCopyModel::Area::conflicted:
        return QCoreApplication::translate("rsc::ChangeRow", "Conflicted");
    case WorkingCopyModel::Area::staged:
        return QCoreApplication::translate("rsc::ChangeRow", "Staged");
    case WorkingCopyModel::Area::unstaged:
        return QCoreApplication::translate("rsc::ChangeRow", "Not staged");
    }
    return QString();
}

QString ChangeRow::accessibleName() const
{
    return letter().description() + QStringLiteral(", ") + entry.path + QStringLiteral(", ")
        + stagedText();
}

QString ChangeRow::actionName(WorkingCopyModel::Area area)
{
    switch (area) {
    case WorkingCopyModel::Area::conflicted:
        return QCoreApplication::translate("rsc::ChangeRow", "Mark as Resolved");
    case WorkingCopyModel::Area::staged:
        return QCoreApplication::translate("rsc::ChangeRow", "Unstage");
    case WorkingCopyModel::Area::unstaged:
        return QCoreApplication::translate("rsc::ChangeRow", "Stage");
    }
    return QString();
}

bool ChangeRow::looksSecret() const
{
    // Only the presence of a matching rule matters here; which rule matched is dropped.
    return SensitiveChangeScanner::pathRule(entry.path).has_value();
}

QString ChangeRow::secretToolTip()
{
    return QCoreApplication::translate(
        "rsc::ChangeRow",
        "This file looks like a secret: viz-edav says it must be ignored, never committed.");
}

} // namespace rsc
