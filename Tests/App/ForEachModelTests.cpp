#include "RavlenSourceControlApp/Foundation/ForEachModel.h"
#include "Support/WaitForTask.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QTest>
#include <algorithm>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <vector>

using namespace rsc;

namespace {

// Bodies that each wait until the test releases their model, recording what ran when.
struct Bodies
{
    QList<QObject *> started;
    int running = 0;
    int mostRunning = 0;
    std::vector<std::unique_ptr<QPromise<void>>> releases;

    explicit Bodies(qsizetype count)
    {
        for (qsizetype index = 0; index < count; ++index) {
            releases.push_back(std::make_unique<QPromise<void>>());
            releases.back()->start();
        }
    }

    QCoro::Task<> run(QObject *model, qsizetype index)
    {
        started.append(model);
        ++running;
        mostRunning = std::max(mostRunning, running);
        QFuture<void> released = releases.at(index)->future();
        co_await released;
        --running;
    }

    void release(qsizetype index) { releases.at(index)->finish(); }
};

} // namespace

class ForEachModelTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsAtMostFourBodiesAndStartsTheNextWhenAnyEnds();
    void skipsAModelDeletedBeforeItsTurn();
    void emptyListEndsAtOnce();
};

void ForEachModelTests::runsAtMostFourBodiesAndStartsTheNextWhenAnyEnds()
{
    std::vector<std::unique_ptr<QObject>> objects;
    QList<QPointer<QObject>> models;
    for (int index = 0; index < 10; ++index) {
        objects.push_back(std::make_unique<QObject>());
        objects.back()->setProperty("index", index);
        models.append(objects.back().get());
    }
    Bodies bodies(10);
    const std::function<QCoro::Task<>(QObject *)> body
        = [&bodies](QObject *model) { return bodies.run(model, model->property("index").toInt()); };

    QCoro::Task<> all = forEachModel<QObject>(models, body);
    QCOMPARE(bodies.started.size(), 4);

    // The third ends first: the fifth starts in its place, and no sixth.
    bodies.release(2);
    QTRY_COMPARE(bodies.started.size(), 5);
    QCOMPARE(bodies.running, 4);

    // Each body that ends lets the next model in, until every one has started.
    const QList<int> endings { 0, 1, 3, 4, 5, 6, 7, 8, 9 };
    for (qsizetype ended = 0; ended < endings.size(); ++ended) {
        bodies.release(endings.at(ended));
        QTRY_COMPARE(bodies.started.size(), std::min<qsizetype>(10, 6 + ended));
    }
    test::waitForTask(std::move(all));

    QCOMPARE(bodies.mostRunning, 4);
    QCOMPARE(bodies.running, 0);
    QList<QObject *> inOrder;
    for (const auto &object : objects)
        inOrder.append(object.get());
    QCOMPARE(bodies.started, inOrder);
}

void ForEachModelTests::skipsAModelDeletedBeforeItsTurn()
{
    std::vector<std::unique_ptr<QObject>> objects;
    QList<QPointer<QObject>> models;
    for (int index = 0; index < 6; ++index) {
        objects.push_back(std::make_unique<QObject>());
        objects.back()->setProperty("index", index);
        models.append(objects.back().get());
    }
    Bodies bodies(6);
    const std::function<QCoro::Task<>(QObject *)> body
        = [&bodies](QObject *model) { return bodies.run(model, model->property("index").toInt()); };

    QCoro::Task<> all = forEachModel<QObject>(models, body);
    QObject *removed = objects.at(4).get();
    objects.at(4).reset();
    for (int index : { 0, 1, 2, 3, 5 })
        bodies.release(index);
    test::waitForTask(std::move(all));

    QCOMPARE(bodies.started.size(), 5);
    QVERIFY(!bodies.started.contains(removed));
    QCOMPARE(bodies.started.last(), objects.at(5).get());
}

void ForEachModelTests::emptyListEndsAtOnce()
{
    Bodies bodies(0);
    const std::function<QCoro::Task<>(QObject *)> body
        = [&bodies](QObject *model) { return bodies.run(model, 0); };
    test::waitForTask(forEachModel<QObject>({}, body));
    QVERIFY(bodies.started.isEmpty());
}

QTEST_GUILESS_MAIN(ForEachModelTests)
#include "ForEachModelTests.moc"
