#pragma once

#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/UI/Shared/FileListLayout.h"
#include "RavlenSourceControlApp/UI/Shared/FolderRow.h"
#include "RavlenSourceControlCore/Models/StatusEntry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

namespace rsc {

// The change list as one flat list: a header per section, then its file rows, in the tree layout
// with folder rows among them. Rebuilt as a whole when the listed entries, the layout or a
// section's collapsed folders change, never on a selection change. Main thread.
class ChangeListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Item
    {
        enum class Kind { header, file, folder };
        Kind kind = Kind::file;
        WorkingCopyModel::Area area = WorkingCopyModel::Area::unstaged;
        // A file row's entry.
        StatusEntry entry;
        // A folder row, and every entry below it.
        FolderRow folder;
        QList<StatusEntry> folderItems;
        // A file row's depth in the tree layout; none in the list layout.
        std::optional<qsizetype> depth;
        // A header's count of rows in its section.
        qsizetype count = 0;
    };

    explicit ChangeListModel(WorkingCopyModel &workingCopy, QObject *parent = nullptr);

    FileListLayout layout() const { return m_layout; }
    void setLayout(FileListLayout layout);
    void rebuild();

    const Item &item(int row) const { return m_items.at(row); }
    // The position of a file row, or -1.
    int rowOf(const WorkingCopyModel::Row &row) const { return m_rowOf.value(row, -1); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The items of the three sections, a pure function of the entries, layout and collapsed sets.
    static QList<Item> items(const QList<StatusEntry> &conflicts, const QList<StatusEntry> &staged,
                             const QList<StatusEntry> &unstaged, FileListLayout layout,
                             const QMap<WorkingCopyModel::Area, QSet<QString>> &collapsed);
    // The rows of one section below its header: the folder tree in the tree layout, else one
    // file row per entry.
    static QList<Item> rows(const QList<StatusEntry> &entries, WorkingCopyModel::Area area,
                            FileListLayout layout, const QSet<QString> &collapsed);
    // The folder and file rows of one section, without the folders below a collapsed one.
    static QList<Item> treeRows(const QList<StatusEntry> &entries, WorkingCopyModel::Area area,
                                const QSet<QString> &collapsed);
    // One file's row; the tree gives its depth, the flat list none (it shows the folder).
    static Item changeRow(const StatusEntry &entry, WorkingCopyModel::Area area,
                          std::optional<qsizetype> depth = std::nullopt);

private:
    // What the rows were last built from.
    struct Inputs
    {
        QList<StatusEntry> conflicts;
        QList<StatusEntry> staged;
        QList<StatusEntry> unstaged;
        FileListLayout layout;
        QMap<WorkingCopyModel::Area, QSet<QString>> collapsed;

        friend bool operator==(const Inputs &, const Inputs &) = default;
    };

    WorkingCopyModel &m_workingCopy;
    FileListLayout m_layout;
    std::optional<Inputs> m_built;
    QList<Item> m_items;
    QHash<WorkingCopyModel::Row, int> m_rowOf;
};

} // namespace rsc
