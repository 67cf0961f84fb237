/*
 * Builds the settings page: appearance, remote, git, updates and sensitive-file rule sections
 * stacked in a scroll area, with the accounts section added once a repository list exists. Each
 * control writes its QSettings key as soon as the user changes it, while readSettings() copies the
 * stored values back into the controls at construction and on every show caused by the app.
 * Widgets are created without text; retranslate() names them and sets their colours, and it also
 * refreshes the git in use, the result of the last git check and the updater's state. A git check
 * is numbered, so a check started later, or an edit of the path, makes an older answer be dropped.
 */
#include "RavlenSourceControlApp/UI/Settings/SettingsView.h"

#include "RavlenSourceControlApp/Foundation/Background.h"
#include "RavlenSourceControlApp/Models/AppServices.h"
#include "RavlenSourceControlApp/Models/RepositoryList.h"
#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/AppSettings.h"
#include "RavlenSourceControlApp/Services/AppUpdater.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlApp/UI/Settings/AccountsSection.h"
#include "RavlenSourceControlApp/UI/Shared/Colors.h"
#include "RavlenSourceControlApp/UI/Shared/SegmentedControl.h"
#include "RavlenSourceControlApp/UI/Shared/Spinner.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"
#include "RavlenSourceControlApp/UI/WorkingCopy/SensitiveWarningSheet.h"
#include "RavlenSourceControlCore/Domain/SensitiveRule.h"
#include "RavlenSourceControlCore/Process/GitEnvironment.h"
#include "RavlenSourceControlCore/Process/GitProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rsc {

namespace {

// The QSettings keys this page reads and writes.
const QString themeKey = QStringLiteral("themePreference");
const QString languageKey = QStringLiteral("languagePreference");
const QString pullModeKey = QStringLiteral("pullMode");
const QString autoFetchKey = QStringLiteral("autoFetchMinutes");
const QString gitPathKey = QStringLiteral("gitPath");

// Indexed like the pull combo's items: 0 is fast-forward only, 1 is rebase.
const QStringList pullModes { QStringLiteral("fastForwardOnly"), QStringLiteral("rebase") };

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Only the text colour changes; the rest of the label's palette stays as it was.
void tint(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The smaller, wrapped text under a section; its colour is set in retranslate().
QLabel *caption(QWidget *parent)
{
    QLabel *label = plainLabel(parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

// A picker of `count` options; none is chosen when the stored value names no option.
SegmentedControl *segments(int count, QWidget *parent)
{
    auto *control = new SegmentedControl(parent);
    for (int i = 0; i < count; ++i)
        control->addSegment()->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return control;
}

} // namespace

SettingsView::SettingsView(AppServices &services, AppUpdater &updater,
                           std::shared_ptr<DialogPresenter> dialogs, QWidget *parent)
    : QWidget(parent), m_services(services), m_updater(updater), m_dialogs(dialogs->over(this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget(scroll);
    m_sections = new QVBoxLayout(form);
    m_sections->setContentsMargins(16, 16, 16, 16);
    m_sections->setSpacing(12);
    // Order on screen; the accounts section is later inserted before the git section.
    m_sections->addWidget(buildAppearance());
    m_sections->addWidget(buildRemote());
    m_sections->addWidget(buildGit());
    m_sections->addWidget(buildUpdates());
    m_sections->addWidget(buildRules());
    m_sections->addStretch();
    scroll->setWidget(form);
    outer->addWidget(scroll);

    connect(&m_services, &AppServices::gitChanged, this, &SettingsView::updateGitInUse);
    connect(&m_services, &AppServices::repositoriesChanged, this, &SettingsView::updateAccounts);
    connect(&m_updater, &AppUpdater::stateChanged, this, &SettingsView::updateUpdates);
    // Values are read before the texts are set, and retranslate() then fills every text, including
    // the git, check and update rows.
    readSettings();
    updateAccounts();
    retranslate();
}

QGroupBox *SettingsView::buildAppearance()
{
    m_appearanceBox = new QGroupBox(this);
    auto *form = new QFormLayout(m_appearanceBox);
    m_themeLabel = plainLabel(m_appearanceBox);
    // One segment per theme case; retranslate() names the first three as System, Light and Dark.
    m_theme = segments(int(ThemePreference::allCases().size()), m_appearanceBox);
    form->addRow(m_themeLabel, m_theme);
    m_languageLabel = plainLabel(m_appearanceBox);
    m_language = segments(2, m_appearanceBox);
    form->addRow(m_languageLabel, m_language);

    connect(m_theme, &SegmentedControl::segmentClicked, this, [](int id) {
        // The segment id is the theme's index in allCases(), the same index readSettings()
        // chooses.
        QSettings().setValue(themeKey, ThemePreference::allCases().at(id).raw());
        ThemePreference::apply();
    });
    connect(m_language, &SegmentedControl::segmentClicked, this, [](int id) {
        // "VI" is the first segment.
        const AppLocale chosen = id == 0 ? AppLocale::vi : AppLocale::en;
        QSettings().setValue(languageKey, chosen.raw());
        AppLocale::install();
    });
    return m_appearanceBox;
}

QGroupBox *SettingsView::buildRemote()
{
    m_remoteBox = new QGroupBox(this);
    auto *form = new QFormLayout(m_remoteBox);
    m_pullLabel = plainLabel(m_remoteBox);
    m_pull = new QComboBox(m_remoteBox);
    // Two empty items, one per entry of pullModes, named in retranslate().
    m_pull->addItems({ QString(), QString() });
    form->addRow(m_pullLabel, m_pull);
    m_fetchLabel = plainLabel(m_remoteBox);
    m_fetch = new QComboBox(m_remoteBox);
    const QList<int> choices = AppSettings::autoFetchChoices();
    for (int minutes : choices)
        m_fetch->addItem(QString(), minutes);
    form->addRow(m_fetchLabel, m_fetch);
    m_remoteCaption = caption(m_remoteBox);
    form->addRow(m_remoteCaption);

    // activated fires only for the user's choice, so readSettings() setting the index writes
    // nothing back.
    connect(m_pull, &QComboBox::activated, this,
            [](int index) { QSettings().setValue(pullModeKey, pullModes.at(index)); });
    connect(m_fetch, &QComboBox::activated, this,
            [this](int index) { setAutoFetch(m_fetch->itemData(index).toInt()); });
    return m_remoteBox;
}

QGroupBox *SettingsView::buildGit()
{
    m_gitBox = new QGroupBox(this);
    auto *form = new QFormLayout(m_gitBox);
    m_gitLabel = plainLabel(m_gitBox);
    m_gitValue = plainLabel(m_gitBox);
    m_gitValue->setWordWrap(true);
    m_gitValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(m_gitLabel, m_gitValue);
    m_hooksLabel = plainLabel(m_gitBox);
    m_hooksValue = plainLabel(m_gitBox);
    form->addRow(m_hooksLabel, m_hooksValue);
    m_gitPathLabel = plainLabel(m_gitBox);
    m_gitPath = new QLineEdit(m_gitBox);
    // The placeholder shows the path used when the field is left empty.
    m_gitPath->setPlaceholderText(GitEnvironment::defaultGitPath);
    form->addRow(m_gitPathLabel, m_gitPath);
    auto *checkRow = new QHBoxLayout;
    m_check = new QPushButton(m_gitBox);
    m_check->setAutoDefault(false);
    m_checkSpinner = new Spinner(m_gitBox);
    m_checkSymbol = new QLabel(m_gitBox);
    m_checkText = plainLabel(m_gitBox);
    m_checkText->setWordWrap(true);
    checkRow->addWidget(m_check);
    checkRow->addWidget(m_checkSpinner);
    checkRow->addWidget(m_checkSymbol);
    checkRow->addWidget(m_checkText, 1);
    checkRow->addStretch();
    m_check->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form->addRow(checkRow);
    m_gitCaption = caption(m_gitBox);
    form->addRow(m_gitCaption);

    // textEdited fires only for typing, not for the setText in readSettings(), so reading never
    // re-stores the path or cancels a check.
    connect(m_gitPath, &QLineEdit::textEdited, this, &SettingsView::setGitPath);
    connect(m_check, &QPushButton::clicked, this, [this] { checkGit(); });
    return m_gitBox;
}

QGroupBox *SettingsView::buildUpdates()
{
    m_updatesBox = new QGroupBox(this);
    auto *form = new QFormLayout(m_updatesBox);
    m_automaticUpdates = new QCheckBox(m_updatesBox);
    form->addRow(m_automaticUpdates);
    m_updatesCaption = caption(m_updatesBox);
    form->addRow(m_updatesCaption);
    auto *statusRow = new QHBoxLayout;
    m_updateSpinner = new Spinner(m_updatesBox);
    m_updateText = plainLabel(m_updatesBox);
    m_updateText->setWordWrap(true);
    m_download = new QPushButton(m_updatesBox);
    m_download->setAutoDefault(false);
    m_checkNow = new QPushButton(m_updatesBox);
    m_checkNow->setAutoDefault(false);
    statusRow->addWidget(m_updateSpinner);
    statusRow->addWidget(m_updateText, 1);
    statusRow->addStretch();
    statusRow->addWidget(m_download);
    statusRow->addWidget(m_checkNow);
    form->addRow(statusRow);

    // toggled also fires for setChecked, which is why readSettings() blocks its signals.
    connect(m_automaticUpdates, &QCheckBox::toggled, this,
            [this](bool on) { m_updater.setAutomaticallyChecksForUpdates(on); });
    connect(m_checkNow, &QPushButton::clicked, this, [this] { m_updater.checkForUpdates(); });
    connect(m_download, &QPushButton::clicked, this, [this] {
        // Tested again at click time, since the release may have gone since the button was shown.
        if (m_updater.availableRelease())
            QDesktopServices::openUrl(m_updater.availableRelease()->page);
    });
    return m_updatesBox;
}

QGroupBox *SettingsView::buildRules()
{
    m_rulesBox = new QGroupBox(this);
    m_rulesForm = new QFormLayout(m_rulesBox);
    // One row per rule, named in retranslate().
    for (qsizetype i = 0; i < SensitiveRule::allCases().size(); ++i)
        m_rulesForm->addRow(plainLabel(m_rulesBox), plainLabel(m_rulesBox));
    m_rulesCaption = caption(m_rulesBox);
    m_rulesForm->addRow(m_rulesCaption);
    return m_rulesBox;
}

void SettingsView::readSettings()
{
    const QSettings settings;
    const std::optional<ThemePreference> theme
        = ThemePreference::fromRaw(settings.value(themeKey, QStringLiteral("system")).toString());
    m_theme->setChosen(theme ? int(ThemePreference::allCases().indexOf(*theme)) : -1);
    // An unknown language shows the system's, and stays stored until the user picks one.
    const AppLocale language = AppLocale::fromRaw(settings.value(languageKey).toString())
                                   .value_or(AppLocale::systemDefault());
    m_language->setChosen(language == AppLocale::vi ? 0 : 1);
    m_pull->setCurrentIndex(
        int(pullModes.indexOf(settings.value(pullModeKey, pullModes.first()).toString())));
    bool isNumber = false;
    const int minutes = settings.value(autoFetchKey, 0).toInt(&isNumber);
    // Example: a stored "abc" fails toInt and gives -1; a stored 7 that is not among the choices
    // also gives -1 from findData.
    m_fetch->setCurrentIndex(isNumber ? m_fetch->findData(minutes) : -1);
    // Only replaced when it differs, since setText would reset the field's cursor and undo
    // history.
    if (m_gitPath->text() != settings.value(gitPathKey).toString())
        m_gitPath->setText(settings.value(gitPathKey).toString());
    // Lasts to the end of the function, so setting the box does not call the updater back.
    const QSignalBlocker quiet(m_automaticUpdates);
    m_automaticUpdates->setChecked(m_updater.automaticallyChecksForUpdates());
    updateUpdates();
}

void SettingsView::setGitPath(const QString &path)
{
    // Stored as typed; the app trims it when it next starts.
    QSettings().setValue(gitPathKey, path);
    // A check still running answers for a path that is no longer there: its answer is dropped.
    ++m_checks;
    m_gitCheck.reset();
    updateCheck();
}

void SettingsView::setAutoFetch(int minutes)
{
    QSettings().setValue(autoFetchKey, minutes);
    // Without a repository list the value is only stored.
    if (RepositoryList *list = m_services.repositories())
        list->scheduleAutoFetch(minutes);
}

QCoro::Task<> SettingsView::checkGit()
{
    const QPointer<SettingsView> self(this);
    // Each check gets a new number; setGitPath() bumps it too.
    const quint64 number = ++m_checks;
    m_gitCheck = GitCheck { GitCheck::Kind::checking, std::nullopt };
    updateCheck();
    // Checks the path stored in the settings, not the git the app is running with.
    const GitProcess git(GitEnvironment(AppSettings::gitPath(), GitEnvironment::fallbackPath,
                                        GitEnvironment::PathSource::fallback, QDir::homePath()));
    // The lambda holds its own copy of the process.
    const auto asking = [git] { return git.version(); };
    std::optional<GitVersion> version;
    try {
        version = co_await background(asking);
    } catch (const std::exception &) {
        // A failure to run counts as nothing found at that path.
        version.reset();
    }
    // Dropped if the page is gone, or a newer check or path edit came after this one.
    if (!self || number != m_checks)
        co_return;
    m_gitCheck = version ? GitCheck { GitCheck::Kind::found, version }
                         : GitCheck { GitCheck::Kind::notFound, std::nullopt };
    updateCheck();
}

void SettingsView::updateGitInUse()
{
    const AppServices::GitState &state = m_services.git();
    const QPalette normal = palette();
    QColor color = normal.color(QPalette::WindowText);
    bool ready = false;
    // Only a ready git shows where hook PATH comes from; an old or missing git is shown in red.
    if (const auto *found = std::get_if<AppServices::GitState::Ready>(&state.value)) {
        ready = true;
        m_gitValue->setText(found->process.environment().gitURL + QStringLiteral(" · ")
                            + found->version.description());
        m_hooksValue->setText(found->process.environment().pathSource
                                      == GitEnvironment::PathSource::loginShell
                                  ? tr("From your login shell")
                                  : tr("Default (login shell unavailable)"));
    } else if (const auto *old = std::get_if<AppServices::GitState::Unsupported>(&state.value)) {
        m_gitValue->setText(old->version.description());
        color = Colors::red(normal);
    } else if (const auto *missing
               = std::get_if<AppServices::GitState::Unavailable>(&state.value)) {
        // For a missing git the text is the path that was tried.
        m_gitValue->setText(missing->path);
        color = Colors::red(normal);
    } else {
        m_gitValue->setText(tr("Looking…"));
    }
    tint(m_gitLabel, color);
    tint(m_gitValue, color);
    m_hooksLabel->setVisible(ready);
    m_hooksValue->setVisible(ready);
}

void SettingsView::updateAccounts()
{
    RepositoryList *list = m_services.repositories();
    // Builds the section once only, and only when the list exists; later calls do nothing.
    if (!list || m_accounts)
        return;
    // Between "Remote" and "Git".
    m_accounts = new AccountsSection(*list, m_dialogs, this);
    // Inserted at the git section's current index, which pushes git one place down.
    m_sections->insertWidget(m_sections->indexOf(m_gitBox), m_accounts);
}

void SettingsView::updateCheck()
{
    // No check yet, or one still running, shows no symbol and no text.
    const bool checking = m_gitCheck && m_gitCheck->kind == GitCheck::Kind::checking;
    m_check->setEnabled(!checking);
    m_checkSpinner->setVisible(checking);
    const bool answered = m_gitCheck && !checking;
    m_checkSymbol->setVisible(answered);
    m_checkText->setVisible(answered);
    if (!answered) {
        m_checkText->clear();
        return;
    }
    // A found git counts as good only when its version is supported.
    const bool good
        = m_gitCheck->kind == GitCheck::Kind::found && m_gitCheck->version->isSupported();
    QString text;
    if (m_gitCheck->kind == GitCheck::Kind::notFound)
        text = tr("Nothing there answered `git --version`");
    else if (good)
        text = tr("git %1").arg(m_gitCheck->version->description());
    else
        text = tr("git %1 is too old").arg(m_gitCheck->version->description());
    const QColor color = good ? Colors::green(palette()) : Colors::red(palette());
    m_checkText->setText(text);
    tint(m_checkText, color);
    // The symbol is as tall as a line of text, drawn at the screen's pixel ratio.
    const int size = fontMetrics().height();
    m_checkSymbol->setPixmap(Symbols::pixmap(good ? QStringLiteral("checkmark.circle.fill")
                                                  : QStringLiteral("xmark.octagon.fill"),
                                             color, QSize(size, size), devicePixelRatioF()));
}

void SettingsView::updateUpdates()
{
    const QString host = AppUpdater::feedHost();
    // The caption names the update server when one is set.
    m_updatesCaption->setText(
        (host.isEmpty() ? tr("The app has no update server set, so it checks nothing.")
                        : tr("The app checks %1 for a new version once a day.").arg(host))
        + u' ' + tr("Turning this off means updates only happen when you ask for them."));
    const AppUpdater::State state = m_updater.state();
    m_updateSpinner->setVisible(state == AppUpdater::State::checking);
    m_checkNow->setEnabled(state != AppUpdater::State::checking);
    // The download button needs both the state and a known release.
    m_download->setVisible(state == AppUpdater::State::updateAvailable
                           && m_updater.availableRelease());
    QColor color = palette().color(QPalette::WindowText);
    switch (state) {
    case AppUpdater::State::upToDate:
        m_updateText->setText(tr("You're up to date."));
        break;
    case AppUpdater::State::updateAvailable:
        // An available state without a release shows the sentence with an empty version.
        m_updateText->setText(tr("Version %1 is available.")
                                  .arg(m_updater.availableRelease()
                                           ? m_updater.availableRelease()->version.toString()
                                           : QString()));
        break;
    case AppUpdater::State::failed:
        m_updateText->setText(m_updater.failureReason());
        color = Colors::red(palette());
        break;
    case AppUpdater::State::idle:
    case AppUpdater::State::checking:
        m_updateText->clear();
        break;
    }
    tint(m_updateText, color);
}

void SettingsView::retranslate()
{
    m_appearanceBox->setTitle(tr("Appearance"));
    m_themeLabel->setText(tr("Theme"));
    // Only the first three theme segments get a name here.
    const QStringList themes { tr("System"), tr("Light"), tr("Dark") };
    for (int i = 0; i < themes.size(); ++i)
        m_theme->segment(i)->setText(themes.at(i));
    m_languageLabel->setText(tr("Language"));
    // The language names stay as they are in every language.
    m_language->segment(0)->setText(QStringLiteral("VI"));
    m_language->segment(1)->setText(QStringLiteral("EN"));

    m_remoteBox->setTitle(tr("Remote"));
    m_pullLabel->setText(tr("Pull"));
    m_pull->setItemText(0, tr("Fast-forward only"));
    m_pull->setItemText(1, tr("Rebase my commits"));
    m_fetchLabel->setText(tr("Fetch automatically"));
    for (int i = 0; i < m_fetch->count(); ++i) {
        const int minutes = m_fetch->itemData(i).toInt();
        // Example: an item with data 15 reads "Every 15 minutes"; data 0 reads "Off".
        m_fetch->setItemText(i, minutes == 0 ? tr("Off") : tr("Every %1 minutes").arg(minutes));
    }
    m_remoteCaption->setText(
        tr("Pull never creates a merge commit. With fast-forward only, a branch that has its own "
           "new commits is left for you to decide."));

    m_gitBox->setTitle(tr("Git"));
    m_gitLabel->setText(tr("git"));
    m_hooksLabel->setText(tr("PATH for hooks"));
    m_gitPathLabel->setText(tr("git to use"));
    m_check->setText(tr("Check"));
    m_gitCaption->setText(
        tr("Takes effect the next time the app opens. Leave it empty for /usr/bin/git."));

    m_updatesBox->setTitle(tr("Updates"));
    m_automaticUpdates->setText(tr("Check for updates automatically"));
    m_download->setText(tr("Open Download Page"));
    m_checkNow->setText(tr("Check Now"));

    m_rulesBox->setTitle(tr("Sensitive files and secrets"));
    const QList<SensitiveRule> &rules = SensitiveRule::allCases();
    for (int i = 0; i < rules.size(); ++i) {
        const SensitiveRule rule = rules.at(i);
        // The label and field widgets are the ones buildRules() added at row i, both QLabels.
        static_cast<QLabel *>(m_rulesForm->itemAt(i, QFormLayout::LabelRole)->widget())
            ->setText(SensitiveWarningSheet::name(rule));
        auto *value
            = static_cast<QLabel *>(m_rulesForm->itemAt(i, QFormLayout::FieldRole)->widget());
        value->setText(rule.isContentRule() ? tr("Added lines") : tr("File name"));
        tint(value, Colors::secondaryText(palette()));
    }
    m_rulesCaption->setText(tr("Checked on the staged changes at every commit. A finding stops the "
                               "commit until the files are unstaged or you commit anyway."));
    for (QLabel *label : { m_remoteCaption, m_gitCaption, m_updatesCaption, m_rulesCaption })
        tint(label, Colors::secondaryText(palette()));
    // These three also hold translated text and palette colours, so they are redone here.
    updateGitInUse();
    updateCheck();
    updateUpdates();
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The updater's flag may have changed since the window was last shown.
    if (!event->spontaneous())
        readSettings();
}

void SettingsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Texts and tints are set only in retranslate(), so a language or palette change has to run it
    // again.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

} // namespace rsc
