/*
 * Builds a tab's loading placeholder: ten skeleton rows, then for some tabs a vertical divider and
 * a code placeholder, all sized by the Shape that shape returns for the tab.
 */
#include "RavlenSourceControlApp/UI/Repository/RepositorySkeleton.h"

#include "RavlenSourceControlApp/UI/Shared/Divider.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonCode.h"
#include "RavlenSourceControlApp/UI/Shared/SkeletonRows.h"

#include <QFrame>
#include <QHBoxLayout>

namespace rsc {

RepositorySkeleton::RepositorySkeleton(RepositoryModel::Tab tab, QWidget *parent)
    : QWidget(parent), m_tab(tab)
{
    const Shape form = shape(tab);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *rows = new SkeletonRows(10, form.icon, form.secondLine, true, this);
    if (form.rowsWidth > 0)
        rows->setFixedWidth(form.rowsWidth);
    // A fixed-width list takes no stretch, so the code placeholder gets the rest; with rowsWidth
    // 0, as for Branches, the list stretches across the row.
    row->addWidget(rows, form.rowsWidth > 0 ? 0 : 1);
    if (form.showsCode) {
        row->addWidget(divider(QFrame::VLine, this));
        row->addWidget(new SkeletonCode(18, 36, this), 1);
    }
}

RepositorySkeleton::Shape RepositorySkeleton::shape(RepositoryModel::Tab tab)
{
    switch (tab) {
    case RepositoryModel::Tab::workingCopy:
        return { 14, false, 420, true };
    case RepositoryModel::Tab::history:
        return { 52, true, 420, true };
    case RepositoryModel::Tab::branches:
        return { 14, false, 0, false };
    }
    // Reached only for a value outside the enum's cases: a default Shape, full-width rows with no
    // code.
    return {};
}

} // namespace rsc
