/*
 * Runs a modal dialog that lists a set of changed files and shows the selected file's diff. The
 * constructor builds the header and starts two background reads: loadEntries runs the caller's
 * Load, and loadDiff reads one file's diff. setSelection keeps the list row in step and calls
 * followKey, which starts a new diff read only when the selected path or the shared diff options
 * change. Each read checks its stop token after git returns and drops its result once stopped.
 * content() and pane() decide what is shown from this state, and showEntries and showPane swap
 * widgets only when that decision changes.
 */
#include "RavlenSourceControlApp/UI/Diff/ChangesSheet.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Diff/DiffOptionsControls.h"
#include "RavlenSourceControlApp/UI/Diff/DiffSectionsView.h"
#include "RavlenSourceControlApp/UI/Shared/Divider.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonCode.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/StatusLetter.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace rsc {

namespace {

constexpr int padding = 12;
constexpr int listWidth = 260;
// The placeholder shows this many code lines with a gutter this wide, both while the list loads
// and while a diff is read.
constexpr int skeletonLines = 18;
constexpr qreal skeletonGutter = 36;
// The item data role that carries the file's FileChange as an int, which the delegate reads back
// to draw the letter.
constexpr int changeRole = Qt::UserRole + 1;

// A listed file: its status letter, then its path cut at its start to fit.
class EntryDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the row's panel with its text cleared, so the path is drawn only once, by
    // hand. The letter is vertically centred, nudged down one pixel. The path starts 6 pixels
    // after the letter and is cut at its start, so "src/ui/view.cpp" in a narrow list still ends
    // in "view.cpp".
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        panel.text.clear();
        // With no widget there is no style, so only the letter and the path are drawn, with no
        // panel background.
        QStyle *style = option.widget ? option.widget->style() : nullptr;
        if (style)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, option.widget);
        const QRect area = option.rect.adjusted(8, 0, -8, 0);
        const QRect square(area.left(), area.center().y() - StatusLetter::size / 2 + 1,
                           StatusLetter::size, StatusLetter::size);
        const StatusLetter letter { static_cast<FileChange>(index.data(changeRole).toInt()) };
        letter.paint(painter, square, option.palette, option.font);
        const QRect text = area.adjusted(StatusLetter::size + 6, 0, 0, 0);
        const QString path = index.data(Qt::DisplayRole).toString();
        painter->save();
        // Selected rows take HighlightedText so the path stays readable on the selection fill.
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(path, Qt::ElideLeft, text.width()));
        painter->restore();
    }

    // Every row is listWidth wide. Its height is the taller of a font line and the letter, plus 8;
    // for example a 16-pixel font and a 14-pixel letter give 24.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return { listWidth, std::max(option.fontMetrics.height(), StatusLetter::size) + 8 };
    }
};

// Returns an unparented widget; replacePane adds it to the pane layout, which takes ownership. An
// empty description is passed as {} for "No changes".
QWidget *emptyState(const QString &symbol, const QString &title, const QString &description)
{
    auto *empty = new EmptyStateWidget;
    empty->setSymbol(symbol);
    empty->setTitle(title);
    empty->setDescription(description);
    return empty;
}

// The stretch under the banner keeps it at its own height at the top instead of filling the pane.
QWidget *banner(std::exception_ptr error)
{
    auto *frame = new QWidget;
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(new GitErrorBanner(std::move(error)), 0, Qt::AlignTop);
    layout->addStretch(1);
    return frame;
}

} // namespace

// The order of steps matters. The widgets exist before showEntries fills the content area with the
// loading placeholder, since neither entries nor an error are known yet. The options controls are
// connected both ways before either read starts. The listing task is not awaited; after each
// resume it checks a QPointer to the sheet.
ChangesSheet::ChangesSheet(RepositoryModel &model, QString title, Load load, QWidget *parent)
    : QDialog(parent), m_model(&model), m_title(std::move(title)), m_load(std::move(load)),
      m_titleLabel(new QLabel(this)), m_options(new DiffOptionsControls(this)),
      m_contentLayout(new QVBoxLayout)
{
    setWindowModality(Qt::WindowModal);
    setLocale(AppLocale::current().locale());
    setMinimumSize(760, 440);
    resize(1000, 620);
    setWindowTitle(m_title);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(padding, padding, padding, padding);
    header->setSpacing(padding);
    QFont headline = m_titleLabel->font();
    headline.setBold(true);
    m_titleLabel->setFont(headline);
    m_titleLabel->setTextFormat(Qt::PlainText);
    // With an Ignored horizontal policy a long title does not widen the dialog; updateTitle elides
    // it to the label's width instead.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_titleLabel->setMinimumWidth(0);
    header->addWidget(m_titleLabel, 1);
    header->addWidget(m_options);
    auto *done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("done"));
    // Being the default button, Done also answers Return.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done);
    stack->addLayout(header);
    stack->addWidget(divider(QFrame::HLine));
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_contentLayout, 1);

    WorkingCopyModel &workingCopy = model.workingCopy();
    m_options->setOptions(workingCopy.diffOptions());
    // Edits from the header go to the shared working-copy model. They come back through
    // diffOptionsChanged, as edits made in the Working Copy tab also do. Once the model is gone,
    // edits are ignored.
    connect(m_options, &DiffOptionsControls::optionsEdited, this, [this](DiffOptions options) {
        if (m_model)
            m_model->workingCopy().setDiffOptions(options);
    });
    connect(&workingCopy, &WorkingCopyModel::diffOptionsChanged, this, [this] {
        if (!m_model)
            return;
        m_options->setOptions(m_model->workingCopy().diffOptions());
        // This starts a new read only when the options really differ from the running key.
        followKey();
    });

    showEntries();
    // Both tasks start with the sheet: the diff task first finds no selection and clears the
    // pane, and runs again once the list sets one.
    followKey();
    QCoro::Task<> listing = loadEntries();
}

ChangesSheet::~ChangesSheet() = default;

// The lambda holds the repository and the stash by value, so it can run on the pool after the
// caller has returned. Tracked files are read against the stash ref, and untracked files against
// the revision untrackedRevision gives.
ChangesSheet::Load ChangesSheet::stashLoad(std::shared_ptr<GitRepository> repository, Stash stash)
{
    return [repository, stash](std::stop_token stop) {
        const GitRepository::StashFiles files = repository->stashFiles(stash, stop);
        QList<Entry> entries;
        for (const CommitFileChange &file : files.tracked)
            entries.append({ file, DiffArea::commit(stash.ref) });
        const QString untracked = GitRepository::untrackedRevision(stash);
        for (const CommitFileChange &file : files.untracked)
            entries.append({ file, DiffArea::commit(untracked) });
        return entries;
    };
}

ChangesSheet::Load ChangesSheet::compareLoad(CommitFileChange change, Commit commit)
{
    // Only the commit's oid is kept. The stop token is unused because nothing here can block.
    return [change, oid = commit.oid](std::stop_token) {
        return QList<Entry> { { change, DiffArea::workingCopy(oid) } };
    };
}

QString ChangesSheet::compareTitle(const CommitFileChange &change, const Commit &commit)
{
    // Gives, for example, "src/a.cpp: <short id> → Working Copy".
    return tr("%1: %2 → Working Copy").arg(change.path, commit.shortOID());
}

// An error outranks a list, so a failed load never falls back to loading.
ChangesSheet::Content ChangesSheet::content() const
{
    if (m_error)
        return Content::failed;
    if (m_entries)
        return Content::entries;
    return Content::loading;
}

// The checks run in this order so that a diff still held for an earlier file never shows under a
// new selection. For example, with "a.cpp" selected and m_diffFor "b.cpp", this gives placeholder
// even though m_diff holds b's sections.
ChangesSheet::Pane ChangesSheet::pane() const
{
    if (m_selection && m_diffFor != m_selection)
        return Pane::placeholder;
    if (!m_diff.isEmpty())
        return Pane::diff;
    if (m_diffError)
        return Pane::failed;
    if (m_entries && m_entries->isEmpty())
        return Pane::noChanges;
    if (m_selection)
        return Pane::noDifferences;
    return Pane::nothing;
}

void ChangesSheet::setSelection(std::optional<QString> path)
{
    // An equal path returns early so that selecting the same file again starts no read.
    if (m_selection == path)
        return;
    m_selection = std::move(path);
    if (m_list) {
        // Blocking the list's signals stops currentRowChanged from calling back into setSelection
        // while the row is set here.
        const QSignalBlocker blocker(m_list);
        const qsizetype row = [this] {
            if (m_selection && m_entries)
                for (qsizetype i = 0; i < m_entries->size(); ++i)
                    if ((*m_entries)[i].id() == *m_selection)
                        return i;
            // Row -1 clears the list's current row when nothing is selected or the path is not
            // listed.
            return qsizetype(-1);
        }();
        m_list->setCurrentRow(int(row));
    }
    // The pane is shown before followKey, so the new file's placeholder appears at once.
    showPane();
    followKey();
}

// Searches linearly by path. It gives nullopt before the list has loaded, with no selection, or
// for a path that is not listed.
std::optional<ChangesSheet::Entry> ChangesSheet::selectedEntry() const
{
    if (!m_entries || !m_selection)
        return std::nullopt;
    for (const Entry &entry : *m_entries)
        if (entry.id() == *m_selection)
            return entry;
    return std::nullopt;
}

// The key pairs the selection with the options. m_diffKey starts empty, so the first call always
// reads, and later calls with an unchanged key return at once.
void ChangesSheet::followKey()
{
    if (!m_model)
        return;
    const DiffKey key { m_selection, m_model->workingCopy().diffOptions() };
    if (m_diffKey == key)
        return;
    m_diffKey = key;
    QCoro::Task<> reading = loadDiff();
}

// The lambda copies the Load and the stop token, so the pool thread touches nothing of the sheet.
// After the await, self is null if the sheet was destroyed, and the token is stopped after done().
QCoro::Task<> ChangesSheet::loadEntries()
{
    const QPointer<ChangesSheet> self = this;
    const std::stop_token stop = m_listLoad.start();
    const Load load = m_load;
    const auto run = [load, stop] { return load(stop); };
    QCoro::Task<BackgroundResult<QList<Entry>>> listing = backgroundResult(run);
    BackgroundResult<QList<Entry>> result = co_await listing;
    auto &[entries, failure] = result;
    if (!self || stop.stop_requested())
        co_return;
    // A failure becomes m_error, which content() turns into the error banner.
    if (failure) {
        self->m_error = failure;
        self->showEntries();
        co_return;
    }
    // m_entries must be set before showEntries, because content() looks at it to pick the list. An
    // empty list selects nothing, and pane() then shows "No changes".
    self->m_entries = entries;
    self->showEntries();
    self->setSelection(entries.isEmpty() ? std::nullopt
                                         : std::optional<QString>(entries.first().id()));
    self->showPane();
}

QCoro::Task<> ChangesSheet::loadDiff()
{
    const QPointer<ChangesSheet> self = this;
    // The token is taken before the selection is checked, so a call with nothing selected also
    // starts a fresh load on m_diffLoads.
    const std::stop_token stop = m_diffLoads.start();
    const std::optional<Entry> entry = selectedEntry();
    // With no file or no model, the diff state is cleared so that pane() gives nothing or "No
    // changes".
    if (!entry || !m_model) {
        m_diff.clear();
        m_diffFor.reset();
        m_diffError = nullptr;
        showPane();
        co_return;
    }
    const std::shared_ptr<GitRepository> repository = m_model->repository();
    const DiffOptions options = m_model->workingCopy().diffOptions();
    // Everything the read needs is copied in, including the selected entry, so the pool thread
    // never reads the sheet.
    const auto read = [repository, entry, options, stop] {
        return repository->diff(entry->file.path, entry->file.originalPath, entry->area, options,
                                stop);
    };
    QCoro::Task<BackgroundResult<QList<DiffFile>>> reading = backgroundResult(read);
    BackgroundResult<QList<DiffFile>> result = co_await reading;
    auto &[sections, failure] = result;
    // Another file or other options took over while git ran: their read, not this one, shows.
    if (!self || stop.stop_requested())
        co_return;
    // A failure can come with no sections, which gives the failed pane; no sections and no failure
    // give "No differences". Setting m_diffFor is what ends the placeholder in pane().
    self->m_diff = std::move(sections);
    self->m_diffError = failure;
    self->m_diffFor = entry->id();
    self->showPane();
}

void ChangesSheet::showEntries()
{
    // The title is elided again on every call, even when the content kind stays the same.
    updateTitle();
    const Content shown = content();
    // When the content kind is unchanged, the built list and pane are kept as they are.
    if (m_shownContent == shown)
        return;
    m_shownContent = shown;
    // Deleting the content also deletes the list, the pane and the file view it holds, so those
    // pointers are cleared. Forgetting the shown pane makes showPane build it again. On the first
    // call m_content is null.
    delete m_content;
    m_list = nullptr;
    m_pane = nullptr;
    m_paneLayout = nullptr;
    m_fileView = nullptr;
    m_shownPane.reset();
    m_fileViewFor.reset();

    switch (shown) {
    case Content::failed:
        m_content = banner(m_error);
        break;
    case Content::loading:
        m_content = new SkeletonCode(skeletonLines, skeletonGutter);
        break;
    case Content::entries: {
        m_content = new QWidget;
        auto *row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // A single entry gets no list, only the pane across the full width.
        if (m_entries->size() >= 2) {
            m_list = new QListWidget;
            m_list->setFixedWidth(listWidth);
            m_list->setFrameShape(QFrame::NoFrame);
            m_list->setSelectionMode(QAbstractItemView::SingleSelection);
            m_list->setItemDelegate(new EntryDelegate(m_list));
            m_list->setUniformItemSizes(true);
            for (const Entry &entry : *m_entries) {
                auto *item = new QListWidgetItem(entry.file.path, m_list);
                const StatusLetter letter { entry.file.change };
                item->setData(changeRole, int(entry.file.change));
                // The accessible text is the letter's description, a comma, then the path.
                item->setData(Qt::AccessibleTextRole,
                              letter.description() + QStringLiteral(", ") + entry.file.path);
            }
            connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
                // The bounds check drops row -1, which the list reports when its current row is
                // cleared.
                if (m_entries && row >= 0 && row < m_entries->size())
                    setSelection((*m_entries)[row].id());
            });
            row->addWidget(m_list);
            row->addWidget(divider(QFrame::VLine));
        }
        auto *pane = new QWidget;
        m_paneLayout = new QVBoxLayout(pane);
        m_paneLayout->setContentsMargins(0, 0, 0, 0);
        row->addWidget(pane, 1);
        break;
    }
    }
    // In the loading and failed cases m_paneLayout stays null, so the showPane call below returns
    // at once.
    m_contentLayout->addWidget(m_content);
    m_content->show();
    showPane();
}

// The old pane widget, which may be the file view, is deleted and the file view forgotten with it.
// A null widget leaves the pane empty, which is how "nothing" is shown.
void ChangesSheet::replacePane(Pane pane, QWidget *widget)
{
    delete m_pane;
    m_pane = widget;
    m_shownPane = pane;
    m_fileView = nullptr;
    m_fileViewFor.reset();
    if (widget) {
        m_paneLayout->addWidget(widget);
        widget->show();
    }
}

DiffFileView *ChangesSheet::diffFileView() const
{
    // Gives null when there is no file view or the view has no sections.
    return m_fileView && !m_fileView->views().isEmpty() ? m_fileView->views().first() : nullptr;
}

QList<DiffFileView *> ChangesSheet::diffFileViews() const
{
    return m_fileView ? m_fileView->views() : QList<DiffFileView *> {};
}

void ChangesSheet::showPane()
{
    // Returns while the content has no pane (loading or failed) or once the model is gone.
    if (!m_paneLayout || !m_model)
        return;
    const Pane shown = pane();
    switch (shown) {
    case Pane::diff:
        // The same file read again keeps its view and its scroll position.
        if (m_shownPane == Pane::diff && m_fileView && m_fileViewFor == m_selection) {
            m_fileView->setContent(m_diff, std::nullopt);
            return;
        }
        // The view is cleared before replacePane deletes the old pane, and set again after it,
        // because replacePane resets m_fileView.
        m_fileView = nullptr;
        {
            auto *view
                = new DiffSectionsView(m_model->record().path, m_model->platform().workspace);
            view->setContent(m_diff, std::nullopt);
            replacePane(shown, view);
            m_fileView = view;
            m_fileViewFor = m_selection;
        }
        return;
    case Pane::placeholder:
        // Each remaining kind is built only when it changes, so repeated calls keep the same
        // widget.
        if (m_shownPane != shown)
            replacePane(shown, new SkeletonCode(skeletonLines, skeletonGutter));
        return;
    case Pane::failed:
        // A failure shows only after the placeholder of its file, so one banner per read.
        if (m_shownPane != shown)
            replacePane(shown, banner(m_diffError));
        return;
    case Pane::noChanges:
        if (m_shownPane != shown)
            replacePane(shown,
                        emptyState(QStringLiteral("checkmark.circle"), tr("No changes"), {}));
        return;
    case Pane::noDifferences:
        if (m_shownPane != shown)
            replacePane(shown,
                        emptyState(QStringLiteral("equal.circle"), tr("No differences"),
                                   tr("The working copy has this version of the file.")));
        return;
    case Pane::nothing:
        if (m_shownPane != shown)
            replacePane(shown, nullptr);
        return;
    }
}

// Elides the middle to the label's width, so the start and end of the title stay visible. std::max
// guards against a negative width before layout.
void ChangesSheet::updateTitle()
{
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(
        m_title, Qt::ElideMiddle, std::max(0, m_titleLabel->width())));
}

void ChangesSheet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    updateTitle();
}

// Stopping both loads first means a read that finishes after Done, Return or Escape is dropped.
void ChangesSheet::done(int result)
{
    m_listLoad.stop();
    m_diffLoads.stop();
    QDialog::done(result);
}

// The Done button is found by its object name. Only the empty states are rebuilt on a language
// change; the title, which comes from the caller, is not touched.
void ChangesSheet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (auto *done = findChild<QPushButton *>(QStringLiteral("done")))
            done->setText(tr("Done"));
        // The empty states hold translated texts: build them again.
        if (m_shownPane == Pane::noChanges || m_shownPane == Pane::noDifferences) {
            m_shownPane.reset();
            showPane();
        }
    }
    // A font change alters the metrics, so the title is elided again.
    if (event->type() == QEvent::FontChange)
        updateTitle();
    QDialog::changeEvent(event);
}

} // namespace rsc
