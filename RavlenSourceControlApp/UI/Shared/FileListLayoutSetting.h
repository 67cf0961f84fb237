#pragma once

#include "RavlenSourceControlApp/UI/Shared/FileListLayout.h"

#include <QObject>

namespace rsc {

// The one "fileListLayout" setting that every file list and every layout picker on screen
// follows. QSettings does not notify, so every write goes through here and is announced to all
// of them at once. Main thread.
class FileListLayoutSetting : public QObject
{
    Q_OBJECT

public:
    static FileListLayoutSetting &shared();

    // The stored choice; nothing stored, or any text but "list" and "tree", reads as list.
    FileListLayout layout() const;
    // Stores the choice and announces it; writing the stored value again announces nothing.
    void setLayout(FileListLayout layout);

Q_SIGNALS:
    void layoutChanged(rsc::FileListLayout layout);

private:
    FileListLayoutSetting() = default;
};

} // namespace rsc
