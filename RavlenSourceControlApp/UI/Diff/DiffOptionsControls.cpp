/*
 * Shows a DiffOptions value as a whitespace check box and a context combo box, and reports each
 * user edit as a whole new value through optionsEdited. The constructor and setOptions copy the
 * stored value into the widgets with their signals blocked, so only a user's toggle or pick is
 * reported. The combo items start empty, one per entry of contextChoices; retranslate names them
 * by index, at construction and again on each language change.
 */
#include "RavlenSourceControlApp/UI/Diff/DiffOptionsControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace rsc {

DiffOptionsControls::DiffOptionsControls(QWidget *parent)
    : QWidget(parent), m_whitespace(new QCheckBox(this)), m_contextLabel(new QLabel(this)),
      m_context(new QComboBox(this))
{
    // Sized to their content in both directions, whatever room their host has.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_whitespace);
    row->addSpacing(8);
    row->addWidget(m_contextLabel);
    row->addWidget(m_context);
    m_contextLabel->setBuddy(m_context);
    m_context->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The items are empty so that retranslate can name them by index. Their order must match
    // contextChoices and the texts set there.
    for (int i = 0; i < contextChoices().size(); ++i)
        m_context->addItem(QString());
    connect(m_whitespace, &QCheckBox::toggled, this, [this](bool on) {
        m_options.ignoresWhitespace = on;
        Q_EMIT optionsEdited(m_options);
    });
    connect(m_context, &QComboBox::activated, this, [this](int index) {
        // An index outside the choices, such as -1, keeps the current context.
        m_options.context = contextChoices().value(index, m_options.context);
        Q_EMIT optionsEdited(m_options);
    });
    retranslate();
    showOptions();
}

QList<std::int64_t> DiffOptionsControls::contextChoices()
{
    return { 3, 10, DiffOptions::wholeFile };
}

void DiffOptionsControls::setOptions(DiffOptions options)
{
    m_options = options;
    showOptions();
}

void DiffOptionsControls::showOptions()
{
    // The signals are blocked so that showing a value the owner set does not come back to the
    // owner as an edit.
    const QSignalBlocker blockWhitespace(m_whitespace);
    const QSignalBlocker blockContext(m_context);
    m_whitespace->setChecked(m_options.ignoresWhitespace);
    // A stored context that is none of the choices selects none.
    m_context->setCurrentIndex(static_cast<int>(contextChoices().indexOf(m_options.context)));
}

void DiffOptionsControls::retranslate()
{
    m_whitespace->setText(tr("Ignore Whitespace"));
    m_whitespace->setToolTip(tr("Hide changes that only add or remove spaces. Hunk buttons are "
                                "off meanwhile: what is shown isn't exactly what is in the file."));
    m_contextLabel->setText(tr("Context"));
    m_context->setToolTip(tr("Unchanged lines shown around each change"));
    // Indexes 0, 1 and 2 stand for 3, 10 and wholeFile, the order of contextChoices.
    m_context->setItemText(0, tr("3 lines"));
    m_context->setItemText(1, tr("10 lines"));
    m_context->setItemText(2, tr("Whole file"));
}

void DiffOptionsControls::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace rsc
