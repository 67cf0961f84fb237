#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace rsc {

namespace {

template<typename Dialog> using Owned = std::unique_ptr<Dialog, void (*)(QDialog *)>;

template<typename Dialog> Owned<Dialog> owned(Dialog *dialog)
{
    return Owned<Dialog>(dialog, [](QDialog *closed) { closed->deleteLater(); });
}

// Opens a panel that answers with one file or folder and waits for the user: the first chosen
// URL, none when the user cancels.
QCoro::Task<std::optional<QUrl>> firstChosen(Owned<QFileDialog> dialog, QWidget *window)
{
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
    auto finished = qCoro(dialog.get(), &QDialog::finished);
    const int result = co_await finished;
    const QList<QUrl> chosen = dialog->selectedUrls();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

// A message box whose texts are all plain: QMessageBox guesses the format of its informative
// text, and a path or git output with markup in it must not be rendered.
Owned<QMessageBox> plainMessageBox(QWidget *window, QMessageBox::Icon icon, const QString &message,
                                   const QString &informativeText)
{
    Owned<QMessageBox> box = owned(new QMessageBox(window));
    box->setIcon(icon);
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setInformativeText(informativeText);
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    return box;
}

// A panel given no folder starts in the user's home: left to itself, Qt's starts in the folder the
// application was launched from.
void startAtHome(QFileDialog &dialog)
{
    dialog.setDirectory(QDir::homePath());
}

} // namespace

QtDialogPresenter::QtDialogPresenter(QWidget *window) : m_window(window) { }

std::shared_ptr<DialogPresenter> QtDialogPresenter::over(QWidget *window)
{
    return std::make_shared<QtDialogPresenter>(window);
}

QWidget *QtDialogPresenter::window() const
{
    return m_window ? m_window->window() : nullptr;
}

QCoro::Task<QList<QUrl>> QtDialogPresenter::chooseFolders(QString prompt)
{
    const std::unique_ptr<QFileDialog, void (*)(QFileDialog *)> dialog(
        new QFileDialog(window()), [](QFileDialog *closed) { closed->deleteLater(); });
    // Qt's own panel: the platform's panels cannot be switched to several folders.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, prompt);
    startAtHome(*dialog);
    // QFileDialog has no mode for several folders, but in Directory mode it accepts every
    // selected entry: its list and detail views only need to allow selecting more than one.
    const QList<QAbstractItemView *> views = dialog->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views)
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
    auto finished = qCoro(dialog.get(), &QDialog::finished);
    const int result = co_await finished;
    if (result != QDialog::Accepted)
        co_return QList<QUrl>();
    co_return dialog->selectedUrls();
}

QCoro::Task<std::optional<QUrl>> QtDialogPresenter::chooseFolder(QString prompt, QString folder)
{
    Owned<QFileDialog> dialog = owned(new QFileDialog(window()));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, prompt);
    dialog->setDirectory(folder);
    QCoro::Task<std::optional<QUrl>> choosing = firstChosen(std::move(dialog), window());
    co_return co_await choosing;
}

QCoro::Task<std::optional<QUrl>> QtDialogPresenter::chooseFile(QString message, QString folder)
{
    Owned<QFileDialog> dialog = owned(new QFileDialog(window()));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowTitle(message);
    dialog->setDirectory(folder);
    QCoro::Task<std::optional<QUrl>> choosing = firstChosen(std::move(dialog), window());
    co_return co_await choosing;
}

QCoro::Task<std::optional<QUrl>> QtDialogPresenter::chooseImage(QString message)
{
    Owned<QFileDialog> dialog = owned(new QFileDialog(window()));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowTitle(message);
    startAtHome(*dialog);
    // Every format Qt's image decoders read, in one filter, as the generic image type offers.
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats)
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    dialog->setNameFilter(
        QCoreApplication::translate("DialogPresenter", "Images (%1)").arg(patterns.join(u' ')));
    QCoro::Task<std::optional<QUrl>> choosing = firstChosen(std::move(dialog), window());
    co_return co_await choosing;
}

QCoro::Task<std::optional<QUrl>> QtDialogPresenter::chooseSavePath(QString suggestedName)
{
    // Only the name is proposed: the title and the types are the panel's own.
    Owned<QFileDialog> dialog = owned(new QFileDialog(window()));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    startAtHome(*dialog);
    dialog->selectFile(suggestedName);
    QCoro::Task<std::optional<QUrl>> choosing = firstChosen(std::move(dialog), window());
    const std::optional<QUrl> chosen = co_await choosing;
    if (!chosen || !chosen->isLocalFile())
        co_return std::nullopt;
    co_return chosen;
}

QCoro::Task<int> QtDialogPresenter::alert(Alert alert)
{
    const Owned<QMessageBox> box
        = plainMessageBox(window(), QMessageBox::Warning, alert.message, alert.informativeText);
    if (alert.buttons.isEmpty())
        alert.buttons.append(QCoreApplication::translate("DialogPresenter", "OK"));
    QList<QAbstractButton *> buttons;
    for (const QString &title : std::as_const(alert.buttons))
        buttons.append(box->addButton(
            title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    box->setDefaultButton(static_cast<QPushButton *>(buttons.first()));
    box->setEscapeButton(buttons.last());
    box->open();
    auto finished = qCoro(box.get(), &QDialog::finished);
    co_await finished;
    const qsizetype chosen = buttons.indexOf(box->clickedButton());
    co_return int(chosen < 0 ? buttons.size() - 1 : chosen);
}

QCoro::Task<bool> QtDialogPresenter::confirmDestructive(Confirmation confirmation)
{
    const Owned<QMessageBox> box = plainMessageBox(
        window(), QMessageBox::Warning, confirmation.message, confirmation.informativeText);
    QPushButton *confirm = box->addButton(confirmation.confirmTitle, QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(QCoreApplication::translate("DialogPresenter", "Cancel"),
                                         QMessageBox::RejectRole);
    // Return must never destroy anything: the default is Cancel.
    confirm->setAutoDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->open();
    auto finished = qCoro(box.get(), &QDialog::finished);
    co_await finished;
    co_return box->clickedButton() == confirm;
}

QCoro::Task<std::optional<QStringList>> QtDialogPresenter::askText(TextQuestion question)
{
    QWidget *parent = window();
    const Owned<QDialog> dialog = owned(new QDialog(parent));
    dialog->setWindowTitle(question.title);
    auto *stack = new QVBoxLayout(dialog.get());
    stack->setContentsMargins(20, 20, 20, 20);
    for (const QString &text : { question.title, question.message }) {
        if (text.isEmpty())
            continue;
        auto *label = new QLabel(text, dialog.get());
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        stack->addWidget(label);
    }
    auto *form = new QFormLayout;
    QList<QLineEdit *> edits;
    for (const TextField &field : std::as_const(question.fields)) {
        auto *edit = new QLineEdit(field.text, dialog.get());
        edit->setPlaceholderText(field.placeholder);
        // A suggested text is replaced by typing. QLineEdit selects its text only when Tab
        // reaches it, not on the dialog's first focus, which keeps a selection made before.
        edit->selectAll();
        auto *label = new QLabel(field.label, dialog.get());
        label->setTextFormat(Qt::PlainText);
        form->addRow(label, edit);
        edits.append(edit);
    }
    stack->addLayout(form);
    auto *buttons = new QDialogButtonBox(dialog.get());
    QPushButton *cancel = buttons->addButton(
        QCoreApplication::translate("DialogPresenter", "Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *confirm = buttons->addButton(question.confirmTitle, QDialogButtonBox::AcceptRole);
    cancel->setAutoDefault(false);
    confirm->setAutoDefault(false);
    confirm->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    stack->addWidget(buttons);
    dialog->open();
    auto finished = qCoro(dialog.get(), &QDialog::finished);
    const int result = co_await finished;
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    QStringList texts;
    for (const QLineEdit *edit : std::as_const(edits))
        texts.append(edit->text());
    co_return texts;
}

} // namespace rsc
