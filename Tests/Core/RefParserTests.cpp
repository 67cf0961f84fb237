#include "RavlenSourceControlCore/Models/RemoteURL.h"
#include "RavlenSourceControlCore/Parsers/BranchParser.h"
#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Parsers/StashParser.h"
#include "RavlenSourceControlCore/Parsers/TagParser.h"
#include "Support/TemporaryRepository.h"

#include <QTest>

using namespace std::chrono_literals;

namespace rsc {

namespace {

QString describe(const std::optional<QString> &text)
{
    return text ? u'"' + *text + u'"' : QStringLiteral("absent");
}

QString describe(const std::optional<QDateTime> &date)
{
    return date ? date->toString(Qt::ISODate) : QStringLiteral("absent");
}

} // namespace

char *toString(const Branch &branch)
{
    return qstrdup(qPrintable(QStringLiteral("Branch(%1, oid %2, upstream %3, +%4 -%5%6%7)")
                                  .arg(branch.id(), branch.oid, describe(branch.upstream))
                                  .arg(branch.ahead)
                                  .arg(branch.behind)
                                  .arg(branch.upstreamGone ? QStringLiteral(", gone") : QString(),
                                       branch.isHead ? QStringLiteral(", HEAD") : QString())));
}

char *toString(const Tag &tag)
{
    return qstrdup(qPrintable(QStringLiteral("Tag(%1, oid %2, date %3, \"%4\")")
                                  .arg(tag.name, tag.oid, describe(tag.date), tag.subject)));
}

char *toString(const Stash &stash)
{
    return qstrdup(qPrintable(QStringLiteral("Stash(%1, oid %2, \"%3\", %4)")
                                  .arg(stash.ref, stash.oid, stash.message, describe(stash.date))));
}

} // namespace rsc

using namespace rsc;

Q_DECLARE_METATYPE(rsc::Branch)
Q_DECLARE_METATYPE(rsc::Tag)
Q_DECLARE_METATYPE(rsc::Stash)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// A byte literal with its NULs, without the terminating one.
template<qsizetype N> QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

const QString oid1 = QStringLiteral("1111111111111111111111111111111111111111");
const QString oid2 = QStringLiteral("2222222222222222222222222222222222222222");

QByteArray fields(const QList<QByteArray> &values)
{
    return values.join('\0');
}

QDateTime utc(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC);
}

// The date TemporaryRepository gives the commit, tag or stash made after `commits` commits.
QDateTime fixedDate(int commits)
{
    return utc(1'700'000'000 + commits * 60);
}

QByteArray run(const test::TemporaryRepository &repository, const QStringList &arguments,
               const QString &folder = {})
{
    const GitResult result
        = repository.process().run(arguments, folder.isEmpty() ? repository.path() : folder,
                                   std::nullopt, GitAccess::readOnly, 30s);
    if (!result.succeeded())
        qWarning("git %s failed: %s", qPrintable(arguments.join(u' ')), qPrintable(result.stderr));
    return result.stdout;
}

QString revParse(const test::TemporaryRepository &repository, const QString &revision,
                 const QString &folder)
{
    return QString::fromUtf8(repository.gitIn(folder, { "rev-parse", revision })).trimmed();
}

} // namespace

class RefParserTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesBranchLines_data();
    void parsesBranchLines();
    void parsesTrackText_data();
    void parsesTrackText();
    void readsBranchesFromGit();
    void noBranchIsHeadOnADetachedHead();

    void parsesTagLines_data();
    void parsesTagLines();
    void peelsTagsOfTags();
    void readsAnnotatedAndLightweightTagsFromGit();

    void parsesStashRecords_data();
    void parsesStashRecords();
    void readsStashesFromGit();

    void readsStrictIsoDates_data();
    void readsStrictIsoDates();

    void findsTheGitHubPage_data();
    void findsTheGitHubPage();
};

void RefParserTests::parsesBranchLines_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QList<Branch>>("branches");

    QTest::newRow("empty") << QByteArray() << QList<Branch> {};
    QTest::newRow("local, remote and the remote's HEAD")
        << fields({ "refs/heads/main", oid1.toLatin1(), "origin/main", "[ahead 2, behind 3]", "*" })
            + '\n' + fields({ "refs/remotes/origin/HEAD", oid1.toLatin1(), "", "", " " }) + '\n'
            + fields({ "refs/remotes/origin/main", oid2.toLatin1(), "", "", " " }) + '\n'
        << QList<Branch> {
               Branch { "main", false, oid1, "origin/main", 2, 3, false, true },
               Branch { "origin/main", true, oid2, std::nullopt, 0, 0, false, false },
           };
    QTest::newRow("a local branch ending in /HEAD is a branch")
        << fields({ "refs/heads/topic/HEAD", oid1.toLatin1(), "", "", " " })
        << QList<Branch> { Branch { "topic/HEAD", false, oid1, std::nullopt, 0, 0, false, false } };
    QTest::newRow("upstream gone")
        << fields({ "refs/heads/old", oid1.toLatin1(), "origin/old", "[gone]", " " })
        << QList<Branch> { Branch { "old", false, oid1, "origin/old", 0, 0, true, false } };
    QTest::newRow("wrong field counts are skipped, empty lines too")
        << fields({ "refs/heads/four", oid1.toLatin1(), "", "" }) + "\n\n"
            + fields({ "refs/heads/six", oid1.toLatin1(), "", "", " ", "" }) + '\n'
            + fields({ "refs/heads/kept", oid2.toLatin1(), "", "", " " }) + '\n'
        << QList<Branch> { Branch { "kept", false, oid2, std::nullopt, 0, 0, false, false } };
    QTest::newRow("HEAD marker must be exactly an asterisk")
        << fields({ "refs/heads/a", oid1.toLatin1(), "", "", "* " })
        << QList<Branch> { Branch { "a", false, oid1, std::nullopt, 0, 0, false, false } };
    QTest::newRow("invalid UTF-8 and a carriage return stay")
        << fields({ "refs/heads/caf\xff", oid1.toLatin1(), "", "", "*\r" }) + '\n'
        << QList<Branch> { Branch { u"caf\uFFFD"_qs, false, oid1, std::nullopt, 0, 0, false,
                                    false } };
}

void RefParserTests::parsesBranchLines()
{
    QFETCH(QByteArray, output);
    QFETCH(QList<Branch>, branches);
    QCOMPARE(BranchParser::parse(output), branches);
}

void RefParserTests::parsesTrackText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("ahead");
    QTest::addColumn<qint64>("behind");
    QTest::addColumn<bool>("gone");

    QTest::newRow("in step") << "" << 0LL << 0LL << false;
    QTest::newRow("gone") << "[gone]" << 0LL << 0LL << true;
    QTest::newRow("both") << "[ahead 2, behind 3]" << 2LL << 3LL << false;
    QTest::newRow("behind only") << "[behind 3]" << 0LL << 3LL << false;
    QTest::newRow("ahead only") << "[ahead 12]" << 12LL << 0LL << false;
    QTest::newRow("count that is not a number") << "[ahead x, behind 4]" << 0LL << 4LL << false;
    QTest::newRow("later piece wins") << "[ahead 1, ahead 5]" << 5LL << 0LL << false;
    QTest::newRow("words are case-sensitive") << "[Ahead 2]" << 0LL << 0LL << false;
    QTest::newRow("three words are ignored") << "[ahead 2 more]" << 0LL << 0LL << false;
    QTest::newRow("extra spaces between words") << "[ahead  2]" << 2LL << 0LL << false;
    QTest::newRow("brackets stacked at both ends") << "[[gone]]" << 0LL << 0LL << true;
    QTest::newRow("beyond 64 bits") << "[ahead 9223372036854775808]" << 0LL << 0LL << false;
    QTest::newRow("at 64 bits") << "[behind 9223372036854775807]" << 0LL
                                << std::numeric_limits<qint64>::max() << false;
}

void RefParserTests::parsesTrackText()
{
    QFETCH(QString, text);
    QFETCH(qint64, ahead);
    QFETCH(qint64, behind);
    QFETCH(bool, gone);
    QCOMPARE(BranchParser::parseTrack(text), (BranchParser::Track { ahead, behind, gone }));
}

void RefParserTests::readsBranchesFromGit()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.commit("base");
    repository.git({ "branch", "feature" });
    const QString clone = repository.scratch("clone");
    repository.git({ "clone", "--quiet", repository.path(), clone });
    repository.gitIn(clone, { "branch", "--quiet", "--track", "feature", "origin/feature" });
    repository.gitIn(clone, { "branch", u"fonctionnalité/été"_qs });

    // main gains a commit on each side, and feature disappears from the origin.
    const QString originMain = repository.commit("on the origin");
    repository.git({ "branch", "-D", "feature" });
    repository.gitIn(clone, { "commit", "--quiet", "--allow-empty", "-m", "in the clone" });
    repository.gitIn(clone, { "fetch", "--quiet", "--prune" });

    const QString base = revParse(repository, "feature", clone);
    const QString cloneMain = revParse(repository, "main", clone);
    const QList<Branch> expected {
        Branch { "feature", false, base, "origin/feature", 0, 0, true, false },
        Branch { u"fonctionnalité/été"_qs, false, base, std::nullopt, 0, 0, false, false },
        Branch { "main", false, cloneMain, "origin/main", 1, 1, false, true },
        Branch { "origin/main", true, originMain, std::nullopt, 0, 0, false, false },
    };
    const QList<Branch> branches
        = BranchParser::parse(run(repository, BranchParser::arguments, clone));
    QCOMPARE(branches, expected);
    QCOMPARE(branches.last().id(), u"refs/remotes/origin/main"_qs);
    QCOMPARE(branches.first().id(), u"refs/heads/feature"_qs);
}

void RefParserTests::noBranchIsHeadOnADetachedHead()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.commit("first");
    repository.git({ "checkout", "--quiet", "--detach" });

    const QList<Branch> branches = BranchParser::parse(run(repository, BranchParser::arguments));
    QCOMPARE(branches.size(), 1);
    QCOMPARE(branches.first().name, u"main"_qs);
    QVERIFY(!branches.first().isHead);
}

void RefParserTests::parsesTagLines_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QList<Tag>>("tags");
    QTest::addColumn<QList<qsizetype>>("tagsOfTags");

    QTest::newRow("empty") << QByteArray() << QList<Tag> {} << QList<qsizetype> {};
    QTest::newRow("annotated names the peeled commit")
        << fields({ "v1.0", oid1.toLatin1(), oid2.toLatin1(), "2023-11-14T22:13:20+01:00",
                    "Release one", "commit" })
            + '\n'
        << QList<Tag> { Tag { "v1.0", oid2, utc(1'699'996'400), "Release one" } }
        << QList<qsizetype> {};
    QTest::newRow("lightweight names its own object")
        << fields({ "light", oid1.toLatin1(), "", "2023-11-14T22:13:20Z", "Commit subject", "" })
            + '\n'
        << QList<Tag> { Tag { "light", oid1, utc(1'700'000'000), "Commit subject" } }
        << QList<qsizetype> {};
    QTest::newRow("a tag of a tag names the inner tag until peeled")
        << fields({ "light", oid1.toLatin1(), "", "2023-11-14T22:13:20Z", "s", "" }) + '\n'
            + fields(
                { "again", oid1.toLatin1(), oid2.toLatin1(), "2023-11-14T22:13:20Z", "s", "tag" })
            + '\n'
        << QList<Tag> { Tag { "light", oid1, utc(1'700'000'000), "s" },
                        Tag { "again", oid2, utc(1'700'000'000), "s" } }
        << QList<qsizetype> { 1 };
    QTest::newRow("a date that does not read is absent")
        << fields({ "empty-date", oid1.toLatin1(), "", "", "", "" }) + '\n'
            + fields({ "bad-date", oid1.toLatin1(), "", "yesterday", "s", "" }) + '\n'
        << QList<Tag> { Tag { "empty-date", oid1, std::nullopt, "" },
                        Tag { "bad-date", oid1, std::nullopt, "s" } }
        << QList<qsizetype> {};
    QTest::newRow("wrong field counts are skipped")
        << fields({ "five", oid1.toLatin1(), "", "2023-11-14T22:13:20Z", "s" }) + '\n'
            + fields({ "seven", oid1.toLatin1(), "", "2023-11-14T22:13:20Z", "s", "", "" }) + '\n'
            + fields({ "kept", oid1.toLatin1(), "", "2023-11-14T22:13:20Z", "s", "" }) + '\n'
        << QList<Tag> { Tag { "kept", oid1, utc(1'700'000'000), "s" } } << QList<qsizetype> {};
}

void RefParserTests::parsesTagLines()
{
    QFETCH(QByteArray, output);
    QFETCH(QList<Tag>, tags);
    QFETCH(QList<qsizetype>, tagsOfTags);
    const TagParser::Listing listing = TagParser::parse(output);
    QCOMPARE(listing.tags, tags);
    QCOMPARE(listing.tagsOfTags, tagsOfTags);
}

// show-ref's peeled lines give a tag of a tag its commit; tags it does not name keep theirs.
void RefParserTests::peelsTagsOfTags()
{
    TagParser::Listing listing {
        { Tag { "again", oid1, std::nullopt, "" }, Tag { "gone", oid1, std::nullopt, "" },
          Tag { "plain", oid1, std::nullopt, "" } },
        { 0, 1 },
    };
    const QByteArray output = oid1.toLatin1() + " refs/tags/again\n" + oid2.toLatin1()
        + " refs/tags/again^{}\n" + oid2.toLatin1() + " refs/tags/plain^{}\n" + oid2.toLatin1()
        + " refs/tags/gone-not^{}\nno blank\n";
    TagParser::peel(listing, output);
    QCOMPARE(listing.tags.at(0).oid, oid2);
    QCOMPARE(listing.tags.at(1).oid, oid1);
    QCOMPARE(listing.tags.at(2).oid, oid1);
}

void RefParserTests::readsAnnotatedAndLightweightTagsFromGit()
{
    test::TemporaryRepository repository;
    repository.init();
    const QString first = repository.commit("First release\n\nWith a body.");
    repository.git(
        { "tag", "--annotate", u"versión-ü"_qs, "--message", "Tag message\n\nTag body" });
    const QString second = repository.commit("Second commit");
    repository.git({ "tag", "light" });

    const QList<Tag> tags = TagParser::parse(run(repository, TagParser::arguments)).tags;
    const QList<Tag> expected {
        Tag { "light", second, fixedDate(2), "Second commit" },
        Tag { u"versión-ü"_qs, first, fixedDate(1), "Tag message" },
    };
    QCOMPARE(tags, expected);
    QVERIFY(revParse(repository, u"versión-ü"_qs, repository.path()) != first);
    QCOMPARE(tags.first().id(), u"refs/tags/light"_qs);
}

void RefParserTests::parsesStashRecords_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QList<Stash>>("stashes");

    const QString a(40, u'a');
    const QString b(40, u'b');
    QTest::newRow("empty") << QByteArray() << QList<Stash> {};
    QTest::newRow("two entries")
        << bytes("stash@{0}\x1f"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\x1f"
                 "2023-11-14T22:13:20+00:00\x1fOn main: second\0"
                 "stash@{1}\x1f"
                 "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\x1f"
                 "2023-11-14T17:13:20-05:00\x1fWIP on main: 1234567 base\0")
        << QList<Stash> { Stash { "stash@{0}", a, "On main: second", utc(1'700'000'000) },
                          Stash { "stash@{1}", b, "WIP on main: 1234567 base",
                                  utc(1'700'000'000) } };
    // The subject is last: whatever it holds is its own.
    QTest::newRow("subject that holds the separator and a record's fields")
        << bytes("stash@{0}\x1f"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\x1f"
                 "2023-11-14T22:13:20Z\x1fOn main: wip\x1f"
                 "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\x1f"
                 "2001-01-01T00:00:00Z\x1f\x1f\0")
        << QList<Stash> { Stash { "stash@{0}", a,
                                  "On main: wip\x1f"
                                  "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\x1f"
                                  "2001-01-01T00:00:00Z\x1f\x1f",
                                  utc(1'700'000'000) } };
    // The list without commit ids, as an older format wrote it, gives nothing to act on.
    QTest::newRow("too few fields are skipped, unreadable dates listed without one")
        << bytes("stash@{0}\x1f"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\x1fthree fields\0"
                 "stash@{2}\x1f"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\x1f\x1f"
                 "empty date\0"
                 "stash@{3}\x1f"
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\x1f"
                 "2023-11-14 22:13:20 +0000\x1f"
                 "bad date\0"
                 "stash@{4}\x1f"
                 "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\x1f"
                 "2023-11-14T22:13:20Z\x1fkept")
        << QList<Stash> { Stash { "stash@{2}", a, "empty date", std::nullopt },
                          Stash { "stash@{3}", a, "bad date", std::nullopt },
                          Stash { "stash@{4}", b, "kept", utc(1'700'000'000) } };
}

void RefParserTests::parsesStashRecords()
{
    QFETCH(QByteArray, output);
    QFETCH(QList<Stash>, stashes);
    QCOMPARE(StashParser::parse(output), stashes);
}

void RefParserTests::readsStashesFromGit()
{
    test::TemporaryRepository repository;
    repository.init();
    repository.commitFiles({ { "tracked.txt", "one\n" } }, "base");
    repository.writeFile("tracked.txt", "two\n");
    repository.writeFile(u"new folder/ünïcode.txt"_qs, "untracked\n");
    repository.git({ "stash", "push", "--quiet", "--include-untracked", "--message", "first" });
    repository.writeFile("tracked.txt", "three\n");
    repository.git({ "stash", "push", "--quiet" });
    // A message that spells the fields after it.
    const QString forged = u"wip\x1f"
                           "2001-01-01T00:00:00+00:00\x1f\x1f"_qs;
    repository.writeFile("tracked.txt", "four\n");
    repository.git({ "stash", "push", "--quiet", "--message", forged });

    const QList<Stash> stashes = StashParser::parse(run(repository, StashParser::arguments));
    const QString base = repository.head().left(7);
    const QList<Stash> expected {
        Stash { "stash@{0}", revParse(repository, "stash@{0}", repository.path()),
                "On main: " + forged, fixedDate(1) },
        Stash { "stash@{1}", revParse(repository, "stash@{1}", repository.path()),
                "WIP on main: " + base + " base", fixedDate(1) },
        Stash { "stash@{2}", revParse(repository, "stash@{2}", repository.path()), "On main: first",
                fixedDate(1) },
    };
    QCOMPARE(stashes, expected);
    QCOMPARE(stashes.first().id(), u"stash@{0}"_qs);
}

void RefParserTests::readsStrictIsoDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QDateTime>>("date");

    QTest::newRow("Z") << "2023-11-14T22:13:20Z" << std::optional(utc(1'700'000'000));
    QTest::newRow("zero offset") << "2023-11-14T22:13:20+00:00"
                                 << std::optional(utc(1'700'000'000));
    QTest::newRow("east of UTC") << "2023-11-15T00:43:20+02:30"
                                 << std::optional(utc(1'700'000'000));
    QTest::newRow("west of UTC") << "2023-11-14T17:13:20-05:00"
                                 << std::optional(utc(1'700'000'000));
    QTest::newRow("before 1970") << "1969-12-31T23:59:59Z" << std::optional(utc(-1));
    QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << std::optional(utc(1'709'164'800));
    QTest::newRow("empty") << "" << std::optional<QDateTime>();
    QTest::newRow("no zone") << "2023-11-14T22:13:20" << std::optional<QDateTime>();
    QTest::newRow("git's default form")
        << "2023-11-14 22:13:20 +0000" << std::optional<QDateTime>();
    QTest::newRow("zone without colon") << "2023-11-14T22:13:20+0000" << std::optional<QDateTime>();
    QTest::newRow("no such day") << "2023-02-29T00:00:00Z" << std::optional<QDateTime>();
    QTest::newRow("hour 24") << "2023-11-14T24:00:00Z" << std::optional<QDateTime>();
    QTest::newRow("letters for digits") << "2023-1x-14T22:13:20Z" << std::optional<QDateTime>();
    QTest::newRow("trailing text") << "2023-11-14T22:13:20Zz" << std::optional<QDateTime>();
}

void RefParserTests::readsStrictIsoDates()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QDateTime>, date);

    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    QCOMPARE(parsed, date);
    if (parsed)
        QCOMPARE(parsed->timeSpec(), Qt::UTC);
}

void RefParserTests::findsTheGitHubPage_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("page");

    const QString page = QStringLiteral("https://github.com/quendrel/ravlen");
    QTest::newRow("https with .git") << "https://github.com/quendrel/ravlen.git" << page;
    QTest::newRow("https without .git") << "https://github.com/quendrel/ravlen" << page;
    QTest::newRow("scp-like") << "git@github.com:quendrel/ravlen.git" << page;
    QTest::newRow("ssh with a scheme") << "ssh://git@github.com/quendrel/ravlen.git" << page;
    QTest::newRow("trailing slash") << "https://github.com/quendrel/ravlen/" << page;
    QTest::newRow("user name in https") << "https://someone@github.com/quendrel/ravlen.git" << page;
    QTest::newRow("user and password in https")
        << "https://someone:p%40ss@github.com/quendrel/ravlen.git" << page;
    QTest::newRow("host in capitals") << "https://GitHub.COM/quendrel/ravlen" << page;
    QTest::newRow("ssh with a port") << "ssh://git@github.com:22/quendrel/ravlen.git" << page;
    QTest::newRow("scp-like without a user") << "github.com:quendrel/ravlen.git" << page;
    QTest::newRow("scp-like with another user") << "someone@github.com:quendrel/ravlen" << page;
    QTest::newRow("another host") << "https://gitlab.com/quendrel/ravlen.git" << QString();
    QTest::newRow("host ending in github.com")
        << "https://notgithub.com/quendrel/ravlen.git" << QString();
    QTest::newRow("github.com in the path")
        << "https://git.example.com/mirror/github.com/quendrel/ravlen" << QString();
    QTest::newRow("github.com as a subdomain")
        << "https://github.com.example.net/quendrel/ravlen" << QString();
    QTest::newRow("github.com as the user part")
        << "https://github.com@example.net/quendrel/ravlen" << QString();
    QTest::newRow("github.com in the user part of scp-like")
        << "github.com@example.net:quendrel/ravlen" << QString();
    QTest::newRow("scp-like path holding github.com")
        << "git@example.net:github.com:quendrel/ravlen" << QString();
    QTest::newRow("scp-like host ending in github.com")
        << "git@notgithub.com:quendrel/ravlen.git" << QString();
    QTest::newRow("local path through github.com")
        << "/srv/github.com/quendrel/ravlen" << QString();
    QTest::newRow("relative path starting with github.com")
        << "github.com/quendrel/ravlen" << QString();
    QTest::newRow("fragment before the at sign")
        << "https://evil.example#@github.com/quendrel/ravlen" << QString();
    QTest::newRow("query before the at sign")
        << "https://evil.example?@github.com/quendrel/ravlen" << QString();
    QTest::newRow("ssh with a fragment before the at sign")
        << "ssh://evil.example#@github.com/quendrel/ravlen" << QString();
    QTest::newRow("query right after the host")
        << "https://github.com?x=/quendrel/ravlen" << QString();
    QTest::newRow("fragment right after the host")
        << "https://github.com#/quendrel/ravlen" << QString();
    QTest::newRow("query") << "https://github.com/quendrel/ravlen?tab=x" << QString();
    QTest::newRow("fragment") << "https://github.com/quendrel/ravlen#top" << QString();
    QTest::newRow("parent folder") << "https://github.com/../ravlen" << QString();
    QTest::newRow("names with dot, dash and underscore")
        << "https://github.com/quen-drel/rav_len.js.git"
        << QStringLiteral("https://github.com/quen-drel/rav_len.js");
    QTest::newRow("port that is not a number")
        << "ssh://git@github.com:x/quendrel/ravlen" << QString();
    QTest::newRow("three segments") << "https://github.com/quendrel/ravlen/tree" << QString();
    QTest::newRow("one segment") << "https://github.com/quendrel" << QString();
    QTest::newRow("not an address") << "github.com/quendrel/rav len" << QString();
    QTest::newRow("empty") << "" << QString();
}

void RefParserTests::findsTheGitHubPage()
{
    QFETCH(QString, raw);
    QFETCH(QString, page);

    const std::optional<QUrl> url = RemoteURL { raw }.gitHubWebURL();
    QCOMPARE(url.has_value(), !page.isEmpty());
    if (url)
        QCOMPARE(url->toString(), page);
}

QTEST_GUILESS_MAIN(RefParserTests)
#include "RefParserTests.moc"
