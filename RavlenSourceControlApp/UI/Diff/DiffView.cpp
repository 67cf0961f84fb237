/*
 * Builds the diff pane: a header with the path, cut at its start, and the options controls, then a
 * divider, then a content area that holds one widget at a time. showModel rereads the working-copy
 * model whenever its diff, row, picked lines, selection, options or the repository status change.
 * It then shows a loading placeholder, the section views, an empty state, a too-large notice or an
 * error banner; showContent deletes the old widget and shows the new one. Hunk buttons reach
 * perform through HunkActions, which stages or unstages at once and sends a discard through
 * confirmDiscard; m_discarding holds the discard until the answer comes.
 */
#include "RavlenSourceControlApp/UI/Diff/DiffView.h"

#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"
#include "RavlenSourceControlApp/UI/Diff/DiffOptionsControls.h"
#include "RavlenSourceControlApp/UI/Diff/DiffSectionsView.h"
#include "RavlenSourceControlApp/UI/Diff/TooLargeView.h"
#include "RavlenSourceControlApp/UI/Shared/Divider.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonCode.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace rsc {

namespace {

// On Linux no other git client is named: none of the one the macOS text suggests exists here.
const char *conflictDescription()
{
#ifdef Q_OS_MACOS
    // This only marks the text for translation. emptyState passes it through tr, which looks it up
    // under the same rsc::DiffView context.
    return QT_TRANSLATE_NOOP("rsc::DiffView",
                             "Resolve it in an editor or Sourcetree, then mark it as resolved.");
#else
    return QT_TRANSLATE_NOOP("rsc::DiffView", "Resolve it in an editor, then mark it as resolved.");
#endif
}

} // namespace

DiffView::DiffView(WorkingCopyModel &workingCopy, QWidget *parent)
    : QWidget(parent), m_workingCopy(&workingCopy), m_title(new QLabel(this)),
      m_options(new DiffOptionsControls(this)), m_contentLayout(new QVBoxLayout)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 7, 12, 7);
    header->setSpacing(12);
    QFont medium = m_title->font();
    medium.setWeight(QFont::Medium);
    m_title->setFont(medium);
    // Plain text, so a path with markup characters shows as it is.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label shrinks to nothing; the path is cut to whatever width it gets.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    // Without a title the flexible space, not the options, takes the width: they stay at the
    // trailing edge at their own size.
    header->addStretch(0);
    header->addWidget(m_options);
    stack->addLayout(header);

    stack->addWidget(divider(QFrame::HLine, this));

    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_contentLayout, 1);

    // The pane keeps no options of its own. An edit goes to the model, and the model's
    // diffOptionsChanged comes back through showModel, which sets the controls.
    connect(m_options, &DiffOptionsControls::optionsEdited, this, [this](DiffOptions options) {
        if (m_workingCopy)
            m_workingCopy->setDiffOptions(options);
    });
    WorkingCopyModel *model = &workingCopy;
    // Each of these signals leads to a full reread through showModel. showModel keeps the section
    // views when the same row is read again.
    for (auto changed :
         { &WorkingCopyModel::diffChanged, &WorkingCopyModel::diffRowChanged,
           &WorkingCopyModel::selectedLinesChanged, &WorkingCopyModel::selectionChanged,
           &WorkingCopyModel::diffOptionsChanged })
        connect(model, changed, this, &DiffView::showModel);
    connect(&workingCopy.model(), &RepositoryModel::statusChanged, this, &DiffView::showModel);
    // Fills the pane once for the state the model already has.
    showModel();
}

QList<PatchMode> DiffView::modes(WorkingCopyModel::Area area, bool isUntracked, bool isSubmodule,
                                 bool ignoresWhitespace)
{
    // These flags take precedence over the area: an untracked file in the unstaged area gets no
    // buttons.
    if (ignoresWhitespace || isUntracked || isSubmodule)
        return {};
    switch (area) {
    case WorkingCopyModel::Area::conflicted:
        return {};
    case WorkingCopyModel::Area::staged:
        return { PatchMode::unstage };
    case WorkingCopyModel::Area::unstaged:
        return { PatchMode::discard, PatchMode::stage };
    }
    Q_UNREACHABLE();
}

std::optional<HunkActions> DiffView::actions(WorkingCopyModel::Area area, bool isUntracked,
                                             bool isSubmodule)
{
    if (!m_workingCopy)
        return std::nullopt;
    const QList<PatchMode> buttons
        = modes(area, isUntracked, isSubmodule, m_workingCopy->diffOptions().ignoresWhitespace);
    // With no buttons, the views receive nullopt rather than an empty record, and
    // HunkHeader::pickedLines then returns empty sets.
    if (buttons.isEmpty())
        return std::nullopt;
    HunkActions result;
    result.modes = buttons;
    // This copies the picks as they are now. A later toggle reaches the model, whose
    // selectedLinesChanged rebuilds the actions through showModel.
    result.selectedLines = m_workingCopy->selectedLines();
    // The callbacks hold guarded pointers, not the raw model or pane. A view may call them after
    // either is gone, and the call then does nothing.
    const QPointer<WorkingCopyModel> workingCopy = m_workingCopy;
    result.toggleLine = [workingCopy](qsizetype line, qsizetype hunk) {
        if (workingCopy)
            workingCopy->toggleLine(line, hunk);
    };
    const QPointer<DiffView> self = this;
    result.perform = [self](PatchMode mode, const DiffFile &file, qsizetype hunk,
                            std::optional<QSet<qsizetype>> lines) {
        if (self)
            self->perform(mode, file, hunk, std::move(lines));
    };
    return result;
}

void DiffView::perform(PatchMode mode, const DiffFile &file, qsizetype hunk,
                       std::optional<QSet<qsizetype>> lines)
{
    if (!m_workingCopy)
        return;
    if (mode == PatchMode::discard) {
        // The discard is held here until confirmDiscard has the answer. Nothing is written yet.
        m_discarding = Discarding { file, hunk, std::move(lines) };
        QCoro::Task<> confirming = confirmDiscard();
        return;
    }
    // The write is the model's: it runs to its end even when this pane goes away.
    if (lines) {
        QCoro::Task<> applying = m_workingCopy->apply(*lines, hunk, file, mode);
    } else {
        QCoro::Task<> applying = m_workingCopy->apply(hunk, file, mode);
    }
}

QCoro::Task<> DiffView::confirmDiscard()
{
    // These guarded copies are taken before the await, because the pane or the model may go away
    // while the dialog is open.
    const QPointer<DiffView> self = this;
    const QPointer<WorkingCopyModel> workingCopy = m_workingCopy;
    DialogPresenter::Confirmation confirmation;
    // The question names the lines when lines were picked, and the hunk otherwise.
    confirmation.message
        = m_discarding->lines ? tr("Discard the selected lines?") : tr("Discard this hunk?");
    confirmation.informativeText
        = tr("Their changes in the working copy are lost. This can't be undone.");
    confirmation.confirmTitle = tr("Discard");
    const std::shared_ptr<DialogPresenter> dialogs = workingCopy->model().platform().dialogs;
    auto answering = dialogs->confirmDestructive(confirmation);
    const bool confirmed = co_await answering;
    if (!self)
        co_return;
    // Taken and cleared in one step, so discarding() reads empty as soon as the answer is in,
    // whatever the answer was.
    const std::optional<Discarding> discarding = std::exchange(self->m_discarding, std::nullopt);
    // A refusal, a discard already taken or a model that is gone ends here with nothing applied.
    if (!confirmed || !discarding || !workingCopy)
        co_return;
    // Not bound to the pane, like the other hunk writes.
    if (discarding->lines) {
        QCoro::Task<> applying = workingCopy->apply(*discarding->lines, discarding->hunk,
                                                    discarding->file, PatchMode::discard);
    } else {
        QCoro::Task<> applying
            = workingCopy->apply(discarding->hunk, discarding->file, PatchMode::discard);
    }
}

std::optional<DiffView::EmptyState>
DiffView::emptyState(const WorkingCopyModel::DiffContent &content)
{
    using Content = WorkingCopyModel::DiffContent;
    // File, TooLarge and Failed content fall through to nullopt; showModel handles those itself.
    if (std::holds_alternative<Content::None>(content.value))
        return EmptyState { QStringLiteral("doc.text.magnifyingglass"), tr("No file selected"),
                            tr("Select a file to see its changes.") };
    if (const auto *several = std::get_if<Content::Several>(&content.value))
        return EmptyState { QStringLiteral("doc.on.doc"),
                            tr("%1 files selected").arg(several->count), QString() };
    if (std::holds_alternative<Content::Conflict>(content.value))
        return EmptyState { QStringLiteral("exclamationmark.triangle"), tr("Conflicted file"),
                            tr(conflictDescription()) };
    if (std::holds_alternative<Content::Unchanged>(content.value))
        return EmptyState { QStringLiteral("checkmark.circle"), tr("No changes left"),
                            tr("The change was undone meanwhile.") };
    return std::nullopt;
}

std::optional<QString> DiffView::titlePath(const WorkingCopyModel &workingCopy)
{
    // While a diff loads, the title is the first path of the selection, because the row is not
    // known yet.
    if (workingCopy.isLoadingDiff())
        return workingCopy.selection().cbegin()->path;
    if (workingCopy.diffRow())
        return workingCopy.diffRow()->path;
    return std::nullopt;
}

QString DiffView::root() const
{
    // Once the model is gone this is empty, and views built from it get an empty root.
    return m_workingCopy ? m_workingCopy->model().record().path : QString();
}

std::shared_ptr<Workspace> DiffView::workspace() const
{
    return m_workingCopy ? m_workingCopy->model().platform().workspace : nullptr;
}

QString DiffView::shownTitle() const
{
    return m_title->text();
}

void DiffView::updateTitle()
{
    // m_titlePath keeps the full path. It is cut from the left to the label's current width, never
    // below 0, so the file name at the end stays visible.
    const int width = std::max(0, m_title->width());
    m_title->setText(m_title->fontMetrics().elidedText(m_titlePath, Qt::ElideLeft, width));
}

void DiffView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label's width has changed, so the full path is cut again for the new width.
    updateTitle();
}

void DiffView::showContent(Shows shows, QWidget *content)
{
    // The previous content is deleted here. m_sections and m_fileRow belonged to it, so they are
    // cleared; showFiles sets them again after this call.
    delete m_content;
    m_content = content;
    m_shows = shows;
    m_sections = nullptr;
    m_fileRow.reset();
    m_contentLayout->addWidget(content);
    // At once, not when the layout's queued request comes: a click or a paint right after a
    // change meets the new content in place.
    content->show();
    layout()->activate();
}

void DiffView::showModel()
{
    if (!m_workingCopy)
        return;
    const WorkingCopyModel &workingCopy = *m_workingCopy;
    m_options->setOptions(workingCopy.diffOptions());
    const std::optional<QString> path = titlePath(workingCopy);
    m_titlePath = path.value_or(QString());
    m_title->setVisible(path.has_value());
    updateTitle();

    using Content = WorkingCopyModel::DiffContent;
    const Content &content = workingCopy.diff();
    if (workingCopy.isLoadingDiff()) {
        // A load that follows another load keeps the placeholder already shown rather than
        // rebuilding it.
        if (m_shows != Shows::placeholder)
            showContent(Shows::placeholder, new SkeletonCode(18, 36));
        return;
    }
    if (const auto *file = std::get_if<Content::File>(&content.value))
        return showFiles(*file);
    if (const auto state = emptyState(content)) {
        auto *empty = new EmptyStateWidget;
        empty->setSymbol(state->symbol);
        empty->setTitle(state->title);
        empty->setDescription(state->description);
        return showContent(Shows::emptyState, empty);
    }
    if (const auto *tooLarge = std::get_if<Content::TooLarge>(&content.value))
        return showContent(Shows::tooLarge,
                           new TooLargeView(QDir(root()).filePath(tooLarge->path), workspace()));
    if (const auto *failed = std::get_if<Content::Failed>(&content.value)) {
        auto *frame = new QWidget;
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(12, 12, 12, 12);
        // The banner sits centred at the top, and the stretch below it takes the rest of the
        // height.
        layout->addWidget(new GitErrorBanner(failed->error), 0, Qt::AlignTop | Qt::AlignHCenter);
        layout->addStretch(1);
        showContent(Shows::failed, frame);
    }
}

QList<DiffFileView *> DiffView::fileViews() const
{
    return m_sections ? m_sections->views() : QList<DiffFileView *> {};
}

void DiffView::showFiles(const WorkingCopyModel::DiffContent::File &file)
{
    // The actions are rebuilt on every call, so the buttons and picks follow the model's current
    // options and selection.
    const std::optional<HunkActions> hunkActions
        = actions(file.area, file.isUntracked, file.isSubmodule);
    const std::optional<WorkingCopyModel::Row> row = m_workingCopy->diffRow();
    // The same row read again keeps its views and their scroll positions.
    if (m_shows == Shows::file && m_fileRow == row && m_sections
        && m_sections->views().size() == file.sections.size()) {
        m_sections->setContent(file.sections, hunkActions);
        return;
    }
    // Another row, another section count, or a switch from another kind of content builds a fresh
    // view.
    auto *sections = new DiffSectionsView(root(), workspace());
    sections->setContent(file.sections, hunkActions);
    showContent(Shows::file, sections);
    // These are set after showContent, because showContent clears both.
    m_sections = sections;
    m_fileRow = row;
}

void DiffView::changeEvent(QEvent *event)
{
    // The empty states hold translated texts: build them again in the new language.
    if (event->type() == QEvent::LanguageChange && m_shows == Shows::emptyState) {
        m_shows = Shows::nothing;
        showModel();
    }
    QWidget::changeEvent(event);
}

} // namespace rsc
