#pragma once

#include "RavlenSourceControlApp/UI/Diff/HunkActions.h"
#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QWidget>
#include <memory>
#include <optional>

class QPlainTextEdit;

namespace rsc {

class DiffCanvas;
class EmptyStateWidget;
class TooLargeView;
class Workspace;

// One file's diff: a notice for a binary or too-large file, the header lines of a diff without
// hunks (a change of mode, an empty new file), or the painted hunks. Owners build a new view for
// another file, so that it starts at the top; a reread of the same file goes through
// setContent() and keeps the scroll position.
class DiffFileView final : public QWidget
{
    Q_OBJECT

public:
    // `root`: the working tree's folder, where a too-large file is opened from.
    DiffFileView(QString root, std::shared_ptr<Workspace> workspace, QWidget *parent = nullptr);

    void setContent(DiffFile file, std::optional<HunkActions> actions);
    const DiffFile &file() const { return m_file; }

    // The painted hunks; null while the file shows a notice or its header lines.
    DiffCanvas *canvas() const { return m_canvas; }

    // What the view shows for a file, first match wins.
    enum class Shows { binaryNotice, tooLargeNotice, headerLines, hunks };
    static Shows shows(const DiffFile &file);
    // The header lines after "diff --git", as the no-hunk view shows them.
    static QString headerText(const DiffFile &file);

protected:
    void changeEvent(QEvent *event) override;

private:
    void replaceContent(QWidget *content);
    void retranslate();

    QString m_root;
    std::shared_ptr<Workspace> m_workspace;
    DiffFile m_file;
    std::optional<Shows> m_shows;
    QWidget *m_content = nullptr;
    DiffCanvas *m_canvas = nullptr;
    EmptyStateWidget *m_binary = nullptr;
};

} // namespace rsc
