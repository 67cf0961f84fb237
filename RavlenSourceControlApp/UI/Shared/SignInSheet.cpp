/*
 * Shows one of two variants, chosen once in the constructor from the request's reason kind. When
 * git has no credential helper, it shows a block with the command that configures one and a Copy
 * button. Otherwise it shows a form with username and password fields, a reason line, an optional
 * GitHub token note, an optional unencrypted-connection warning and a footnote. retranslate() sets
 * every text, at construction and on each language change, and updateReason() sets the reason and
 * colours, also on each palette change. The confirm button leads to submit(), which empties the
 * password field, marks the sheet busy and starts the submitting() coroutine. That coroutine
 * either accepts the sheet or shows the next request's reason so the user can try again.
 */
#include "RavlenSourceControlApp/UI/Shared/SignInSheet.h"

#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlCore/Process/GitCredential.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace rsc {

namespace {

// A fixed width in pixels, so the wrapping labels break at a stable width.
constexpr int sheetWidth = 460;
// The pixel size of the reason and warning symbols.
constexpr int symbolSize = 14;
// Compared exactly with the host returned by RemoteSignIn::host.
const QString gitHubHost = QStringLiteral("github.com");
const QString gitHubTokensPage = QStringLiteral("https://github.com/settings/tokens");

QFont captionFont(const QFont &base)
{
    QFont font = base;
    // The caption size is 0.85 of the base, so 12 pt becomes 10.2 pt.
    font.setPointSizeF(base.pointSizeF() * 0.85);
    return font;
}

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text, so URLs, user names and git's messages show as given and are never read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// m_noHelper reads m_request, which is safe because m_request is declared before m_noHelper and so
// is already initialized.
SignInSheet::SignInSheet(RemoteSignIn &signIn, RemoteSignIn::Request request, QWidget *parent)
    : SheetDialog(parent), m_signIn(&signIn), m_request(std::move(request)),
      m_noHelper(m_request.reason.kind == RemoteSignIn::Request::Reason::Kind::noHelper),
      m_spinner(new Spinner(this)), m_signingIn(plainLabel(this))
{
    setFixedWidth(sheetWidth);
    contentLayout()->setSpacing(14);
    // Only one builder runs. The other variant's widgets stay null, and later methods test
    // m_noHelper or the pointers before using them.
    contentLayout()->addWidget(m_noHelper ? buildNoHelperBlock() : buildForm());

    m_signingIn->setForegroundRole(QPalette::PlaceholderText);
    // Each leading widget goes before the stretch after the previous one, so the spinner comes
    // before the "Signing in…" label.
    addLeadingWidget(m_spinner);
    addLeadingWidget(m_signingIn);
    m_spinner->hide();
    m_signingIn->hide();
    // Button texts start empty; retranslate fills them, so one place serves both construction and
    // language changes.
    m_cancel = addCancelButton(QString());
    if (!m_noHelper) {
        m_signInButton = addConfirmButton(QString());
        // A click on Sign In, or Return through the default button, emits confirmed(), which runs
        // submit().
        connect(this, &SheetDialog::confirmed, this, &SignInSheet::submit);
        // Each edit re-runs updateEnabled, so Sign In is enabled only while canSubmit holds.
        connect(m_username, &QLineEdit::textChanged, this, &SignInSheet::updateEnabled);
        connect(m_password, &QLineEdit::textChanged, this, &SignInSheet::updateEnabled);
    }
    retranslate();
    updateEnabled();
}

QWidget *SignInSheet::buildForm()
{
    auto *form = new QWidget(this);
    auto *stack = new QVBoxLayout(form);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto *reason = new QVBoxLayout;
    reason->setSpacing(4);
    auto *reasonRow = new QHBoxLayout;
    reasonRow->setSpacing(6);
    m_reasonSymbol = new QLabel(form);
    reasonRow->addWidget(m_reasonSymbol, 0, Qt::AlignTop);
    m_reason = plainLabel(form);
    m_reason->setWordWrap(true);
    reasonRow->addWidget(m_reason, 1);
    reason->addLayout(reasonRow);
    m_reasonMessage = plainLabel(form);
    // Git's message uses the system fixed-pitch font at 0.85 of the sheet's size.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF() * 0.85);
    m_reasonMessage->setFont(mono);
    m_reasonMessage->setForegroundRole(QPalette::PlaceholderText);
    m_reasonMessage->setTextInteractionFlags(Qt::TextSelectableByMouse
                                             | Qt::TextSelectableByKeyboard);
    m_reasonMessage->setWordWrap(true);
    reason->addWidget(m_reasonMessage);
    stack->addLayout(reason);

    m_grid = new QWidget(form);
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    m_usernameLabel = plainLabel(m_grid);
    // The username is prefilled from the request; focusFirstField then sends the cursor to the
    // password field.
    m_username = new QLineEdit(m_request.username, m_grid);
    grid->addWidget(m_usernameLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_username, 0, 1);
    m_passwordLabel = plainLabel(m_grid);
    m_password = new QLineEdit(m_grid);
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordHint = plainLabel(m_grid);
    m_passwordHint->setFont(captionFont(font()));
    m_passwordHint->setForegroundRole(QPalette::PlaceholderText);
    auto *password = new QVBoxLayout;
    password->setSpacing(4);
    password->addWidget(m_password);
    password->addWidget(m_passwordHint);
    grid->addWidget(m_passwordLabel, 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addLayout(password, 1, 1);
    stack->addWidget(m_grid);

    // The note exists only for GitHub's host, and its presence is what showsGitHubNote reports.
    if (isGitHubHost(m_request.url)) {
        // Our own fixed text and address: the only rich text of the sheet.
        m_gitHubNote = new QLabel(form);
        m_gitHubNote->setTextFormat(Qt::RichText);
        m_gitHubNote->setOpenExternalLinks(true);
        m_gitHubNote->setFont(captionFont(font()));
        m_gitHubNote->setWordWrap(true);
        stack->addWidget(m_gitHubNote);
    }
    // The warning widgets exist only for plain http; showsUnencryptedWarning and updateReason test
    // m_unencrypted for this.
    if (isUnencrypted(m_request.url)) {
        auto *warning = new QHBoxLayout;
        warning->setSpacing(6);
        m_unencryptedSymbol = new QLabel(form);
        warning->addWidget(m_unencryptedSymbol);
        m_unencrypted = plainLabel(form);
        m_unencrypted->setFont(captionFont(font()));
        warning->addWidget(m_unencrypted, 1);
        stack->addLayout(warning);
    }
    m_footnote = plainLabel(form);
    m_footnote->setFont(captionFont(font()));
    m_footnote->setForegroundRole(QPalette::PlaceholderText);
    m_footnote->setWordWrap(true);
    stack->addWidget(m_footnote);
    return form;
}

QWidget *SignInSheet::buildNoHelperBlock()
{
    auto *block = new QWidget(this);
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    m_reason = plainLabel(block);
    m_reason->setWordWrap(true);
    stack->addWidget(m_reason);
    m_noHelperText = plainLabel(block);
    m_noHelperText->setWordWrap(true);
    stack->addWidget(m_noHelperText);

    auto *box = new QWidget(block);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::AlternateBase);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 8, 8, 8);
    auto *command = plainLabel(box);
    // The command is a fixed string and is not translated, so it is set once here rather than in
    // retranslate.
    command->setText(helperCommand());
    // Small enough for the whole command and the button to share the row.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF() * 0.85);
    command->setFont(mono);
    command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    row->addWidget(command);
    row->addStretch(1);
    m_copyCommand = new QPushButton(box);
    // Never the default: Return must not copy in place of the user's intent.
    m_copyCommand->setAutoDefault(false);
    connect(m_copyCommand, &QPushButton::clicked, this,
            [] { QApplication::clipboard()->setText(helperCommand()); });
    row->addWidget(m_copyCommand);
    stack->addWidget(box);

    // The keyring hint is built only when the libsecret helper is found, so m_libsecretText stays
    // null otherwise.
    if (hasLibsecretHelper()) {
        m_libsecretText = plainLabel(block);
        m_libsecretText->setWordWrap(true);
        m_libsecretText->setFont(captionFont(font()));
        m_libsecretText->setForegroundRole(QPalette::PlaceholderText);
        stack->addWidget(m_libsecretText);
    }
    return block;
}

QString SignInSheet::trimmedUsername(const QString &username)
{
    qsizetype start = 0;
    qsizetype end = username.size();
    // Only spaces and tabs are trimmed. For example, " ana\t" becomes "ana", while "ana\n" keeps
    // its line break for GitCredential::isValid to judge.
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && isBlank(username[start]))
        ++start;
    // The condition end > start makes an all-blank name empty: for "  ", start reaches 2, end
    // stays at 2, and mid returns "".
    while (end > start && isBlank(username[end - 1]))
        --end;
    return username.mid(start, end - start);
}

bool SignInSheet::canSubmit(bool isSigningIn, const QString &username, const QString &password)
{
    const QString name = trimmedUsername(username);
    // The name is checked after trimming, but the password is checked as typed, blanks included.
    // Both must be non-empty and pass GitCredential::isValid, and no submission may be in
    // progress.
    return !isSigningIn && !name.isEmpty() && !password.isEmpty() && GitCredential::isValid(name)
        && GitCredential::isValid(password);
}

bool SignInSheet::isGitHubHost(const QString &url)
{
    return RemoteSignIn::host(url) == gitHubHost;
}

bool SignInSheet::isUnencrypted(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme().toLower() == QStringLiteral("http");
}

QString SignInSheet::helperCommand()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("git config --global credential.helper osxkeychain");
#else
    // Kept in memory only: `store` would write the password to a file in the clear.
    return QStringLiteral("git config --global credential.helper cache");
#endif
}

bool SignInSheet::hasLibsecretHelper()
{
    const QString name = QStringLiteral("git-credential-libsecret");
    // Looks in PATH first, then in the two listed git-core directories.
    return !QStandardPaths::findExecutable(name).isEmpty()
        || !QStandardPaths::findExecutable(
                name,
                { QStringLiteral("/usr/lib/git-core"), QStringLiteral("/usr/libexec/git-core") })
                .isEmpty();
}

QString SignInSheet::reasonText() const
{
    return m_reason->text();
}

bool SignInSheet::showsGitHubNote() const
{
    return m_gitHubNote != nullptr;
}

bool SignInSheet::showsUnencryptedWarning() const
{
    return m_unencrypted != nullptr;
}

void SignInSheet::retranslate()
{
    // The title names the remote's host as RemoteSignIn::host extracts it.
    setTitle(tr("Sign In to %1").arg(RemoteSignIn::host(m_request.url)));
    m_cancel->setText(tr("Cancel"));
    m_signingIn->setText(tr("Signing in…"));
    if (m_noHelper) {
#ifdef Q_OS_MACOS
        m_noHelperText->setText(tr("git has no credential helper to save the account in. Run "
                                   "this in Terminal once, then try again:"));
#else
        m_noHelperText->setText(tr("git has no credential helper to save the account in. Run "
                                   "this in a terminal once, then try again:"));
#endif
        m_copyCommand->setText(tr("Copy Command"));
        // This is null when the libsecret helper was not found, so the hint is skipped.
        if (m_libsecretText)
            m_libsecretText->setText(
                tr("To keep accounts in the desktop keyring instead, use %1.")
                    .arg(QStringLiteral("git config --global credential.helper libsecret")));
    } else {
        m_signInButton->setText(tr("Sign In"));
        m_usernameLabel->setText(tr("Username"));
        m_username->setAccessibleName(tr("Username"));
        m_passwordLabel->setText(tr("Password"));
        m_password->setAccessibleName(tr("Password"));
        m_passwordHint->setText(tr("Password or access token"));
        if (m_gitHubNote)
            m_gitHubNote->setText(
                tr("GitHub needs a personal access token, not your password.").toHtmlEscaped()
                + QStringLiteral(" <a href=\"%1\">%2</a>")
                      .arg(gitHubTokensPage, tr("Create a Token…").toHtmlEscaped()));
        if (m_unencrypted)
            m_unencrypted->setText(tr("This connection isn't encrypted."));
#ifdef Q_OS_MACOS
        m_footnote->setText(tr("Saved by git's credential helper (the Keychain on this Mac), the "
                               "same as signing in from Terminal. Ravlen Source Control keeps no "
                               "copy."));
#else
        m_footnote->setText(tr("Saved by git's credential helper, the same as signing in from a "
                               "terminal. Ravlen Source Control keeps no copy."));
#endif
    }
    // The reason line's text is translated too, so it is refreshed here with the rest.
    updateReason();
}

void SignInSheet::updateReason()
{
    using Kind = RemoteSignIn::Request::Reason::Kind;
    const Kind kind = m_request.reason.kind;
    // Only a wrong password and a failed save are shown in red.
    const bool red = kind == Kind::wrongPassword || kind == Kind::failed;
    switch (kind) {
    case Kind::missing:
    // The no-helper variant uses the same wording as a missing account.
    case Kind::noHelper:
        m_reason->setText(tr("git needs an account for %1.").arg(m_request.url));
        break;
    case Kind::refused:
        m_reason->setText(tr("The saved account no longer works. Sign in again."));
        break;
    case Kind::wrongPassword:
        m_reason->setText(tr("Wrong username, password or token."));
        break;
    case Kind::failed:
        m_reason->setText(tr("The account couldn't be saved."));
        break;
    }
    // Resetting to the sheet's palette undoes an earlier red when a later request has a calm
    // reason.
    if (red)
        setColor(m_reason, Colors::red(palette()));
    else
        m_reason->setPalette(palette());
    // The symbol exists only in the form. It is redrawn on each call so that a palette change
    // retints it.
    if (m_reasonSymbol) {
        m_reasonSymbol->setVisible(red);
        m_reasonSymbol->setPixmap(
            Symbols::pixmap(QStringLiteral("xmark.octagon.fill"), Colors::red(palette()),
                            QSize(symbolSize, symbolSize), devicePixelRatioF()));
    }
    if (m_unencrypted) {
        setColor(m_unencrypted, Colors::orange(palette()));
        m_unencryptedSymbol->setPixmap(Symbols::pixmap(
            QStringLiteral("exclamationmark.triangle.fill"), Colors::orange(palette()),
            QSize(symbolSize, symbolSize), devicePixelRatioF()));
    }
    // Git's own message shows only for a failed save and only when there is one.
    if (m_reasonMessage) {
        m_reasonMessage->setText(m_request.reason.message);
        m_reasonMessage->setVisible(kind == Kind::failed && !m_request.reason.message.isEmpty());
    }
}

void SignInSheet::updateEnabled()
{
    // While signing in, the sheet is busy (it cannot be closed) and Cancel is disabled.
    setBusy(m_isSigningIn);
    m_cancel->setEnabled(!m_isSigningIn);
    m_spinner->setVisible(m_isSigningIn);
    m_signingIn->setVisible(m_isSigningIn);
    // The no-helper variant has no fields or Sign In button to update.
    if (m_noHelper)
        return;
    m_grid->setEnabled(!m_isSigningIn);
    m_signInButton->setEnabled(canSubmit(m_isSigningIn, m_username->text(), m_password->text()));
}

void SignInSheet::setSigningIn(bool signingIn)
{
    m_isSigningIn = signingIn;
    updateEnabled();
}

void SignInSheet::focusFirstField()
{
    if (m_noHelper)
        return;
    // An empty username takes the focus first; otherwise the prefilled name is kept and the
    // password field gets the focus.
    if (m_username->text().isEmpty())
        m_username->setFocus();
    else
        m_password->setFocus();
}

void SignInSheet::showEvent(QShowEvent *event)
{
    SheetDialog::showEvent(event);
    // Focus is set after the base class has shown the sheet, so the field is visible when it takes
    // the focus.
    focusFirstField();
}

void SignInSheet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // m_reason is set only once a builder has run. A palette change recomputes the red and orange,
    // which are taken from the palette.
    if (event->type() == QEvent::PaletteChange && m_reason)
        updateReason();
    SheetDialog::changeEvent(event);
}

void SignInSheet::done(int result)
{
    // Leaving the sheet by any road forgets the password.
    if (m_password)
        m_password->clear();
    SheetDialog::done(result);
}

void SignInSheet::submit()
{
    // Checks again, because submit runs on confirmed() and not only from an enabled button.
    if (!canSubmit(m_isSigningIn, m_username->text(), m_password->text()))
        return;
    // The password is copied and the field emptied before the await, so the field never holds it
    // while git works.
    const QString password = m_password->text();
    m_password->clear();
    setSigningIn(true);
    // The coroutine is started but not awaited; submit returns when it first suspends.
    submitting(trimmedUsername(m_username->text()), password);
}

QCoro::Task<> SignInSheet::submitting(QString username, QString password)
{
    // Guards against the sheet being destroyed while the coroutine is suspended.
    const QPointer<SignInSheet> self(this);
    const QPointer<RemoteSignIn> signIn = m_signIn;
    if (!signIn)
        co_return;
    QCoro::Task<std::optional<RemoteSignIn::Request>> submitted
        = signIn->submit(m_request, username, password);
    const std::optional<RemoteSignIn::Request> next = co_await submitted;
    // If the sheet was destroyed during the await, no member may be touched.
    if (!self)
        co_return;
    // No next request means the account was accepted, and the sheet closes.
    if (!next) {
        accept();
        co_return;
    }
    // The next request carries the new reason, such as a wrong password. The sheet takes it,
    // leaves the busy state, shows the reason and puts the cursor in the emptied password field.
    m_request = *next;
    setSigningIn(false);
    updateReason();
    m_password->setFocus();
}

} // namespace rsc
