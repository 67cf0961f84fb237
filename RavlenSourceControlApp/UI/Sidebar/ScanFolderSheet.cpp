/*
 * Lets the user pick a folder, walks it off the main thread for repositories, and lists the
 * results with check boxes. scan numbers each run and drops any result that is no longer the
 * newest or arrives after done; updateRows rebuilds the list from m_found, m_chosen and the list's
 * current paths. The add button adds the ticked folders through RepositoryList::add and then
 * accepts the sheet.
 */
#include "RavlenSourceControlApp/UI/Sidebar/ScanFolderSheet.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/DialogPresenter.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/Sidebar/ScanFolderRowDelegate.h"
#include "RavlenSourceControlCore/Domain/RepositoryDiscovery.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace rsc {

namespace {

constexpr int sheetWidth = 520;
constexpr int sheetHeight = 460;
constexpr int iconSize = 14;
constexpr int maxDepth = 2;
constexpr int resultHeight = 280;

} // namespace

ScanFolderSheet::ScanFolderSheet(RepositoryList &list, QWidget *parent)
    : SheetDialog(parent), m_repositories(&list), m_folder(QDir::homePath()),
      m_folderIcon(new QLabel(this)), m_folderPath(new QLabel(this)),
      m_choose(new QPushButton(this)), m_result(new QStackedWidget(this)),
      m_spinner(new Spinner(m_result)), m_empty(new EmptyStateWidget(m_result)),
      m_list(new QListWidget(m_result))
{
    setFixedSize(sheetWidth, sheetHeight);
    auto *folderRow = new QHBoxLayout;
    m_folderIcon->setPixmap(Symbols::pixmap(QStringLiteral("folder"),
                                            palette().color(QPalette::Text),
                                            QSize(iconSize, iconSize), devicePixelRatioF()));
    folderRow->addWidget(m_folderIcon);
    m_folderPath->setTextFormat(Qt::PlainText);
    folderRow->addWidget(m_folderPath, 1);
    m_choose->setAutoDefault(false);
    folderRow->addWidget(m_choose);
    contentLayout()->addLayout(folderRow);

    auto *spinnerPage = new QWidget(m_result);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The spinner page must be page 0: updateRows selects it by index while a scan runs.
    m_result->addWidget(spinnerPage);
    m_empty->setSymbol(QStringLiteral("magnifyingglass"));
    m_result->addWidget(m_empty);
    m_list->setAlternatingRowColors(false);
    // Rows are never selected; only their check boxes change, through rowChanged.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setItemDelegate(new ScanFolderRowDelegate(m_list));
    m_result->addWidget(m_list);
    m_result->setMinimumHeight(resultHeight);
    contentLayout()->addWidget(m_result, 1);

    m_cancel = addCancelButton(QString());
    m_add = addConfirmButton(QString());
    connect(this, &SheetDialog::confirmed, this, &ScanFolderSheet::addChosen);
    connect(m_list, &QListWidget::itemChanged, this, &ScanFolderSheet::rowChanged);
    connect(m_choose, &QPushButton::clicked, this, [this] { chooseFolder(); });
    // When repositories are added elsewhere, the rows are rebuilt so those folders become "Already
    // in the list".
    connect(&list, &RepositoryList::modelsChanged, this, &ScanFolderSheet::updateRows);

    retranslate();
    // The first scan, of the home folder, starts now and shows its result whenever the background
    // walk returns.
    scan();
}

QSet<QString> ScanFolderSheet::listedPaths() const
{
    QSet<QString> paths;
    if (m_repositories)
        for (const RepositoryModel *model : m_repositories->models())
            paths.insert(model->record().path);
    return paths;
}

QList<QString> ScanFolderSheet::foldersToAdd() const
{
    QList<QString> folders;
    for (const QString &folder : m_found)
        if (m_chosen.contains(folder))
            folders.append(folder);
    return folders;
}

bool ScanFolderSheet::showsEmptyState() const
{
    return m_result->currentWidget() == m_empty;
}

void ScanFolderSheet::setFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    scan();
}

QCoro::Task<> ScanFolderSheet::scan()
{
    const QPointer<ScanFolderSheet> self(this);
    // Each scan takes the next number; if folder A starts scan 1 and folder B then starts scan 2,
    // scan 1 finds 1 ≠ 2 on return and discards its result.
    const quint64 number = ++m_scans;
    m_isScanning = true;
    m_folderPath->setText(
        m_folderPath->fontMetrics().elidedText(m_folder, Qt::ElideMiddle, sheetWidth - 200));
    updateRows();
    const QString folder = m_folder;
    const QString home = QDir::homePath();
    // The lambda captures copies so the background walk reads none of the sheet's members.
    const auto discovering
        = [folder, home] { return RepositoryDiscovery::discover(folder, maxDepth, home); };
    QCoro::Task<QList<QString>> running = background(discovering);
    const QList<QString> found = co_await running;
    // A scan superseded by a newer folder, or one that outlived the sheet, shows nothing.
    if (!self || m_closed || number != m_scans)
        co_return;
    m_found = found;
    const QSet<QString> listed = listedPaths();
    // Each finished scan chooses every found folder that is not yet in the list, discarding
    // earlier ticks.
    m_chosen.clear();
    for (const QString &path : found)
        if (!listed.contains(path))
            m_chosen.insert(path);
    m_isScanning = false;
    updateRows();
}

void ScanFolderSheet::updateRows()
{
    // Page 0 is the spinner page.
    if (m_isScanning) {
        m_result->setCurrentIndex(0);
        updateAddButton();
        return;
    }
    if (m_found.isEmpty()) {
        m_result->setCurrentWidget(m_empty);
        updateAddButton();
        return;
    }
    // Blocks itemChanged while items are built, so setting check states does not reach rowChanged
    // and alter m_chosen.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    const QSet<QString> listed = listedPaths();
    for (const QString &path : std::as_const(m_found)) {
        const bool isListed = listed.contains(path);
        auto *item = new QListWidgetItem(m_list);
        // The full path is kept under UserRole for rowChanged to read back.
        item->setData(Qt::UserRole, path);
        item->setText(QFileInfo(path).fileName());
        item->setData(ScanFolderRowDelegate::captionRole,
                      isListed ? tr("Already in the list") : path);
        // Listed folders show ticked but are never in m_chosen, so they are neither counted nor
        // added.
        item->setCheckState(isListed || m_chosen.contains(path) ? Qt::Checked : Qt::Unchecked);
        // A listed repository stays ticked and cannot be changed.
        item->setFlags(isListed ? Qt::ItemFlags(Qt::NoItemFlags)
                                : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    m_result->setCurrentWidget(m_list);
    updateAddButton();
}

void ScanFolderSheet::rowChanged(QListWidgetItem *item)
{
    const QString path = item->data(Qt::UserRole).toString();
    if (item->checkState() == Qt::Checked)
        m_chosen.insert(path);
    else
        m_chosen.remove(path);
    updateAddButton();
}

void ScanFolderSheet::updateAddButton()
{
    const int count = int(m_chosen.size());
    // No English table supplies plural forms: the source text is the plural, so one has a text of
    // its own.
    m_add->setText(count == 1 ? tr("Add 1 Repository") : tr("Add %n Repositories", nullptr, count));
    m_add->setEnabled(count > 0);
}

void ScanFolderSheet::addChosen()
{
    // The button is disabled at zero, but an empty choice is still refused here.
    if (m_chosen.isEmpty())
        return;
    adding(foldersToAdd());
}

QCoro::Task<> ScanFolderSheet::adding(QList<QString> folders)
{
    const QPointer<ScanFolderSheet> self(this);
    const QPointer<RepositoryList> list = m_repositories;
    if (!list)
        co_return;
    QList<QUrl> urls;
    for (const QString &folder : folders)
        urls.append(QUrl::fromLocalFile(folder));
    QCoro::Task<> adding = list->add(urls, false);
    co_await adding;
    // The sheet may have been destroyed while the add ran; it is accepted only if it still exists.
    if (self)
        accept();
}

QCoro::Task<> ScanFolderSheet::chooseFolder()
{
    const QPointer<ScanFolderSheet> self(this);
    if (!m_repositories)
        co_return;
    // The panel speaks the platform's language, whatever the interface language is set to.
    const QString prompt = AppLocale::systemDefault().text(
        "ScanFolderSheet", QT_TRANSLATE_NOOP("ScanFolderSheet", "Scan"));
    const std::shared_ptr<DialogPresenter> dialogs = m_repositories->platform().dialogs;
    QCoro::Task<std::optional<QUrl>> choosing = dialogs->chooseFolder(prompt, m_folder);
    const std::optional<QUrl> chosen = co_await choosing;
    // A cancelled choice, a non-local URL, or a sheet closed meanwhile changes nothing.
    if (!self || !chosen || !chosen->isLocalFile())
        co_return;
    // The path is cleaned before setFolder compares it with the current folder.
    setFolder(QDir::cleanPath(chosen->toLocalFile()));
}

void ScanFolderSheet::done(int result)
{
    // Set before the base handler, so a scan that returns later finds the sheet closed and shows
    // nothing.
    m_closed = true;
    SheetDialog::done(result);
}

void ScanFolderSheet::retranslate()
{
    setTitle(tr("Scan Folder for Repositories"));
    m_choose->setText(tr("Choose Folder…"));
    m_empty->setTitle(tr("No repositories found"));
    m_empty->setDescription(tr("Only folders up to two levels down are searched."));
    m_cancel->setText(tr("Cancel"));
    updateAddButton();
    // Rebuilding retranslates the "Already in the list" captions; during a scan its own end
    // rebuilds the rows.
    if (!m_isScanning)
        updateRows();
}

void ScanFolderSheet::changeEvent(QEvent *event)
{
    // Retitles the widgets when the application's language changes.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    SheetDialog::changeEvent(event);
}

} // namespace rsc
