#pragma once

#include "RavlenSourceControlCore/Domain/DiffOptions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace rsc {

// The two diff options side by side: "Ignore Whitespace" and the context picker. It shows the
// options it is given and reports each edit; the owner decides where they are kept.
class DiffOptionsControls final : public QWidget
{
    Q_OBJECT

public:
    explicit DiffOptionsControls(QWidget *parent = nullptr);

    DiffOptions options() const { return m_options; }
    // Shows `options` without reporting an edit.
    void setOptions(DiffOptions options);

    // The picker's choices: "3 lines", "10 lines", "Whole file".
    static QList<std::int64_t> contextChoices();

Q_SIGNALS:
    void optionsEdited(rsc::DiffOptions options);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showOptions();

    DiffOptions m_options;
    QCheckBox *m_whitespace;
    QLabel *m_contextLabel;
    QComboBox *m_context;
};

} // namespace rsc
