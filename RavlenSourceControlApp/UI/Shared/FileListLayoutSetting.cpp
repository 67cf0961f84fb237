/*
 * Reads and writes the layout choice in QSettings under one key, through a single process-wide
 * object that emits layoutChanged when a write changes the stored value.
 */
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"

#include <QSettings>

namespace rsc {

namespace {

const QString key = QStringLiteral("fileListLayout");

} // namespace

FileListLayoutSetting &FileListLayoutSetting::shared()
{
    // Created on first use and never deleted, so it outlives every picker and list connected to
    // it.
    static FileListLayoutSetting *const setting = new FileListLayoutSetting;
    return *setting;
}

FileListLayout FileListLayoutSetting::layout() const
{
    return FileListLayout::fromRaw(QSettings().value(key).toString())
        .value_or(FileListLayout::list);
}

void FileListLayoutSetting::setLayout(FileListLayout layout)
{
    // Compared before the write, because after it the stored value always equals `layout`.
    const bool differs = this->layout() != layout;
    QSettings().setValue(key, layout.raw());
    if (differs)
        emit layoutChanged(layout);
}

} // namespace rsc
