#include "RavlenSourceControlApp/Services/ReduceMotion.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace rsc;

Q_DECLARE_METATYPE(std::optional<bool>)

// The desktop's wish for less motion, as gsettings words it, and the answer tests set.
class ReduceMotionTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gsettingsOutput_data();
    void gsettingsOutput();
    void overrideWinsUntilCleared();
    void desktopIsAskedOffTheMainThreadAndAgainWhenActive();
};

void ReduceMotionTests::gsettingsOutput_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<std::optional<bool>>("reduce");
    QTest::newRow("animations off") << QByteArray("false\n") << std::optional(true);
    QTest::newRow("animations on") << QByteArray("true\n") << std::optional(false);
    QTest::newRow("no schema") << QByteArray("No such schema “org.gnome.desktop.interface”\n")
                               << std::optional<bool>();
    QTest::newRow("empty") << QByteArray() << std::optional<bool>();
}

void ReduceMotionTests::gsettingsOutput()
{
    QFETCH(QByteArray, output);
    QFETCH(std::optional<bool>, reduce);
    QCOMPARE(ReduceMotion::fromGSettings(output), reduce);
}

void ReduceMotionTests::overrideWinsUntilCleared()
{
    const bool desktop = ReduceMotion::isOn();
    ReduceMotion::setOverride(!desktop);
    QCOMPARE(ReduceMotion::isOn(), !desktop);
    ReduceMotion::setOverride(std::nullopt);
    QCOMPARE(ReduceMotion::isOn(), desktop);
}

// gsettings may take up to a second to answer: the main thread never waits for it, and a change
// made on the desktop meanwhile is followed when the user comes back to the application.
void ReduceMotionTests::desktopIsAskedOffTheMainThreadAndAgainWhenActive()
{
    std::atomic<bool> reduce = true;
    std::atomic<int> asked = 0;
    std::atomic<QThread *> askedOn = nullptr;
    ReduceMotion::setDesktopReader([&] {
        askedOn = QThread::currentThread();
        ++asked;
        return reduce.load();
    });
    QSignalSpy changed(&ReduceMotion::shared(), &ReduceMotion::changed);
    ReduceMotion::followDesktop();
    // The answer comes later, on the main thread.
    QVERIFY(!ReduceMotion::isOn());
    QTRY_VERIFY(ReduceMotion::isOn());
    QVERIFY(askedOn.load() != QThread::currentThread());
    QCOMPARE(changed.size(), 1);

    reduce = false;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QTRY_VERIFY(!ReduceMotion::isOn());
    QCOMPARE(asked.load(), 2);
    QCOMPARE(changed.size(), 2);
    ReduceMotion::setDesktopReader({});
}

QTEST_MAIN(ReduceMotionTests)

#include "ReduceMotionTests.moc"
