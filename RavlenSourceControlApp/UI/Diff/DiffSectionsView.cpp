/*
 * Stacks one DiffFileView per diff section in a column with no spacing, each view given equal
 * stretch. setContent builds new views only when the section count changes; otherwise it hands
 * each existing view its new section.
 */
#include "RavlenSourceControlApp/UI/Diff/DiffSectionsView.h"

#include "RavlenSourceControlApp/UI/Diff/DiffFileView.h"

#include <QVBoxLayout>

namespace rsc {

DiffSectionsView::DiffSectionsView(QString root, std::shared_ptr<Workspace> workspace,
                                   QWidget *parent)
    : QWidget(parent), m_root(std::move(root)), m_workspace(std::move(workspace))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void DiffSectionsView::setContent(const QList<DiffFile> &sections,
                                  std::optional<HunkActions> actions)
{
    // A different count drops every view and builds new ones. The same count keeps each view,
    // matched to its section by position.
    if (m_views.size() != sections.size()) {
        qDeleteAll(m_views);
        m_views.clear();
        for (qsizetype i = 0; i < sections.size(); ++i) {
            auto *view = new DiffFileView(m_root, m_workspace, this);
            m_layout->addWidget(view, 1);
            m_views.append(view);
        }
    }
    for (qsizetype i = 0; i < sections.size(); ++i)
        m_views[i]->setContent(sections[i], actions);
}

} // namespace rsc
