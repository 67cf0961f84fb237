#pragma once

#include <QAccessible>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace rsc {

// What a painted list tells assistive technology about its rows. A list widget that also derives
// from this is read as one list element whose children are its rows, each with a plain-text
// name, its selection and its named actions; a row's element is made only when a tool asks for
// it, so a list of a million rows costs nothing until then. Rows are numbered from 0 in display
// order; geometry is in the list widget's own coordinates.
class AccessibleRows
{
public:
    // A named action of one row, performed through the same code as the click or key that does
    // it on screen.
    struct Action
    {
        QString name;
        std::function<void()> perform;
    };

    virtual ~AccessibleRows() = default;

    virtual qsizetype accessibleRowCount() const = 0;
    virtual QString accessibleRowName(qsizetype row) const = 0;
    // A row's state in words ("Expanded"); empty for none.
    virtual QString accessibleRowValue(qsizetype) const { return {}; }
    virtual QRect accessibleRowRect(qsizetype row) const = 0;
    // The row at `point`; -1 for none.
    virtual qsizetype accessibleRowAt(QPoint point) const = 0;
    virtual bool isAccessibleRowSelectable(qsizetype) const { return false; }
    virtual bool isAccessibleRowSelected(qsizetype) const { return false; }
    // The row that has the keyboard focus while the list has it; -1 for none.
    virtual qsizetype accessibleFocusRow() const { return -1; }
    virtual QList<Action> accessibleRowActions(qsizetype) const { return {}; }

protected:
    // Makes the list widgets that derive from this class read row by row; called by their
    // constructors.
    static void installAccessibleFactory();
    // Tells assistive technology that `row` of `list` became the selected (and, when the list
    // has the focus, the focused) row.
    static void notifyRowSelected(QWidget *list, qsizetype row);
    // Tells assistive technology, when one listens, that `event` happened to `row` of `list`.
    static void notifyRow(QWidget *list, QAccessible::Event event, qsizetype row);
};

} // namespace rsc
