/*
 * Lists the HTTPS accounts that git's credential helper reports for the listed repositories'
 * remotes, one row per account with a button that opens the sign-in sheet or asks before signing
 * out. load() numbers each read, so only the newest one reaches the rows; signIn() and signOut()
 * both end by calling load() again. rebuildRows() throws away and rebuilds the whole row area from
 * m_accounts, m_isLoading and m_usesSSH, and the read-only accessors at the end find rows and
 * notes by the object names it gives them.
 */
#include "RavlenSourceControlApp/UI/Settings/AccountsSection.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/SignInSheet.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace rsc {

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    // Plain text, so a host or user name is never read as rich text markup.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// `caption` also shrinks the font to 90% of the label's own size.
QLabel *secondaryLabel(const QString &text, bool caption, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Colors::secondaryText(palette));
    label->setPalette(palette);
    if (caption) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        label->setFont(font);
    }
    label->setWordWrap(true);
    return label;
}

} // namespace

AccountsSection::AccountsSection(RepositoryList &list, std::shared_ptr<DialogPresenter> dialogs,
                                 QWidget *parent)
    : QGroupBox(parent), m_list(&list), m_dialogs(std::move(dialogs)),
      m_refresh(new QToolButton(this)), m_rows(new QVBoxLayout)
{
    // The refresh button is not put in this layout: it is a child of the group box, placed by
    // hand.
    auto *stack = new QVBoxLayout(this);
    // Refresh stands in the header, at the end of the title's line (see resizeEvent).
    m_refresh->setAutoRaise(true);
    m_refresh->setFixedSize(20, 20);
    m_refresh->setIconSize(QSize(14, 14));
    // The returned task is not awaited; the coroutine's own checks handle a newer load or a
    // destroyed section.
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    stack->addLayout(m_rows);
    // Runs while m_isLoading is still its initial true and m_accounts is empty, so the first thing
    // shown is the placeholder rows.
    rebuildRows();
}

QCoro::Task<> AccountsSection::load()
{
    // Checked after each co_await, since the section may be destroyed while git is being asked.
    const QPointer<AccountsSection> self(this);
    if (!m_list)
        co_return;
    // Example: loads 1 and 2 both start, and load 1 answers last; 1 no longer equals m_loads (2),
    // so its result is dropped.
    const quint64 number = ++m_loads;
    setLoading(true);
    QList<std::shared_ptr<GitRepository>> repositories;
    // Every listed model's repository is asked about, so one account may stand for several
    // repositories.
    const QList<RepositoryModel *> models = m_list->models();
    for (RepositoryModel *model : models)
        repositories.append(model->repository());
    QCoro::Task<RemoteSignIn::Accounts> reading = m_list->signIn().accounts(repositories);
    const RemoteSignIn::Accounts result = co_await reading;
    // A load started later decides what is shown, whichever ends last.
    if (!self || number != m_loads)
        co_return;
    // A stale load returns above without clearing m_isLoading; only the newest load ends the
    // loading state.
    m_accounts = result.accounts;
    m_usesSSH = result.usesSSH;
    m_isLoading = false;
    m_refresh->setEnabled(true);
    rebuildRows();
}

void AccountsSection::setLoading(bool loading)
{
    m_isLoading = loading;
    m_refresh->setEnabled(!loading);
    // The placeholder and the empty-list text show only while there are no rows.
    if (m_accounts.isEmpty())
        rebuildRows();
}

QCoro::Task<> AccountsSection::signIn(RemoteSignIn::Account account)
{
    const QPointer<AccountsSection> self(this);
    // Only one sign-in sheet at a time: a click while one is open does nothing.
    if (!m_list || m_sheet)
        co_return;
    const GitProcess git = m_list->signIn().git();
    const QString url = account.url;
    const QString directory = account.directory;
    // The lambda holds copies of the process and strings only, never `this` or `account`.
    const auto ask = [git, url, directory] { return git.hasCredentialHelper(url, directory); };
    // A query that cannot be answered counts as a configured helper: the sheet then asks for
    // the account instead of naming a command the user may not need.
    bool hasHelper = true;
    try {
        hasHelper = co_await background(ask);
    } catch (const std::exception &) {
        hasHelper = true;
    }
    // Tested again because the section may be gone, or another sheet may have opened, while the
    // helper question was pending.
    if (!self || !m_list || m_sheet)
        co_return;
    using Reason = RemoteSignIn::Request::Reason;
    // The user name comes from the remote URL's user info, and is empty when the URL has none.
    const RemoteSignIn::Request request(
        account.url, account.directory, QUrl(account.url).userName(),
        hasHelper ? Reason(Reason::Kind::missing) : Reason(Reason::Kind::noHelper));
    auto *sheet = new SignInSheet(m_list->signIn(), request, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setLocale(AppLocale::current().locale());
    // Closing the sheet, by either outcome, rereads the accounts so the row shows what git now
    // holds.
    connect(sheet, &QDialog::finished, this, [this] {
        m_sheet = nullptr;
        load();
    });
    m_sheet = sheet;
    sheet->open();
}

QCoro::Task<> AccountsSection::signOut(RemoteSignIn::Account account)
{
    const QPointer<AccountsSection> self(this);
    // A local copy keeps the presenter alive for the await even if the section is destroyed
    // meanwhile.
    const std::shared_ptr<DialogPresenter> dialogs = m_dialogs;
    DialogPresenter::Confirmation confirmation;
    confirmation.message
        = tr("Remove the saved account for %1?").arg(RemoteSignIn::host(account.url));
    confirmation.informativeText = tr("git in a terminal and other git apps use it too.");
    confirmation.confirmTitle = tr("Sign Out");
    QCoro::Task<bool> asking = dialogs->confirmDestructive(confirmation);
    const bool confirmed = co_await asking;
    // Without a stored user name there is nothing to remove, so the dialog's answer alone is not
    // enough.
    if (!confirmed || !self || !m_list || !account.username)
        co_return;
    try {
        QCoro::Task<> removing
            = m_list->signIn().signOut(account.url, *account.username, account.directory);
        co_await removing;
    } catch (const std::exception &) {
        // The service logged the failure; the reload shows what git still holds.
    }
    if (self)
        co_await load();
}

void AccountsSection::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    // Spontaneous shows come from the window system; only a show caused by the app rereads the
    // accounts.
    if (!event->spontaneous())
        load();
}

void AccountsSection::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    // Example: a width of 400 puts the 20-pixel button at x 380 on the title's line.
    m_refresh->move(width() - m_refresh->width(), 0);
    // Raised so the rows holder, created later, never covers it.
    m_refresh->raise();
}

void AccountsSection::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    // Texts are translated and the icon and colours are read from the palette while building, so
    // either change needs a rebuild.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuildRows();
}

void AccountsSection::rebuildRows()
{
    // Title, tooltip and icon are set here, not in the constructor, so a rebuild also retranslates
    // and recolours them.
    setTitle(tr("Accounts"));
    m_refresh->setToolTip(tr("Refresh"));
    m_refresh->setAccessibleName(tr("Refresh"));
    m_refresh->setIcon(Symbols::icon(QStringLiteral("arrow.clockwise"), palette()));
    m_refresh->setEnabled(!m_isLoading);
    // A button of the old rows may be the sender of what rebuilds them.
    if (m_rowsHolder) {
        // Hidden and unparented at once so it leaves the section now, but deleted only later,
        // after the click that led here has returned.
        m_rowsHolder->hide();
        m_rowsHolder->setParent(nullptr);
        m_rowsHolder->deleteLater();
    }
    m_rowsHolder = new QWidget(this);
    auto *rows = new QVBoxLayout(m_rowsHolder);
    rows->setContentsMargins(0, 0, 0, 0);
    if (m_accounts.isEmpty()) {
        if (m_isLoading) {
            // Shown only while the first load runs with nothing yet to show.
            auto *skeleton = new SkeletonRows(2, 14, true, false, m_rowsHolder);
            skeleton->setObjectName(QStringLiteral("skeleton"));
            rows->addWidget(skeleton);
        } else {
            rows->addWidget(secondaryLabel(tr("No repository in the list has an HTTPS remote."),
                                           false, m_rowsHolder));
        }
    }
    for (const RemoteSignIn::Account &account : std::as_const(m_accounts)) {
        auto *row = new QWidget(m_rowsHolder);
        row->setObjectName(QStringLiteral("account"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        QLabel *host = plainLabel(RemoteSignIn::host(account.url), row);
        host->setObjectName(QStringLiteral("host"));
        QLabel *status = secondaryLabel(
            account.username ? tr("Signed in as %1").arg(*account.username) : tr("Not signed in"),
            false, row);
        status->setObjectName(QStringLiteral("status"));
        texts->addWidget(host);
        texts->addWidget(status);
        line->addLayout(texts, 1);
        auto *button = new QPushButton(account.username ? tr("Sign Out…") : tr("Sign In…"), row);
        button->setAutoDefault(false);
        // Copied so the click acts on the account as it was when this row was built.
        const RemoteSignIn::Account shown = account;
        connect(button, &QPushButton::clicked, this, [this, shown] {
            // The button's action follows the account's state: a stored user name means sign out,
            // none means sign in.
            if (shown.username)
                signOut(shown);
            else
                signIn(shown);
        });
        line->addWidget(button);
        rows->addWidget(row);
    }
    QLabel *saved = secondaryLabel(
        tr("Saved by git's credential helper and shared with a terminal."), true, m_rowsHolder);
    saved->setObjectName(QStringLiteral("note"));
    rows->addWidget(saved);
    // The SSH note appears only when the last load found an SSH remote.
    if (m_usesSSH) {
        QLabel *ssh
            = secondaryLabel(tr("SSH remotes use your SSH key and agent."), true, m_rowsHolder);
        ssh->setObjectName(QStringLiteral("note"));
        rows->addWidget(ssh);
    }
    m_rows->addWidget(m_rowsHolder);
}

QList<QStringList> AccountsSection::rowTexts() const
{
    QList<QStringList> texts;
    // Direct children only, in the order the rows were created; each such row holds a "host"
    // label, a "status" label and one button.
    const QList<QWidget *> rows = m_rowsHolder->findChildren<QWidget *>(QStringLiteral("account"),
                                                                        Qt::FindDirectChildrenOnly);
    for (const QWidget *row : rows) {
        texts.append({ row->findChild<QLabel *>(QStringLiteral("host"))->text(),
                       row->findChild<QLabel *>(QStringLiteral("status"))->text(),
                       row->findChild<QPushButton *>()->text() });
    }
    return texts;
}

bool AccountsSection::showsSkeleton() const
{
    // Searches the whole holder, so it finds the placeholder wherever the layout nests it.
    return m_rowsHolder->findChild<QWidget *>(QStringLiteral("skeleton")) != nullptr;
}

QStringList AccountsSection::noteTexts() const
{
    QStringList texts;
    const QList<QLabel *> notes = m_rowsHolder->findChildren<QLabel *>(QStringLiteral("note"));
    for (const QLabel *note : notes)
        texts.append(note->text());
    return texts;
}

} // namespace rsc
