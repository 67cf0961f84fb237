#include "RavlenSourceControlCore/Domain/CommitGraph.h"

#include <algorithm>

namespace rsc {

namespace {

using Half = CommitGraph::Line::Half;

// A checkpoint costs a colour per lane; spacing checkpoints by the number of lanes keeps that
// cost a few bytes per row, and a row's replay no dearer than drawing its own lanes.
qsizetype checkpointSpacing(qsizetype laneCount)
{
    return std::max<qsizetype>(64, laneCount / 2);
}

// A row's header holds up to this many joined lanes; more (an octopus merge) follow in a number.
constexpr qsizetype joinedInHeader = 7;

void writeNumber(std::vector<std::uint8_t> &bytes, qsizetype value)
{
    auto rest = std::uint64_t(value);
    while (rest >= 0x80) {
        bytes.push_back(std::uint8_t(rest | 0x80));
        rest >>= 7;
    }
    bytes.push_back(std::uint8_t(rest));
}

qsizetype readNumber(const std::vector<std::uint8_t> &bytes, qsizetype &at)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = bytes[size_t(at++)];
        value |= std::uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return qsizetype(value);
    }
}

} // namespace

void CommitGraph::append(const QString &oid, const QStringList &parents)
{
    const auto laneCount = qsizetype(m_slots.size());
    if (m_checkpoints.empty() || m_size - m_checkpoints.back().row >= checkpointSpacing(laneCount))
        checkpoint();

    // The node sits on the first lane waiting for it, or on a free one when none is; every other
    // lane waiting for it runs into the node and ends.
    Change change;
    Color color;
    if (const auto waiting = m_expecting.constFind(Oid { oid }); waiting != m_expecting.cend()) {
        QVarLengthArray<qsizetype, 2> lanes = *waiting;
        m_expecting.erase(waiting);
        std::sort(lanes.begin(), lanes.end());
        change.lane = lanes.first();
        color = m_slots[size_t(change.lane)];
        for (qsizetype i = 1; i < lanes.size(); ++i) {
            change.ended.append(lanes.at(i));
            m_slots[size_t(lanes.at(i))] = empty;
            m_free.insert(lanes.at(i));
        }
    } else {
        change.lane = takeFreeSlot();
        color = Color(m_nextColor++);
    }

    change.continues = !parents.isEmpty();
    if (change.continues) {
        m_slots[size_t(change.lane)] = color;
        m_expecting[Oid { parents.first() }].append(change.lane);
    } else {
        m_slots[size_t(change.lane)] = empty;
        m_free.insert(change.lane);
    }

    for (qsizetype p = 1; p < parents.size(); ++p) {
        const QString &parent = parents.at(p);
        qsizetype target;
        if (const auto expecting = m_expecting.constFind(Oid { parent });
            expecting != m_expecting.cend()) {
            target = *std::min_element(expecting->cbegin(), expecting->cend());
        } else {
            target = takeFreeSlot();
            m_slots[size_t(target)] = Color(m_nextColor++);
            m_expecting[Oid { parent }].append(target);
        }
        change.joined.append(target);
    }

    dropTrailingEmptySlots();
    m_width = std::max({ m_width, change.lane + 1, laneCount, qsizetype(m_slots.size()) });
    encode(change);
    ++m_size;
    ++m_rowsLaidOut;
}

bool CommitGraph::hasLanesOf(const CommitGraph &other) const
{
    return m_slots == other.m_slots && m_nextColor == other.m_nextColor
        && m_expecting == other.m_expecting && m_free == other.m_free;
}

void CommitGraph::stack(const CommitGraph &below)
{
    // Rows after the first replay the same changes from the same lanes, so they are kept as
    // stored, with their checkpoints moved down by the rows above.
    qsizetype secondRow = 0;
    decode(below.m_changes, secondRow);
    const qsizetype rowShift = m_size - 1;
    const qsizetype changeShift = qsizetype(m_changes.size()) - secondRow;
    const qsizetype colorShift = qsizetype(m_checkpointColors.size());
    m_changes.insert(m_changes.end(), below.m_changes.cbegin() + secondRow, below.m_changes.cend());
    m_checkpointColors.insert(m_checkpointColors.end(), below.m_checkpointColors.cbegin(),
                              below.m_checkpointColors.cend());
    for (const Checkpoint &checkpoint : below.m_checkpoints) {
        if (checkpoint.row == 0)
            continue;
        m_checkpoints.push_back(Checkpoint {
            checkpoint.row + rowShift, checkpoint.changes + changeShift,
            checkpoint.colors + colorShift, checkpoint.laneCount, checkpoint.nextColor });
    }
    m_size += below.m_size - 1;
    m_width = std::max(m_width, below.m_width);
    m_slots = below.m_slots;
    m_nextColor = below.m_nextColor;
    m_expecting = below.m_expecting;
    m_free = below.m_free;
}

CommitGraph::Row CommitGraph::row(qsizetype position) const
{
    Q_ASSERT(position >= 0 && position < m_size);
    const auto after = std::upper_bound(
        m_checkpoints.cbegin(), m_checkpoints.cend(), position,
        [](qsizetype row, const Checkpoint &checkpoint) { return row < checkpoint.row; });
    const Checkpoint &checkpoint = *(after - 1);

    Lanes lanes;
    const auto colors = m_checkpointColors.cbegin() + checkpoint.colors;
    lanes.colors.assign(colors, colors + checkpoint.laneCount);
    lanes.nextColor = checkpoint.nextColor;
    qsizetype at = checkpoint.changes;
    for (qsizetype r = checkpoint.row; r < position; ++r)
        apply(decode(m_changes, at), lanes, false);
    return apply(decode(m_changes, at), lanes, true);
}

CommitGraph::Row CommitGraph::apply(const Change &change, Lanes &lanes, bool withLines)
{
    std::vector<Color> &colors = lanes.colors;
    const auto laneCount = qsizetype(colors.size());
    Row row;
    row.lane = change.lane;
    if (row.lane >= laneCount)
        colors.resize(size_t(row.lane + 1), empty);
    const Color nodeSlot = colors[size_t(row.lane)];
    row.color = nodeSlot != empty ? nodeSlot : lanes.nextColor++;

    // Every lane waiting for this commit runs into the node; the others pass by.
    if (withLines) {
        const auto *ended = change.ended.cbegin();
        for (qsizetype i = 0; i < qsizetype(colors.size()); ++i) {
            const Color color = colors[size_t(i)];
            if (color == empty)
                continue;
            const bool endsHere = ended != change.ended.cend() && *ended == i;
            if (endsHere)
                ++ended;
            row.lines.append(
                Line { Half::upper, i, endsHere || i == row.lane ? row.lane : i, color });
        }
    }
    for (const qsizetype lane : change.ended)
        colors[size_t(lane)] = empty;
    colors[size_t(row.lane)] = change.continues ? Color(row.color) : empty;

    QVarLengthArray<qsizetype, 4> opened;
    for (const qsizetype target : change.joined) {
        if (target >= qsizetype(colors.size()))
            colors.resize(size_t(target + 1), empty);
        if (colors[size_t(target)] == empty) {
            colors[size_t(target)] = Color(lanes.nextColor++);
            opened.append(target);
        }
        if (withLines)
            row.lines.append(Line { Half::lower, row.lane, target, colors[size_t(target)] });
    }

    if (withLines) {
        for (qsizetype i = 0; i < qsizetype(colors.size()); ++i) {
            if (colors[size_t(i)] != empty && !opened.contains(i))
                row.lines.append(Line { Half::lower, i, i, colors[size_t(i)] });
        }
    }

    while (!colors.empty() && colors.back() == empty)
        colors.pop_back();
    // The upper pieces reach every lane busy above the row, the lower ones every lane busy below.
    row.width = std::max({ row.lane + 1, laneCount, qsizetype(colors.size()) });
    return row;
}

// A row's change is a run of unsigned LEB128 numbers: a header (bit 0: the node's lane goes on;
// bits 1-3: the joined lanes, 7 meaning 7 or more with the rest in the next number; bits 4 and
// up: the ended lanes), then the node's lane, the ended lanes and the joined lanes. An ordinary
// commit on a lane below 128 takes two bytes.
void CommitGraph::encode(const Change &change)
{
    const qsizetype joined = change.joined.size();
    writeNumber(m_changes,
                (change.continues ? 1 : 0) | (std::min(joined, joinedInHeader) << 1)
                    | (change.ended.size() << 4));
    if (joined >= joinedInHeader)
        writeNumber(m_changes, joined - joinedInHeader);
    writeNumber(m_changes, change.lane);
    for (const qsizetype lane : change.ended)
        writeNumber(m_changes, lane);
    for (const qsizetype lane : change.joined)
        writeNumber(m_changes, lane);
}

CommitGraph::Change CommitGraph::decode(const std::vector<std::uint8_t> &changes, qsizetype &at)
{
    Change change;
    const qsizetype header = readNumber(changes, at);
    change.continues = header & 1;
    qsizetype joined = (header >> 1) & 7;
    const qsizetype ended = header >> 4;
    if (joined >= joinedInHeader)
        joined += readNumber(changes, at);
    change.lane = readNumber(changes, at);
    for (qsizetype i = 0; i < ended; ++i)
        change.ended.append(readNumber(changes, at));
    for (qsizetype i = 0; i < joined; ++i)
        change.joined.append(readNumber(changes, at));
    return change;
}

void CommitGraph::checkpoint()
{
    m_checkpoints.push_back(Checkpoint { m_size, qsizetype(m_changes.size()),
                                         qsizetype(m_checkpointColors.size()),
                                         qsizetype(m_slots.size()), m_nextColor });
    m_checkpointColors.insert(m_checkpointColors.end(), m_slots.cbegin(), m_slots.cend());
}

qsizetype CommitGraph::takeFreeSlot()
{
    if (!m_free.empty())
        return m_free.extract(m_free.begin()).value();
    m_slots.push_back(empty);
    return qsizetype(m_slots.size()) - 1;
}

void CommitGraph::dropTrailingEmptySlots()
{
    while (!m_slots.empty() && m_slots.back() == empty) {
        m_free.erase(qsizetype(m_slots.size()) - 1);
        m_slots.pop_back();
    }
}

} // namespace rsc
