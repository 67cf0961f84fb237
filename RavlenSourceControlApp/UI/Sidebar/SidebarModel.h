#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <optional>

namespace rsc {

class RepositoryList;
class RepositoryModel;

// The rows of the repository sidebar over the repository list: "Dashboard", the "Repositories"
// header, then one row per repository model in the list's order (a model's offset in
// RepositoryList::models is its row − 2). A change of one model repaints its row only. A drag
// of repository rows only asks the store to move them; the new order arrives through the list.
// Dropped local folders are added to the list and the last one selected.
class SidebarModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum class Kind { dashboard, header, repository };
    enum Role { KindRole = Qt::UserRole + 1, ModelRole, IdRole };

    static constexpr int firstRepositoryRow = 2;
    static inline const QString rowsMimeType
        = QStringLiteral("application/x-ravlen-repository-rows");

    explicit SidebarModel(RepositoryList *list, QObject *parent = nullptr);

    RepositoryList *list() const;
    static Kind kind(const QModelIndex &index);
    RepositoryModel *repository(const QModelIndex &index) const;
    // The row of the repository with `id`; none when it is not listed.
    std::optional<int> row(const QString &id) const;

    // True while a row shows a spinner or waits for its first status: the row painter then
    // animates.
    bool isAnimating() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override
    {
        return Qt::MoveAction | Qt::CopyAction | Qt::LinkAction;
    }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

Q_SIGNALS:
    // A row began or stopped spinning or waiting.
    void animatingChanged();

private:
    void follow();
    void repositoryChanged(RepositoryModel *model);
    // The local file URLs of a drop; the drop is refused when it holds none.
    static bool hasLocalFile(const QMimeData *data);

    QPointer<RepositoryList> m_list;
    QList<QMetaObject::Connection> m_connections;
    bool m_animating = false;
};

} // namespace rsc
