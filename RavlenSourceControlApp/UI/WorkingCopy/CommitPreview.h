#pragma once

#include <QList>
#include <QString>
#include <QTextEdit>

namespace rsc {

// The exact text a commit hands to git, with every blank at the start or the end of a line
// drawn as a faded middle dot, so that the indents of detail lines and stray trailing blanks can
// be seen. The text can be selected; a copy gives the message itself, blanks and all.
class CommitPreview : public QTextEdit
{
    Q_OBJECT

public:
    // A piece of the shown text: message text, or dots standing for as many blanks.
    struct Run
    {
        QString text;
        bool isBlankMark = false;

        friend bool operator==(const Run &, const Run &) = default;
    };

    static constexpr int tallest = 110;

    explicit CommitPreview(QWidget *parent = nullptr);

    QString message() const { return m_message; }
    void setMessage(const QString &message);

    // The shown text of a message, run by run; lines are separated by "\n" runs of message text.
    static QList<Run> attributed(const QString &message);

    QSize sizeHint() const override;

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_message;
};

} // namespace rsc
