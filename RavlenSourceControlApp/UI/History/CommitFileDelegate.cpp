/*
 * Paints each row of the commit file list and catches clicks on folder toggles. paint asks the
 * list model for the row's Item, sends file rows to paintFile and lets folder rows lay out and
 * paint themselves through FolderRow. editorEvent runs the same FolderRow layout to hit-test a
 * left press and emits folderToggled with the row. fileGeometry places the status letter and the
 * path that paintFile draws.
 */
#include "RavlenSourceControlApp/UI/History/CommitFileDelegate.h"

#include "RavlenSourceControlApp/UI/History/CommitFileRow.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace rsc {

using Item = CommitFileListModel::Item;

namespace {

// The cast is unchecked, so the delegate works only on a view whose model is a
// CommitFileListModel.
Item itemOf(const QModelIndex &index)
{
    return static_cast<const CommitFileListModel *>(index.model())->item(index.row());
}

} // namespace

CommitFileDelegate::FileGeometry CommitFileDelegate::fileGeometry(const QRect &rect,
                                                                  const Item &item)
{
    FileGeometry geometry;
    // A flat-list row starts at the margin. A tree row ignores the margin and is indented by its
    // depth: at depth 1, with 16 per level, x = left + 2 × 16 + 6 = left + 38.
    int x = rect.left() + margin;
    if (item.depth)
        x = rect.left() + int(*item.depth + 1) * FolderRow::indentPerLevel + spacing;
    // The letter box is centred vertically at top + (height − size) / 2.
    geometry.letter = QRect(x, rect.top() + (rect.height() - StatusLetter::size) / 2,
                            StatusLetter::size, StatusLetter::size);
    x += StatusLetter::size + spacing;
    // rect.right() is inclusive, hence the + 1. Example: left 0, width 200 (right 199) and x = 40
    // give 199 − 8 − 40 + 1 = 152. The clamp at 0 gives a too-narrow column an empty path box, not
    // a negative width.
    geometry.path = QRect(x, rect.top(), std::max(0, rect.right() - margin - x + 1), rect.height());
    return geometry;
}

QSize CommitFileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Only the height matters here: every row, file or folder, is rowHeight tall.
    return QSize(200, rowHeight);
}

void CommitFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const Item item = itemOf(index);
    // An Item holds exactly one of file and folder, so a row that is not a file must be a folder.
    if (item.file)
        return paintFile(painter, option, item);
    // The folder is painted with the same layout that editorEvent hit-tests, so the drawn toggle
    // and the clickable toggle stay in the same place.
    item.folder->paint(painter, item.folder->layout(option.rect, QSize(), option.font),
                       option.palette, option.font);
}

void CommitFileDelegate::paintFile(QPainter *painter, const QStyleOptionViewItem &option,
                                   const Item &item) const
{
    // The second argument is true for a flat-list row, which has no depth, and false for a tree
    // row.
    const CommitFileRow row { *item.file, !item.depth };
    const FileGeometry geometry = fileGeometry(option.rect, item);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    QStyleOptionViewItem panel = option;
    // The text is cleared so the style paints only the background and selection, not the display
    // text under the custom drawing.
    panel.text.clear();
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);

    row.letter().paintInRow(painter, geometry.letter, option);

    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row both parts take the highlighted text colour, so the secondary part stays
    // readable on the highlight.
    const QColor secondary = selected ? text : Colors::secondaryText(option.palette);
    const CommitFileRow::PathText path = row.pathText();
    const QFontMetrics metrics(option.font);
    const int originalWidth = metrics.horizontalAdvance(path.original);
    const int pathWidth = metrics.horizontalAdvance(path.path);
    painter->save();
    painter->setFont(option.font);
    // When the whole text fits, the original part is drawn in the secondary colour and the path
    // follows right after it. Otherwise the joined text is drawn in one colour and cut at the
    // head.
    if (originalWidth + pathWidth <= geometry.path.width()) {
        QRect run = geometry.path;
        painter->setPen(secondary);
        painter->drawText(run, Qt::AlignVCenter | Qt::AlignLeft, path.original);
        run.setLeft(run.left() + originalWidth);
        painter->setPen(text);
        painter->drawText(run, Qt::AlignVCenter | Qt::AlignLeft, path.path);
    } else {
        // Cut at the head, so that the end of the path stays in view.
        painter->setPen(text);
        painter->drawText(geometry.path, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(path.joined(), Qt::ElideLeft, geometry.path.width()));
    }
    // save and restore keep this row's pen and font from carrying over into later painting.
    painter->restore();
}

bool CommitFileDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // A double-click event on the toggle is consumed but emits nothing, so the second click of a
    // double-click does not toggle again.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Item item = itemOf(index);
    if (!item.folder)
        return false;
    const FolderRow::Geometry geometry = item.folder->layout(option.rect, QSize(), option.font);
    // A click off the toggle returns false, so the view handles it as usual.
    if (FolderRow::hitTest(geometry, mouse->position().toPoint()) != FolderRow::Hit::toggle)
        return false;
    if (event->type() == QEvent::MouseButtonPress)
        Q_EMIT folderToggled(index.row());
    // Returning true keeps the view from acting on the press.
    return true;
}

} // namespace rsc
