/*
 * Builds the widget for one log entry: a status stack showing a spinner until the entry has a
 * result and then a check or a cross, the repository, duration and start time, then the command
 * and the output view. setEntry compares with the shown entry, so the output view keeps its
 * selection unless the output changed, and the symbol is redrawn only when the result changed.
 * Static helpers format the duration and time and estimate a row's height before it exists.
 */
#include "RavlenSourceControlApp/UI/Operations/OperationLogRow.h"

#include "RavlenSourceControlApp/UI/Operations/OperationLogOutput.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <optional>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

namespace rsc {

namespace {

constexpr int symbolSize = 14;
constexpr int marginX = 12;
constexpr int marginY = 4;
constexpr int spacing = 4;

QFont monospacedCaption(const QFont &base)
{
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The caption is 85 percent of the base size: a 12-point base gives a 10.2-point caption.
    mono.setPointSizeF(base.pointSizeF() * 0.85);
    return mono;
}

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text, so git output and paths are never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString fromICU(const icu::UnicodeString &text)
{
    // UnicodeString holds UTF-16 like QString, so its units are copied as they are.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The language's hour, minute and second pattern. Made once per language: the generator loads
// the locale's whole pattern data, which a row made for every operation would pay each time.
std::optional<icu::UnicodeString> timePattern(AppLocale language)
{
    // Keyed by the language's raw name; a failure is stored too, so it is not retried.
    static std::map<QString, std::optional<icu::UnicodeString>> patterns;
    const auto found = patterns.find(language.raw());
    if (found != patterns.end())
        return found->second;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(language.raw().toUtf8().constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    std::optional<icu::UnicodeString> pattern;
    if (U_SUCCESS(status)) {
        // The skeleton asks for the hour in the locale's preferred cycle, minutes and seconds,
        // which the generator orders and punctuates for the locale.
        const icu::UnicodeString best = generator->getBestPattern(u"jms", status);
        if (U_SUCCESS(status))
            pattern = best;
    }
    return patterns.emplace(language.raw(), pattern).first->second;
}

} // namespace

OperationLogRow::OperationLogRow(const OperationLog::Entry &entry, QWidget *parent)
    : QWidget(parent), m_entry(entry), m_status(new QStackedWidget(this)),
      m_spinner(new Spinner(m_status)), m_symbol(new QLabel(m_status)),
      m_repository(plainLabel(this)), m_duration(plainLabel(this)), m_time(plainLabel(this)),
      m_command(plainLabel(this)), m_output(new OperationLogOutput(this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(marginX, marginY, marginX, marginY);
    stack->setSpacing(spacing);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    m_status->addWidget(m_spinner);
    m_status->addWidget(m_symbol);
    m_status->setFixedSize(symbolSize, symbolSize);
    m_spinner->setFixedSize(symbolSize, symbolSize);
    top->addWidget(m_status);
    QFont medium = m_repository->font();
    medium.setWeight(QFont::Medium);
    m_repository->setFont(medium);
    top->addWidget(m_repository);
    top->addStretch(1);
    m_duration->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    top->addWidget(m_duration);
    m_time->setForegroundRole(QPalette::PlaceholderText);
    top->addWidget(m_time);
    stack->addLayout(top);

    m_command->setFont(monospacedCaption(font()));
    m_command->setForegroundRole(QPalette::PlaceholderText);
    m_command->setWordWrap(true);
    stack->addWidget(m_command);

    m_output->setFont(monospacedCaption(font()));
    stack->addWidget(m_output);

    updateTexts();
    updateSymbol();
}

void OperationLogRow::setEntry(const OperationLog::Entry &entry)
{
    if (entry == m_entry)
        return;
    // Only a change of result needs a new symbol.
    const bool finished = entry.succeeded != m_entry.succeeded;
    const bool outputChanged = entry.output != m_entry.output;
    m_entry = entry;
    // The output label keeps its selection unless its own text changes.
    if (outputChanged)
        m_output->setText(m_entry.output);
    m_output->setVisible(!m_entry.output.isEmpty());
    updateTexts();
    if (finished)
        updateSymbol();
}

QString OperationLogRow::durationText(const OperationLog::Entry &entry, const QLocale &system)
{
    if (!entry.finished)
        return {};
    // Only a finished entry has a duration: 1234 ms shows as 1.2 s, with the system locale's
    // decimal sign.
    const double seconds = entry.started.msecsTo(*entry.finished) / 1000.0;
    return tr("%1 s").arg(system.toString(seconds, 'f', 1));
}

// Formats with the cached ICU pattern in the app's language. With no pattern, or a formatter that
// fails, it falls back to Qt's long time format for that language.
QString OperationLogRow::timeText(const QDateTime &started, AppLocale language)
{
    const icu::Locale locale(language.raw().toUtf8().constData());
    const std::optional<icu::UnicodeString> pattern = timePattern(language);
    if (!pattern)
        return QLocale(language.raw()).toString(started.toLocalTime().time(), QLocale::LongFormat);
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(*pattern, locale, status);
    if (U_FAILURE(status))
        return QLocale(language.raw()).toString(started.toLocalTime().time(), QLocale::LongFormat);
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, as toMSecsSinceEpoch does.
    format.format(static_cast<UDate>(started.toMSecsSinceEpoch()), text);
    return fromICU(text);
}

// Counts the top line and the command line, then the output's line feeds up to maximumLines, with
// no wrapping. With 16-pixel text and 13-pixel captions, an entry without output is 8 + 16 + 4 +
// 13 = 41, and two line feeds of output add 4 + 3 * 13 for 84.
int OperationLogRow::estimatedHeight(const OperationLog::Entry &entry, const QFont &base)
{
    const QFontMetrics caption(monospacedCaption(base));
    int height = 2 * marginY + std::max(symbolSize, QFontMetrics(base).height()) + spacing
        + caption.lineSpacing();
    if (entry.output.isEmpty())
        return height;
    // Lines counted only as far as the output view's bound.
    int lines = 1;
    for (qsizetype at = entry.output.indexOf(u'\n');
         at >= 0 && lines < OperationLogOutput::maximumLines;
         at = entry.output.indexOf(u'\n', at + 1))
        ++lines;
    return height + spacing + lines * caption.lineSpacing();
}

QString OperationLogRow::shownDuration() const
{
    return m_duration->text();
}

QString OperationLogRow::shownTime() const
{
    return m_time->text();
}

QString OperationLogRow::shownCommand() const
{
    return m_command->text();
}

QString OperationLogRow::shownOutput() const
{
    return m_output->text();
}

bool OperationLogRow::showsOutput() const
{
    // isHidden reflects the row's own choice even while the row itself is hidden.
    return !m_output->isHidden();
}

void OperationLogRow::updateTexts()
{
    m_repository->setText(m_entry.repository);
    m_duration->setText(durationText(m_entry, QLocale::system()));
    // The duration is hidden until the entry has finished.
    m_duration->setVisible(m_entry.finished.has_value());
    m_time->setText(timeText(m_entry.started, AppLocale::current()));
    m_command->setText(tr("$ %1").arg(m_entry.command));
    // setText ignores the same text, so this keeps a selection in the output.
    m_output->setText(m_entry.output);
    m_output->setVisible(!m_entry.output.isEmpty());
}

void OperationLogRow::updateSymbol()
{
    if (!m_entry.succeeded) {
        m_status->setCurrentWidget(m_spinner);
        return;
    }
    const bool succeeded = *m_entry.succeeded;
    // The pixmap is asked for at the widget's device pixel ratio, in a colour taken from its
    // palette.
    m_symbol->setPixmap(Symbols::pixmap(
        succeeded ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.octagon.fill"),
        succeeded ? Colors::green(palette()) : Colors::red(palette()),
        QSize(symbolSize, symbolSize), devicePixelRatioF()));
    m_status->setCurrentWidget(m_symbol);
}

void OperationLogRow::changeEvent(QEvent *event)
{
    // A language change translates the texts again; a palette change redraws the symbol, whose
    // colour comes from the palette.
    if (event->type() == QEvent::LanguageChange)
        updateTexts();
    if (event->type() == QEvent::PaletteChange)
        updateSymbol();
    QWidget::changeEvent(event);
}

} // namespace rsc
