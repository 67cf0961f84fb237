#pragma once

#include "RavlenSourceControlApp/Foundation/SupersedingLoad.h"
#include "RavlenSourceControlCore/Models/BlameLine.h"
#include "RavlenSourceControlCore/Models/Commit.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace rsc {

class BlameCanvas;
class RepositoryModel;

// Who last changed each line of one file, in its version at a commit or in the working copy. The
// blame is read once from the repository's gateway when the sheet opens; closing the sheet stops
// a read still running. A group head's commit button shows that commit in the file's history and
// closes the sheet. Opened with open(); "Done", Return and Escape close it.
class BlameSheet final : public QDialog
{
    Q_OBJECT

public:
    BlameSheet(RepositoryModel &model, QString path, std::optional<Commit> commit,
               QWidget *parent = nullptr);
    ~BlameSheet() override;

    enum class Content { loading, failed, lines };
    Content content() const;
    const std::optional<QList<BlameLine>> &lines() const { return m_lines; }
    const std::exception_ptr &error() const { return m_error; }
    // "at 1a2b3c4" or "in the working copy".
    QString revisionText() const;
    // Null until the lines have arrived.
    BlameCanvas *canvas() const { return m_canvas; }

    // A commit button: the History tab shows the file's history with the commit selected.
    void showCommit(const QString &oid);

    // The ideal size; the sheet may grow without limit.
    QSize sizeHint() const override { return { 960, 600 }; }

protected:
    void done(int result) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> load();
    void showContent();
    void retranslate();
    void updatePath();

    QPointer<RepositoryModel> m_model;
    QString m_path;
    std::optional<Commit> m_commit;
    std::optional<QList<BlameLine>> m_lines;
    std::exception_ptr m_error;
    SupersedingLoad m_load;

    QLabel *m_heading;
    QLabel *m_pathLabel;
    QLabel *m_revision;
    QVBoxLayout *m_contentLayout;
    QWidget *m_content = nullptr;
    std::optional<Content> m_shown;
    BlameCanvas *m_canvas = nullptr;
};

} // namespace rsc
