/*
 * Shows a failed git operation as a faintly red rounded banner: an error symbol, the hint from
 * GitErrorText, and git's output in a selectable monospaced label limited to a few lines. A button
 * is created only for an action that was passed in, and Sign In only when the error also asks for
 * it. Each button just calls its action. retranslate() sets the texts and updateSymbol() the
 * symbol and dismiss icon, each again on language and palette changes.
 */
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"

#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/LineLimitedLabel.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlCore/Process/GitCommandError.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rsc {

namespace {

constexpr int symbolSize = 16;

} // namespace

GitErrorBanner::GitErrorBanner(std::exception_ptr error, Action signIn, Action showLog,
                               Action dismiss, QWidget *parent)
    : QWidget(parent), m_error(std::move(error)), m_symbol(new QLabel(this)),
      m_hint(new QLabel(this)), m_output(new LineLimitedLabel(shownLines, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    row->addWidget(m_symbol, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QFont medium = m_hint->font();
    medium.setWeight(QFont::Medium);
    m_hint->setFont(medium);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    texts->addWidget(m_hint);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The output face is the system fixed-pitch font at 85% of the banner's point size.
    mono.setPointSizeF(font().pointSizeF() * 0.85);
    m_output->setFont(mono);
    m_output->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_output->setForegroundRole(QPalette::PlaceholderText);
    m_output->setFullText(GitErrorText::output(m_error));
    // Hidden when git wrote nothing, so the hint stands alone.
    m_output->setVisible(!m_output->fullText().isEmpty());
    texts->addWidget(m_output);
    row->addLayout(texts, 1);

    // The button needs both an action to call and an error whose command asks for sign-in.
    if (signIn && offersSignIn(m_error)) {
        m_signIn = new QPushButton(this);
        // Each lambda holds its own copy of the action, which it calls when the button is clicked.
        connect(m_signIn, &QPushButton::clicked, this, [signIn] { signIn(); });
        row->addWidget(m_signIn, 0, Qt::AlignTop);
    }
    if (showLog) {
        m_showLog = new QPushButton(this);
        connect(m_showLog, &QPushButton::clicked, this, [showLog] { showLog(); });
        row->addWidget(m_showLog, 0, Qt::AlignTop);
    }
    if (dismiss) {
        m_dismiss = new QToolButton(this);
        m_dismiss->setAutoRaise(true);
        connect(m_dismiss, &QToolButton::clicked, this, [dismiss] { dismiss(); });
        row->addWidget(m_dismiss, 0, Qt::AlignTop);
    }
    updateSymbol();
    // Both set texts and icons on the buttons, so they come after the buttons are made.
    retranslate();
}

bool GitErrorBanner::offersSignIn(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is not allowed, so an absent error is answered first.
    if (!error)
        return false;
    try {
        // Rethrowing is how the stored exception's type is recovered for the catch clauses below.
        std::rethrow_exception(error);
    } catch (const GitCommandError &commandError) {
        return commandError.needsSignIn();
    } catch (...) {
        // Any other failure has no remote to sign in to.
        return false;
    }
}

void GitErrorBanner::retranslate()
{
    // The hint is localized here rather than in the constructor, so a language change retranslates
    // it too.
    m_hint->setText(GitErrorText::hint(m_error).localized());
    if (m_signIn)
        m_signIn->setText(tr("Sign In…"));
    if (m_showLog)
        m_showLog->setText(tr("Show Log"));
    if (m_dismiss)
        m_dismiss->setToolTip(tr("Dismiss"));
}

void GitErrorBanner::updateSymbol()
{
    m_symbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.octagon.fill"),
                                        Colors::red(palette()), QSize(symbolSize, symbolSize),
                                        devicePixelRatioF()));
    if (m_dismiss)
        m_dismiss->setIcon(Symbols::icon(QStringLiteral("xmark"), palette()));
}

void GitErrorBanner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    if (event->type() == QEvent::PaletteChange)
        updateSymbol();
    QWidget::changeEvent(event);
}

// Paints only the background: the palette's red at 8% opacity in a rounded rectangle of radius 8
// over the whole widget. Child widgets draw on top.
void GitErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Colors::red(palette());
    tint.setAlphaF(0.08);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, tint);
}

} // namespace rsc
