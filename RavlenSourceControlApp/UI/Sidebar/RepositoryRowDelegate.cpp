/*
 * Paints the sidebar's rows: dashboard and header rows get the style's item background plus an
 * icon or caption, and repository rows are drawn from RowPresentation::of for the row's
 * RepositoryModel. geometry lays a repository row out from the edges inwards; paintRepository and
 * helpEvent both call it, so tooltips hit the same rectangles that were painted. Animation comes
 * from the shared ContinuousClock, not a timer: the spinner's leading spoke and the placeholder
 * shimmer are computed from its current time on each paint. m_waitingSince records when each
 * repository first needed a placeholder, so the bar appears only after placeholderDelay, and the
 * record is dropped once the branch line is known.
 */
#include "RavlenSourceControlApp/UI/Sidebar/RepositoryRowDelegate.h"

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/ReduceMotion.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/RepositoryAvatar.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/Sidebar/ChangeCountBadge.h"
#include "RavlenSourceControlApp/UI/Sidebar/SidebarModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>

namespace rsc {

namespace {

constexpr qreal padding = 8;
constexpr qreal spacing = 6;
constexpr qreal avatarSize = 26;
constexpr qreal indicatorSize = 14;
constexpr qreal placeholderWidth = 70;
constexpr qreal placeholderHeight = 8;
constexpr auto sweep = std::chrono::milliseconds(1400);
constexpr auto spinnerStep = std::chrono::milliseconds(80);
constexpr int spokes = 12;

// Half a point smaller than the count font, and demibold.
QFont badgeFont(const QFont &base)
{
    QFont font = LabelPiece::countFont(base);
    font.setPointSizeF(font.pointSizeF() - 0.5);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The text's advance plus 10 pixels, with a floor of 18 by 15; for example, a single digit 7
// pixels wide gives 17, raised to 18.
QSizeF badgeSize(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(badgeFont(font));
    return QSizeF(std::max(ChangeCountBadge::minimumWidth, metrics.horizontalAdvance(text) + 10),
                  std::max(ChangeCountBadge::minimumHeight, metrics.height()));
}

} // namespace

RepositoryRowDelegate::RepositoryRowDelegate(std::shared_ptr<ContinuousClock> clock,
                                             QObject *parent)
    : QStyledItemDelegate(parent), m_clock(std::move(clock))
{
}

// Example: a row at (0, 0, 200, 40) with only a 20-pixel badge puts the avatar at (8, 7, 26, 26),
// the badge from 172 to 192, and the text from 40 to 168.
RepositoryRowDelegate::Geometry
RepositoryRowDelegate::geometry(const RowPresentation &row, const QRectF &rect, const QFont &font)
{
    Geometry parts;
    const qreal middle = rect.center().y();
    parts.avatar = QRectF(rect.left() + padding, middle - avatarSize / 2, avatarSize, avatarSize);
    // The trailing side, from the right edge inwards: badge, sync counts, indicator.
    qreal right = rect.right() - padding;
    if (row.badge) {
        const QSizeF size = badgeSize(row.badge->text, font);
        parts.badge
            = QRectF(right - size.width(), middle - size.height() / 2, size.width(), size.height());
        right = parts.badge.left() - spacing;
    }
    const qreal syncWidth = LabelPiece::width(row.syncCounts, font);
    if (syncWidth > 0) {
        const qreal height = QFontMetricsF(LabelPiece::countFont(font)).height();
        parts.syncCounts = QRectF(right - syncWidth, middle - height / 2, syncWidth, height);
        right = parts.syncCounts.left() - spacing;
    }
    if (row.indicator != RowPresentation::Indicator::none) {
        parts.indicator = QRectF(right - indicatorSize, middle - indicatorSize / 2, indicatorSize,
                                 indicatorSize);
        right = parts.indicator.left() - spacing;
    }
    // At least 4 pixels of space before the trailing side.
    const qreal left = parts.avatar.right() + spacing;
    // Subtracting spacing after each trailing piece and adding back spacing minus 4 leaves a
    // 4-pixel gap, as in the example: badge at 172, text ends at 168. With no trailing pieces, a
    // 200-wide row's text ends at 194. The max keeps the width from going negative on narrow rows.
    const qreal textRight = std::max(left, right + spacing - 4);
    const qreal nameHeight = QFontMetricsF(font).height();
    const qreal branchHeight = row.branchLine == RowPresentation::BranchLine::placeholder
        ? placeholderHeight + 6
        : QFontMetricsF(LabelPiece::captionFont(font)).height();
    const bool twoLines = row.branchLine != RowPresentation::BranchLine::none;
    // Two lines are stacked with a 1-pixel gap and centred as a block on the row's middle.
    const qreal top = middle - (twoLines ? nameHeight + 1 + branchHeight : nameHeight) / 2;
    parts.name = QRectF(left, top, textRight - left, nameHeight);
    if (twoLines)
        parts.branch = QRectF(left, top + nameHeight + 1, textRight - left, branchHeight);
    return parts;
}

QSize RepositoryRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const qreal line = QFontMetricsF(option.font).height();
    // Width 0 leaves the width to the view; only the height depends on the kind of row.
    switch (SidebarModel::kind(index)) {
    case SidebarModel::Kind::dashboard:
        return QSize(0, int(std::ceil(line + 12)));
    case SidebarModel::Kind::header:
        return QSize(
            0, int(std::ceil(QFontMetricsF(LabelPiece::captionFont(option.font)).height() + 14)));
    case SidebarModel::Kind::repository:
        break;
    }
    // At least repositoryRowHeight, else two lines of text plus 8 pixels.
    return QSize(0, std::max(repositoryRowHeight, int(std::ceil(2 * line + 8))));
}

void RepositoryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const SidebarModel::Kind kind = SidebarModel::kind(index);
    if (kind == SidebarModel::Kind::repository) {
        paintRepository(painter, option, index);
        return;
    }
    // A copy with its text cleared lets the style draw only the background and selection; the
    // delegate draws the text itself.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text);
    const QRectF rect = QRectF(option.rect).adjusted(padding, 0, -padding, 0);
    const QString label = index.data(Qt::DisplayRole).toString();
    if (kind == SidebarModel::Kind::dashboard) {
        // The 16-pixel icon is centred in the 26-pixel avatar column, 5 pixels in, so it lines up
        // with the repository avatars.
        const QRectF icon(rect.left() + (avatarSize - 16) / 2, rect.center().y() - 8, 16, 16);
        painter->drawPixmap(icon.topLeft(),
                            Symbols::pixmap(QStringLiteral("square.grid.2x2"), text, QSize(16, 16),
                                            painter->device()->devicePixelRatioF()));
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(rect.adjusted(avatarSize + spacing, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, label);
    } else {
        QFont header = LabelPiece::captionFont(option.font);
        header.setWeight(QFont::DemiBold);
        painter->setFont(header);
        painter->setPen(Colors::secondaryText(option.palette));
        // The header text is pushed down 4 pixels, towards the rows it heads.
        painter->drawText(rect.adjusted(0, 4, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    painter->restore();
}

void RepositoryRowDelegate::paintRepository(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    // A repository row whose role holds no RepositoryModel paints nothing, not even its
    // background.
    const auto *model
        = qobject_cast<RepositoryModel *>(index.data(SidebarModel::ModelRole).value<QObject *>());
    if (!model)
        return;
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const RowPresentation row = RowPresentation::of(*model);
    // Dropping the record once the branch is known restarts the delay the next time this
    // repository needs a placeholder.
    if (row.branchLine != RowPresentation::BranchLine::placeholder)
        m_waitingSince.remove(model->id());
    const Geometry parts = geometry(row, option.rect, option.font);
    const bool selected = option.state & QStyle::State_Selected;
    QPalette palette = option.palette;
    if (selected) {
        // On the selection colour, secondary text follows the highlighted text.
        palette.setColor(QPalette::Text, palette.color(QPalette::HighlightedText));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    RepositoryAvatar::paint(*painter, parts.avatar, *model);

    const QFontMetricsF nameMetrics(option.font);
    painter->setFont(option.font);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(row.name, Qt::ElideRight, parts.name.width()));
    if (row.branchLine == RowPresentation::BranchLine::label) {
        const QFont caption = LabelPiece::captionFont(option.font);
        painter->setFont(caption);
        painter->setPen(Colors::secondaryText(palette));
        painter->drawText(
            parts.branch, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(caption).elidedText(row.branch, Qt::ElideRight, parts.branch.width()));
    } else if (row.branchLine == RowPresentation::BranchLine::placeholder) {
        const QRectF bar(parts.branch.left(), parts.branch.top() + 3,
                         std::min(placeholderWidth, parts.branch.width()), placeholderHeight);
        paintPlaceholder(*painter, bar, palette, model->id());
    }

    if (row.indicator == RowPresentation::Indicator::spinner) {
        paintSpinner(*painter, parts.indicator, palette);
    } else if (row.indicator == RowPresentation::Indicator::warning) {
        painter->drawPixmap(parts.indicator.topLeft(),
                            Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                            Colors::orange(palette),
                                            parts.indicator.size().toSize(),
                                            painter->device()->devicePixelRatioF()));
    }

    const QList<QRectF> syncRects
        = LabelPiece::layout(row.syncCounts, option.font, parts.syncCounts.left(),
                             parts.syncCounts.top(), parts.syncCounts.height());
    // Rectangles and pieces are matched by index, the same pairing helpEvent uses.
    for (qsizetype i = 0; i < syncRects.size(); ++i)
        row.syncCounts[i].paint(*painter, syncRects[i], option.font, palette);

    if (row.badge) {
        QPainterPath capsule;
        capsule.addRoundedRect(parts.badge, parts.badge.height() / 2, parts.badge.height() / 2);
        // The tone's colour comes from the unaltered palette, so selection does not change the
        // badge's colour.
        painter->fillPath(capsule, LabelPiece::color(row.badge->tone, option.palette));
        painter->setFont(badgeFont(option.font));
        painter->setPen(Qt::white);
        painter->drawText(parts.badge, Qt::AlignCenter, row.badge->text);
    }
    painter->restore();
}

bool RepositoryRowDelegate::showsPlaceholder(const QString &id) const
{
    const auto since = m_waitingSince.constFind(id);
    // An id with no record never shows the placeholder.
    return since != m_waitingSince.cend() && m_clock->now() - *since >= placeholderDelay;
}

void RepositoryRowDelegate::paintPlaceholder(QPainter &painter, const QRectF &bar,
                                             const QPalette &palette, const QString &id) const
{
    const ContinuousClock::Instant now = m_clock->now();
    // The first paint only records the start; the bar stays invisible until placeholderDelay has
    // passed, so a quick load never flashes it.
    if (!m_waitingSince.contains(id))
        m_waitingSince.insert(id, now);
    if (!showsPlaceholder(id))
        return;
    QPainterPath shape;
    // Half the height, at most 4: the 8-pixel bar gets exactly 4.
    const qreal radius = std::min(0.5 * bar.height(), 4.0);
    shape.addRoundedRect(bar, radius, radius);
    QColor fill = palette.color(QPalette::Text);
    fill.setAlphaF(0.1);
    painter.fillPath(shape, fill);
    // With animations frozen or reduced motion on, the plain bar still shows, just without the
    // shimmer.
    if (Spinner::animationsFrozen() || ReduceMotion::isOn())
        return;
    // The shimmer band, on the shared clock: half the bar wide, sweeping across it every 1.4 s.
    const qreal phase
        = qreal((now % sweep).count()) / qreal(std::chrono::nanoseconds(sweep).count());
    const qreal w = bar.width();
    const qreal left = bar.left() + 1.5 * w * phase - 0.5 * w;
    QLinearGradient band(left, 0, left + 0.5 * w, 0);
    band.setColorAt(0, Qt::transparent);
    band.setColorAt(0.5, QColor(255, 255, 255, 46));
    band.setColorAt(1, Qt::transparent);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(QRectF(left, bar.top(), 0.5 * w, bar.height()), band);
    painter.restore();
}

void RepositoryRowDelegate::paintSpinner(QPainter &painter, const QRectF &rect,
                                         const QPalette &palette) const
{
    // One spoke per 80 ms of the clock, a full turn in 960 ms; frozen animations always show step
    // 0.
    const auto step = Spinner::animationsFrozen()
        ? 0
        : int((m_clock->now() / std::chrono::nanoseconds(spinnerStep)) % spokes);
    painter.save();
    painter.translate(rect.center());
    const qreal outer = rect.width() / 2;
    QColor ink = palette.color(QPalette::Text);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The leading spoke is darkest; the others fade behind it.
        const int age = (step - spoke + spokes) % spokes;
        ink.setAlphaF(1.0 - 0.75 * age / (spokes - 1));
        // The 14-pixel indicator gives a radius of 7 and a stroke of 1.4; the floor is 1.2.
        painter.setPen(QPen(ink, std::max(1.2, outer / 5), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer * 0.95));
        painter.rotate(360.0 / spokes);
    }
    painter.restore();
}

bool RepositoryRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Geometry is recomputed from the same presentation as the paint, so hit tests match what is
    // on screen.
    if (event->type() == QEvent::ToolTip
        && SidebarModel::kind(index) == SidebarModel::Kind::repository) {
        const auto *model = qobject_cast<RepositoryModel *>(
            index.data(SidebarModel::ModelRole).value<QObject *>());
        if (model) {
            const RowPresentation row = RowPresentation::of(*model);
            const Geometry parts = geometry(row, option.rect, option.font);
            if (row.badge && parts.badge.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), row.badge->summary, view,
                                   parts.badge.toAlignedRect());
                return true;
            }
            const QList<QRectF> syncRects
                = LabelPiece::layout(row.syncCounts, option.font, parts.syncCounts.left(),
                                     parts.syncCounts.top(), parts.syncCounts.height());
            for (qsizetype i = 0; i < syncRects.size(); ++i) {
                // Pieces with an empty tooltip are passed over; the rectangle keeps the tip up
                // while the pointer stays inside it.
                if (syncRects[i].contains(event->pos()) && !row.syncCounts[i].toolTip.isEmpty()) {
                    QToolTip::showText(event->globalPos(), row.syncCounts[i].toolTip, view,
                                       syncRects[i].toAlignedRect());
                    return true;
                }
            }
        }
        // Any other tooltip request over a repository row hides the tip and is consumed, so the
        // item's default tooltip never shows there.
        QToolTip::hideText();
        return true;
    }
    // Other events, and tooltips on dashboard or header rows, go to the base delegate.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace rsc
