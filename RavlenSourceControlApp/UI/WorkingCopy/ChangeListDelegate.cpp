#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeListDelegate.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/ChangeRow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace rsc {

using Item = ChangeListModel::Item;
using Area = WorkingCopyModel::Area;

namespace {

QRect centred(int x, int width, int height, const QRect &row)
{
    return QRect(x, row.top() + (row.height() - height) / 2, width, height);
}

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

QFont mediumFont(QFont font)
{
    font.setWeight(QFont::Medium);
    return font;
}

void paintBox(QPainter *painter, const QRect &box, bool checked, const QStyleOptionViewItem &option)
{
    QStyleOptionButton button;
    button.rect = box;
    button.palette = option.palette;
    button.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, option.widget);
    if (Colors::isDark(option.palette)) {
        // Fusion outlines the box in a shade of the window colour, which a dark list's base
        // swallows.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Colors::secondaryText(option.palette));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }
}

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
    int x = rect.left() + margin;
    if (item.depth)
        x = rect.left() + int(*item.depth + 1) * FolderRow::indentPerLevel + spacing;
    if (item.area != Area::conflicted) {
        geometry.box = centred(x, boxSize, boxSize, rect);
        x += boxSize + spacing;
    }
    geometry.letter = centred(x, StatusLetter::size, StatusLetter::size, rect);
    x += StatusLetter::size + spacing;
    int right = rect.right() - margin;
    if (ChangeRow { item.entry, item.area, !item.depth }.looksSecret()) {
        geometry.mark = centred(right - 15, 16, 16, rect);
        right -= 16 + spacing;
    }
    geometry.path = QRect(x, rect.top(), std::max(0, right - x + 1), rect.height());
    return geometry;
}

ChangeListDelegate::HeaderGeometry
ChangeListDelegate::headerGeometry(const QRect &rect, const Item &item, const QFont &font)
{
    HeaderGeometry geometry;
    const QFontMetrics bold(boldFont(font));
    const QFontMetrics plain(font);
    const QString title = ChangeListModel::sectionTitle(item.area);
    int x = rect.left() + margin;
    geometry.title = QRect(x, rect.top(), bold.horizontalAdvance(title), rect.height());
    x += geometry.title.width() + spacing;
    const QString count = QLocale().toString(qlonglong(item.count));
    geometry.count = QRect(x, rect.top(), plain.horizontalAdvance(count), rect.height());
    const QString action = ChangeListModel::sectionAction(item.area);
    if (!action.isEmpty()) {
        const int width = plain.horizontalAdvance(action) + 2 * spacing;
        geometry.action
            = QRect(rect.right() - margin - width + 1, rect.top(), width, rect.height());
    }
    return geometry;
}

ChangeListDelegate::Hit ChangeListDelegate::hitTest(const QRect &rect, const Item &item,
                                                    const QPoint &point, const QFont &font)
{
    switch (item.kind) {
    case Item::Kind::header: {
        const HeaderGeometry geometry = headerGeometry(rect, item, font);
        return item.count > 0 && geometry.action.contains(point) ? Hit::headerAction : Hit::none;
    }
    case Item::Kind::file:
        return fileGeometry(rect, item).box.contains(point) ? Hit::box : Hit::none;
    case Item::Kind::folder: {
        const QSize accessory = item.area == Area::conflicted ? QSize() : QSize(boxSize, boxSize);
        switch (FolderRow::hitTest(item.folder.layout(rect, accessory, font), point)) {
        case FolderRow::Hit::accessory:
            return Hit::box;
        case FolderRow::Hit::toggle:
            return Hit::folderToggle;
        case FolderRow::Hit::outside:
            return Hit::none;
        }
        return Hit::none;
    }
    }
    return Hit::none;
}

QSize ChangeListDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(200, rowHeight);
}

void ChangeListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const Item &item = itemOf(index);
    switch (item.kind) {
    case Item::Kind::header:
        paintHeader(painter, option, item);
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
    if (!geometry.mark.isEmpty() && !selected) {
        QColor tint = Colors::red(option.palette);
        tint.setAlphaF(0.1f);
        painter->fillRect(option.rect, tint);
    }
    QStyleOptionViewItem panel = option;
    panel.text.clear();
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);

    if (!geometry.box.isEmpty())
        paintBox(painter, geometry.box, row.isChecked(), option);
    if (selected) {
        // The letter's own tint would vanish into the highlight: it stands on the list's base.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.color(QPalette::Base));
        painter->drawRoundedRect(QRectF(geometry.letter), 3, 3);
        painter->restore();
    }
    row.letter().paint(painter, geometry.letter, option.palette, option.font);

    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = selected ? text : Colors::secondaryText(option.palette);
    const ChangeRow::PathText path = row.pathText();
    const QFont nameFont = mediumFont(option.font);
    const QFontMetrics plain(option.font);
    const QFontMetrics medium(nameFont);
    const int prefixWidth = plain.horizontalAdvance(path.original + path.folder);
    const int nameWidth = medium.horizontalAdvance(path.name);
    painter->save();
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
        const QPixmap mark = Symbols::pixmap(QStringLiteral("exclamationmark.shield.fill"),
                                             Colors::red(option.palette), geometry.mark.size(),
                                             painter->device()->devicePixelRatioF());
        painter->drawPixmap(geometry.mark, mark);
    }
}

void ChangeListDelegate::paintHeader(QPainter *painter, const QStyleOptionViewItem &option,
                                     const Item &item) const
{
    const HeaderGeometry geometry = headerGeometry(option.rect, item, option.font);
    painter->save();
    painter->setFont(boldFont(option.font));
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(geometry.title, Qt::AlignVCenter | Qt::AlignLeft,
                      ChangeListModel::sectionTitle(item.area));
    painter->setFont(option.font);
    painter->setPen(Colors::secondaryText(option.palette));
    painter->drawText(geometry.count, Qt::AlignVCenter | Qt::AlignLeft,
                      QLocale().toString(qlonglong(item.count)));
    if (!geometry.action.isEmpty()) {
        painter->setPen(item.count > 0 ? option.palette.color(QPalette::Link)
                                       : Colors::secondaryText(option.palette));
        painter->drawText(geometry.action, Qt::AlignCenter,
                          ChangeListModel::sectionAction(item.area));
    }
    painter->restore();
}

void ChangeListDelegate::paintFolder(QPainter *painter, const QStyleOptionViewItem &option,
                                     const Item &item) const
{
    const bool hasBox = item.area != Area::conflicted;
    const FolderRow::Geometry geometry
        = item.folder.layout(option.rect, hasBox ? QSize(boxSize, boxSize) : QSize(), option.font);
    item.folder.paint(painter, geometry, option.palette, option.font);
    if (hasBox)
        paintBox(painter, geometry.accessory, item.area == Area::staged, option);
}

bool ChangeListDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const Item &item = itemOf(index);
    const Hit hit = hitTest(option.rect, item, mouse->position().toPoint(), option.font);
    if (hit == Hit::none)
        return false;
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
    return true;
}

} // namespace rsc
