#pragma once

#include "RavlenSourceControlApp/UI/Diff/HunkActions.h"
#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace rsc {

class DiffFileView;
class Workspace;

// Every section git printed for one file, one above the other (a path whose type changed, such as
// a file that became a symbolic link, has two). Owners build a new view for another file; a reread
// of the same file with as many sections goes through setContent() and keeps each section's view
// and scroll position.
class DiffSectionsView final : public QWidget
{
    Q_OBJECT

public:
    DiffSectionsView(QString root, std::shared_ptr<Workspace> workspace, QWidget *parent = nullptr);

    void setContent(const QList<DiffFile> &sections, std::optional<HunkActions> actions);
    const QList<DiffFileView *> &views() const { return m_views; }

private:
    QString m_root;
    std::shared_ptr<Workspace> m_workspace;
    QVBoxLayout *m_layout = nullptr;
    QList<DiffFileView *> m_views;
};

} // namespace rsc
