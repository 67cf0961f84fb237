/*
 * Picks one child widget for a diff file by shows(), first match wins: a binary notice, a
 * too-large view, a read-only text of the header lines, or a DiffCanvas, held in a zero-margin
 * vertical layout. A reread that stays in the hunks state reuses the canvas, so its scroll
 * position holds. Any other change deletes the old child and builds a new one. The binary notice
 * gets its texts from retranslate(), which runs when the notice is built and on each language
 * change.
 */
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"

#include "RavlenSourceControlApp/UI/Diff/DiffCanvas.h"
#include "RavlenSourceControlApp/UI/Diff/TooLargeView.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"

#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace rsc {

DiffFileView::DiffFileView(QString root, std::shared_ptr<Workspace> workspace, QWidget *parent)
    : QWidget(parent), m_root(std::move(root)), m_workspace(std::move(workspace))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
}

DiffFileView::Shows DiffFileView::shows(const DiffFile &file)
{
    if (file.isBinary)
        return Shows::binaryNotice;
    if (file.isTooLarge)
        return Shows::tooLargeNotice;
    // Binary and too-large files are already handled above, so a diff without hunks shows only its
    // header lines.
    if (file.hunks.isEmpty())
        return Shows::headerLines;
    return Shows::hunks;
}

QString DiffFileView::headerText(const DiffFile &file)
{
    // Drops the first header line. Three header lines give the last two, joined by one line feed.
    return file.headerLines.mid(1).join(u'\n');
}

void DiffFileView::setContent(DiffFile file, std::optional<HunkActions> actions)
{
    m_file = std::move(file);
    const Shows shown = shows(m_file);
    // m_shows starts empty, so the first call always builds a child; later, hunks followed by
    // hunks only passes the new content on.
    if (shown == Shows::hunks && m_shows == Shows::hunks) {
        m_canvas->setContent(m_file, std::move(actions));
        return;
    }
    m_shows = shown;
    // Cleared before replaceContent() deletes the old child, so neither pointer dangles and
    // retranslate() skips a notice that is gone.
    m_canvas = nullptr;
    m_binary = nullptr;
    switch (shown) {
    case Shows::binaryNotice:
        m_binary = new EmptyStateWidget;
        m_binary->setSymbol(QStringLiteral("doc.zipper"));
        replaceContent(m_binary);
        retranslate();
        break;
    case Shows::tooLargeNotice:
        replaceContent(new TooLargeView(QDir(m_root).filePath(m_file.path()), m_workspace));
        break;
    case Shows::headerLines: {
        auto *text = new QPlainTextEdit;
        text->setReadOnly(true);
        // The canvas's monospaced face, a little below the body size.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // Never below 7 points: a 7-point body would give 6, which becomes 7.
        mono.setPointSizeF(std::max(7.0, font().pointSizeF() - 1));
        text->setFont(mono);
        text->setFrameShape(QFrame::NoFrame);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->document()->setDocumentMargin(12);
        text->setPlainText(headerText(m_file));
        replaceContent(text);
        break;
    }
    case Shows::hunks:
        m_canvas = new DiffCanvas;
        replaceContent(m_canvas);
        // Content arrives after the canvas is in the layout and the layout has been activated.
        m_canvas->setContent(m_file, std::move(actions));
        break;
    }
}

void DiffFileView::replaceContent(QWidget *content)
{
    // On the first call m_content is null, and the delete does nothing.
    delete m_content;
    m_content = content;
    layout()->addWidget(content);
    content->show();
    // Gives the new child its geometry now, not on a later layout pass.
    layout()->activate();
}

void DiffFileView::retranslate()
{
    if (!m_binary)
        return;
    m_binary->setTitle(tr("Binary file"));
    m_binary->setDescription(tr("The file changed, but it isn't text to compare."));
}

void DiffFileView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace rsc
