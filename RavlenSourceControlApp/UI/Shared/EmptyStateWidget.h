#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace rsc {

// The "nothing to show here" view: a large symbol, a title and a description, centred in the
// space it is given, with no buttons. Start-up failures and empty screens use it.
class EmptyStateWidget : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyStateWidget(QWidget *parent = nullptr);

    // A bundled symbol name, drawn in the secondary text colour.
    void setSymbol(const QString &name);
    // Plain text.
    void setTitle(const QString &title);
    QString title() const;
    // Plain text: errors and paths are shown as they are.
    void setDescription(const QString &description);
    // Rich text the caller has built with its outside parts escaped (see htmlWithCodeSpans).
    void setRichDescription(const QString &html);
    // Places `widget` (a button) under the description, centred; the empty state takes it over.
    void addCentredWidget(QWidget *widget);
    // The description as the user reads it, markup removed.
    QString descriptionText() const;

    // `text` as HTML, escaped, with each `back-quoted` span shown in a monospaced face. Outside
    // text goes in afterwards, escaped, through the placeholders the template keeps.
    static QString htmlWithCodeSpans(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateSymbol();

    QString m_symbol;
    QLabel *m_image;
    QLabel *m_title;
    QLabel *m_description;
};

} // namespace rsc
