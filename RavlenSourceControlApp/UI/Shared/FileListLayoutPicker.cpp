#include "RavlenSourceControlApp/UI/Shared/FileListLayoutPicker.h"

#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace rsc {

namespace {

QToolButton *segment(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

FileListLayoutPicker::FileListLayoutPicker(QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this)), m_list(segment(this)), m_tree(segment(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_list);
    row->addWidget(m_tree);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_group->setExclusive(true);
    m_group->addButton(m_list, FileListLayout::list);
    m_group->addButton(m_tree, FileListLayout::tree);
    retranslate();
    updateIcons();
    select(FileListLayoutSetting::shared().layout());

    connect(m_group, &QButtonGroup::idClicked, this,
            [](int id) { FileListLayoutSetting::shared().setLayout(FileListLayout::Value(id)); });
    connect(&FileListLayoutSetting::shared(), &FileListLayoutSetting::layoutChanged, this,
            &FileListLayoutPicker::select);
}

FileListLayout FileListLayoutPicker::layout() const
{
    return m_tree->isChecked() ? FileListLayout::tree : FileListLayout::list;
}

QToolButton *FileListLayoutPicker::button(FileListLayout layout) const
{
    return layout == FileListLayout::tree ? m_tree : m_list;
}

void FileListLayoutPicker::select(FileListLayout layout)
{
    button(layout)->setChecked(true);
}

void FileListLayoutPicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        updateIcons();
    QWidget::changeEvent(event);
}

void FileListLayoutPicker::retranslate()
{
    setAccessibleName(tr("Layout"));
    m_list->setToolTip(tr("Show as List"));
    m_list->setAccessibleName(tr("Show as List"));
    m_tree->setToolTip(tr("Show as Tree"));
    m_tree->setAccessibleName(tr("Show as Tree"));
}

void FileListLayoutPicker::updateIcons()
{
    m_list->setIcon(Symbols::icon(QStringLiteral("list.bullet"), palette()));
    m_tree->setIcon(Symbols::icon(QStringLiteral("list.bullet.indent"), palette()));
}

} // namespace rsc
