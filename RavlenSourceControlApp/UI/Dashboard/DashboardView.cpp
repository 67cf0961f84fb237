/*
 * Shows every repository as a card in a scrolling grid, or an empty panel with add and scan
 * buttons when the list has none, below a toolbar that refreshes or fetches everything. The grid
 * is laid out by hand. layoutCards derives the columns from the viewport width, builds cards only
 * for rows that reach the visible area, and sizes the grid widget itself. followModels runs on
 * each modelsChanged signal: it keeps, drops or discards cards by repository id, then lays out
 * again. Scrolling, viewport resizes and grid layout requests also call layoutCards.
 */
#include "RavlenSourceControlApp/UI/Dashboard/DashboardView.h"

#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/UI/Dashboard/RepositoryCard.h"
#include "RavlenSourceControlApp/UI/Shared/EmptyStateWidget.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace rsc {

namespace {

// Column width bounds in pixels: columns() fits as many 300-pixel columns as it can and caps each
// one at 520.
constexpr qreal minimumColumn = 300;
constexpr qreal maximumColumn = 520;

// The card's height at a given width comes from heightForWidth when the card supports it,
// otherwise from its size hint, and is never below the card's minimum.
int cardHeight(RepositoryCard *card, int width)
{
    return std::max(RepositoryCard::minimumHeight,
                    card->hasHeightForWidth() ? card->heightForWidth(width)
                                              : card->sizeHint().height());
}

} // namespace

DashboardView::Columns DashboardView::columns(qreal width)
{
    // Count columns need count−1 gaps, so adding one gap to the width lets them divide evenly.
    // Width 1000: floor(1016 / 316) = 3 columns of (1000 − 32) / 3 ≈ 322.7. Width 600: 1 column,
    // capped at 520. Width 200: the floor gives 0, raised to 1 column of 200.
    const int count = std::max(1, int(std::floor((width + gap) / (minimumColumn + gap))));
    const qreal shared = (width - gap * (count - 1)) / count;
    return { count, std::min(maximumColumn, std::max<qreal>(0, shared)) };
}

DashboardView::DashboardView(RepositoryList *list, std::function<QDateTime()> now, QWidget *parent)
    : QWidget(parent), m_list(list), m_now(std::move(now)), m_toolBar(new QToolBar),
      m_refreshAll(new QAction(this)), m_fetchAll(new QAction(this)), m_fetchSpinner(new Spinner),
      m_scroll(new QScrollArea), m_grid(new QWidget), m_emptyPanel(new QWidget),
      m_empty(new EmptyStateWidget), m_addButton(new QPushButton), m_scanButton(new QPushButton)
{
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_refreshAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_fetchAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    m_toolBar->addAction(m_refreshAll);
    m_toolBar->addAction(m_fetchAll);
    // A widget on a toolbar is shown or hidden through the action the toolbar returns for it.
    // updateFetchAll swaps this one with Fetch All.
    m_fetchSpinnerAction = m_toolBar->addWidget(m_fetchSpinner);
    m_fetchSpinnerAction->setVisible(false);
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);

    // m_list is a QPointer, so each of these handlers does nothing once the list has been
    // destroyed.
    connect(m_refreshAll, &QAction::triggered, this, [this] {
        if (m_list)
            m_list->refreshAll();
    });
    connect(m_fetchAll, &QAction::triggered, this, [this] {
        if (m_list)
            m_list->fetchAll();
    });

    // The scroll area does not size the grid. layoutCards resizes it to the viewport width and the
    // total height of the rows, and the columns always fit that width, so there is no horizontal
    // scrolling.
    m_scroll->setWidgetResizable(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_grid);
    // A viewport resize, such as the vertical scroll bar appearing, changes the column widths and
    // must lay the cards out again.
    m_scroll->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    // Scrolling builds the cards that come into view.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &DashboardView::layoutCards);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_scanButton);
    buttons->addStretch();
    auto *empty = new QVBoxLayout(m_emptyPanel);
    empty->addStretch();
    empty->addWidget(m_empty);
    empty->addLayout(buttons);
    empty->addStretch();
    m_empty->setSymbol(QStringLiteral("arrow.triangle.branch"));
    // As tall as its texts, so that the buttons follow them closely.
    m_empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_list)
            m_list->chooseFoldersToAdd();
    });
    connect(m_scanButton, &QPushButton::clicked, this, [this] {
        if (m_list)
            m_list->setScanSheetPresented(true);
    });

    // The scroll area and the empty panel share one cell, and followModels shows exactly one of
    // them.
    auto *body = new QGridLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_scroll, 0, 0);
    body->addWidget(m_emptyPanel, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addLayout(body, 1);

    connect(list, &RepositoryList::modelsChanged, this, &DashboardView::followModels);
    connect(list, &RepositoryList::isFetchingAllChanged, this, &DashboardView::updateFetchAll);
    updateTexts();
    followModels();
}

void DashboardView::addWindowAction(QAction *action)
{
    m_toolBar->addAction(action);
}

void DashboardView::updateTexts()
{
    setWindowTitle(tr("Dashboard"));
    m_refreshAll->setText(tr("Refresh All"));
    m_refreshAll->setToolTip(tr("Read the status of every repository again (%1)")
                                 .arg(m_refreshAll->shortcut().toString(QKeySequence::NativeText)));
    m_fetchAll->setText(tr("Fetch All"));
    m_fetchAll->setToolTip(tr("Fetch every repository from its remote (%1)")
                               .arg(m_fetchAll->shortcut().toString(QKeySequence::NativeText)));
    m_fetchSpinner->setToolTip(m_fetchAll->toolTip());
    // The icons are drawn from the palette, which is why a palette change runs this method again
    // as well.
    m_refreshAll->setIcon(Symbols::icon(QStringLiteral("arrow.clockwise"), palette()));
    m_fetchAll->setIcon(Symbols::icon(QStringLiteral("arrow.down.circle"), palette()));
    m_empty->setTitle(tr("No repositories yet"));
    m_empty->setDescription(
        tr("Add a repository, scan a folder for them, or drop folders on the sidebar."));
    m_addButton->setText(tr("Add Repository…"));
    m_scanButton->setText(tr("Scan Folder…"));
}

void DashboardView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        updateTexts();
    QWidget::changeEvent(event);
}

void DashboardView::followModels()
{
    if (!m_list)
        return;
    // Built cards stay with their repository wherever it moves; those of removed ones go.
    QHash<QString, RepositoryCard *> kept;
    for (RepositoryModel *model : m_list->models()) {
        RepositoryCard *card = m_cards.take(model->id());
        if (card && card->model() == model)
            kept.insert(model->id(), card);
        else
            delete card;
    }
    qDeleteAll(m_cards);
    m_cards = kept;
    const bool empty = m_list->models().isEmpty();
    m_emptyPanel->setVisible(empty);
    m_scroll->setVisible(!empty);
    // Whether Fetch All is enabled depends on the list being empty.
    updateFetchAll();
    layoutCards();
}

// Builds the cards of the rows that reach into the viewport and places every built card. A row
// with no card built yet counts as tall as the smallest card; once built, its real height moves
// the rows below it. Resizing the grid may move the scroll position or show the scroll bar,
// which lays the grid out again from within the resize: that is why the resize comes last.
void DashboardView::layoutCards()
{
    if (!m_list)
        return;
    const QList<RepositoryModel *> &models = m_list->models();
    const QWidget *viewport = m_scroll->viewport();
    const int top = m_scroll->verticalScrollBar()->value();
    const int bottom = top + viewport->height();
    // Columns are computed for the width inside the padding on both sides.
    const Columns grid = columns(viewport->width() - 2 * padding);
    const int width = int(std::floor(grid.width));
    // Each card is centred in its cell, which the equal share of the width makes.
    const qreal cell
        = (viewport->width() - 2 * padding - gap * (grid.count - 1)) / qreal(grid.count);
    QList<RepositoryCard *> built;
    int y = padding;
    // Walks the models one row of grid.count at a time; y is the top of the current row in grid
    // coordinates.
    for (qsizetype first = 0; first < models.size(); first += grid.count) {
        const qsizetype last = std::min<qsizetype>(first + grid.count, models.size());
        // Starts from the tallest card already built in the row, and never less than the minimum.
        int rowHeight = RepositoryCard::minimumHeight;
        for (qsizetype i = first; i < last; ++i)
            if (RepositoryCard *card = m_cards.value(models[i]->id()))
                rowHeight = std::max(rowHeight, cardHeight(card, width));
        // Only a row that overlaps the visible range from top to bottom gets its missing cards
        // built.
        if (y < bottom && y + rowHeight > top) {
            for (qsizetype i = first; i < last; ++i) {
                if (m_cards.contains(models[i]->id()))
                    continue;
                auto *card = new RepositoryCard(m_list, models[i], m_now, m_grid);
                m_cards.insert(models[i]->id(), card);
                built.append(card);
                // A new card may be taller than the estimate, so the row grows before anything is
                // placed.
                rowHeight = std::max(rowHeight, cardHeight(card, width));
            }
        }
        for (qsizetype i = first; i < last; ++i) {
            RepositoryCard *card = m_cards.value(models[i]->id());
            if (!card)
                continue;
            // For a 640-wide viewport the inner width is 600, giving one column 520 wide in a
            // 600-wide cell, so x = 20 + (600 − 520) / 2 = 60. Every card in a row gets the row's
            // height.
            const qreal x = padding + qreal(i - first) * (cell + gap) + (cell - grid.width) / 2;
            card->setGeometry(int(std::round(x)), y, width, rowHeight);
        }
        y += rowHeight + gap;
    }
    // New cards are shown only after all of them are placed, so none appears at a default position
    // first.
    for (RepositoryCard *card : built)
        card->show();
    // The last row added a trailing gap, which the bottom padding replaces. An empty list gives a
    // grid of zero height.
    const int height = models.isEmpty() ? 0 : y - gap + padding;
    m_grid->resize(viewport->width(), height);
}

void DashboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

bool DashboardView::eventFilter(QObject *watched, QEvent *event)
{
    // A card whose contents change its height asks its parent, the grid, for a new layout.
    if ((watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        || (watched == m_grid && event->type() == QEvent::LayoutRequest))
        layoutCards();
    return QWidget::eventFilter(watched, event);
}

void DashboardView::updateFetchAll()
{
    // Fetch All is disabled while fetching, without a list, or when there are no repositories.
    const bool fetching = m_list && m_list->isFetchingAll();
    m_fetchAll->setEnabled(!fetching && m_list && !m_list->models().isEmpty());
    // The spinner stands in the button's place while the fetches run.
    m_fetchAll->setVisible(!fetching);
    m_fetchSpinnerAction->setVisible(fetching);
}

QList<RepositoryCard *> DashboardView::cards() const
{
    QList<RepositoryCard *> cards;
    if (!m_list)
        return cards;
    // Walks the models rather than the hash, so the cards come back in list order and rows not yet
    // built are skipped.
    for (const RepositoryModel *model : m_list->models())
        if (RepositoryCard *card = m_cards.value(model->id()))
            cards.append(card);
    return cards;
}

bool DashboardView::showsEmptyState() const
{
    // isVisibleTo reports the panel's state relative to this view, so the answer holds even while
    // the view itself is not on screen.
    return m_emptyPanel->isVisibleTo(this);
}

bool DashboardView::fetchAllShowsSpinner() const
{
    // Reads the action's visibility flag, which updateFetchAll sets, not whether the spinner is
    // actually on screen.
    return m_fetchSpinnerAction->isVisible();
}

} // namespace rsc
