#pragma once

#include "RavlenSourceControlCore/Models/RepositoryState.h"

#include <QWidget>

class QLabel;

namespace rsc {

// The operation git has in progress (merging, rebasing, …) as an orange warning sign and its
// name in a semibold caption; for `normal` the badge is hidden and takes no space in a layout.
class StateBadge : public QWidget
{
    Q_OBJECT

public:
    explicit StateBadge(QWidget *parent = nullptr);

    void setState(RepositoryState state);
    RepositoryState state() const { return m_state; }

    // The words for a state; empty for `normal`.
    static QString text(RepositoryState state);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateContents();

    RepositoryState m_state = RepositoryState::normal;
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace rsc
