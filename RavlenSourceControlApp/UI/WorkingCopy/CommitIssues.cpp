/*
 * Lists what blocks the commit and what only warns about the message, as rows of a coloured icon
 * and a word-wrapped caption inside a scroll area. setIssues stores both lists and rebuilds the
 * rows only when either list differs; rebuild deletes every row, adds one per blocker and then one
 * per warning, shows or hides the whole list, and asks for a new layout. sizeHint asks for the
 * height of all rows and minimumSizeHint for the first two, so a layout can squeeze the list and
 * leave the rest to scrolling. A language or palette change rebuilds the rows, because their texts
 * and colours are fixed when they are made.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitIssues.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace rsc {

namespace {

// Side of the square icon pixmap, in device-independent pixels.
constexpr int iconSize = 12;
// Rows the list keeps in view however short the pane.
constexpr int leastShownRows = 2;

// Merges several lambdas into one callable with every operator() visible, so std::visit can pick
// one by the variant's type.
template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};

// Shrinks the point size to 85%: a 10 pt font becomes 8.5 pt.
QFont captionFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

} // namespace

CommitIssues::CommitIssues(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_rows(new QVBoxLayout(m_content))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    setWidget(m_content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // No horizontal scrolling: the labels wrap to the list's width instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Drawn on the composer's own background, and left out of the keyboard's round as before:
    // nothing in it can be acted on.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // The Maximum vertical policy lets the layout shrink the list but never stretch it past
    // sizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Hidden until rebuild finds at least one blocker or warning.
    setVisible(false);
}

QString CommitIssues::text(const CommitMessageIssue &issue)
{
    // Issues that carry no line number show 0; the two kinds about the whole message never use it.
    const int line = issue.line().value_or(0);
    switch (issue.kind()) {
    case CommitMessageIssue::Kind::blankLine:
        return tr("Line %1 is blank: viz-edav has no blank lines").arg(line);
    case CommitMessageIssue::Kind::malformedLine:
        return tr("Line %1 must start with “ - ” (detail) or “  + ” (sub-detail)").arg(line);
    case CommitMessageIssue::Kind::subDetailBeforeDetail:
        return tr("Line %1 is a sub-detail with no detail above it").arg(line);
    case CommitMessageIssue::Kind::aiAttribution:
        return tr("Line %1 is AI attribution, which viz-edav forbids").arg(line);
    case CommitMessageIssue::Kind::mentionsAITool:
        return tr("Line %1 names an AI tool: fine if it is about the code").arg(line);
    case CommitMessageIssue::Kind::nonEnglishText:
        return tr("Line %1 isn't English: viz-edav asks for English, names are fine").arg(line);
    case CommitMessageIssue::Kind::longLine:
        return tr("Line %1 is longer than 200 characters").arg(line);
    case CommitMessageIssue::Kind::invalidHeader:
        return tr("Line 1 must be “+ Keyword +” with one of the ten keywords");
    case CommitMessageIssue::Kind::noDetails:
        return tr("Add at least one detail");
    }
    // Reached only for a kind value outside the listed enumerators.
    return QString();
}

QString CommitIssues::text(const CommitComposer::Blocker &blocker)
{
    using Blocker = CommitComposer::Blocker;
    // Each alternative of the blocker's variant gets its own sentence; a message blocker reuses
    // the issue text above.
    return std::visit(
        Overloaded {
            [](const Blocker::Conflicts &conflicts) {
                return tr("Resolve the conflicted files first (%1)").arg(conflicts.count);
            },
            [](const Blocker::Rebasing &) {
                return tr("A rebase is in progress: continue it from the banner above.");
            },
            [](const Blocker::ApplyingMailbox &) {
                return tr("Patches are being applied (git am): finish them in a terminal, or "
                          "abort them from the banner above.");
            },
            [](const Blocker::Message &message) { return text(message.issue); },
            [](const Blocker::NothingStaged &) { return tr("Nothing staged to commit"); },
            [](const Blocker::EmptyMessage &) { return tr("Write the message"); },
        },
        blocker.value);
}

void CommitIssues::setIssues(const QList<CommitComposer::Blocker> &blockers,
                             const QList<CommitMessageIssue> &warnings)
{
    // Equal lists keep the existing row widgets instead of deleting and recreating them.
    if (blockers == m_blockers && warnings == m_warnings)
        return;
    m_blockers = blockers;
    m_warnings = warnings;
    rebuild();
}

QStringList CommitIssues::shownTexts() const
{
    QStringList texts;
    for (const CommitComposer::Blocker &blocker : m_blockers)
        texts.append(text(blocker));
    for (const CommitMessageIssue &warning : m_warnings)
        texts.append(text(warning));
    return texts;
}

QSize CommitIssues::sizeHint() const
{
    // Width comes from the scroll area; height is that of every row, so the list asks for all the
    // room it could use.
    return { QScrollArea::sizeHint().width(), rowsHeight(int(m_rows->count())) };
}

QSize CommitIssues::minimumSizeHint() const
{
    return { QScrollArea::minimumSizeHint().width(), rowsHeight(leastShownRows) };
}

int CommitIssues::rowsHeight(int count) const
{
    // Asking for more rows than exist counts only those there: with one row, rowsHeight(2) is one
    // row's height and no spacing.
    count = std::min(count, int(m_rows->count()));
    const int width = contentsRect().width();
    int height = 0;
    for (int index = 0; index < count; ++index) {
        const QWidget *row = m_rows->itemAt(index)->widget();
        // Rows whose height depends on width report it for the current contents width, so wrapped
        // captions are counted at their real number of lines.
        height += row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    }
    // Spacing lies only between rows: three rows of 14 px give 42 + 2 × 2 = 46.
    return height + std::max(0, count - 1) * m_rows->spacing();
}

void CommitIssues::rebuild()
{
    // takeAt(0) returns null once the layout is empty, which ends the loop; each row widget and
    // its layout item are both deleted.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CommitComposer::Blocker &blocker : std::as_const(m_blockers))
        addRow(QStringLiteral("xmark.circle.fill"), Colors::red(palette()), text(blocker));
    for (const CommitMessageIssue &warning : std::as_const(m_warnings))
        addRow(QStringLiteral("exclamationmark.triangle.fill"), Colors::orange(palette()),
               text(warning));
    setVisible(!m_blockers.isEmpty() || !m_warnings.isEmpty());
    // The rows' height now, for the composer's layout and for the scroll range.
    updateGeometry();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void CommitIssues::addRow(const QString &symbol, const QColor &color, const QString &text)
{
    auto *row = new QWidget(m_content);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *icon = new QLabel(row);
    icon->setPixmap(Symbols::pixmap(symbol, color, QSize(iconSize, iconSize), devicePixelRatioF()));
    auto *label = new QLabel(text, row);
    // Plain text, so characters in the issue text are shown as written rather than read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(captionFont(font()));
    // The caption takes the icon's red or orange as its text colour.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // The icon sits at the top, beside the first line of a wrapped caption, while the label takes
    // all the remaining width.
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    m_rows->addWidget(row);
    // Shown at once rather than later, so that the heights worked out next count it.
    row->show();
}

void CommitIssues::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Rows wrap anew at another width, and need another height.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

void CommitIssues::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    // Texts come from tr() and colours from the palette when a row is built, so either change
    // needs the rows built again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuild();
}

} // namespace rsc
