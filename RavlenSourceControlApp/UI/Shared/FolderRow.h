#pragma once

#include "RavlenSourceControlCore/Domain/FileTree.h"

#include <QFont>
#include <QLocale>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;

namespace rsc {

// The row that stands for one folder in a tree of changed files. Those lists hold up to 20,000
// rows, so this is no widget: the host view's delegate lays the row out with layout(), paints it
// with paint() and asks hitTest() where a click went. In order along the row: the chevron, the
// caller's accessory (painted by the caller in its rectangle, which also takes its clicks), the
// folder icon, the name elided in the middle, and the number of files in monospaced digits; a
// click anywhere else on the row toggles the folder. The host view's accessible interface gives
// the row the texts of accessibleText(), accessibleValue() and accessibleActionName().
struct FolderRow
{
    static constexpr int indentPerLevel = 16;
    static constexpr int chevronWidth = 16;
    static constexpr int spacing = 6;
    static constexpr int iconSize = 16;

    // The folder's path from the repository root, shown to assistive technology.
    QString path;
    // The text shown, verbatim.
    QString name;
    // The files anywhere inside the folder.
    qsizetype count = 0;
    qsizetype depth = 0;
    bool isExpanded = false;

    template<typename Item>
    static FolderRow of(const FileTree::Folder<Item> &folder, qsizetype depth, bool isExpanded)
    {
        return { folder.path, folder.name, folder.items.size(), depth, isExpanded };
    }

    struct Geometry
    {
        QRect row;
        QRect chevron;
        QRect accessory;
        QRect icon;
        QRect name;
        QRect count;
        QString shownName;
        QString countText;
    };

    // Where everything goes in `row`, for an accessory of `accessorySize` (empty for none), with
    // the count grouped as `locale` groups numbers.
    Geometry layout(const QRect &row, QSize accessorySize, const QFont &font,
                    const QLocale &locale = QLocale()) const;
    // Paints all but the accessory.
    void paint(QPainter *painter, const Geometry &geometry, const QPalette &palette,
               const QFont &font) const;

    enum class Hit { outside, accessory, toggle };
    static Hit hitTest(const Geometry &geometry, const QPoint &point);

    QString accessibleText() const { return path; }
    // "Expanded" or "Collapsed".
    QString accessibleValue() const;
    // The one action: "Collapse" when expanded, "Expand" when collapsed.
    QString accessibleActionName() const;

    static QString countText(qsizetype count, const QLocale &locale);
    // The face of the count: the platform's fixed-pitch font at the row's size.
    static QFont countFont(const QFont &font);
};

} // namespace rsc
