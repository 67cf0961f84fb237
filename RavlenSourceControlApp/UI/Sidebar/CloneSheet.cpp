/*
 * Runs the clone sheet: the constructor lays out a grid of address, parent folder and folder name,
 * and every edit funnels into updateState, which rechecks the destination on disk and enables
 * Clone. Confirming starts runClone with a fresh stop source held in m_cloning; Escape or "Stop"
 * request a stop through it, and setCloning(false) clears it. A failure other than a cancellation
 * goes to the banner and to askToSignIn, which may open a SignInSheet whose retry, cloneAgain,
 * reports back through setError and m_clonedAfterSignIn, so this sheet accepts when the sign-in
 * sheet finishes. The chosen parent folder is kept in QSettings from one sheet to the next.
 */
#include "RavlenSourceControlApp/UI/Sidebar/CloneSheet.h"

#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/SignInSheet.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"
#include "RavlenSourceControlCore/Error.h"

#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <stdexcept>

namespace rsc {

namespace {

constexpr int sheetWidth = 560;
constexpr int iconSize = 14;

// Labels show paths and names exactly as given; plain text format keeps characters such as "<"
// from being read as rich text.
QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Rethrows only to test the type: any exception that is not a Cancelled counts as a real failure.
bool isCancellation(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled &) {
        return true;
    } catch (...) {
        return false;
    }
}

// One line, cut in the middle when it is wider than the label.
void setElidedText(QLabel *label, const QString &text, int width)
{
    // The width is in pixels and comes from the caller, derived from sheetWidth rather than from
    // the label's current size.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, width));
}

} // namespace

// The parent folder starts as the last one saved under parentFolderKey, or the home folder when
// nothing is saved yet.
CloneSheet::CloneSheet(RepositoryList &list, QWidget *parent)
    : SheetDialog(parent), m_list(&list),
      m_parentPath(QSettings().value(parentFolderKey, QDir::homePath()).toString()),
      m_grid(new QWidget(this)), m_urlLabel(plainLabel(m_grid)), m_url(new QLineEdit(m_grid)),
      m_parentLabel(plainLabel(m_grid)), m_folderIcon(new QLabel(m_grid)),
      m_parent(plainLabel(m_grid)), m_choose(new QPushButton(m_grid)),
      m_nameLabel(plainLabel(m_grid)), m_name(new QLineEdit(m_grid)),
      m_destination(plainLabel(m_grid)), m_bannerSlot(new QVBoxLayout),
      m_spinner(new Spinner(this)), m_progress(plainLabel(this))
{
    setFixedWidth(sheetWidth);
    contentLayout()->setSpacing(14);
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter;
    // The example address is not translated: it is an address, not a text.
    m_url->setPlaceholderText(placeholderURL);
    grid->addWidget(m_urlLabel, 0, 0, labelAlignment);
    grid->addWidget(m_url, 0, 1);

    auto *parentRow = new QHBoxLayout;
    parentRow->addWidget(m_folderIcon);
    parentRow->addWidget(m_parent, 1);
    // Keeps the folder button from becoming the dialog's default button when it takes focus, so
    // Return still confirms the clone.
    m_choose->setAutoDefault(false);
    parentRow->addWidget(m_choose);
    grid->addWidget(m_parentLabel, 1, 0, labelAlignment);
    grid->addLayout(parentRow, 1, 1);

    grid->addWidget(m_nameLabel, 2, 0, labelAlignment);
    grid->addWidget(m_name, 2, 1);
    QFont caption = m_destination->font();
    // The destination line is a caption at 85% of the normal point size.
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_destination->setFont(caption);
    grid->addWidget(m_destination, 3, 1);
    grid->setColumnStretch(1, 1);
    contentLayout()->addWidget(m_grid);

    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    contentLayout()->addLayout(m_bannerSlot);

    m_progress->setForegroundRole(QPalette::PlaceholderText);
    addLeadingWidget(m_spinner);
    addLeadingWidget(m_progress);
    // Both buttons start with empty text; retranslate fills them in, here and again on each
    // language change.
    m_cancel = addCancelButton(QString());
    m_clone = addConfirmButton(QString());
    connect(this, &SheetDialog::confirmed, this, &CloneSheet::clone);
    connect(m_url, &QLineEdit::textChanged, this, &CloneSheet::urlEdited);
    connect(m_name, &QLineEdit::textChanged, this, &CloneSheet::updateState);
    connect(m_choose, &QPushButton::clicked, this, [this] { chooseParent(); });

    m_folderIcon->setPixmap(Symbols::pixmap(QStringLiteral("folder"),
                                            palette().color(QPalette::Text),
                                            QSize(iconSize, iconSize), devicePixelRatioF()));
    // setCloning(false) hides the spinner and progress text and ends in updateState, which fills
    // the destination line and sets the Clone button's enabled state.
    retranslate();
    setCloning(false);
}

// If the trimmed name is blank or equals the folder the old address suggests, the new address's
// suggestion replaces it; otherwise the user's text comes back unchanged, surrounding spaces
// included.
QString CloneSheet::followedName(const QString &name, const QString &oldURL, const QString &newURL)
{
    const QString typed = name.trimmed();
    if (!typed.isEmpty() && typed != GitRepository::cloneFolderName(oldURL))
        return name;
    return GitRepository::cloneFolderName(newURL);
}

bool CloneSheet::nameIsValid(const QString &name)
{
    const QString trimmed = name.trimmed();
    // For example, " .. " trims to ".." and is rejected, "a/b" is rejected because it would nest a
    // folder, and "my repo" passes.
    return !trimmed.isEmpty() && !trimmed.contains(u'/') && trimmed != QStringLiteral(".")
        && trimmed != QStringLiteral("..");
}

QString CloneSheet::destinationPath(const QString &parentPath, const QString &name)
{
    // Example: parent "/home/u/" and name " repo " give "/home/u//repo", which cleanPath turns
    // into "/home/u/repo".
    return QDir::cleanPath(parentPath + u'/' + name.trimmed());
}

bool CloneSheet::destinationIsTaken(const QString &parentPath, const QString &name)
{
    // A blank name is never "taken", so no warning shows for it; nameIsValid still keeps Clone
    // disabled.
    if (name.trimmed().isEmpty())
        return false;
    const QString path = destinationPath(parentPath, name);
    const QFileInfo info(path);
    // A dangling symbolic link reports exists() as false but isSymLink() as true, so it still
    // counts as taken.
    if (!info.exists() && !info.isSymLink())
        return false;
    // A file, or a folder that cannot be listed, is taken without looking inside.
    if (!info.isDir() || !info.isReadable())
        return true;
    // Run on every keystroke: the first entry settles it.
    QDirIterator entries(path,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries.hasNext();
}

QString CloneSheet::destination() const
{
    return destinationPath(m_parentPath, m_name->text());
}

bool CloneSheet::canClone() const
{
    // destinationIsTaken reads the disk, so each call of canClone does file-system work.
    return !m_cloning && !m_url->text().trimmed().isEmpty() && nameIsValid(m_name->text())
        && !destinationIsTaken(m_parentPath, m_name->text());
}

QString CloneSheet::destinationLine() const
{
    // Empty while the line is hidden, so callers never see text left over from an earlier name.
    return m_destination->isHidden() ? QString() : m_destination->text();
}

void CloneSheet::urlEdited(const QString &url)
{
    // m_previousURL must be updated on every edit, so the name tracks the address only while it
    // still matches the previous address's suggestion. Setting the name fires textChanged and
    // updateState; the explicit call covers edits that leave the name unchanged.
    const QString name = followedName(m_name->text(), m_previousURL, url);
    m_previousURL = url;
    if (name != m_name->text())
        m_name->setText(name);
    updateState();
}

void CloneSheet::updateState()
{
    const QString name = m_name->text();
    // 400 pixels for the destination line; the parent path gets 280.
    const int width = sheetWidth - 160;
    m_destinationIsWarning = destinationIsTaken(m_parentPath, name);
    QPalette palette = this->palette();
    // The "taken" warning wins over a valid name; an invalid name that is not taken keeps its old
    // text but is hidden below.
    if (m_destinationIsWarning) {
        palette.setColor(QPalette::WindowText, Colors::red(palette));
        setElidedText(
            m_destination,
            tr("A folder named “%1” already exists here and isn't empty.").arg(name.trimmed()),
            width);
    } else if (nameIsValid(name)) {
        palette.setColor(QPalette::WindowText, Colors::secondaryText(palette));
        setElidedText(m_destination, destination(), width);
    }
    m_destination->setPalette(palette);
    m_destination->setVisible(m_destinationIsWarning || nameIsValid(name));
    setElidedText(m_parent, m_parentPath, width - 120);
    m_clone->setEnabled(canClone());
}

void CloneSheet::setError(std::exception_ptr error)
{
    // Each error gets a new banner and the old one is deleted at once; passing nullptr just clears
    // it.
    m_error = std::move(error);
    delete m_banner;
    m_banner = nullptr;
    if (!m_error)
        return;
    // The banner's callback holds a QPointer, so pressing it after the sheet is gone does nothing,
    // and it captures the error it shows rather than reading m_error later.
    const QPointer<CloneSheet> self(this);
    const std::exception_ptr shown = m_error;
    m_banner = new GitErrorBanner(shown, [self, shown] {
        if (self)
            self->askToSignIn(shown);
    });
    m_bannerSlot->addWidget(m_banner);
}

void CloneSheet::setCloning(bool cloning)
{
    // Only the end of a clone resets the stop source; at the start, clone has already created it,
    // so isCloning is true before the grid is disabled.
    if (!cloning)
        m_cloning.reset();
    setBusy(cloning);
    m_grid->setEnabled(!cloning);
    m_spinner->setVisible(cloning);
    m_progress->setVisible(cloning);
    m_cancel->setText(cloning ? tr("Stop") : tr("Cancel"));
    updateState();
}

void CloneSheet::setParentPath(const QString &path)
{
    m_parentPath = path;
    QSettings().setValue(parentFolderKey, path);
    updateState();
}

void CloneSheet::reject()
{
    if (m_cloning) {
        // Escape and "Stop" end git; the sheet stays.
        m_cloning->request_stop();
        return;
    }
    SheetDialog::reject();
}

void CloneSheet::clone()
{
    // Confirming twice does nothing: canClone is false while m_cloning holds a value.
    if (!canClone() || !m_list)
        return;
    setError(nullptr);
    m_cloning.emplace();
    const std::stop_token stop = m_cloning->get_token();
    setCloning(true);
    runClone(m_url->text().trimmed(), destination(), stop);
}

QCoro::Task<> CloneSheet::runClone(QString url, QString destination, std::stop_token stop)
{
    // The sheet may be deleted while git runs, so every step after an await first checks this
    // pointer.
    const QPointer<CloneSheet> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> cloning = m_list->clone(url, destination, stop);
        co_await cloning;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // On success the sheet accepts, then resets its busy state.
    if (!failure) {
        accept();
        setCloning(false);
        co_return;
    }
    // A stop requested through the token ends quietly: no banner and no sign-in request.
    if (isCancellation(failure)) {
        setCloning(false);
        co_return;
    }
    setError(failure);
    // setCloning(false) waits until the sign-in request is settled, so the spinner stays up
    // meanwhile.
    QCoro::Task<> asking = askToSignIn(failure);
    co_await asking;
    if (self)
        setCloning(false);
}

QCoro::Task<> CloneSheet::askToSignIn(std::exception_ptr failure)
{
    const QPointer<CloneSheet> self(this);
    const QPointer<RepositoryList> list = m_list;
    // No second request while a sign-in sheet is open; m_signIn turns null once that sheet is
    // deleted on close.
    if (!list || m_signIn)
        co_return;
    // The address, parent and name are copied now, so a retry uses the values of the failed
    // attempt, not later edits.
    const QString url = m_url->text().trimmed();
    const QString parentPath = m_parentPath;
    const QString name = m_name->text();
    const RemoteSignIn::Request::Retry retry = [self, list, url, parentPath, name] {
        return cloneAgain(self, list, url, parentPath, name);
    };
    // The destination does not exist yet: git's credential helper is asked from its parent.
    QCoro::Task<std::optional<RemoteSignIn::Request>> asking
        = list->signIn().request(failure, parentPath, retry);
    const std::optional<RemoteSignIn::Request> request = co_await asking;
    if (!self || !request)
        co_return;
    presentSignIn(*request);
}

QCoro::Task<RemoteSignIn::Request::RetryOutcome>
CloneSheet::cloneAgain(QPointer<CloneSheet> sheet, QPointer<RepositoryList> list, QString url,
                       QString parentPath, QString name)
{
    // Static and given QPointers, so it still runs if the sheet has closed meanwhile; this clone
    // is not given a stop token.
    const QString destination = destinationPath(parentPath, name);
    std::exception_ptr failure;
    // The folder may have been taken while the user typed the account: never clone into it.
    if (!nameIsValid(name) || destinationIsTaken(parentPath, name)) {
        failure = std::make_exception_ptr(
            std::runtime_error(tr("The folder %1 is already taken; nothing was cloned.")
                                   .arg(destination)
                                   .toStdString()));
    } else if (list) {
        try {
            QCoro::Task<> cloning = list->clone(url, destination);
            co_await cloning;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A successful retry passes a null error, which clears the banner.
    if (sheet) {
        sheet->setError(failure);
        if (!failure)
            sheet->m_clonedAfterSignIn = true;
    }
    co_return RemoteSignIn::Request::RetryOutcome { failure };
}

void CloneSheet::presentSignIn(const RemoteSignIn::Request &request)
{
    if (!m_list)
        return;
    auto *sheet = new SignInSheet(m_list->signIn(), request, this);
    // Deleted when it closes, which nulls m_signIn and lets a later failure ask again.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Whichever way the sign-in sheet finishes, this sheet closes only if a retry cloned.
    connect(sheet, &QDialog::finished, this, [this] {
        if (m_clonedAfterSignIn)
            accept();
    });
    m_signIn = sheet;
    sheet->open();
}

QCoro::Task<> CloneSheet::chooseParent()
{
    const QPointer<CloneSheet> self(this);
    if (!m_list)
        co_return;
    // A local copy of the shared pointer keeps the presenter alive across the await.
    const std::shared_ptr<DialogPresenter> dialogs = m_list->platform().dialogs;
    const QString prompt = tr("Choose");
    QCoro::Task<std::optional<QUrl>> choosing = dialogs->chooseFolder(prompt, m_parentPath);
    const std::optional<QUrl> chosen = co_await choosing;
    // A cancelled chooser gives no value; a folder that is not a local file is ignored as well.
    if (!self || !chosen || !chosen->isLocalFile())
        co_return;
    setParentPath(QDir::cleanPath(chosen->toLocalFile()));
}

void CloneSheet::retranslate()
{
    setTitle(tr("Clone Repository"));
    m_urlLabel->setText(tr("URL"));
    m_url->setAccessibleName(tr("URL"));
    m_parentLabel->setText(tr("Clone into"));
    m_choose->setText(tr("Choose Folder…"));
    m_nameLabel->setText(tr("Folder name"));
    m_name->setAccessibleName(tr("Folder name"));
    m_progress->setText(tr("Cloning…"));
    m_clone->setText(tr("Clone"));
    // Follows m_cloning, the same rule setCloning applies.
    m_cancel->setText(m_cloning ? tr("Stop") : tr("Cancel"));
    updateState();
}

void CloneSheet::changeEvent(QEvent *event)
{
    // Texts are refreshed before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    SheetDialog::changeEvent(event);
}

SignInSheet *CloneSheet::signInSheet() const
{
    return m_signIn;
}

} // namespace rsc
