#pragma once

#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/OperationLog.h"

#include <QLocale>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace rsc {

class OperationLogOutput;
class Spinner;

// One operation of the git output log: its state, repository, duration and start time, the
// command line and what git printed (plain, selectable, laid out only where in view). Updated in
// place when the entry changes, so that a selection in its output survives other rows changing.
class OperationLogRow final : public QWidget
{
    Q_OBJECT

public:
    explicit OperationLogRow(const OperationLog::Entry &entry, QWidget *parent = nullptr);

    const OperationLog::Entry &entry() const { return m_entry; }
    void setEntry(const OperationLog::Entry &entry);

    // Seconds from start to finish with one decimal, in the number format of `system` (the
    // user's system locale); empty while the entry runs.
    static QString durationText(const OperationLog::Entry &entry, const QLocale &system);
    // The start as a time of day in the local time zone, in the clock of `language`: hour,
    // minute and second with a day-period marker where that language's clock has one.
    static QString timeText(const QDateTime &started, AppLocale language);
    // A row's height guessed from its entry without laying anything out, with `base` the
    // column's font; the list uses it for rows that have not been in view yet.
    static int estimatedHeight(const OperationLog::Entry &entry, const QFont &base);

    QString shownDuration() const;
    QString shownTime() const;
    QString shownCommand() const;
    QString shownOutput() const;
    bool showsOutput() const;
    OperationLogOutput *output() const { return m_output; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateTexts();
    void updateSymbol();

    OperationLog::Entry m_entry;
    QStackedWidget *m_status;
    Spinner *m_spinner;
    QLabel *m_symbol;
    QLabel *m_repository;
    QLabel *m_duration;
    QLabel *m_time;
    QLabel *m_command;
    OperationLogOutput *m_output;
};

} // namespace rsc
