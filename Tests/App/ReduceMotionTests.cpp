#include "RavlenSourceControlApp/Services/ReduceMotion.h"

#include <QTest>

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

QTEST_GUILESS_MAIN(ReduceMotionTests)

#include "ReduceMotionTests.moc"
