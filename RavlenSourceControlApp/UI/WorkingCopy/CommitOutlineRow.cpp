/*
 * Builds one outline row and keeps it in step with its line: the constructor lays out grip, marker
 * and field, setLine() refreshes them when the line changes, and applyKind() and retranslate()
 * redo the kind-dependent marker, colours and placeholder. The row watches its own grip through
 * eventFilter(), turning a left-button press, moves and release into dragMoved() and dragEnded()
 * once the pointer has travelled far enough. The row only reports the drag; the editor decides
 * where the line goes.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineRow.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitOutlineField.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace rsc {

CommitOutlineRow::CommitOutlineRow(const CommitDraft::Line &line, QWidget *parent)
    : QWidget(parent), m_line(line), m_grip(new QLabel(QStringLiteral("≡"), this)),
      m_marker(new QLabel(this)), m_field(new CommitOutlineField(this))
{
    // Stretch 1 on the field gives it all the width the grip and marker leave.
    auto *stack = new QHBoxLayout(this);
    stack->setContentsMargins(4, 1, 4, 1);
    stack->setSpacing(6);
    stack->addWidget(m_grip);
    stack->addWidget(m_marker);
    stack->addWidget(m_field, 1);

    m_grip->setCursor(Qt::OpenHandCursor);
    // Inside the editor's base-coloured viewport a label would otherwise draw in the Text role.
    m_grip->setForegroundRole(QPalette::WindowText);
    m_marker->setForegroundRole(QPalette::WindowText);
    // The row, not the label, takes the grip's mouse events, so the drag state lives here.
    m_grip->installEventFilter(this);
    // A fixed-width font keeps "-" and "+" the same width, so text of both kinds starts at the
    // same offset apart from the indent.
    QFont markerFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    markerFont.setBold(true);
    m_marker->setFont(markerFont);
    m_marker->setTextFormat(Qt::PlainText);
    m_field->setText(line.text);
    applyKind();
    retranslate();
}

QString CommitOutlineRow::markerText(bool isSub)
{
    return isSub ? QStringLiteral("+") : QStringLiteral("-");
}

QString CommitOutlineRow::placeholder(bool isSub)
{
    return isSub ? tr("Sub-detail") : tr("Detail");
}

void CommitOutlineRow::setLine(const CommitDraft::Line &line)
{
    // Worked out before m_line is overwritten; afterwards the old kind is gone.
    const bool kindChanged = line.isSub != m_line.isSub;
    m_line = line;
    if (m_field->text() != line.text)
        m_field->setText(line.text);
    if (kindChanged) {
        applyKind();
        retranslate();
    }
}

void CommitOutlineRow::applyKind()
{
    m_marker->setText(markerText(m_line.isSub));
    // The indent sits in the marker's left margin, so only a sub-detail's marker and field move
    // right, by 18 pixels.
    m_marker->setContentsMargins(m_line.isSub ? subDetailIndent : 0, 0, 0, 0);
    QPalette palette = m_marker->palette();
    // Colours come from the row's own palette, so a change of theme or of enabled state reaches
    // them through changeEvent().
    palette.setColor(QPalette::WindowText,
                     m_line.isSub ? Colors::blue(this->palette())
                                  : Colors::orange(this->palette()));
    m_marker->setPalette(palette);
    QPalette gripPalette = m_grip->palette();
    gripPalette.setColor(QPalette::WindowText, Colors::secondaryText(this->palette()));
    m_grip->setPalette(gripPalette);
}

void CommitOutlineRow::retranslate()
{
    m_field->setPlaceholderText(placeholder(m_line.isSub));
}

void CommitOutlineRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Placeholders come from tr() and are set again when the language changes; the markers stay as
    // they are.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The grip's colour is worked out from the palette of the row's state: a row made while the
    // editor was disabled is drawn faded until it is worked out again.
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        applyKind();
}

bool CommitOutlineRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grip)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // Only a left press starts tracking; other buttons pass on to the label.
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            break;
        m_pressedAt = press->globalPosition().toPoint();
        m_dragging = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        // Moves with no press recorded, such as hovering, are not eaten.
        if (!m_pressedAt)
            break;
        const QPoint at = move->globalPosition().toPoint();
        // Until the pointer has gone QApplication::startDragDistance() (Manhattan length) from the
        // press, nothing is emitted, so a plain click on the grip moves no line.
        if (!m_dragging
            && (at - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            m_grip->setCursor(Qt::ClosedHandCursor);
        }
        if (m_dragging)
            emit dragMoved(at);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *release = static_cast<QMouseEvent *>(event);
        if (!m_pressedAt || release->button() != Qt::LeftButton)
            break;
        // Read before the reset, so a release after a short click ends quietly with no
        // dragEnded().
        const bool wasDragging = m_dragging;
        m_pressedAt.reset();
        m_dragging = false;
        m_grip->setCursor(Qt::OpenHandCursor);
        // Inside the editor's base-coloured viewport a label would otherwise draw in the Text role.
        m_grip->setForegroundRole(QPalette::WindowText);
        m_marker->setForegroundRole(QPalette::WindowText);
        if (wasDragging)
            emit dragEnded(release->globalPosition().toPoint());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rsc
