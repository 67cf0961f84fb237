/*
 * Turns the repository model's status into the working copy's lists and reads the diff of the one
 * selected row. Every setter hands its new value to setObserved with the matching change signal.
 * loadDiff starts a load on m_diffLoads and passes its stop token to readDiff, which decides the
 * kind of diff and runs git off the main thread. The result reaches the observed fields only
 * through show or showWithoutLines. The status is only read here, never reloaded.
 */
#include "RavlenSourceControlApp/Models/WorkingCopyModel.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Foundation/Observable.h"
#include "RavlenSourceControlApp/Models/RepositoryModel.h"
#include "RavlenSourceControlApp/Services/AppSettings.h"

#include <QFile>
#include <QPointer>
#include <QSettings>
#include <algorithm>
#include <sys/stat.h>
#include <utility>

namespace rsc {

namespace {

// A UTF-16 unit moved so that comparing units orders text by code point: the surrogates (which
// encode the code points above U+FFFF) go above the units U+E000–U+FFFF instead of below them.
char16_t codePointOrderUnit(char16_t unit)
{
    // Surrogates 0xD800–0xDFFF move up to 0xF800–0xFFFF, and 0xE000–0xFFFF move down to
    // 0xD800–0xF7FF, so each group keeps its inner order. For example, U+FF21 becomes 0xF721,
    // while the high surrogate 0xD83D becomes 0xF83D and now sorts after it.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return static_cast<char16_t>(unit + 0x2000);
    if (unit >= 0xE000)
        return static_cast<char16_t>(unit - 0x800);
    return unit;
}

bool precedesByScalars(const QString &a, const QString &b)
{
    // Compares unit by unit; when one string is a proper prefix of the other, the shorter one
    // comes first.
    return std::lexicographical_compare(
        a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](QChar x, QChar y) {
            return codePointOrderUnit(x.unicode()) < codePointOrderUnit(y.unicode());
        });
}

bool belongs(const StatusEntry &entry, WorkingCopyModel::Area area)
{
    // A file changed in both the index and the working tree passes for both staged and unstaged.
    switch (area) {
    case WorkingCopyModel::Area::conflicted:
        return entry.isConflict;
    case WorkingCopyModel::Area::staged:
        return entry.hasStagedChange();
    case WorkingCopyModel::Area::unstaged:
        return entry.hasUnstagedChange();
    }
    return false;
}

bool matches(const StatusEntry &entry, const QString &search)
{
    // An empty search lets every entry through. A renamed entry also matches by its old path.
    return search.isEmpty() || entry.path.contains(search, Qt::CaseInsensitive)
        || (entry.originalPath && entry.originalPath->contains(search, Qt::CaseInsensitive));
}

// The size of the entry itself: a symbolic link is measured as the link it is, never as the
// file it points to, since its diff shows the link. Absent when it cannot be read.
std::optional<qint64> entrySize(const QString &path)
{
    struct stat status = {};
    // Fails, for example, when the file was deleted in the meantime; the caller then diffs anyway,
    // because an unknown size does not block the diff.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return static_cast<qint64>(status.st_size);
}

} // namespace

WorkingCopyModel::WorkingCopyModel(RepositoryModel &model, QObject *parent)
    : QObject(parent), m_model(model), m_diffOptions(AppSettings::diffOptions())
{
}

void WorkingCopyModel::setSelection(QSet<Row> selection)
{
    setObserved(this, m_selection, std::move(selection), &WorkingCopyModel::selectionChanged);
}

void WorkingCopyModel::setSearch(QString search)
{
    setObserved(this, m_search, std::move(search), &WorkingCopyModel::searchChanged);
}

void WorkingCopyModel::setDiffOptions(DiffOptions options)
{
    QSettings settings;
    settings.setValue(QStringLiteral("diffContext"), static_cast<qlonglong>(options.context));
    settings.setValue(QStringLiteral("diffIgnoresWhitespace"), options.ignoresWhitespace);
    setObserved(this, m_diffOptions, options, &WorkingCopyModel::diffOptionsChanged);
}

void WorkingCopyModel::setDiscardRequest(std::optional<DiscardRequest> request)
{
    setObserved(this, m_discardRequest, std::move(request),
                &WorkingCopyModel::discardRequestChanged);
}

void WorkingCopyModel::setResolveRequest(std::optional<ResolveRequest> request)
{
    setObserved(this, m_resolveRequest, std::move(request),
                &WorkingCopyModel::resolveRequestChanged);
}

void WorkingCopyModel::setCollapsedFolders(QMap<Area, QSet<QString>> folders)
{
    setObserved(this, m_collapsedFolders, std::move(folders),
                &WorkingCopyModel::collapsedFoldersChanged);
}

QList<StatusEntry> WorkingCopyModel::entries(Area area) const
{
    QList<StatusEntry> listed;
    // No status has been read yet, so every area is empty.
    if (!m_model.status())
        return listed;
    for (const StatusEntry &entry : m_model.status()->entries) {
        if (matches(entry, m_search) && belongs(entry, area))
            listed.append(entry);
    }
    return listed;
}

std::optional<StatusEntry> WorkingCopyModel::entry(const Row &row) const
{
    if (!m_model.status())
        return std::nullopt;
    for (const StatusEntry &entry : m_model.status()->entries) {
        // Only the path is compared, not the row's area, and the first entry in status order wins.
        if (entry.path == row.path)
            return entry;
    }
    return std::nullopt;
}

QList<StatusEntry> WorkingCopyModel::selectedEntries(Area area, const QSet<Row> &rows) const
{
    struct Keyed
    {
        QString key;
        StatusEntry entry;
    };
    QList<Keyed> keyed;
    for (const Row &row : rows) {
        // Rows of other areas are skipped, and rows whose file no longer has a status entry are
        // dropped.
        if (row.area != area)
            continue;
        if (std::optional<StatusEntry> found = entry(row))
            keyed.append({ found->path.normalized(QString::NormalizationForm_C), *found });
    }
    // Canonically equivalent paths have one normal form and compare equal; QString's own <
    // compares UTF-16 units, which puts U+FF21 after the characters beyond U+FFFF.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        // The sort is stable, so entries with equal keys stay in the order they were gathered,
        // which is QSet's iteration order.
        return precedesByScalars(a.key, b.key);
    });
    QList<StatusEntry> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed &item : keyed)
        sorted.append(item.entry);
    return sorted;
}

void WorkingCopyModel::toggleLine(qsizetype line, qsizetype hunk)
{
    // Works on a copy and sets it whole, so the old map stays unchanged until setSelectedLines
    // runs.
    QMap<qsizetype, QSet<qsizetype>> lines = m_selectedLines;
    QSet<qsizetype> &picked = lines[hunk];
    if (picked.contains(line))
        picked.remove(line);
    else
        picked.insert(line);
    if (picked.isEmpty())
        lines.remove(hunk);
    setSelectedLines(std::move(lines));
}

bool WorkingCopyModel::isLoadingDiff() const
{
    // With no row or several rows selected, there is no diff to wait for.
    if (m_selection.size() != 1)
        return false;
    const Row &row = *m_selection.cbegin();
    // True while the selected row has a status entry but show or showWithoutLines has not yet set
    // diffRow to it.
    return entry(row) && m_diffRow != row;
}

QCoro::Task<> WorkingCopyModel::loadDiff()
{
    // Taken first, so an earlier load is stopped even when this call ends at once with None or
    // Several.
    const std::stop_token stop = m_diffLoads.start();
    if (m_selection.size() == 1) {
        const Row row = *m_selection.cbegin();
        if (const std::optional<StatusEntry> found = entry(row)) {
            QCoro::Task<> reading = readDiff(row, *found, stop);
            co_await reading;
            co_return;
        }
    }
    setDiffRow(std::nullopt);
    // No selection, or one row whose file has no entry, gives None; three selected rows give
    // Several with a count of 3.
    if (m_selection.size() < 2)
        setDiff({ DiffContent::None() });
    else
        setDiff({ DiffContent::Several { m_selection.size() } });
}

void WorkingCopyModel::stopLoadingDiff()
{
    m_diffLoads.stop();
}

QCoro::Task<> WorkingCopyModel::readDiff(Row row, StatusEntry entry, std::stop_token stop)
{
    // Only a row that is still a conflict in the status shows the conflict view.
    if (row.area == Area::conflicted && entry.isConflict) {
        showWithoutLines({ DiffContent::Conflict { entry.path } }, row);
        co_return;
    }
    // A conflicted row whose file was marked resolved meanwhile, here or in a terminal, shows
    // what is staged of it now, as the file's staged row does.
    const Area shownArea = row.area == Area::conflicted ? Area::staged : row.area;
    // A size that cannot be read does not block the diff; git then runs as usual.
    const std::optional<qint64> size = entrySize(m_model.record().path + u'/' + entry.path);
    // The limit is exclusive: a file of exactly 2000000 bytes is still diffed.
    if (size && *size > largestDiffedFile) {
        showWithoutLines({ DiffContent::TooLarge { entry.path } }, row);
        co_return;
    }

    // Lets the code check after the await whether the model was deleted while git ran.
    QPointer<WorkingCopyModel> self(this);
    const std::shared_ptr<GitRepository> repository = m_model.repository();
    // The old name of a rename is passed only for the staged area.
    const std::optional<QString> originalPath
        = shownArea == Area::staged ? entry.originalPath : std::nullopt;
    // An untracked file is only ever listed unstaged, and it needs its own kind of diff there.
    const DiffArea area = shownArea == Area::staged ? DiffArea::staged()
        : entry.isUntracked()                       ? DiffArea::untracked()
                                                    : DiffArea::unstaged();
    // Copies are captured, so the background work reads no member of this object.
    const DiffOptions options = m_diffOptions;
    const QString path = entry.path;
    const auto read = [repository, path, originalPath, area, options, stop] {
        return repository->diff(path, originalPath, area, options, stop);
    };
    QCoro::Task<BackgroundResult<QList<DiffFile>>> reading = backgroundResult(read);
    BackgroundResult<QList<DiffFile>> result = co_await reading;
    auto &[sections, failure] = result;
    // A newer load took over while git ran: its result, not this one, is shown.
    if (!self || stop.stop_requested())
        co_return;
    // A failure drops the picked lines. An empty result goes through show, and because it is not a
    // File, the lines are cleared there too.
    if (failure)
        showWithoutLines({ DiffContent::Failed { failure } }, row);
    else if (sections.isEmpty())
        show({ DiffContent::Unchanged { entry.path } }, row);
    else
        show({ DiffContent::File { sections, shownArea, entry.isUntracked(),
                                   entry.submodule.has_value() } },
             row);
}

void WorkingCopyModel::show(DiffContent content, const Row &row)
{
    const auto *shown = std::get_if<DiffContent::File>(&m_diff.value);
    const auto *loaded = std::get_if<DiffContent::File>(&content.value);
    // For example, when a refresh reads the same sections again for the same row, the picked lines
    // are kept.
    const bool sameDiff
        = shown && loaded && m_diffRow == row && shown->sections == loaded->sections;
    // The lines are cleared before the row and diff are set, so a handler of diffChanged never
    // sees lines picked in the old diff.
    if (!sameDiff)
        setSelectedLines({});
    setDiffRow(row);
    setDiff(std::move(content));
}

void WorkingCopyModel::showWithoutLines(DiffContent content, const Row &row)
{
    setSelectedLines({});
    setDiffRow(row);
    setDiff(std::move(content));
}

void WorkingCopyModel::setDiff(DiffContent content)
{
    setObserved(this, m_diff, std::move(content), &WorkingCopyModel::diffChanged);
}

void WorkingCopyModel::setDiffRow(std::optional<Row> row)
{
    setObserved(this, m_diffRow, std::move(row), &WorkingCopyModel::diffRowChanged);
}

void WorkingCopyModel::setSelectedLines(QMap<qsizetype, QSet<qsizetype>> lines)
{
    setObserved(this, m_selectedLines, std::move(lines), &WorkingCopyModel::selectedLinesChanged);
}

} // namespace rsc
