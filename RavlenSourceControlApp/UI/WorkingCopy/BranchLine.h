#pragma once

#include "RavlenSourceControlApp/UI/Shared/LabelPiece.h"
#include "RavlenSourceControlCore/Models/RepositoryStatus.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace rsc {

class LabelRow;
class RepositoryModel;

// The line above the change list: the current branch of the repository on screen, the upstream
// it follows and its commits ahead and behind. Empty until the status has been read; it follows
// every later read.
class BranchLine final : public QWidget
{
    Q_OBJECT

public:
    // What the line shows, a pure function of the status.
    struct Content
    {
        // No status yet: nothing is drawn.
        bool isEmpty = true;
        QString branch;
        // "→ origin/main"; empty without an upstream.
        QString upstream;
        QList<LabelPiece> syncCounts;

        static Content of(const std::optional<RepositoryStatus> &status);
        friend bool operator==(const Content &, const Content &) = default;
    };

    explicit BranchLine(RepositoryModel &model, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateContent();
    void updateColors();

    QPointer<RepositoryModel> m_model;
    QLabel *m_icon;
    QLabel *m_branch;
    QLabel *m_upstream;
    LabelRow *m_syncCounts;
    Content m_content;
};

} // namespace rsc
