#pragma once

#include "RavlenSourceControlApp/UI/Shared/AccessibleRows.h"
#include "RavlenSourceControlApp/UI/Shared/SelectableRowTreeView.h"

namespace rsc {

// A one-column list of painted rows, as the change list and a commit's file list use: a
// SelectableRowTreeView whose rows assistive technology reads one by one, with the texts of the
// model's Qt::AccessibleTextRole (the name) and Qt::AccessibleDescriptionRole (the value) and the
// named actions the owning view gives each row.
class RowListView final : public SelectableRowTreeView, public AccessibleRows
{
    Q_OBJECT

public:
    using RowActions = std::function<QList<Action>(int row)>;

    explicit RowListView(QWidget *parent = nullptr);

    // The actions of a row, asked each time a tool lists or performs them.
    void setRowActions(RowActions actions) { m_actions = std::move(actions); }

    qsizetype accessibleRowCount() const override;
    QString accessibleRowName(qsizetype row) const override;
    QString accessibleRowValue(qsizetype row) const override;
    QRect accessibleRowRect(qsizetype row) const override;
    qsizetype accessibleRowAt(QPoint point) const override;
    bool isAccessibleRowSelectable(qsizetype row) const override;
    bool isAccessibleRowSelected(qsizetype row) const override;
    qsizetype accessibleFocusRow() const override;
    QList<Action> accessibleRowActions(qsizetype row) const override;

protected:
    // QTreeView numbers its rows for assistive technology after a header row that this list's
    // element does not have; these tell it about rows by their own number.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;

private:
    QModelIndex rowIndex(qsizetype row) const;

    RowActions m_actions;
};

} // namespace rsc
