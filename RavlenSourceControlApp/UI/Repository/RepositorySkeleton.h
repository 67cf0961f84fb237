#pragma once

#include "RavlenSourceControlApp/Models/RepositoryModel.h"

#include <QWidget>

namespace rsc {

// The placeholder of a repository's tab while its first status is read, in the shape of the
// tab's screen: a list of rows beside a diff for Working Copy and History (with a second line and
// wider icons for History), and a full-width list for Branches.
class RepositorySkeleton final : public QWidget
{
    Q_OBJECT

public:
    explicit RepositorySkeleton(RepositoryModel::Tab tab, QWidget *parent = nullptr);

    // The shape by tab: the rows' icon width, whether they have a second line, the list's
    // fixed width (0: the whole width) and whether the code placeholder follows.
    struct Shape
    {
        qreal icon = 0;
        bool secondLine = false;
        int rowsWidth = 0;
        bool showsCode = false;

        friend bool operator==(const Shape &, const Shape &) = default;
    };
    static Shape shape(RepositoryModel::Tab tab);

    RepositoryModel::Tab tab() const { return m_tab; }

private:
    RepositoryModel::Tab m_tab;
};

} // namespace rsc
