/*
 * Checks the two setters the Probe wraps: setObserved stores each assigned value but emits the
 * given signal only when the new value compares unequal to the old one, while setNotifying emits
 * on every assignment. Tagged makes equality ignore the tag, so an assignment that is stored
 * without a signal can be seen.
 */
#include "RavlenSourceControlApp/Foundation/Observable.h"

#include <QSignalSpy>
#include <QTest>
#include <exception>
#include <optional>
#include <stdexcept>

using namespace rsc;

namespace {

// A value whose equality ignores its tag, to see that an equal value is still stored.
struct Tagged
{
    int value = 0;
    int tag = 0;
    friend bool operator==(const Tagged &a, const Tagged &b) { return a.value == b.value; }
};

} // namespace

class Probe : public QObject
{
    Q_OBJECT

public:
    std::optional<Tagged> field;
    std::exception_ptr error;

    void setField(std::optional<Tagged> value)
    {
        setObserved(this, field, std::move(value), &Probe::fieldChanged);
    }
    void setError(std::exception_ptr value)
    {
        setNotifying(this, error, std::move(value), &Probe::errorChanged);
    }

Q_SIGNALS:
    void fieldChanged();
    void errorChanged();
};

class ObservableTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notifiesOnlyWhenTheValueDiffers();
    void errorsNotifyOnEveryAssignment();
};

void ObservableTests::notifiesOnlyWhenTheValueDiffers()
{
    Probe probe;
    QSignalSpy changed(&probe, &Probe::fieldChanged);

    // Assigning empty over the initially empty field compares equal, so nothing is emitted.
    probe.setField(std::nullopt);
    QCOMPARE(changed.count(), 0);
    probe.setField(Tagged { 1, 1 });
    QCOMPARE(changed.count(), 1);
    // This is equal by value, so there is no signal, yet the tag of 2 shows the new value replaced
    // the old.
    probe.setField(Tagged { 1, 2 });
    QCOMPARE(changed.count(), 1);
    QCOMPARE(probe.field->tag, 2);
    probe.setField(std::nullopt);
    QCOMPARE(changed.count(), 2);
}

void ObservableTests::errorsNotifyOnEveryAssignment()
{
    Probe probe;
    QSignalSpy changed(&probe, &Probe::errorChanged);
    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("x"));

    // The same pointer twice and nullptr twice still emit each time, giving 4.
    probe.setError(failure);
    probe.setError(failure);
    probe.setError(nullptr);
    probe.setError(nullptr);
    QCOMPARE(changed.count(), 4);
}

QTEST_GUILESS_MAIN(ObservableTests)
#include "ObservableTests.moc"
