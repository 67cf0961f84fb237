/*
 * Shows a commit message as read-only, selectable text in which the blanks at either end of each
 * line become faded middle dots. attributed() splits the message into runs of text and dot runs;
 * render() writes those runs into the document, tagging dot characters with a user property, and
 * createMimeDataFromSelection() reads that property back so that copying gives blanks again. The
 * widget grows with its text up to tallest and then scrolls, drawing a soft rounded background
 * behind the text.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/CommitPreview.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace rsc {

namespace {

constexpr QChar blank = u' ';
constexpr QChar dot = u'\u00B7';
constexpr int padding = 8;
constexpr qreal cornerRadius = 6;
// Marks the dots in the document, so that a copy turns them back into blanks.
constexpr int blankMarkProperty = QTextFormat::UserProperty + 1;

// Empty pieces are dropped and a piece of the same kind as the last run is glued onto it, so
// "a\nb" comes out as the single text run "a\nb".
void appendRun(QList<CommitPreview::Run> &runs, QString text, bool isBlankMark)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().isBlankMark == isBlankMark)
        runs.last().text += text;
    else
        runs.append({ std::move(text), isBlankMark });
}

} // namespace

CommitPreview::CommitPreview(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMaximumHeight(tallest);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    viewport()->setAutoFillBackground(false);
    // The margin keeps the text off the rounded corners drawn in paintEvent().
    document()->setDocumentMargin(padding);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(this->font().pointSizeF() * 0.92);
    setFont(font);
    document()->setDefaultFont(font);
    // sizeHint() depends on the document's height, so every change of text asks the layout to
    // measure again.
    connect(document(), &QTextDocument::contentsChanged, this, &QWidget::updateGeometry);
}

// Example: the line "  ab " gives a dot run of two, the text "ab" and a dot run of one. An empty
// message gives no runs at all.
QList<CommitPreview::Run> CommitPreview::attributed(const QString &message)
{
    QList<Run> runs;
    const QStringList lines = message.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (index > 0)
            appendRun(runs, QStringLiteral("\n"), false);
        const QString &line = lines.at(index);
        qsizetype leading = 0;
        while (leading < line.size() && line.at(leading) == blank)
            ++leading;
        // The bound line.size() - leading stops the count at the leading blanks: a line of three
        // blanks gives one dot run of three, not three leading and three trailing.
        qsizetype trailing = 0;
        while (trailing < line.size() - leading && line.at(line.size() - 1 - trailing) == blank)
            ++trailing;
        appendRun(runs, QString(leading, dot), true);
        appendRun(runs, line.mid(leading, line.size() - leading - trailing), false);
        appendRun(runs, QString(trailing, dot), true);
    }
    return runs;
}

void CommitPreview::setMessage(const QString &message)
{
    // An empty document also forces drawing, so the first call renders even when the message
    // equals the starting empty m_message.
    if (message == m_message && !document()->isEmpty())
        return;
    m_message = message;
    render();
}

void CommitPreview::render()
{
    // The faded colour is taken from the palette here, which is why changeEvent() redraws on a
    // palette change.
    QColor faded = Colors::secondaryText(palette());
    faded.setAlphaF(0.5);
    QTextCharFormat plain;
    QTextCharFormat mark;
    mark.setForeground(faded);
    mark.setProperty(blankMarkProperty, true);

    // Redrawn on every edit: the reader's place in a long message stays where it was.
    const int scrolled = verticalScrollBar()->value();
    document()->clear();
    QTextCursor cursor(document());
    for (const Run &run : attributed(m_message)) {
        // Dot runs never hold "\n", so only text runs need splitting into blocks.
        if (run.isBlankMark) {
            cursor.insertText(run.text, mark);
            continue;
        }
        const QStringList pieces = run.text.split(u'\n');
        for (qsizetype index = 0; index < pieces.size(); ++index) {
            if (index > 0)
                cursor.insertBlock();
            cursor.insertText(pieces.at(index), plain);
        }
    }
    // Putting the cursor at the start drops any selection into text that is now gone.
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(scrolled);
}

QMimeData *CommitPreview::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    QString text;
    // Each block overlapping the selection is visited; a line break is added before every block
    // that starts inside it, so a selection beginning mid-line gets no leading break.
    for (QTextBlock block = document()->findBlock(start);
         block.isValid() && block.position() <= end; block = block.next()) {
        if (block.position() > start)
            text += u'\n';
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            // Each fragment is clipped to the selection; fragments wholly outside it give nothing.
            const int from = qMax(start, piece.position());
            const int to = qMin(end, piece.position() + piece.length());
            if (from >= to)
                continue;
            const QString part = piece.text().mid(from - piece.position(), to - from);
            // Marked text turns back into the same number of blanks, so selecting "··ab" copies
            // two blanks and "ab".
            text += piece.charFormat().boolProperty(blankMarkProperty) ? QString(part.size(), blank)
                                                                       : part;
        }
    }
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

QSize CommitPreview::sizeHint() const
{
    const int height = int(document()->size().height()) + 2 * frameWidth();
    // Example: a document 60 high asks for 60 plus the frames; one 300 high asks for 110 and
    // scrolls.
    return { QTextEdit::sizeHint().width(), qMin(height, tallest) };
}

void CommitPreview::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.06);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(viewport()->rect()), cornerRadius, cornerRadius);
        // The viewport does not fill itself, so outside the rounded corners the parent shows
        // through.
        painter.fillPath(shape, fill);
    }
    QTextEdit::paintEvent(event);
}

void CommitPreview::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        render();
}

} // namespace rsc
