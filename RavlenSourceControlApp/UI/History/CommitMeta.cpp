/*
 * Shows one commit's metadata and message, and keeps them in step with the language, the palette
 * and the width. The constructor builds a header, a label/value grid and a read-only message box;
 * setCommit() then fills them and hides the rows the commit lacks, and rowLabels() and
 * shownValue() follow the same rules. The stored commit feeds the menu, rebuilt through
 * CommitMenuItems each time it opens, and the date, re-formatted on a language change. An event
 * filter recomputes the message box's fixed height from the shown text whenever the box's width
 * changes.
 */
#include "RavlenSourceControlApp/UI/History/CommitMeta.h"

#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/UI/History/CommitMenuItems.h"
#include "RavlenSourceControlApp/UI/History/RefChipRow.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace rsc {

namespace {

// Bounds in pixels for the message box's height, and the document margin added on each side of the
// text.
constexpr int messageMinimumHeight = 60;
constexpr int messageMaximumHeight = 140;
constexpr int messagePadding = 8;

// Plain text, so git's text is never read as rich text; only the values meant for copying get
// mouse selection.
QLabel *plainLabel(QWidget *parent, bool selectable)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString fromICU(const icu::UnicodeString &text)
{
    // ICU and QChar both hold UTF-16 code units, so the buffer maps one to one at the same length.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QFont monospaced(const QFont &like)
{
    // The system's fixed-pitch font at the point size of `like`, so ids and the message line up in
    // columns without changing size.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(like.pointSizeF());
    return font;
}

} // namespace

CommitMeta::CommitMeta(HistoryModel &history, const Commit &commit, QWidget *parent)
    : QWidget(parent), m_history(&history), m_title(plainLabel(this, true)),
      m_actions(new QToolButton(this)), m_menu(new QMenu(this)), m_grid(new QGridLayout),
      m_commitLabel(plainLabel(this, false)), m_authorLabel(plainLabel(this, false)),
      m_dateLabel(plainLabel(this, false)), m_parentsLabel(plainLabel(this, false)),
      m_refsLabel(plainLabel(this, false)), m_oid(plainLabel(this, true)),
      m_author(plainLabel(this, true)), m_date(plainLabel(this, false)),
      m_parents(plainLabel(this, false)), m_refs(new RefChipRow(this)),
      m_message(new QPlainTextEdit(this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    QFont headline = m_title->font();
    headline.setBold(true);
    headline.setPointSizeF(headline.pointSizeF() * 1.1);
    m_title->setFont(headline);
    m_title->setWordWrap(true);
    // The title shows at most two lines of the headline font, and the Ignored horizontal policy
    // keeps a long title from widening the panel.
    m_title->setMaximumHeight(2 * QFontMetrics(headline).lineSpacing());
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1, Qt::AlignTop);
    m_actions->setAutoRaise(true);
    m_actions->setPopupMode(QToolButton::InstantPopup);
    m_actions->setMenu(m_menu);
    // The button is the symbol alone: no arrow beside it.
    m_actions->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_actions->setIconSize(QSize(18, 18));
    header->addWidget(m_actions, 0, Qt::AlignTop);
    stack->addLayout(header);
    // The menu is filled only as it opens, so its items match the repository at that moment.
    connect(m_menu, &QMenu::aboutToShow, this, &CommitMeta::fillMenu);

    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(4);
    // Label i and value i share grid row i, so both lists must keep the same order.
    const QList<QLabel *> labels
        = { m_commitLabel, m_authorLabel, m_dateLabel, m_parentsLabel, m_refsLabel };
    const QList<QWidget *> values = { m_oid, m_author, m_date, m_parents, m_refs };
    for (int row = 0; row < labels.size(); ++row) {
        m_grid->addWidget(labels.at(row), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->addWidget(values.at(row), row, 1, Qt::AlignVCenter);
    }
    m_grid->setColumnStretch(1, 1);
    m_oid->setFont(monospaced(m_oid->font()));
    m_parents->setFont(monospaced(m_parents->font()));
    // With an Ignored horizontal policy, a long id, author or date does not stretch the grid.
    for (QLabel *value : { m_oid, m_author, m_date, m_parents })
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stack->addLayout(m_grid);

    m_message->setReadOnly(true);
    m_message->setFrameShape(QFrame::NoFrame);
    m_message->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_message->setFont(monospaced(font()));
    m_message->document()->setDocumentMargin(messagePadding);
    // The box's height follows the lines its width wraps the message into.
    m_message->installEventFilter(this);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    stack->addWidget(m_message);

    // These run last, after every widget is made, because setCommit() measures the message box,
    // which must already have its monospaced font.
    applyMessageColors();
    retranslate();
    setCommit(commit);
}

QString CommitMeta::dateText(const QDateTime &date, AppLocale language)
{
    if (!date.isValid())
        return QString();
    // Any ICU failure falls back to the locale's short Qt format, also in local time.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(language.raw().toUtf8().constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return QLocale(language.raw()).toString(date.toLocalTime(), QLocale::ShortFormat);
    // The skeleton asks for year, abbreviated month, day, the locale's preferred hour cycle and
    // two-digit minutes; the generator orders and punctuates them for the locale.
    const icu::UnicodeString pattern = generator->getBestPattern(u"yMMMdjmm", status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return QLocale(language.raw()).toString(date.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, as Qt does, and the formatter renders it in ICU's
    // default time zone.
    format.format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    return fromICU(text);
}

QString CommitMeta::parentsText(const Commit &commit)
{
    if (!commit.isMerge())
        return QString();
    QStringList ids;
    for (const QString &parent : commit.parents)
        ids.append(parent.left(7));
    return ids.join(QStringLiteral(" · "));
}

QStringList CommitMeta::rowLabels(const Commit &commit)
{
    // These must stay in step with the visibility rules in setCommit(), which shownValue() depends
    // on.
    QStringList labels = { tr("Commit"), tr("Author") };
    if (commit.authorDate.isValid())
        labels.append(tr("Date"));
    if (commit.isMerge())
        labels.append(tr("Parents"));
    if (!commit.decorations().isEmpty())
        labels.append(tr("Refs"));
    return labels;
}

QString CommitMeta::shownValue(const QString &label) const
{
    // Rows are found by the label's current text, so callers pass labels in the active language; a
    // hidden row yields empty even when its value label still holds text.
    const QList<std::pair<QLabel *, QLabel *>> rows = { { m_commitLabel, m_oid },
                                                        { m_authorLabel, m_author },
                                                        { m_dateLabel, m_date },
                                                        { m_parentsLabel, m_parents } };
    for (const auto &[name, value] : rows) {
        if (name->text() == label && !name->isHidden())
            return value->text();
    }
    // The refs row holds chips, so its accessible name stands in for its text.
    if (m_refsLabel->text() == label && !m_refsLabel->isHidden())
        return m_refs->accessibleName();
    return QString();
}

void CommitMeta::setCommit(const Commit &commit)
{
    // The commit is kept for the menu and for re-formatting the date after a language change.
    m_commit = commit;
    m_title->setText(withVisibleControls(commit.title()));
    // The id goes in as it is, while the title, the author fields and the message pass through the
    // visible-controls conversion.
    m_oid->setText(commit.oid);
    m_author->setText(withVisibleControls(commit.authorName) + QStringLiteral(" <")
                      + withVisibleControls(commit.authorEmail) + QStringLiteral(">"));
    m_date->setText(dateText(commit.authorDate, AppLocale::current()));
    // A commit whose date git printed unreadably is shown without one.
    const bool dated = commit.authorDate.isValid();
    m_dateLabel->setVisible(dated);
    m_date->setVisible(dated);
    const bool merge = commit.isMerge();
    // The text is set even for a non-merge, where it is empty, so a previous merge's parents never
    // linger.
    m_parents->setText(parentsText(commit));
    m_parentsLabel->setVisible(merge);
    m_parents->setVisible(merge);
    const QList<CommitRef> refs = commit.decorations();
    m_refs->setRefs(refs);
    m_refsLabel->setVisible(!refs.isEmpty());
    m_refs->setVisible(!refs.isEmpty());
    // This is stored before updateMessageHeight(), which measures the shown text rather than the
    // raw message.
    m_shownMessage = withVisibleControlsInLines(commit.message);
    m_message->setPlainText(m_shownMessage);
    updateMessageHeight();
}

void CommitMeta::fillMenu()
{
    // The old actions go first; with the model destroyed, the menu stays empty.
    m_menu->clear();
    if (m_history)
        CommitMenuItems::addTo(m_menu, *m_history, m_commit);
}

int CommitMeta::messageHeight(const QString &message, const QFont &font, int textWidth)
{
    const QFontMetrics metrics(font);
    QTextOption option;
    // Wraps at word boundaries, and breaks anywhere when a single word is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qsizetype lines = 0;
    // With 16-pixel lines, the box is full at 9 lines, since 9 × 16 = 144 exceeds 140.
    const auto full = [&] { return lines * metrics.lineSpacing() > messageMaximumHeight; };
    // Each newline starts its own layout, so an empty paragraph is laid out on its own.
    for (const QString &paragraph : message.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        // Lines past what the box can show change nothing: a long message stops counting there.
        for (QTextLine line = layout.createLine(); line.isValid() && !full();
             line = layout.createLine()) {
            // A width of at least 1 lets a box that is not yet sized still lay out lines.
            line.setLineWidth(std::max(1, textWidth));
            ++lines;
        }
        layout.endLayout();
        if (full())
            break;
    }
    // Example with 16-pixel lines: 2 lines give 32 + 16 + 2 = 50, raised to 60, while 9 lines give
    // 162, lowered to 140.
    const qsizetype wanted = lines * metrics.lineSpacing() + 2 * messagePadding + 2;
    return int(std::clamp<qsizetype>(wanted, messageMinimumHeight, messageMaximumHeight));
}

void CommitMeta::updateMessageHeight()
{
    // The box's own width: its viewport follows only after the box's resize is handled.
    const QScrollBar *bar = m_message->verticalScrollBar();
    // Example: a 400-pixel box with no frame and no visible scroll bar leaves 400 − 16 = 384
    // pixels for text.
    const int textWidth = m_message->width() - 2 * m_message->frameWidth()
        - (bar->isVisible() ? bar->width() : 0) - 2 * messagePadding;
    // A fixed height keeps the surrounding layout from stretching or squeezing the box.
    m_message->setFixedHeight(messageHeight(m_shownMessage, m_message->font(), textWidth));
}

bool CommitMeta::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_message && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Only width changes matter: setFixedHeight() itself resizes the box, and skipping
        // height-only resizes keeps that from coming back here.
        if (resize->size().width() != resize->oldSize().width())
            updateMessageHeight();
    }
    return QWidget::eventFilter(watched, event);
}

void CommitMeta::applyMessageColors()
{
    // A faint fill of the text colour over the window: the box shows in both palettes.
    QPalette palette = m_message->palette();
    // The text colour at 6% over the window is blended by hand into an opaque colour; for example,
    // black text over a white window gives 0.94 in each channel.
    QColor fill = palette.color(QPalette::Text);
    fill.setAlphaF(0.06f);
    const QColor window = this->palette().color(QPalette::Window);
    const qreal alpha = fill.alphaF();
    const QColor mixed
        = QColor::fromRgbF(float(window.redF() * (1 - alpha) + fill.redF() * alpha),
                           float(window.greenF() * (1 - alpha) + fill.greenF() * alpha),
                           float(window.blueF() * (1 - alpha) + fill.blueF() * alpha));
    palette.setColor(QPalette::Base, mixed);
    m_message->setPalette(palette);
    // The icon and the label colour derive from the palette, so they are redone on each palette
    // change.
    m_actions->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), this->palette()));
    for (QLabel *label :
         { m_commitLabel, m_authorLabel, m_dateLabel, m_parentsLabel, m_refsLabel }) {
        QPalette secondary = label->palette();
        secondary.setColor(QPalette::WindowText, Colors::secondaryText(this->palette()));
        label->setPalette(secondary);
    }
}

void CommitMeta::retranslate()
{
    // Only the label texts change here; the visibility that setCommit() chose stays as it was.
    m_commitLabel->setText(tr("Commit"));
    m_authorLabel->setText(tr("Author"));
    m_dateLabel->setText(tr("Date"));
    m_parentsLabel->setText(tr("Parents"));
    m_refsLabel->setText(tr("Refs"));
    m_actions->setAccessibleName(tr("Actions"));
}

void CommitMeta::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The date is re-formatted because dateText() is given the current language.
        m_date->setText(dateText(m_commit.authorDate, AppLocale::current()));
    } else if (event->type() == QEvent::PaletteChange) {
        applyMessageColors();
    }
    QWidget::changeEvent(event);
}

} // namespace rsc
