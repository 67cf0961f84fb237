#pragma once

#include "RavlenSourceControlApp/UI/Shared/FileListLayout.h"

#include <QWidget>

class QToolButton;

namespace rsc {

class SegmentedControl;

// The small control in the header of file lists that switches every list between the flat and
// the tree presentation: two segments, named "Layout" as a whole. Choosing one writes the
// setting at once; every picker on screen follows.
class FileListLayoutPicker : public QWidget
{
    Q_OBJECT

public:
    explicit FileListLayoutPicker(QWidget *parent = nullptr);

    FileListLayout layout() const;
    QToolButton *button(FileListLayout layout) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void select(FileListLayout layout);
    void retranslate();

    SegmentedControl *m_segments;
};

} // namespace rsc
