/*
 * Flattens the working copy's three sections into one sequence of list-model rows. rebuild() reads
 * the conflicted, staged and unstaged entries, the layout and the collapsed folders, and compares
 * them with what the rows were last built from. Only when they differ does it reset the model with
 * items() and refresh the map from (section, path) to row. items() adds a header for each section
 * followed by rows(), which makes either one file row per entry or, in the tree layout, folder and
 * file rows from FileTree. data() and flags() serve the view from these stored items.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListModel.h"

#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeRow.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SectionTitle.h"
#include "RavlenSourceControlCore/Domain/FileTree.h"

namespace rsc {

using Area = WorkingCopyModel::Area;

ChangeListModel::ChangeListModel(WorkingCopyModel &workingCopy, QObject *parent)
    : QAbstractListModel(parent), m_workingCopy(workingCopy), m_layout(FileListLayout::list)
{
}

void ChangeListModel::setLayout(FileListLayout layout)
{
    // The same layout needs nothing; a new layout alone is enough to make rebuild's input
    // comparison differ.
    if (layout == m_layout)
        return;
    m_layout = layout;
    rebuild();
}

ChangeListModel::Item ChangeListModel::changeRow(const StatusEntry &entry, Area area,
                                                 std::optional<qsizetype> depth)
{
    Item file;
    file.area = area;
    file.entry = entry;
    file.depth = depth;
    return file;
}

QList<ChangeListModel::Item> ChangeListModel::treeRows(const QList<StatusEntry> &entries, Area area,
                                                       const QSet<QString> &collapsed)
{
    QList<Item> items;
    // FileTree groups the entries by path and leaves out what lies under a collapsed folder; each
    // row's depth then drives the delegate's indentation.
    const auto rows = FileTree::rows(
        entries, [](const StatusEntry &entry) { return entry.path; }, collapsed);
    items.reserve(rows.size());
    for (const FileTree::Row<StatusEntry> &row : rows) {
        if (!row.isFolder()) {
            items.append(changeRow(row.file(), area, row.depth));
            continue;
        }
        Item item;
        item.kind = Item::Kind::folder;
        item.area = area;
        const FileTree::Folder<StatusEntry> &folder = row.folder();
        // A folder is shown expanded unless its path is in this section's collapsed set.
        item.folder = FolderRow::of(folder, row.depth, !collapsed.contains(folder.path));
        // Every entry below the folder is kept, so a click on the folder's box can stage or
        // unstage them all at once.
        item.folderItems = folder.items;
        items.append(std::move(item));
    }
    return items;
}

QList<ChangeListModel::Item> ChangeListModel::rows(const QList<StatusEntry> &entries, Area area,
                                                   FileListLayout layout,
                                                   const QSet<QString> &collapsed)
{
    if (layout == FileListLayout::tree)
        return treeRows(entries, area, collapsed);
    QList<Item> items;
    items.reserve(entries.size());
    for (const StatusEntry &entry : entries)
        items.append(changeRow(entry, area));
    return items;
}

QList<ChangeListModel::Item> ChangeListModel::items(const QList<StatusEntry> &conflicts,
                                                    const QList<StatusEntry> &staged,
                                                    const QList<StatusEntry> &unstaged,
                                                    FileListLayout layout,
                                                    const QMap<Area, QSet<QString>> &collapsed)
{
    QList<Item> items;
    // Reserves room for each entry plus three headers; the tree layout's folder rows can add more,
    // and the list then grows.
    items.reserve(conflicts.size() + staged.size() + unstaged.size() + 3);
    const auto appendSection = [&](Area area, const QList<StatusEntry> &entries) {
        Item header;
        header.kind = Item::Kind::header;
        header.area = area;
        // The count is the number of entries in the section, so folder rows do not add to it.
        header.count = entries.size();
        items.append(std::move(header));
        // A section without a collapsed set gets an empty one from value(), which in the tree
        // layout leaves every folder expanded.
        items.append(rows(entries, area, layout, collapsed.value(area)));
    };
    // The Conflicts section appears only when there are conflicts; Staged and Changes always get a
    // header, even when empty, and the sections come in this order.
    if (!conflicts.isEmpty())
        appendSection(Area::conflicted, conflicts);
    appendSection(Area::staged, staged);
    appendSection(Area::unstaged, unstaged);
    return items;
}

void ChangeListModel::rebuild()
{
    Inputs inputs { m_workingCopy.entries(Area::conflicted), m_workingCopy.entries(Area::staged),
                    m_workingCopy.entries(Area::unstaged), m_layout,
                    m_workingCopy.collapsedFolders() };
    // A status read that moved only the branch, or a filter keystroke that keeps the same rows,
    // leaves the rows, the selection and the scroll position alone.
    if (m_built == inputs)
        return;
    // A full reset makes the view drop its selection and current row; listeners of modelReset put
    // them back.
    beginResetModel();
    m_items
        = items(inputs.conflicts, inputs.staged, inputs.unstaged, inputs.layout, inputs.collapsed);
    m_built = std::move(inputs);
    m_rowOf.clear();
    m_rowOf.reserve(m_items.size());
    for (int row = 0; row < m_items.size(); ++row) {
        const Item &item = m_items.at(row);
        // Only file rows go into the map, so rowOf gives -1 for headers, folder rows and any row
        // not listed. A file present in two sections gets two keys, one per section.
        if (item.kind == Item::Kind::file)
            m_rowOf.insert({ item.area, item.entry.path }, row);
    }
    endResetModel();
}

int ChangeListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ChangeListModel::data(const QModelIndex &index, int role) const
{
    // Guards against an index past the end, such as one held across a reset.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Item &item = m_items.at(index.row());
    switch (item.kind) {
    case Item::Kind::header:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return SectionTitle::title(item.area);
        return {};
    case Item::Kind::folder:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return item.folder.accessibleText();
        if (role == Qt::AccessibleDescriptionRole)
            return item.folder.accessibleValue();
        return {};
    case Item::Kind::file: {
        // Built the same way as in the delegate, so the display and accessible text match what is
        // painted.
        const ChangeRow row { item.entry, item.area, !item.depth };
        if (role == Qt::DisplayRole)
            return row.pathText().joined();
        if (role == Qt::AccessibleTextRole)
            return row.accessibleName();
        return {};
    }
    }
    return {};
}

Qt::ItemFlags ChangeListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return Qt::NoItemFlags;
    // Only file rows are selectable; headers and folder rows are enabled but never enter the
    // selection.
    if (m_items.at(index.row()).kind == Item::Kind::file)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace rsc
