#include "RavlenSourceControlApp/Services/QtDialogPresenter.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace rsc {

QtDialogPresenter::QtDialogPresenter(QWidget *window) : m_window(window) { }

QCoro::Task<QList<QUrl>> QtDialogPresenter::chooseFolders(QString prompt)
{
    const std::unique_ptr<QFileDialog, void (*)(QFileDialog *)> dialog(
        new QFileDialog(m_window), [](QFileDialog *closed) { closed->deleteLater(); });
    // Qt's own panel: the platform's panels cannot be switched to several folders.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, prompt);
    // QFileDialog has no mode for several folders, but in Directory mode it accepts every
    // selected entry: its list and detail views only need to allow selecting more than one.
    const QList<QAbstractItemView *> views = dialog->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views)
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dialog->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
    auto finished = qCoro(dialog.get(), &QDialog::finished);
    const int result = co_await finished;
    if (result != QDialog::Accepted)
        co_return QList<QUrl>();
    co_return dialog->selectedUrls();
}

QCoro::Task<bool> QtDialogPresenter::confirm(Confirmation confirmation)
{
    const std::unique_ptr<QMessageBox, void (*)(QMessageBox *)> box(
        new QMessageBox(m_window), [](QMessageBox *closed) { closed->deleteLater(); });
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(confirmation.title);
    box->setInformativeText(confirmation.message);
    QPushButton *action = box->addButton(confirmation.action,
                                         confirmation.destructive ? QMessageBox::DestructiveRole
                                                                  : QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    box->setEscapeButton(cancel);
    // Return must never destroy work: only a harmless action is the default.
    box->setDefaultButton(confirmation.destructive ? cancel : action);
    box->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
    auto finished = qCoro(box.get(), &QDialog::finished);
    co_await finished;
    co_return box->clickedButton() == action;
}

} // namespace rsc
