/*
 * Shows the composer's sensitive-change findings as a non-selectable list with one two-line row
 * per finding, and routes the buttons back to the composer. Commit Anyway and the confirmed signal
 * start coroutines that hold only the composer pointer, and finishing the dialog clears the
 * findings. findingsChanged drives showFindings, which rebuilds the rows or accepts the sheet once
 * the findings are empty. Every label is plain text, so paths and matches are never read as
 * markup. All visible strings are set in retranslate, so a language change relabels an open sheet.
 */
#include "RavlenSourceControlApp/UI/WorkingCopy/SensitiveWarningSheet.h"

#include "RavlenSourceControlApp/Models/CommitComposer.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <array>

namespace rsc {

namespace {

// The sheet's width less its padding, the list's frame and a scroll bar.
constexpr int pathWidth = 480;

// name() indexes this by the SensitiveRule value, so the entries must follow that enum's order;
// at() throws for a value past the fourteenth. The strings are only marked for extraction here and
// are translated when read.
constexpr std::array<const char *, 14> ruleNames {
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Environment file (.env)"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Private key file"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Signing identity or keystore"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Local signing settings"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Credentials or secrets file"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Environment-specific app settings"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Private key"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Resend API key"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "GitHub token"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "AWS access key"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Secret API key"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Slack token"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Google API key"),
    QT_TRANSLATE_NOOP("rsc::SensitiveWarningSheet", "Password in the code"),
};

// The system's fixed-pitch font at the point size of like times scale; every call in this file
// passes 1.0.
QFont monospaced(const QFont &like, qreal scale)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(like.pointSizeF() * scale);
    return font;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text stops QLabel's rich-text detection from treating angle brackets in a path or
    // match as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Started by a button and left to run after the sheet has closed: it holds nothing of the sheet.
QCoro::Task<> commitAnyway(QPointer<CommitComposer> composer)
{
    // The push choice is read before the findings are emptied, and emptying them closes the sheet.
    const bool push = composer->pushAfterFindings();
    composer->setFindings({});
    auto commit = composer->commit(push, false);
    co_await commit;
}

QCoro::Task<> unstageFindings(QPointer<CommitComposer> composer)
{
    // Like commitAnyway, the coroutine holds only the composer pointer and nothing of the sheet.
    auto unstage = composer->unstageFindings();
    co_await unstage;
}

} // namespace

SensitiveWarningSheet::SensitiveWarningSheet(CommitComposer &composer, QWidget *parent)
    : SheetDialog(parent), m_composer(&composer), m_explanation(new QLabel(this)),
      m_list(new QListWidget(this)), m_cancel(addLeadingCancelButton(QString())),
      m_commitAnyway(addDestructiveButton(QString())), m_unstage(addConfirmButton(QString()))
{
    // The size is fixed to sheetSize, which pathWidth is measured against.
    setFixedSize(sheetSize);
    setLocale(AppLocale::current().locale());
    setTitleSymbol(QStringLiteral("exclamationmark.shield.fill"), Colors::red(palette()));
    m_explanation->setWordWrap(true);
    m_explanation->setTextFormat(Qt::PlainText);
    contentLayout()->addWidget(m_explanation);
    // The list is only for reading, with no selection and no keyboard focus, so focus stays with
    // the sheet's buttons.
    m_list->setAlternatingRowColors(false);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    // Stretch factor 1 gives the list all spare height below the explanation.
    contentLayout()->addWidget(m_list, 1);

    connect(m_commitAnyway, &QPushButton::clicked, this, [this] { commitAnyway(m_composer); });
    // confirmed, not the button's clicked, is what starts unstaging.
    connect(this, &SheetDialog::confirmed, this, [this] { unstageFindings(m_composer); });
    connect(&composer, &CommitComposer::findingsChanged, this,
            &SensitiveWarningSheet::showFindings);
    // Accept, reject and Escape all end in finished, so Cancel also clears the findings. The
    // QPointer test covers a composer destroyed before the sheet.
    connect(this, &QDialog::finished, this, [this] {
        if (m_composer)
            m_composer->setFindings({});
    });
    retranslate();
    showFindings();
}

QString SensitiveWarningSheet::name(SensitiveRule rule)
{
    // tr() uses this class's context, the same one the QT_TRANSLATE_NOOP entries name, so the
    // marked strings find their translations.
    return tr(ruleNames.at(rule));
}

QStringList SensitiveWarningSheet::detailParts(const SensitiveFinding &finding)
{
    QStringList parts { name(finding.rule) };
    if (finding.line)
        parts.append(tr("line %1").arg(*finding.line));
    if (finding.maskedMatch)
        parts.append(*finding.maskedMatch);
    return parts;
}

void SensitiveWarningSheet::showFindings()
{
    if (!m_composer)
        return;
    const QList<SensitiveFinding> &findings = m_composer->findings();
    if (findings.isEmpty()) {
        // Whoever emptied the findings has dealt with them; closing must not do it again.
        if (isVisible())
            accept();
        return;
    }
    // Rebuilds from scratch; clear() deletes the old items together with their row widgets.
    m_list->clear();
    for (const SensitiveFinding &finding : findings) {
        auto *item = new QListWidgetItem(m_list);
        QWidget *row = makeRow(finding);
        // The row's size hint makes each item tall enough for both of its lines.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
}

QWidget *SensitiveWarningSheet::makeRow(const SensitiveFinding &finding) const
{
    auto *row = new QWidget;
    auto *lines = new QVBoxLayout(row);
    lines->setContentsMargins(6, 2, 6, 2);
    lines->setSpacing(2);

    const QFont pathFont = monospaced(font(), 1.0);
    QLabel *path = plainLabel(
        QFontMetrics(pathFont).elidedText(finding.path, Qt::ElideLeft, pathWidth), row);
    path->setFont(pathFont);
    // A file name may look like markup ("<h1>…</h1>.env"); the tooltip shows it as it is.
    path->setToolTip(Qt::convertFromPlainText(finding.path, Qt::WhiteSpaceNoWrap));
    lines->addWidget(path);

    auto *detail = new QHBoxLayout;
    detail->setSpacing(6);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, Colors::secondaryText(palette()));
    const QStringList parts = detailParts(finding);
    for (qsizetype index = 0; index < parts.size(); ++index) {
        QLabel *part = plainLabel(parts.at(index), row);
        // When present, the masked match is always the last part detailParts returns, so only that
        // label is monospaced.
        const bool isMask = finding.maskedMatch && index == parts.size() - 1;
        part->setFont(isMask ? monospaced(caption, 1.0) : caption);
        // Each part gets the secondary text colour through the WindowText role.
        part->setPalette(secondary);
        // The list's viewport would otherwise have it drawn in the Text role.
        part->setForegroundRole(QPalette::WindowText);
        detail->addWidget(part);
    }
    detail->addStretch(1);
    lines->addLayout(detail);
    return row;
}

void SensitiveWarningSheet::retranslate()
{
    setTitle(tr("This commit may contain secrets"));
    m_explanation->setText(tr("Secrets, keys and .env files must be ignored, never committed. "
                              "These staged changes look like one:"));
    m_cancel->setText(tr("Cancel"));
    m_commitAnyway->setText(tr("Commit Anyway"));
    m_unstage->setText(tr("Unstage These Files"));
    // Rebuilding the rows picks up newly translated rule names and "line n" texts.
    showFindings();
}

void SensitiveWarningSheet::changeEvent(QEvent *event)
{
    // The base class handles the event first, then the sheet relabels on a language change only.
    SheetDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace rsc
