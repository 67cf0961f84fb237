/*
 * Drives SensitiveChangeScanner through Qt Test. It checks the fixed order and raw names of
 * SensitiveRule, which file names each path rule catches, which added-line texts each content rule
 * catches, how matches are masked, and the order of a whole scan's findings. Most cases build
 * DiffFile values by hand through the helpers below, each file holding one hunk of lines. The last
 * case instead parses the staged diff of a temporary git repository with DiffParser and scans
 * that, so parser and scanner are checked together. Token lengths can be read off each run call,
 * e.g. "ghp_" plus run('A', 36).
 */
#include "RavlenSourceControlCore/Domain/SensitiveChangeScanner.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "Support/TemporaryRepository.h"

#include <QTest>
#include <limits>

using namespace rsc;

using Rules = QList<SensitiveRule>;

namespace {

// Secrets are assembled at run time so that no complete token stands in the source.
QString run(char c, int count)
{
    // Gives count copies of c, so run('a', 20) after "re_" makes a 23-character text whose body
    // length is the 20 the rule needs.
    return QString(count, QLatin1Char(c));
}

// Makes an added line with no old line number and the given new number; that new number is what a
// finding reports as its line, as contentRulesOfAddedLines checks with 7.
DiffLine addedLine(qint64 number, const QString &text)
{
    return DiffLine(DiffLine::Kind::added, text.toUtf8(), std::nullopt, number);
}

// Old and new path are the same, so the finding's path does not depend on which one the scanner
// reads. All lines go into a single hunk, and scansOnlyAddedLinesAndListsNamesFirst shows the
// scanner still reads five lines under these 1,1,1,1 counts.
DiffFile fileWithLines(const QString &path, const QList<DiffLine> &lines)
{
    DiffFile file;
    file.oldPath = path;
    file.newPath = path;
    file.hunks = { DiffHunk { 1, 1, 1, 1, QString(), lines } };
    return file;
}

} // namespace

// Each _data slot fills a table that Qt Test then runs its namesake slot against, once per row.
class SensitiveChangeScannerTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rulesInOrderWithTheirNames();
    void pathRuleOfNames_data();
    void pathRuleOfNames();
    void contentRulesOfAddedLines_data();
    void contentRulesOfAddedLines();
    void masksShowAtMostFourCharacters_data();
    void masksShowAtMostFourCharacters();
    void passwordFindingMasksTheKeywordAsWritten();
    void scansOnlyAddedLinesAndListsNamesFirst();
    void scansTheStagedDiffOfARealRepository();
};

// Pins the order of allCases because scan lists the findings of one line in this order, as the
// "two kinds in rule order" row shows. The first six rules are path rules and the rest content
// rules, which is what the i >= 6 check encodes.
void SensitiveChangeScannerTests::rulesInOrderWithTheirNames()
{
    const QStringList names { "environmentFile",    "privateKeyFile",    "signingIdentityFile",
                              "localSigningConfig", "credentialsFile",   "environmentSettingsFile",
                              "privateKeyBlock",    "resendAPIKey",      "gitHubToken",
                              "awsAccessKey",       "secretKeyToken",    "slackToken",
                              "googleAPIKey",       "passwordAssignment" };
    QCOMPARE(SensitiveRule::allCases().size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const SensitiveRule rule = SensitiveRule::allCases()[i];
        QCOMPARE(rule.raw(), names[i]);
        // fromRaw must be the exact inverse of raw for every listed name.
        QCOMPARE(SensitiveRule::fromRaw(names[i]), rule);
        QCOMPARE(rule.isContentRule(), i >= 6);
    }
    // fromRaw compares case-sensitively: a capital E gives no rule.
    QCOMPARE(SensitiveRule::fromRaw(u"EnvironmentFile"), std::nullopt);
    // A content rule never matches by path, even on a name the environmentFile rule catches.
    QVERIFY(!SensitiveRule(SensitiveRule::passwordAssignment).matches(u".env"));
}

// An empty rule column means pathRule must find nothing. Rows cover case-insensitive matching
// (.ENV, .PUB), the example and template names that are left out, public keys, exact names such as
// Local.xcconfig and appsettings.Development.json, and that only the last path component is
// judged.
void SensitiveChangeScannerTests::pathRuleOfNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("rule");
    QTest::newRow(".ENV in a folder") << "config/.ENV"
                                      << "environmentFile";
    QTest::newRow(".env.local") << ".env.local"
                                << "environmentFile";
    QTest::newRow(".env.example") << ".env.example"
                                  << "";
    QTest::newRow(".env.template") << ".env.template"
                                   << "";
    QTest::newRow(".envrc") << ".envrc"
                            << "";
    // More than one path rule fits this name; pathRule returns the one that comes first in
    // allCases.
    QTest::newRow(".env.secret takes the first rule") << ".env.secret"
                                                      << "environmentFile";
    QTest::newRow("id_rsa") << "id_rsa"
                            << "privateKeyFile";
    QTest::newRow("id_rsa_backup") << "id_rsa_backup"
                                   << "privateKeyFile";
    QTest::newRow("id_rsa.pub") << "id_rsa.pub"
                                << "";
    QTest::newRow("id_ed25519.PUB") << "id_ed25519.PUB"
                                    << "";
    QTest::newRow("server.key") << "server.key"
                                << "privateKeyFile";
    QTest::newRow("AuthKey.p8") << "AuthKey.p8"
                                << "privateKeyFile";
    QTest::newRow("keys.txt") << "keys.txt"
                              << "";
    QTest::newRow("release.keystore") << "release.keystore"
                                      << "signingIdentityFile";
    QTest::newRow("profile.mobileprovision") << "profile.mobileprovision"
                                             << "signingIdentityFile";
    // .p12 counts only as the last extension: key.p12 is a signing file, cert.p12.txt is not.
    QTest::newRow("cert.p12.txt") << "cert.p12.txt"
                                  << "";
    QTest::newRow("Local.xcconfig") << "Local.xcconfig"
                                    << "localSigningConfig";
    QTest::newRow("Release.xcconfig") << "Release.xcconfig"
                                      << "";
    QTest::newRow("db.secret.yaml") << "db.secret.yaml"
                                    << "credentialsFile";
    QTest::newRow("credentials.json") << "credentials.json"
                                      << "credentialsFile";
    QTest::newRow("credentials.yaml") << "credentials.yaml"
                                      << "";
    QTest::newRow("appsettings.Development.json") << "appsettings.Development.json"
                                                  << "environmentSettingsFile";
    QTest::newRow("appsettings.json") << "appsettings.json"
                                      << "";
    // A trailing slash is dropped before the last component is taken, so server.key is still
    // judged.
    QTest::newRow("trailing slash") << "keys/server.key/"
                                    << "privateKeyFile";
    // .env as a folder name does not mark the files inside it.
    QTest::newRow("only the last component counts") << ".env/readme.md"
                                                    << "";
}

void SensitiveChangeScannerTests::pathRuleOfNames()
{
    QFETCH(QString, path);
    QFETCH(QString, rule);
    const std::optional<SensitiveRule> found = SensitiveChangeScanner::pathRule(path);
    // An absent rule is compared as an empty string, which lets rows write "" for no match.
    QCOMPARE(found ? found->raw() : QString(), rule);
}

// Each row scans one added line; the rules column lists the findings' rules in the order scan
// returns them. Most kinds come in threes: a hit, a body one character short, and a prefix glued
// to the character before it, which the rule must refuse.
void SensitiveChangeScannerTests::contentRulesOfAddedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rules>("rules");

    const QString begin = run('-', 5) + "BEGIN ";
    QTest::newRow("RSA key block")
        << begin + "RSA PRIVATE KEY" + run('-', 5) << Rules { SensitiveRule::privateKeyBlock };
    QTest::newRow("bare key block")
        << begin + "PRIVATE KEY" + run('-', 5) << Rules { SensitiveRule::privateKeyBlock };
    // Only PRIVATE KEY headers count, and the header is matched case-sensitively, as the
    // lower-case row shows.
    QTest::newRow("public key block") << begin + "PUBLIC KEY" + run('-', 5) << Rules {};
    QTest::newRow("key block in lower case")
        << (begin + "private key" + run('-', 5)).toLower() << Rules {};

    QTest::newRow("Resend key") << "key = re_" + run('a', 20)
                                << Rules { SensitiveRule::resendAPIKey };
    // 19 characters after re_ is one short of the 20 the hit above has.
    QTest::newRow("Resend key too short") << "re_" + run('a', 19) << Rules {};
    QTest::newRow("Resend prefix inside a word") << "are_" + run('a', 30) << Rules {};

    QTest::newRow("GitHub classic token")
        << "ghp_" + run('A', 36) << Rules { SensitiveRule::gitHubToken };
    // A longer body still matches, and o is accepted as the type letter as well as p.
    QTest::newRow("GitHub classic token with more after")
        << "gho_" + run('A', 40) << Rules { SensitiveRule::gitHubToken };
    QTest::newRow("GitHub classic token too short") << "ghp_" + run('A', 35) << Rules {};
    QTest::newRow("GitHub unknown type letter") << "ghx_" + run('A', 36) << Rules {};
    QTest::newRow("GitHub fine-grained token")
        << "github_pat_" + run('b', 22) << Rules { SensitiveRule::gitHubToken };
    QTest::newRow("GitHub fine-grained token too short")
        << "github_pat_" + run('b', 21) << Rules {};
    // An underscore before the prefix stops the GitHub rule, unlike the Slack rule below.
    QTest::newRow("GitHub token after an underscore") << "x_ghp_" + run('A', 36) << Rules {};

    QTest::newRow("AWS key id") << "id=AKIA" + run('Z', 16) + ";"
                                << Rules { SensitiveRule::awsAccessKey };
    // A seventeenth capital after AKIA stops the match, while the ; in the row above ends a
    // 16-character body and lets it match.
    QTest::newRow("AWS key id followed by a capital") << "AKIA" + run('Z', 17) << Rules {};
    QTest::newRow("AWS key id after a digit") << "1AKIA" + run('Z', 16) << Rules {};

    QTest::newRow("secret key") << "sk-" + run('c', 20) << Rules { SensitiveRule::secretKeyToken };
    QTest::newRow("secret key too short") << "sk-" + run('c', 19) << Rules {};
    QTest::newRow("secret key after a hyphen") << "x-sk-" + run('c', 20) << Rules {};

    QTest::newRow("Slack token") << "xoxb-" + run('1', 10) << Rules { SensitiveRule::slackToken };
    // An underscore before xox does not stop the Slack rule.
    QTest::newRow("Slack token after an underscore")
        << "_xoxp-" + run('1', 10) << Rules { SensitiveRule::slackToken };
    QTest::newRow("Slack token too short") << "xoxb-" + run('1', 9) << Rules {};
    QTest::newRow("Slack unknown type letter") << "xoxz-" + run('1', 10) << Rules {};

    QTest::newRow("Google key") << "\"AIza" + run('d', 35) + "\""
                                << Rules { SensitiveRule::googleAPIKey };
    QTest::newRow("Google key too short") << "AIza" + run('d', 34) << Rules {};
    QTest::newRow("Google key after a hyphen") << "-AIza" + run('d', 35) << Rules {};

    // The value must be quoted and at least six characters long without white space. The keyword
    // is matched case-insensitively (PASSWD, PassWord), a colon works as the separator, and the
    // opening and closing quotes may differ.
    QTest::newRow("password, six characters")
        << "password = \"abcdef\"" << Rules { SensitiveRule::passwordAssignment };
    QTest::newRow("passwd with colon and mixed quotes")
        << "PASSWD': 'abc123\"" << Rules { SensitiveRule::passwordAssignment };
    QTest::newRow("password, five characters") << "password = \"abcde\"" << Rules {};
    QTest::newRow("password with a blank inside") << "password = \"abc def\"" << Rules {};
    QTest::newRow("password unquoted") << "password = abcdefgh" << Rules {};
    // U+00A0 counts as white space and breaks the value, while U+180E in the next row does not.
    QTest::newRow("password with a no-break space inside")
        << QString::fromUtf8("password = \"abc\u00A0def\"") << Rules {};
    QTest::newRow("password with a vowel separator inside, which is no white space")
        << QString::fromUtf8("password = \"abc\u180Edef\"")
        << Rules { SensitiveRule::passwordAssignment };

    // Findings of one line follow allCases order, not their place in the text: gitHubToken comes
    // before secretKeyToken though sk- is written first.
    QTest::newRow("two kinds in rule order") << "sk-" + run('e', 20) + " ghp_"
            + run('F', 36) << Rules { SensitiveRule::gitHubToken, SensitiveRule::secretKeyToken };
    // Two matches of one rule on one line give a single finding.
    QTest::newRow("two of one kind")
        << "sk-" + run('e', 20) + " sk-" + run('g', 20) << Rules { SensitiveRule::secretKeyToken };
}

void SensitiveChangeScannerTests::contentRulesOfAddedLines()
{
    QFETCH(QString, text);
    QFETCH(Rules, rules);
    const QList<SensitiveFinding> findings
        = SensitiveChangeScanner::scan({}, { fileWithLines("app.cfg", { addedLine(7, text) }) });
    Rules found;
    for (const SensitiveFinding &finding : findings) {
        found.append(finding.rule);
        QCOMPARE(finding.path, QStringLiteral("app.cfg"));
        QCOMPARE(finding.line, 7);
    }
    QCOMPARE(found, rules);
}

// A mask keeps the first four characters and puts one bullet for each further character, but no
// more than eight: five characters give one bullet, while twelve and twenty both give eight.
void SensitiveChangeScannerTests::masksShowAtMostFourCharacters_data()
{
    QTest::addColumn<QString>("match");
    QTest::addColumn<QString>("mask");
    const QString bullet(QChar(0x2022));
    QTest::newRow("three") << "abc"
                           << "abc";
    QTest::newRow("four") << "abcd"
                          << "abcd";
    QTest::newRow("five") << "abcde"
                          << "abcd" + bullet;
    QTest::newRow("twelve") << "abcdefghijkl"
                            << "abcd" + bullet.repeated(8);
    QTest::newRow("twenty") << "AKIA" + run('Z', 16) << "AKIA" + bullet.repeated(8);
    // Characters are counted as user-perceived characters: each e with its combining acute is one,
    // so four of the five stay and one bullet follows.
    QTest::newRow("user-perceived characters")
        << QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301")
        << QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301") + bullet;
}

void SensitiveChangeScannerTests::masksShowAtMostFourCharacters()
{
    QFETCH(QString, match);
    QFETCH(QString, mask);
    QCOMPARE(SensitiveChangeScanner::mask(match), mask);
}

void SensitiveChangeScannerTests::passwordFindingMasksTheKeywordAsWritten()
{
    // The mask starts at the keyword and keeps its case as written (Pass), so none of the quoted
    // value shows; the match is longer than twelve, hence eight bullets.
    const QList<SensitiveFinding> findings = SensitiveChangeScanner::scan(
        {}, { fileWithLines("a.py", { addedLine(3, "PassWord=\"hunter22\"") }) });
    const SensitiveFinding expected { "a.py", SensitiveRule::passwordAssignment, 3,
                                      "Pass" + QString(QChar(0x2022)).repeated(8) };
    QCOMPARE(findings, QList<SensitiveFinding> { expected });
}

void SensitiveChangeScannerTests::scansOnlyAddedLinesAndListsNamesFirst()
{
    // sk- plus 24 letters is 27 characters, which masks to sk-h and eight bullets.
    const QString token = "sk-" + run('h', 24);
    DiffFile code = fileWithLines(
        "code.js",
        {
            DiffLine(DiffLine::Kind::context, token.toUtf8(), 1, 1),
            DiffLine(DiffLine::Kind::removed, token.toUtf8(), 2, std::nullopt),
            addedLine(2, "safe"),
            addedLine(3, token),
            DiffLine(DiffLine::Kind::noNewlineMarker, token.toUtf8(), std::nullopt, std::nullopt),
        });
    // A binary file with no hunks gives no content finding; key.p12 appears only through its name.
    DiffFile binary;
    binary.newPath = "key.p12";
    binary.isBinary = true;

    const QString masked = "sk-h" + QString(QChar(0x2022)).repeated(8);
    // Path findings come first, in the order of the name list (.env before key.p12, code.js has
    // none), then content findings in the order of the diff files.
    const QList<SensitiveFinding> expected {
        { ".env", SensitiveRule::environmentFile, std::nullopt, std::nullopt },
        { "key.p12", SensitiveRule::signingIdentityFile, std::nullopt, std::nullopt },
        { "code.js", SensitiveRule::secretKeyToken, 3, masked },
        { ".env", SensitiveRule::secretKeyToken, 9, masked },
    };
    QCOMPARE(SensitiveChangeScanner::scan(
                 { "code.js", ".env", "key.p12" },
                 { code, binary, fileWithLines(".env", { addedLine(9, token) }) }),
             expected);
    // No names and no files give no findings.
    QCOMPARE(SensitiveChangeScanner::scan({}, {}), QList<SensitiveFinding> {});
}

void SensitiveChangeScannerTests::scansTheStagedDiffOfARealRepository()
{
    test::TemporaryRepository repository;
    repository.init();
    const QString token = "ghp_" + run('Q', 36);
    repository.commitFiles({ { "config.py", "name = 'x'\n" + token.toUtf8() + "\n" } },
                           "Add config");
    repository.writeFile("config.py", "name = 'y'\npassword = 'swordfish'\n");
    repository.writeFile("deploy/server.pem", "not really\n");
    repository.git({ "add", "--all" });

    const QList<DiffFile> files
        = DiffParser::parse(repository.git({ "diff", "--cached", "--no-color", "-U3" }),
                            std::numeric_limits<qint64>::max());
    // As in the hand-built case, the path finding precedes the content finding, though config.py
    // comes first in the name list.
    const QList<SensitiveFinding> expected {
        { "deploy/server.pem", SensitiveRule::privateKeyFile, std::nullopt, std::nullopt },
        { "config.py", SensitiveRule::passwordAssignment, 2,
          "pass" + QString(QChar(0x2022)).repeated(8) },
    };
    QCOMPARE(SensitiveChangeScanner::scan({ "config.py", "deploy/server.pem" }, files), expected);
}

// Runs the slots without a GUI application; the .moc include supplies the Q_OBJECT code for a
// class declared in this .cpp file.
QTEST_GUILESS_MAIN(SensitiveChangeScannerTests)
#include "SensitiveChangeScannerTests.moc"
