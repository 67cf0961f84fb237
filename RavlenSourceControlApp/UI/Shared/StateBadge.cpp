/*
 * Shows git's in-progress operation as an orange warning icon beside a caption. updateContents
 * rebuilds the icon, the colours, the text and the visibility from m_state. It runs on
 * construction, on a real state change, and on language or palette changes.
 */
#include "RavlenSourceControlApp/UI/Shared/StateBadge.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace rsc {

// The two labels get this widget as parent when the layout adds them.
StateBadge::StateBadge(QWidget *parent) : QWidget(parent), m_icon(new QLabel), m_text(new QLabel)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    m_text->setTextFormat(Qt::PlainText);
    QFont caption = m_text->font();
    // The caption is 1.5 points smaller than the label's default font.
    caption.setPointSizeF(caption.pointSizeF() - 1.5);
    caption.setWeight(QFont::DemiBold);
    m_text->setFont(caption);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The initial state is normal, so the badge starts hidden.
    updateContents();
}

QString StateBadge::text(RepositoryState state)
{
    switch (state) {
    case RepositoryState::merging:
        return tr("Merging");
    case RepositoryState::rebasing:
        return tr("Rebasing");
    case RepositoryState::cherryPicking:
        return tr("Cherry-picking");
    case RepositoryState::reverting:
        return tr("Reverting");
    case RepositoryState::bisecting:
        return tr("Bisecting");
    case RepositoryState::normal:
        break;
    }
    // normal yields an empty string.
    return QString();
}

void StateBadge::setState(RepositoryState state)
{
    // Repeating the current state skips the rebuild.
    if (state == m_state)
        return;
    m_state = state;
    updateContents();
}

void StateBadge::updateContents()
{
    // The orange follows the palette, so the icon is re-rendered at 12×12 logical pixels for the
    // widget's device pixel ratio.
    const QColor orange = Colors::orange(palette());
    m_icon->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), orange,
                                      QSize(12, 12), devicePixelRatioF()));
    QPalette textPalette = m_text->palette();
    textPalette.setColor(QPalette::WindowText, orange);
    m_text->setPalette(textPalette);
    m_text->setText(text(m_state));
    // A hidden widget takes no space in the layout.
    setVisible(m_state != RepositoryState::normal);
}

void StateBadge::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        updateContents();
    QWidget::changeEvent(event);
}

} // namespace rsc
