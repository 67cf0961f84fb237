#pragma once

#include <QWidget>
#include <memory>

class QPushButton;

namespace rsc {

class EmptyStateWidget;
class Workspace;

// The notice for a file too large to show as a diff, with "Open", which opens the file in the
// working tree with its default application.
class TooLargeView final : public QWidget
{
    Q_OBJECT

public:
    // `path`: the file's absolute path in the working tree.
    TooLargeView(QString path, std::shared_ptr<Workspace> workspace, QWidget *parent = nullptr);

    const QString &path() const { return m_path; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_path;
    std::shared_ptr<Workspace> m_workspace;
    EmptyStateWidget *m_notice;
    QPushButton *m_open;
};

} // namespace rsc
