#pragma once

#include <QWidget>
#include <exception>
#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace rsc {

class LineLimitedLabel;

// A failure shown inline: a red octagon, a one-line hint in plain words and git's own output
// (plain, selectable, wrapped, at most four lines), then the buttons its host offers. "Sign In…"
// shows only when the host gives that action and git refused the credentials of an HTTPS remote it
// named; "Show Log" and the dismiss button show whenever their action is given.
class GitErrorBanner final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    GitErrorBanner(std::exception_ptr error, Action signIn = {}, Action showLog = {},
                   Action dismiss = {}, QWidget *parent = nullptr);

    // git's output as shown, wrapped to the banner's width: at most this many lines.
    static constexpr int shownLines = 4;

    // Whether "Sign In…" is offered for `error` when the host gives the action.
    static bool offersSignIn(const std::exception_ptr &error);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateSymbol();

    std::exception_ptr m_error;
    QLabel *m_symbol;
    QLabel *m_hint;
    LineLimitedLabel *m_output;
    QPushButton *m_signIn = nullptr;
    QPushButton *m_showLog = nullptr;
    QToolButton *m_dismiss = nullptr;
};

} // namespace rsc
