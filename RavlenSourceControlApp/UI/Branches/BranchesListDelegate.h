#pragma once

#include <QStyledItemDelegate>

namespace rsc {

// Paints the Branches list's items: a section header in small bold secondary text, a note ("No
// stashes", the label of a branch without commits) in secondary text, or a row from the
// BranchListRowLook it carries. A row's Qt::DisplayRole is the name it shows, for type-ahead;
// it is not painted as such.
class BranchesListDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Role {
        // QString: the row's id ("refs/heads/main", "stash@{0}"); absent on headers and notes.
        idRole = Qt::UserRole + 1,
        // BranchListRowLook: what a row shows.
        lookRole,
        // bool: the item is a section header.
        headerRole,
        // QString: a stash row's commit id (Stash::oid), by which the list keeps the stash
        // selected while stashes above it come and go and its "stash@{n}" changes.
        stashOidRole,
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace rsc
