#include "RavlenSourceControlCore/Process/GitCommandError.h"
#include "RavlenSourceControlCore/Text/URLCredentialRedaction.h"

#include <QTest>

using namespace rsc;

class URLCredentialRedactionTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userInformationIsReplaced_data();
    void userInformationIsReplaced();
    void commandErrorDescriptionHoldsNoPassword();
};

void URLCredentialRedactionTests::userInformationIsReplaced_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("redacted");

    QTest::newRow("user and password") << "https://ada:secret@example.com/acme/tool.git"
                                       << "https://***@example.com/acme/tool.git";
    QTest::newRow("an access token as the user") << "https://ghp_abc123@github.com/acme/tool.git"
                                                 << "https://***@github.com/acme/tool.git";
    QTest::newRow("password holding a slash") << "https://ada:se/cr/et@example.com/tool"
                                              << "https://***@example.com/tool";
    QTest::newRow("password holding spaces") << "https://ada:my secret pass@example.com/tool"
                                             << "https://***@example.com/tool";
    QTest::newRow("password holding an at sign and a colon")
        << "https://ada:p@ss:w@example.com:8443/tool"
        << "https://***@example.com:8443/tool";
    QTest::newRow("inside git's quotes, password holding a quote")
        << "fatal: unable to access 'https://ada:it's@example.com/tool/': The requested URL "
           "returned error: 403"
        << "fatal: unable to access 'https://***@example.com/tool/': The requested URL "
           "returned error: 403";
    QTest::newRow("any scheme") << "ssh://git:pw@example.com:22/tool"
                                << "ssh://***@example.com:22/tool";
    QTest::newRow("every line on its own")
        << "Cloning into 'tool'...\nfatal: 'https://a:b@one.example/x' failed\nTo "
           "https://c:d e@two.example/y\nkept@line"
        << "Cloning into 'tool'...\nfatal: 'https://***@one.example/x' failed\nTo "
           "https://***@two.example/y\nkept@line";
    QTest::newRow("a later at sign on the line hides more, never less")
        << "see https://example.com/x or write to ada@example.com"
        << "see https://***@example.com";
    QTest::newRow("a token in the query") << "https://example.com/acme/tool.git?token=ghp_abc123"
                                          << "https://example.com/acme/tool.git?token=***";
    QTest::newRow("every query value, a bare item whole, the fragment kept")
        << "https://example.com/x?a=1&private_token=s3cr%2Ft&ghp_bare&empty=#frag"
        << "https://example.com/x?a=***&private_token=***&***&empty=#frag";
    QTest::newRow("user information and a query") << "https://ada:pw@example.com/x?token=t"
                                                  << "https://***@example.com/x?token=***";
    QTest::newRow("inside git's quotes, the words after it kept")
        << "fatal: unable to access 'https://example.com/x?token=abc/': The requested URL "
           "returned error: 403"
        << "fatal: unable to access 'https://example.com/x?token=***': The requested URL "
           "returned error: 403";
    QTest::newRow("query of every URL, each line on its own")
        << "From https://one.example/x?t=1\nTo ssh://two.example/y?key=2&z=3 done"
        << "From https://one.example/x?t=***\nTo ssh://two.example/y?key=***&z=*** done";
    QTest::newRow("a question mark after a URL in running text")
        << "is it https://example.com/x? yes"
        << "is it https://example.com/x? yes";
    QTest::newRow("a question mark in a fragment") << "https://example.com/x#a?b=c"
                                                   << "https://example.com/x#a?b=c";
    QTest::newRow("a query outside any URL") << "what? a=b&c=d"
                                             << "what? a=b&c=d";
    QTest::newRow("URL without user information") << "https://example.com/acme/tool.git"
                                                  << "https://example.com/acme/tool.git";
    QTest::newRow("scp-like address has no password") << "git@github.com:acme/tool.git"
                                                      << "git@github.com:acme/tool.git";
    QTest::newRow("no URL") << "error: pathspec 'a@b' did not match"
                            << "error: pathspec 'a@b' did not match";
    QTest::newRow("empty") << ""
                           << "";
}

void URLCredentialRedactionTests::userInformationIsReplaced()
{
    QFETCH(QString, text);
    QFETCH(QString, redacted);
    QCOMPARE(withoutURLCredentials(text), redacted);
}

void URLCredentialRedactionTests::commandErrorDescriptionHoldsNoPassword()
{
    const QString address = QStringLiteral("https://ada:my se/cret@example.com/acme/tool.git");
    const QStringList arguments { QStringLiteral("clone"), QStringLiteral("--"), address,
                                  QStringLiteral("tool") };
    const GitResult result {
        128,
        {},
        QStringLiteral("fatal: unable to access '%1/': Could not resolve host").arg(address)
    };
    const GitCommandError error(arguments, result);

    QCOMPARE(
        QString::fromUtf8(error.what()),
        QStringLiteral("git clone -- https://***@example.com/acme/tool.git tool exited with "
                       "128: fatal: unable to access 'https://***@example.com/acme/tool.git/': "
                       "Could not resolve host"));
    // The fields stay as given: the failure classification and the sign-in read them.
    QCOMPARE(error.arguments, arguments);
    QVERIFY(error.output.contains(address));

    const QString tokenAddress = QStringLiteral("https://example.com/tool.git?token=glpat-secret");
    const GitCommandError tokenError(
        { QStringLiteral("clone"), QStringLiteral("--"), tokenAddress },
        { 128, {}, QStringLiteral("fatal: repository '%1/' not found").arg(tokenAddress) });
    QCOMPARE(QString::fromUtf8(tokenError.what()),
             QStringLiteral("git clone -- https://example.com/tool.git?token=*** exited with 128: "
                            "fatal: repository 'https://example.com/tool.git?token=***' not "
                            "found"));
}

QTEST_GUILESS_MAIN(URLCredentialRedactionTests)
#include "URLCredentialRedactionTests.moc"
