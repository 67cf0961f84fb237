/*
 * Checks HistoryReloadKey, the record of what a History listing was loaded for. It holds whether a
 * status was read, HEAD's commit and branch, the refs with their commits once read, and any search
 * or revision. isShownBy says whether a decorated CommitList agrees with the key. fillsIn says
 * whether a later key only adds readings to an earlier one. The helpers build a linear
 * three-commit listing and keys at a chosen HEAD.
 */
#include "RavlenSourceControlApp/Models/CommitList.h"
#include "RavlenSourceControlApp/UI/History/HistoryReloadKey.h"
#include "Support/UiTestMain.h"

#include <QTest>

// Registering the type lets a HistoryReloadKey be a QTest data column.
Q_DECLARE_METATYPE(rsc::HistoryReloadKey)

using namespace rsc;

using Key = HistoryReloadKey;
using Revision = HistoryModel::Revision;

namespace {

// A 40-character commit id made of one repeated character, so oid('a') stands apart from oid('b').
QString oid(char digit)
{
    return QString(40, QLatin1Char(digit));
}

// Three commits as git lists them, newest first, with their decorations.
CommitList listing(const QList<QStringList> &refs)
{
    // Commit i gets the letter 'a' + i, and its parent is the next entry, so 'a' is the newest and
    // the last commit has no parent.
    CommitList commits;
    for (qsizetype i = 0; i < refs.size(); ++i) {
        Commit commit;
        commit.oid = oid(char('a' + i));
        if (i + 1 < refs.size())
            commit.parents = { oid(char('a' + i + 1)) };
        commit.refs = refs.at(i);
        commit.message = QStringLiteral("commit\n");
        commits.append(commit);
    }
    return commits;
}

// main and the tag v1 where the listing below shows them, and origin/main one commit older.
const QList<QStringList> decorated {
    { QStringLiteral("HEAD -> refs/heads/main") },
    { QStringLiteral("tag: refs/tags/v1"), QStringLiteral("refs/remotes/origin/main"),
      QStringLiteral("refs/remotes/origin/HEAD") },
    {},
};

// The status is always marked as read, on branch "main". A nullopt leaves hasRefs false, with an
// empty refs list meaning not yet read.
Key keyAt(const QString &head, const std::optional<QList<Key::Ref>> &refs)
{
    Key key;
    key.hasStatus = true;
    key.head = head;
    key.branch = QStringLiteral("main");
    key.hasRefs = refs.has_value();
    key.refs = refs.value_or(QList<Key::Ref>());
    return key;
}

// These match the decorations: main on 'a', and v1 and origin/main on 'b'. origin/HEAD is
// decorated but has no entry here, and the listing still counts as shown.
QList<Key::Ref> refsAsListed()
{
    return { { QStringLiteral("refs/heads/main"), oid('a') },
             { QStringLiteral("refs/tags/v1"), oid('b') },
             { QStringLiteral("refs/remotes/origin/main"), oid('b') } };
}

} // namespace

// The key the History list is loaded for, and whether a listing shows what the key knows.
class HistoryReloadKeyTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listingShowsTheKey_data();
    void listingShowsTheKey();
    void laterReadsFillInTheKey_data();
    void laterReadsFillInTheKey();
};

void HistoryReloadKeyTests::listingShowsTheKey_data()
{
    QTest::addColumn<Key>("key");
    QTest::addColumn<QList<QStringList>>("refs");
    QTest::addColumn<bool>("shown");

    const QList<Key::Ref> listed = refsAsListed();
    // An empty listing counts as shown for any key, even one whose HEAD is 'f'.
    QTest::newRow("nothing listed") << keyAt(oid('f'), listed) << QList<QStringList>() << true;
    // With the refs unread, only HEAD matters, and it is the listing's top commit 'a'.
    QTest::newRow("HEAD's listing at HEAD, refs not read")
        << keyAt(oid('a'), std::nullopt) << decorated << true;
    QTest::newRow("HEAD's listing below HEAD: a commit since")
        << keyAt(oid('f'), std::nullopt) << decorated << false;
    QTest::newRow("every ref where the listing shows it")
        << keyAt(oid('a'), listed) << decorated << true;

    QList<Key::Ref> tagged = listed;
    // v2 points at 'c', which is listed, but 'c' carries no v2 decoration.
    tagged.append({ QStringLiteral("refs/tags/v2"), oid('c') });
    QTest::newRow("a tag made on a listed commit") << keyAt(oid('a'), tagged) << decorated << false;
    QList<Key::Ref> elsewhere = listed;
    elsewhere.append({ QStringLiteral("refs/heads/old"), oid('z') });
    // 'z' is not in the listing, so the branch cannot disagree with it.
    QTest::newRow("a branch on a commit not listed")
        << keyAt(oid('a'), elsewhere) << decorated << true;
    QList<Key::Ref> moved = listed;
    // v1 now points at 'c', while the listing still shows it on 'b'.
    moved[1].second = oid('c');
    QTest::newRow("a tag moved") << keyAt(oid('a'), moved) << decorated << false;
    QList<Key::Ref> deleted = listed;
    // The key drops origin/main, but 'b' still carries it in the listing.
    deleted.removeAt(2);
    QTest::newRow("a remote branch deleted") << keyAt(oid('a'), deleted) << decorated << false;

    // A search or another branch's listing need not have HEAD 'f' on top to count as shown.
    Key search = keyAt(oid('f'), listed);
    search.search = QStringLiteral("fix");
    QTest::newRow("a search need not start at HEAD") << search << decorated << true;
    Key other = keyAt(oid('f'), listed);
    other.revision = Revision::branch(QStringLiteral("feature"));
    QTest::newRow("another branch's listing need not start at HEAD") << other << decorated << true;
}

void HistoryReloadKeyTests::listingShowsTheKey()
{
    QFETCH(Key, key);
    QFETCH(QList<QStringList>, refs);
    QFETCH(bool, shown);
    QCOMPARE(key.isShownBy(listing(refs)), shown);
}

void HistoryReloadKeyTests::laterReadsFillInTheKey_data()
{
    QTest::addColumn<Key>("earlier");
    QTest::addColumn<Key>("later");
    QTest::addColumn<bool>("fillsIn");

    // A default key has read nothing, not even the status.
    Key opened;
    Key withStatus = keyAt(oid('a'), std::nullopt);
    Key withRefs = keyAt(oid('a'), refsAsListed());
    QTest::newRow("the first status") << opened << withStatus << true;
    QTest::newRow("the first status and refs") << opened << withRefs << true;
    QTest::newRow("the refs read after showing again") << withStatus << withRefs << true;
    // An identical key also fills in, since it changes nothing.
    QTest::newRow("the same key") << withRefs << withRefs << true;

    // HEAD moved from 'a' to 'f', so this is a new reading, not an addition.
    Key committed = keyAt(oid('f'), refsAsListed());
    QTest::newRow("a commit with the refs") << withStatus << committed << false;
    QList<Key::Ref> moved = refsAsListed();
    moved[1].second = oid('c');
    QTest::newRow("a ref moved") << withRefs << keyAt(oid('a'), moved) << false;
    Key searched = withRefs;
    searched.search = QStringLiteral("fix");
    QTest::newRow("a search with the refs") << withStatus << searched << false;
    // Losing the refs that the earlier key had read does not fill in.
    QTest::newRow("the refs left out again") << withRefs << withStatus << false;
}

void HistoryReloadKeyTests::laterReadsFillInTheKey()
{
    QFETCH(Key, earlier);
    QFETCH(Key, later);
    QFETCH(bool, fillsIn);
    QCOMPARE(later.fillsIn(earlier), fillsIn);
}

RSC_UI_TEST_MAIN(HistoryReloadKeyTests)
#include "HistoryReloadKeyTests.moc"
