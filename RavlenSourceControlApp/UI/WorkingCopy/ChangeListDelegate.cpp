/*
 * Paints each row of the change list according to its kind, and turns pointer events on a row into
 * tooltips and signals. fileGeometry lays a file row out from left to right: stage box, status
 * letter, path, and an optional mark at the right edge. paintFile, helpEvent and hitTest all work
 * from that same geometry, so what is drawn and what is clicked stay aligned. Header and folder
 * rows take their layout from SectionTitle and FolderRow. editorEvent runs hitTest on a left press
 * and emits boxClicked, headerActionClicked or folderToggled with the model row or section,
 * leaving every other click to the view.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListDelegate.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeRow.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SectionTitle.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/StageCheckbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace rsc {

using Item = ChangeListModel::Item;

namespace {

// Places a width × height box at x, centred vertically in the row. In a row whose top is 100 and
// height is 24, a 16-high box gets top 100 + (24 − 16) / 2 = 104; an odd leftover rounds down.
QRect centred(int x, int width, int height, const QRect &row)
{
    return QRect(x, row.top() + (row.height() - height) / 2, width, height);
}

// Takes the font by value and returns the altered copy, so the caller's option font is untouched.
QFont mediumFont(QFont font)
{
    font.setWeight(QFont::Medium);
    return font;
}

// The static_cast relies on every index handed to this delegate coming from a ChangeListModel.
const Item &itemOf(const QModelIndex &index)
{
    const auto *model = static_cast<const ChangeListModel *>(index.model());
    return model->item(index.row());
}

} // namespace

ChangeListDelegate::FileGeometry ChangeListDelegate::fileGeometry(const QRect &rect,
                                                                  const Item &item)
{
    FileGeometry geometry;
    // In the list layout (no depth) the box starts one margin in from the row's left edge.
    int x = rect.left() + margin;
    // In the tree layout the box starts after depth + 1 indent levels plus spacing, one level
    // deeper than the depth the file row carries.
    if (item.depth)
        x = rect.left() + int(*item.depth + 1) * FolderRow::indentPerLevel + spacing;
    geometry.box = centred(x, StageCheckbox::size, StageCheckbox::size, rect);
    x += StageCheckbox::size + spacing;
    geometry.letter = centred(x, StatusLetter::size, StatusLetter::size, rect);
    x += StatusLetter::size + spacing;
    // right is inclusive, like QRect::right(): in a row spanning x 0 to 299 it starts at 291.
    int right = rect.right() - margin;
    // Only a file that looks secret gets a mark, 16 × 16 and ending exactly at right (left = right
    // − 15), and the path gives up 16 + spacing pixels for it. For other files mark stays an empty
    // QRect, which contains no point.
    if (ChangeRow { item.entry, item.area, !item.depth }.looksSecret()) {
        geometry.mark = centred(right - 15, 16, 16, rect);
        right -= 16 + spacing;
    }
    // The + 1 turns the inclusive right edge back into a width, and std::max keeps the width from
    // going negative when a deep tree row leaves no room. A path starting at x 60 with right 269
    // gets width 210.
    geometry.path = QRect(x, rect.top(), std::max(0, right - x + 1), rect.height());
    return geometry;
}

ChangeListDelegate::Hit ChangeListDelegate::hitTest(const QRect &rect, const Item &item,
                                                    const QPoint &point, const QFont &font)
{
    switch (item.kind) {
    case Item::Kind::header: {
        // A header's action counts only while the section title reports it enabled, so a press on
        // a disabled button falls through to the view.
        const SectionTitle title { item.area, item.count };
        return title.isActionEnabled() && title.layout(rect, font).action.contains(point)
            ? Hit::headerAction
            : Hit::none;
    }
    case Item::Kind::file:
        // On a file row only the stage box is clickable; the letter, path and mark are left to the
        // view for selection.
        return fileGeometry(rect, item).box.contains(point) ? Hit::box : Hit::none;
    case Item::Kind::folder: {
        // The accessory slot is sized like the stage box, as in paintFolder and helpEvent, so the
        // parts hit here are the ones drawn there.
        const QSize accessory(StageCheckbox::size, StageCheckbox::size);
        switch (FolderRow::hitTest(item.folder.layout(rect, accessory, font), point)) {
        case FolderRow::Hit::accessory:
            return Hit::box;
        case FolderRow::Hit::toggle:
            return Hit::folderToggle;
        case FolderRow::Hit::outside:
            return Hit::none;
        }
        // Reached only for a value outside the enums; both fallbacks report no hit.
        return Hit::none;
    }
    }
    return Hit::none;
}

QSize ChangeListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every row has the same fixed height, which the view's uniform row heights rely on; the width
    // is only nominal.
    return QSize(200, rowHeight);
}

bool ChangeListDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only tooltip events on a valid index are handled here; everything else keeps the base
    // behaviour.
    if (!index.isValid() || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Item &item = itemOf(index);
    const QPoint point = event->pos();
    QString tip;
    QRect part;
    if (item.kind == Item::Kind::file) {
        const FileGeometry geometry = fileGeometry(option.rect, item);
        const ChangeRow row { item.entry, item.area, !item.depth };
        // For a file that doesn't look secret, mark is empty, so its test never matches.
        if (geometry.box.contains(point)) {
            tip = StageCheckbox { item.area }.toolTip();
            part = geometry.box;
        } else if (geometry.letter.contains(point)) {
            tip = row.letter().description();
            part = geometry.letter;
        } else if (geometry.mark.contains(point)) {
            tip = ChangeRow::secretToolTip();
            part = geometry.mark;
        }
    } else if (item.kind == Item::Kind::folder) {
        // Same layout call as paintFolder, so the tip belongs to the box where it is drawn.
        const QRect box
            = item.folder
                  .layout(option.rect, QSize(StageCheckbox::size, StageCheckbox::size), option.font)
                  .accessory;
        if (box.contains(point)) {
            tip = StageCheckbox { item.area }.toolTip();
            part = box;
        }
    }
    // Over a part without a tip, any tooltip still showing is hidden, and returning true stops the
    // base class from showing one of its own.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Passing part as the rect makes Qt hide the tip once the pointer leaves that part, so moving
    // from the box to the letter swaps the text.
    QToolTip::showText(event->globalPos(), tip, view->viewport(), part);
    return true;
}

void ChangeListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const Item &item = itemOf(index);
    switch (item.kind) {
    case Item::Kind::header:
        SectionTitle { item.area, item.count }.paint(painter, option.rect, option.palette,
                                                     option.font);
        return;
    case Item::Kind::file:
        paintFile(painter, option, item);
        return;
    case Item::Kind::folder:
        paintFolder(painter, option, item);
        return;
    }
}

void ChangeListDelegate::paintFile(QPainter *painter, const QStyleOptionViewItem &option,
                                   const Item &item) const
{
    const ChangeRow row { item.entry, item.area, !item.depth };
    const FileGeometry geometry = fileGeometry(option.rect, item);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Secret-looking rows get a faint red wash at 10% opacity, drawn before the style's panel so
    // hover and focus decoration stay on top. Selected rows skip it and keep the plain highlight.
    if (!geometry.mark.isEmpty() && !selected) {
        QColor tint = Colors::red(option.palette);
        tint.setAlphaF(0.1f);
        painter->fillRect(option.rect, tint);
    }
    QStyleOptionViewItem panel = option;
    // The panel is drawn without text, so the style paints only the background, hover and
    // selection; the path is drawn by hand below.
    panel.text.clear();
    // Falls back to the application style when the option carries no widget.
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);

    StageCheckbox { item.area }.paint(painter, geometry.box, option);
    row.letter().paintInRow(painter, geometry.letter, option);

    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = selected ? text : Colors::secondaryText(option.palette);
    const ChangeRow::PathText path = row.pathText();
    const QFont nameFont = mediumFont(option.font);
    const QFontMetrics plain(option.font);
    const QFontMetrics medium(nameFont);
    // Each part is measured in the font it is drawn in: the original and folder prefix in the
    // plain font, the name in the medium one.
    const int prefixWidth = plain.horizontalAdvance(path.original + path.folder);
    const int nameWidth = medium.horizontalAdvance(path.name);
    // save and restore keep the font and pen changes from reaching the mark drawn afterwards.
    painter->save();
    // Both runs are drawn only if together they fit. A 120 px prefix and an 80 px name fit a 210
    // px path; in a 190 px path the joined text is elided instead.
    if (prefixWidth + nameWidth <= geometry.path.width()) {
        QRect run = geometry.path;
        painter->setFont(option.font);
        painter->setPen(secondary);
        painter->drawText(run, Qt::AlignVCenter | Qt::AlignLeft, path.original + path.folder);
        run.setLeft(run.left() + prefixWidth);
        painter->setFont(nameFont);
        painter->setPen(text);
        painter->drawText(run, Qt::AlignVCenter | Qt::AlignLeft, path.name);
    } else {
        // Cut at the head, so that the end of the file name stays in view.
        painter->setFont(nameFont);
        painter->setPen(text);
        painter->drawText(geometry.path, Qt::AlignVCenter | Qt::AlignLeft,
                          medium.elidedText(path.joined(), Qt::ElideLeft, geometry.path.width()));
    }
    painter->restore();
    if (!geometry.mark.isEmpty()) {
        // The pixmap is rendered at the device's pixel ratio so the mark stays sharp on
        // high-density screens.
        const QPixmap mark = Symbols::pixmap(QStringLiteral("exclamationmark.shield.fill"),
                                             Colors::red(option.palette), geometry.mark.size(),
                                             painter->device()->devicePixelRatioF());
        painter->drawPixmap(geometry.mark, mark);
    }
}

void ChangeListDelegate::paintFolder(QPainter *painter, const QStyleOptionViewItem &option,
                                     const Item &item) const
{
    // The accessory gets the stage box's size so the checkbox drawn next fits the slot the folder
    // row leaves for it.
    const FolderRow::Geometry geometry = item.folder.layout(
        option.rect, QSize(StageCheckbox::size, StageCheckbox::size), option.font);
    item.folder.paint(painter, geometry, option.palette, option.font);
    // Drawn after the folder row so the checkbox sits on top of it.
    StageCheckbox { item.area }.paint(painter, geometry.accessory, option);
}

bool ChangeListDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Only presses and double-clicks are handled; releases and moves go to the view untouched.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Item &item = itemOf(index);
    const Hit hit = hitTest(option.rect, item, mouse->position().toPoint(), option.font);
    // A click away from any active part returns false, so the view selects the row as usual.
    if (hit == Hit::none)
        return false;
    // The second press of a double-click on a part is swallowed without a signal, so a
    // double-click toggles once and never reaches the view.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    switch (hit) {
    case Hit::box:
        Q_EMIT boxClicked(index.row());
        break;
    case Hit::headerAction:
        Q_EMIT headerActionClicked(item.area);
        break;
    case Hit::folderToggle:
        Q_EMIT folderToggled(index.row());
        break;
    case Hit::none:
        break;
    }
    // Returning true after a handled press keeps the view from selecting the row or moving the
    // current index.
    return true;
}

} // namespace rsc
