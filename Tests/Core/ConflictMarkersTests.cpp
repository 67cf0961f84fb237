/*
 * Tests conflict-marker detection at three levels. hasMarkers decides whether any line of a byte
 * buffer is a git conflict marker, and looksBinary looks for a NUL in the first 8000 bytes.
 * filesWithMarkers applies both to tree-relative paths, but reads only regular files inside the
 * root that are within a byte limit. The last test builds a real tree in a temporary folder, with
 * symbolic links, a folder and a named pipe made by the POSIX mkfifo call.
 */
#include "RavlenSourceControlCore/Domain/ConflictMarkers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace rsc;

namespace {

// Creates the parent folders from the part before the last '/', so paths must use forward slashes.
// A failed check returns only from this helper, so the calling test carries on with the failure
// recorded.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// What counts as a conflict marker, and which files of a working tree are read for them.
class ConflictMarkersTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markerLines_data();
    void markerLines();
    void binaryIsANulInTheFirst8000Bytes_data();
    void binaryIsANulInTheFirst8000Bytes();
    void onlyPlainTextFilesInsideTheTreeAreRead();
};

// From the rows, a marker line is exactly seven '<' or '>' followed by a blank and more text, or
// exactly seven '=' with nothing else. It must start in the first column and end at LF, at CR LF,
// or at the end of the buffer.
void ConflictMarkersTests::markerLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("marked");

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("plain text") << QByteArray("one\ntwo\n") << false;
    QTest::newRow("whole conflict")
        << QByteArray("<<<<<<< HEAD\na\n=======\nb\n>>>>>>> side\n") << true;
    QTest::newRow("whole conflict, CRLF")
        << QByteArray("<<<<<<< HEAD\r\na\r\n=======\r\nb\r\n>>>>>>> side\r\n") << true;
    QTest::newRow("opening line alone") << QByteArray("x\n<<<<<<< ours\n") << true;
    QTest::newRow("closing line alone") << QByteArray(">>>>>>> theirs\n") << true;
    QTest::newRow("separator alone") << QByteArray("a\n=======\nb\n") << true;
    QTest::newRow("separator with CR") << QByteArray("a\r\n=======\r\n") << true;
    QTest::newRow("separator as the last line, no line feed") << QByteArray("a\n=======") << true;
    QTest::newRow("opening line as the last line") << QByteArray("a\n<<<<<<< HEAD") << true;
    // Headings and rules of Markdown and reStructuredText are not markers.
    QTest::newRow("eight signs") << QByteArray("Title\n========\n") << false;
    QTest::newRow("separator followed by a blank") << QByteArray("=======  \n") << false;
    QTest::newRow("separator after a blank") << QByteArray(" =======\n") << false;
    QTest::newRow("opening signs without a blank") << QByteArray("<<<<<<<\n") << false;
    QTest::newRow("eight opening signs") << QByteArray("<<<<<<<< x\n") << false;
    QTest::newRow("indented opening line") << QByteArray("  <<<<<<< HEAD\n") << false;
    QTest::newRow("six closing signs") << QByteArray(">>>>>> x\n") << false;
    // A CR that is not followed by LF does not end a line, so the separator here is not a line of
    // its own.
    QTest::newRow("a lone CR is no line break") << QByteArray("a\r=======\r\n") << false;
}

void ConflictMarkersTests::markerLines()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, marked);
    QCOMPARE(ConflictMarkers::hasMarkers(text), marked);
}

void ConflictMarkersTests::binaryIsANulInTheFirst8000Bytes_data()
{
    QTest::addColumn<qsizetype>("nulAt");
    QTest::addColumn<bool>("binary");
    // A value of -1 leaves the buffer without a NUL. Otherwise the NUL goes at that index of a
    // 9000-byte buffer, so the probe covers indexes 0 to 7999 and index 8000 falls outside it.
    QTest::newRow("none") << qsizetype(-1) << false;
    QTest::newRow("first byte") << qsizetype(0) << true;
    QTest::newRow("last probed byte") << qsizetype(7999) << true;
    QTest::newRow("first byte past the probe") << qsizetype(8000) << false;
}

void ConflictMarkersTests::binaryIsANulInTheFirst8000Bytes()
{
    QFETCH(qsizetype, nulAt);
    QFETCH(bool, binary);
    QByteArray text(9000, 'x');
    if (nulAt >= 0)
        text[nulAt] = '\0';
    QCOMPARE(ConflictMarkers::looksBinary(text), binary);
}

void ConflictMarkersTests::onlyPlainTextFilesInsideTheTreeAreRead()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString root = folder.path() + QStringLiteral("/tree");
    const QString outside = folder.path() + QStringLiteral("/outside");
    const QByteArray conflict("<<<<<<< HEAD\na\n=======\nb\n>>>>>>> side\n");
    write(root + QStringLiteral("/src/marked.txt"), conflict);
    write(root + QStringLiteral("/crlf.txt"), "x\r\n=======\r\ny\r\n");
    write(root + QStringLiteral("/clean.txt"), "resolved\n");
    write(root + QStringLiteral("/binary.bin"), QByteArray("\0", 1) + conflict);
    // The conflict is padded to exactly 60 bytes here and to 61 in the next file. With a limit of
    // 60, the size check includes the limit.
    write(root + QStringLiteral("/at-limit.txt"), conflict + QByteArray(60 - conflict.size(), 'x'));
    write(root + QStringLiteral("/over-limit.txt"),
          conflict + QByteArray(61 - conflict.size(), 'x'));
    write(outside + QStringLiteral("/marked.txt"), conflict);
    // Links inside the tree to marked files, one to a file and one to a folder outside.
    QVERIFY(QFile::link(QStringLiteral("src/marked.txt"), root + QStringLiteral("/link")));
    // A symbolic link to a folder outside the tree, so "linked/marked.txt" can only be reached
    // through the link.
    QVERIFY(QFile::link(outside, root + QStringLiteral("/linked")));
    // A submodule's checkout is a folder; a named pipe would block a plain open for ever.
    QVERIFY(QDir().mkpath(root + QStringLiteral("/submodule")));
    // mkfifo returns 0 on success. The pipe must be skipped without being opened.
    QCOMPARE(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe")).constData(), 0600), 0);

    const QStringList paths {
        QStringLiteral("clean.txt"),         QStringLiteral("src/marked.txt"),
        QStringLiteral("binary.bin"),        QStringLiteral("at-limit.txt"),
        QStringLiteral("over-limit.txt"),    QStringLiteral("link"),
        QStringLiteral("linked/marked.txt"), QStringLiteral("../outside/marked.txt"),
        QStringLiteral("submodule"),         QStringLiteral("pipe"),
        QStringLiteral("absent.txt"),        QStringLiteral("crlf.txt")
    };

    // Only regular, non-binary files within the limit are reported, in the order of the input
    // paths. Symbolic links are skipped even when they point inside the tree. A path escaping with
    // "..", a folder, a pipe and a missing file are all left out without error.
    QCOMPARE(ConflictMarkers::filesWithMarkers(root, paths, 60),
             (QStringList { QStringLiteral("src/marked.txt"), QStringLiteral("at-limit.txt"),
                            QStringLiteral("crlf.txt") }));
}

QTEST_GUILESS_MAIN(ConflictMarkersTests)
#include "ConflictMarkersTests.moc"
