/*
 * Presents the repository list as a flat list model: two fixed rows, then one row per repository
 * model, so each repository's row is its offset in the list plus firstRepositoryRow. The list's
 * modelsChanged resets the whole model and re-subscribes through follow(). Each model's own
 * signals reach repositoryChanged(), which repaints that one row and recomputes the animating
 * flag. Dragged rows travel as list offsets under rowsMimeType. Dropping them only asks the list's
 * store to move them, and a failure shows an alert. Dropped URLs with a local file go to the
 * list's add().
 */
#include "RavlenSourceControlApp/UI/Sidebar/SidebarModel.h"

#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/UI/Shared/StoreFailureAlert.h"
#include "RavlenSourceControlApp/UI/Sidebar/ChangeCountBadge.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>
#include <set>

namespace rsc {

SidebarModel::SidebarModel(RepositoryList *list, QObject *parent)
    : QAbstractListModel(parent), m_list(list)
{
    // Models can appear, vanish or reorder, so the rows are reset rather than patched; follow()
    // runs inside the reset so the connections and m_animating match the new rows before views
    // read them again.
    connect(list, &RepositoryList::modelsChanged, this, [this] {
        beginResetModel();
        follow();
        endResetModel();
    });
    // Subscribes to the models present at construction; no view can have read rows yet, so no
    // reset is needed.
    follow();
}

RepositoryList *SidebarModel::list() const
{
    return m_list;
}

void SidebarModel::follow()
{
    // Earlier connections go first, so a model that stays in the list is not connected twice and a
    // removed one no longer calls back.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    for (RepositoryModel *model : m_list->models()) {
        // All six signals of one model share this lambda, which carries the model pointer so
        // repositoryChanged can find its row.
        const auto changed = [this, model] { repositoryChanged(model); };
        for (auto signal :
             { &RepositoryModel::recordChanged, &RepositoryModel::avatarImageChanged,
               &RepositoryModel::statusChanged, &RepositoryModel::refreshErrorChanged,
               &RepositoryModel::operationErrorChanged, &RepositoryModel::runningOperationChanged })
            m_connections.append(connect(model, signal, this, changed));
    }
    // Whether any row animates may change with the set of models; the signal fires only when the
    // value flips.
    const bool animating = isAnimating();
    if (animating != m_animating) {
        m_animating = animating;
        emit animatingChanged();
    }
}

void SidebarModel::repositoryChanged(RepositoryModel *model)
{
    // The row is looked up on each signal rather than captured, because the list's order can
    // change while the connection lives; a model no longer listed gives -1 and repaints nothing.
    // Example: offset 3 repaints row 5.
    const qsizetype offset = m_list->models().indexOf(model);
    if (offset >= 0) {
        const QModelIndex changed = index(int(offset) + firstRepositoryRow);
        emit dataChanged(changed, changed);
    }
    const bool animating = isAnimating();
    if (animating != m_animating) {
        m_animating = animating;
        emit animatingChanged();
    }
}

bool SidebarModel::isAnimating() const
{
    const QList<RepositoryModel *> &models = m_list->models();
    return std::any_of(models.cbegin(), models.cend(), [](const RepositoryModel *model) {
        // A row animates while an operation runs, or while it has neither a status nor a refresh
        // error, that is, while its first status is still awaited.
        return model->runningOperation() || (!model->status() && !model->refreshError());
    });
}

// Decided by row number alone, so every row from 2 up counts as a repository; repository() gives
// the model, or null past the end.
SidebarModel::Kind SidebarModel::kind(const QModelIndex &index)
{
    if (index.row() == 0)
        return Kind::dashboard;
    if (index.row() == 1)
        return Kind::header;
    return Kind::repository;
}

RepositoryModel *SidebarModel::repository(const QModelIndex &index) const
{
    // Example: row 4 gives offset 2, the third model; rows 0 and 1 give negative offsets and null.
    const int offset = index.row() - firstRepositoryRow;
    if (!index.isValid() || offset < 0 || offset >= m_list->models().size())
        return nullptr;
    return m_list->models().at(offset);
}

std::optional<int> SidebarModel::row(const QString &id) const
{
    const QList<RepositoryModel *> &models = m_list->models();
    for (qsizetype i = 0; i < models.size(); ++i) {
        if (models[i]->id() == id)
            return int(i) + firstRepositoryRow;
    }
    return std::nullopt;
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children; three models give five rows.
    return parent.isValid() ? 0 : int(m_list->models().size()) + firstRepositoryRow;
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Kind rowKind = kind(index);
    RepositoryModel *model = repository(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (rowKind == Kind::dashboard)
            return tr("Dashboard");
        if (rowKind == Kind::header)
            return tr("Repositories");
        // A repository row past the list's end has no model and shows an empty name.
        return model ? model->record().name : QString();
    case Qt::AccessibleDescriptionRole:
        // The change-count badge's summary, which the row shows as a number.
        if (model && model->status())
            return ChangeCountBadge::summary(*model->status());
        return QString();
    case KindRole:
        return int(rowKind);
    case ModelRole:
        return QVariant::fromValue(static_cast<QObject *>(model));
    case IdRole:
        return model ? model->id() : QString();
    default:
        return QVariant();
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    // The invalid index is the space outside the rows, so folders and row moves can also be
    // dropped below the last row.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    switch (kind(index)) {
    case Kind::dashboard:
        // Folders dropped on it are added like anywhere else on the list.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    case Kind::header:
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    case Kind::repository:
        break;
    }
    // Only repository rows can be dragged.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList SidebarModel::mimeTypes() const
{
    return { rowsMimeType, QStringLiteral("text/uri-list") };
}

QMimeData *SidebarModel::mimeData(const QModelIndexList &indexes) const
{
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    // Fixed rows in a selection are skipped; each repository row is written as a qint64 list
    // offset, which dropMimeData reads back.
    for (const QModelIndex &index : indexes) {
        if (kind(index) == Kind::repository)
            stream << qint64(index.row() - firstRepositoryRow);
    }
    // A selection of fixed rows only yields no data.
    if (encoded.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(rowsMimeType, encoded);
    return data;
}

bool SidebarModel::hasLocalFile(const QMimeData *data)
{
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(),
                       [](const QUrl &url) { return url.isLocalFile(); });
}

bool SidebarModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                   const QModelIndex &) const
{
    // Accepts a row move, or any data holding at least one local file URL, whatever the position
    // or action.
    return data->hasFormat(rowsMimeType) || hasLocalFile(data);
}

bool SidebarModel::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                const QModelIndex &parent)
{
    // A row move takes precedence over any URLs carried with it.
    if (data->hasFormat(rowsMimeType)) {
        // The set drops duplicate offsets and keeps them in ascending order.
        std::set<qsizetype> offsets;
        QDataStream stream(data->data(rowsMimeType));
        while (!stream.atEnd()) {
            qint64 offset = 0;
            stream >> offset;
            offsets.insert(qsizetype(offset));
        }
        // Dropped between rows, `row` is the row it lands before; dropped onto a row, it lands
        // before that row.
        const int target = row >= 0 ? row : (parent.isValid() ? parent.row() : rowCount());
        // Rows 0 and 1 clamp to offset 0, the top of the list, and rowCount() becomes the list's
        // size, its end. Example: a drop before row 3 gives destination 1.
        const qsizetype destination
            = std::clamp<qsizetype>(target - firstRepositoryRow, 0, m_list->models().size());
        try {
            m_list->store().move(offsets, destination);
        } catch (...) {
            // The old order stays; the table's observation shows whatever is stored. Neither
            // awaited nor kept: the drop ends now.
            QCoro::Task<> alerting
                = StoreFailureAlert::show(m_list->platform().dialogs, std::current_exception());
        }
        // The rows move when the list follows the table, never here.
        return false;
    }
    // Only local folders are added: another address would reach git as a path it cannot be.
    if (!hasLocalFile(data))
        return false;
    m_list->add(data->urls(), true);
    return true;
}

} // namespace rsc
