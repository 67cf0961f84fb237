#pragma once

#include "RavlenSourceControlApp/Services/ContinuousClock.h"
#include "RavlenSourceControlApp/UI/Sidebar/RowPresentation.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <memory>

namespace rsc {

// Paints the sidebar's rows: the "Dashboard" row, the "Repositories" header and each
// repository's row from its RowPresentation (picture, name, branch line, spinner or warning,
// sync counts, change-count badge). Spinners and the loading bar move by one shared clock, so
// every row animates from the same instants and one repaint timer of the view serves them all.
// The badge's summary shows as its tooltip.
class RepositoryRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    RepositoryRowDelegate(std::shared_ptr<ContinuousClock> clock, QObject *parent = nullptr);

    // Where the parts of a repository row lie within `rect`, for painting and for tooltips.
    struct Geometry
    {
        QRectF avatar;
        QRectF name;
        QRectF branch;
        QRectF indicator;
        QRectF syncCounts;
        QRectF badge;
    };
    static Geometry geometry(const RowPresentation &row, const QRectF &rect, const QFont &font);

    // The loading bar shows 0.15 seconds after a row began to wait, so a fast first read never
    // flashes it.
    static constexpr auto placeholderDelay = std::chrono::milliseconds(150);
    static constexpr int repositoryRowHeight = 40;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Whether the row of `id` shows its loading bar at this instant.
    bool showsPlaceholder(const QString &id) const;

private:
    void paintRepository(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const;
    void paintPlaceholder(QPainter &painter, const QRectF &bar, const QPalette &palette,
                          const QString &id) const;
    void paintSpinner(QPainter &painter, const QRectF &rect, const QPalette &palette) const;

    std::shared_ptr<ContinuousClock> m_clock;
    // When each waiting row first asked for its loading bar; forgotten once it stops waiting.
    mutable QHash<QString, ContinuousClock::Instant> m_waitingSince;
};

} // namespace rsc
