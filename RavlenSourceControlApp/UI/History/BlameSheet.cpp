/*
 * Builds the blame dialog: a header with the heading, the file's path, the revision and "Done",
 * and below it a content area that shows a skeleton, an error banner or a BlameCanvas. The
 * constructor starts load(), which reads the blame off the UI thread and then stores either the
 * lines or the failure. content() derives the state from which of the two is set, and showContent
 * swaps the content widget only when that state changes. done() stops a read still running, so a
 * late result is dropped.
 */
#include "RavlenSourceControlApp/UI/History/BlameSheet.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/HistoryModel.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/UI/History/BlameCanvas.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/Divider.h"
#include "RavlenSourceControlApp/UI/Shared/GitErrorBanner.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonCode.h"
#include "RavlenSourceControlCore/Domain/GitRepository.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rsc {

namespace {

constexpr int padding = 12;

} // namespace

BlameSheet::BlameSheet(RepositoryModel &model, QString path, std::optional<Commit> commit,
                       QWidget *parent)
    : QDialog(parent), m_model(&model), m_path(std::move(path)), m_commit(std::move(commit)),
      m_heading(new QLabel(this)), m_pathLabel(new QLabel(this)), m_revision(new QLabel(this)),
      m_contentLayout(new QVBoxLayout)
{
    // Only the parent window's hierarchy is blocked while the sheet is open.
    setWindowModality(Qt::WindowModal);
    setLocale(AppLocale::current().locale());
    setMinimumSize(720, 420);
    resize(960, 600);
    setWindowTitle(m_path);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(padding, padding, padding, padding);
    header->setSpacing(8);
    QFont headline = m_heading->font();
    headline.setBold(true);
    m_heading->setFont(headline);
    header->addWidget(m_heading);
    m_pathLabel->setTextFormat(Qt::PlainText);
    // An ignored horizontal policy lets the label get narrower than the path; updatePath elides
    // the text to whatever width the label ends up with.
    m_pathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The path takes what it needs before the space that pushes "Done" to the end.
    header->addWidget(m_pathLabel, 10);
    m_revision->setTextFormat(Qt::PlainText);
    QPalette secondary = m_revision->palette();
    secondary.setColor(QPalette::WindowText, Colors::secondaryText(palette()));
    m_revision->setPalette(secondary);
    header->addWidget(m_revision);
    header->addStretch(1);
    auto *done = new QPushButton(this);
    done->setObjectName(QStringLiteral("done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done);
    stack->addLayout(header);
    stack->addWidget(divider(QFrame::HLine, this));
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_contentLayout, 1);

    // Texts come first so the header is filled before the path is elided and the first content,
    // the loading skeleton, is shown.
    retranslate();
    updatePath();
    showContent();
    // The task is not awaited here; load guards its own resumption with a QPointer and a stop
    // token.
    QCoro::Task<> loading = load();
}

BlameSheet::~BlameSheet() = default;

BlameSheet::Content BlameSheet::content() const
{
    // With no error and no lines the read has not returned yet.
    if (m_error)
        return Content::failed;
    if (m_lines)
        return Content::lines;
    return Content::loading;
}

QString BlameSheet::revisionText() const
{
    return m_commit ? tr("at %1").arg(m_commit->shortOID()) : tr("in the working copy");
}

QCoro::Task<> BlameSheet::load()
{
    // The sheet may be destroyed while the read runs; after the co_await, only self, which is then
    // null, tells whether it still exists.
    const QPointer<BlameSheet> self = this;
    // done() calls m_load.stop(), after which this token reports a stop request and the result
    // below is dropped.
    const std::stop_token stop = m_load.start();
    // Everything the background read needs is copied into the lambda, so it never reaches into the
    // sheet.
    const std::shared_ptr<GitRepository> repository = m_model->repository();
    const QString path = m_path;
    // An empty revision asks for the blame of the working copy.
    const std::optional<QString> revision
        = m_commit ? std::optional<QString>(m_commit->oid) : std::nullopt;
    const auto read
        = [repository, path, revision, stop] { return repository->blame(path, revision, stop); };
    QCoro::Task<BackgroundResult<QList<BlameLine>>> reading = backgroundResult(read);
    BackgroundResult<QList<BlameLine>> result = co_await reading;
    auto &[lines, failure] = result;
    // The sheet is gone or was closed, so the result has nowhere to go.
    if (!self || stop.stop_requested())
        co_return;
    if (failure)
        self->m_error = failure;
    else
        self->m_lines = std::move(lines);
    // Calls through self, since the coroutine resumes after the co_await and uses only the guarded
    // pointer.
    self->showContent();
}

void BlameSheet::showContent()
{
    const Content shown = content();
    // Calling again in the same state keeps the current widget instead of rebuilding it.
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Deleting null is harmless on the first call; m_canvas is cleared because it may have been
    // the widget just deleted.
    delete m_content;
    m_canvas = nullptr;
    switch (shown) {
    case Content::loading:
        m_content = new SkeletonCode(24, 120);
        break;
    case Content::failed: {
        m_content = new QWidget;
        auto *layout = new QVBoxLayout(m_content);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->addWidget(new GitErrorBanner(m_error), 0, Qt::AlignTop);
        layout->addStretch(1);
        break;
    }
    case Content::lines:
        m_canvas = new BlameCanvas;
        m_canvas->setLocale(locale());
        m_canvas->setLines(*m_lines);
        m_canvas->setAccessibleName(tr("Blame"));
        // A click on a commit button reaches showCommit, which also closes the sheet.
        connect(m_canvas, &BlameCanvas::commitClicked, this, &BlameSheet::showCommit);
        m_content = m_canvas;
        break;
    }
    // Adding the widget to the layout gives it a parent, so the next state change's delete removes
    // it from the dialog.
    m_contentLayout->addWidget(m_content);
    m_content->show();
    // The keys scroll the lines at once (Return still presses "Done", Escape still closes).
    if (m_canvas)
        m_canvas->setFocus(Qt::OtherFocusReason);
}

void BlameSheet::showCommit(const QString &oid)
{
    // The repository model may be gone; the sheet still closes.
    if (m_model)
        m_model->history().showCommit(oid, m_path);
    accept();
}

void BlameSheet::done(int result)
{
    // The load is stopped before closing so a read still running drops its result instead of
    // building content.
    m_load.stop();
    QDialog::done(result);
}

void BlameSheet::updatePath()
{
    // The maximum width is the whole path plus a little, so the label never takes more than its
    // text and the stretch after it gets the rest.
    m_pathLabel->setMaximumWidth(m_pathLabel->fontMetrics().horizontalAdvance(m_path) + 2);
    // Eliding on the left keeps the file name at the end of the path visible; a not yet laid out
    // label gives a width of at least 0.
    m_pathLabel->setText(m_pathLabel->fontMetrics().elidedText(m_path, Qt::ElideLeft,
                                                               std::max(0, m_pathLabel->width())));
}

void BlameSheet::retranslate()
{
    m_heading->setText(tr("Blame"));
    m_revision->setText(revisionText());
    // The button is kept in no member, so it is found by the object name the constructor gave it.
    if (auto *done = findChild<QPushButton *>(QStringLiteral("done")))
        done->setText(tr("Done"));
    // Only the lines state has a canvas to rename.
    if (m_canvas)
        m_canvas->setAccessibleName(tr("Blame"));
}

void BlameSheet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The base class runs first so the label width read by updatePath reflects the new size.
    updatePath();
}

void BlameSheet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // New font metrics change both the full path width and the elided text.
    if (event->type() == QEvent::FontChange)
        updatePath();
    QDialog::changeEvent(event);
}

} // namespace rsc
