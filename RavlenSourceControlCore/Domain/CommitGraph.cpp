#include "RavlenSourceControlCore/Domain/CommitGraph.h"

#include <QVarLengthArray>
#include <algorithm>

namespace rsc {

using Half = CommitGraph::Line::Half;

qsizetype CommitGraph::Layout::freeSlot()
{
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        if (!m_slots.at(i))
            return i;
    }
    m_slots.append(std::nullopt);
    return m_slots.size() - 1;
}

CommitGraph::Row CommitGraph::Layout::append(const QString &oid, const QStringList &parents)
{
    Row row;

    // The node sits on the first lane waiting for it, or on a free one when none is.
    const auto waiting
        = std::find_if(m_slots.cbegin(), m_slots.cend(), [&](const std::optional<Slot> &slot) {
              return slot && slot->expected == oid;
          });
    row.lane = waiting != m_slots.cend() ? waiting - m_slots.cbegin() : freeSlot();
    if (const std::optional<Slot> &slot = m_slots.at(row.lane))
        row.color = slot->color;
    else
        row.color = m_nextColor++;

    // Every lane waiting for this commit runs into the node; the others pass by.
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        std::optional<Slot> &slot = m_slots[i];
        if (!slot)
            continue;
        if (slot->expected == oid) {
            row.lines.append(Line { Half::upper, i, row.lane, slot->color });
            slot.reset();
        } else {
            row.lines.append(Line { Half::upper, i, i, slot->color });
        }
    }

    if (!parents.isEmpty())
        m_slots[row.lane] = Slot { parents.first(), row.color };

    QVarLengthArray<qsizetype, 4> opened;
    for (qsizetype p = 1; p < parents.size(); ++p) {
        const QString &parent = parents.at(p);
        const auto expecting
            = std::find_if(m_slots.cbegin(), m_slots.cend(), [&](const std::optional<Slot> &slot) {
                  return slot && slot->expected == parent;
              });
        qsizetype target;
        if (expecting != m_slots.cend()) {
            target = expecting - m_slots.cbegin();
        } else {
            target = freeSlot();
            m_slots[target] = Slot { parent, m_nextColor++ };
            opened.append(target);
        }
        row.lines.append(Line { Half::lower, row.lane, target, m_slots.at(target)->color });
    }

    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        if (m_slots.at(i) && !opened.contains(i))
            row.lines.append(Line { Half::lower, i, i, m_slots.at(i)->color });
    }

    while (!m_slots.isEmpty() && !m_slots.last())
        m_slots.removeLast();

    row.width = row.lane + 1;
    for (const Line &line : std::as_const(row.lines))
        row.width = std::max({ row.width, line.from + 1, line.to + 1 });
    return row;
}

} // namespace rsc
