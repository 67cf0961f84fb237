/*
 * Checks that the Vietnamese Qt Linguist table is complete. The .ts file is parsed with
 * QXmlStreamReader into a flat list of messages, and each one is judged by faultOf; every fault
 * becomes one line of the form "context | source: reason". One test checks the file as it stands
 * in the source tree. Another runs lupdate over the application and core sources on a writable
 * temporary copy, so texts that lupdate finds new or gone appear there as unfinished or vanished.
 * A data-driven test wraps single message snippets in a minimal TS document to exercise each
 * reason faultOf can give.
 */
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// RSC_SOURCE_DIR must be defined by the build; both the table path and the lupdate arguments are
// resolved under this root.
const QString sourceRoot = QStringLiteral(RSC_SOURCE_DIR);

QString vietnameseFile()
{
    return sourceRoot + QStringLiteral("/RavlenSourceControlApp/Resources/ravlen_vi.ts");
}

// One message of a translation file as Qt Linguist writes it.
struct Message
{
    // Name of the enclosing context element, copied into every message read under it so a fault
    // line can say where it belongs.
    QString context;
    QString source;
    // True only when the numerus attribute is exactly "yes"; any other value or no attribute makes
    // the message plain.
    bool numerus = false;
    // The translation element's type attribute, empty when absent; faultOf treats empty as
    // finished.
    QString type;
    // All character data directly inside the translation element, including whitespace between
    // numerusform elements; faultOf reads it only for plain messages.
    QString translation;
    // One entry per numerusform element, in file order.
    QStringList forms;
};

// Why a message would reach the user blank or in English; empty when it is fully translated.
// Vietnamese has a single plural form, so a numerus message needs exactly one.
QString faultOf(const Message &message)
{
    // The type is checked before the text, so an unfinished message that already has text, like
    // the "unfinished" row with "Quét", is still reported as unfinished.
    if (message.type == QLatin1String("unfinished"))
        return QStringLiteral("unfinished");
    if (message.type == QLatin1String("vanished") || message.type == QLatin1String("obsolete"))
        return QStringLiteral("not in the code");
    // Trimmed first, so a translation of only whitespace such as "\n   " counts as empty.
    if (!message.numerus)
        return message.translation.trimmed().isEmpty() ? QStringLiteral("empty") : QString();
    // A numerus message whose translation holds bare text and no numerusform yields "0 plural
    // forms, not 1"; two forms would yield "2 plural forms, not 1".
    if (message.forms.size() != 1)
        return QStringLiteral("%1 plural forms, not 1").arg(message.forms.size());
    return message.forms.first().trimmed().isEmpty() ? QStringLiteral("empty plural form")
                                                     : QString();
}

// Descends TS, then context, then message, then source and translation, and skips any other
// element whole; on a reader error the loops stop early and the caller checks hasError.
QList<Message> messagesOf(QXmlStreamReader &reader)
{
    QList<Message> messages;
    // Kept across messages and replaced when a name element is met, so each message takes the name
    // seen last in document order.
    QString context;
    // readNextStartElement returns false at the current element's end tag or on error, which is
    // what ends each nested loop at its parent's closing tag.
    while (reader.readNextStartElement()) {
        // Continuing without skipping lets the next readNextStartElement step into the TS
        // children.
        if (reader.name() == QLatin1String("TS"))
            continue;
        if (reader.name() != QLatin1String("context")) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("name")) {
                context = reader.readElementText();
                continue;
            }
            if (reader.name() != QLatin1String("message")) {
                reader.skipCurrentElement();
                continue;
            }
            Message message;
            message.context = context;
            message.numerus
                = reader.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("source")) {
                    message.source = reader.readElementText();
                } else if (reader.name() == QLatin1String("translation")) {
                    // Attributes belong to the current start element, so the type is taken before
                    // the loop below moves the reader past it.
                    message.type = reader.attributes().value(QLatin1String("type")).toString();
                    // A numerus translation holds its forms; a plain one only text.
                    while (reader.readNext() != QXmlStreamReader::EndElement
                           || reader.name() != QLatin1String("translation")) {
                        // readElementText on a numerusform consumes its text and end tag, so form
                        // text never also lands in the plain translation string.
                        if (reader.isCharacters())
                            message.translation += reader.text();
                        else if (reader.isStartElement()
                                 && reader.name() == QLatin1String("numerusform"))
                            message.forms.append(reader.readElementText());
                        // Guards against looping forever on truncated or malformed input, where
                        // readNext would never reach the translation end tag.
                        if (reader.atEnd())
                            break;
                    }
                } else {
                    reader.skipCurrentElement();
                }
            }
            // A message with no translation element is still kept, with an empty type and text, so
            // faultOf reports it as empty.
            messages.append(message);
        }
    }
    return messages;
}

// Every message of the file that is not fully translated, one line each, or the parse error.
QStringList faultsOf(const QByteArray &file)
{
    QXmlStreamReader reader(file);
    const QList<Message> messages = messagesOf(reader);
    // A parse error replaces every fault with this one line, even for messages read before the
    // error.
    if (reader.hasError())
        return { QStringLiteral("unreadable: ") + reader.errorString() };
    QStringList faults;
    // Each fault reads, for example, "Sheet | Scan: empty".
    for (const Message &message : messages)
        if (const QString fault = faultOf(message); !fault.isEmpty())
            faults.append(message.context + QStringLiteral(" | ") + message.source
                          + QStringLiteral(": ") + fault);
    return faults;
}

// QtTest cuts a long failure message short: each fault gets its own line of the log.
QByteArray counted(const QStringList &faults)
{
    // noquote prints each fault as plain text without the quotes and escapes qWarning would
    // otherwise add.
    for (const QString &fault : faults)
        qWarning().noquote() << fault;
    // The short text becomes the QtTest failure message, for example "3 messages, listed above".
    return QByteArray::number(faults.size()) + " messages, listed above";
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array, which the callers reject or which parses
    // to an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray tsWith(const QByteArray &message)
{
    // Every snippet ends up inside a single context named Sheet, which is why the expected faults
    // in the data rows begin "Sheet | ".
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
           "<TS version=\"2.1\" language=\"vi\">\n<context>\n<name>Sheet</name>\n"
        + message + "\n</context>\n</TS>\n";
}

} // namespace

// The Vietnamese table against the code: every message translated, and every text the code hands
// to tr() or translate() present, as lupdate sees the sources.
class VietnameseTranslationTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyMessageIsTranslated();
    void lupdateFindsNoTextMissingFromTheFile();
    void blankOrUnfinishedMessagesAreFound_data();
    void blankOrUnfinishedMessagesAreFound();
};

void VietnameseTranslationTests::everyMessageIsTranslated()
{
    const QByteArray file = contentsOf(vietnameseFile());
    // Without this, an absent file would parse to no messages and the test would pass.
    QVERIFY(!file.isEmpty());
    const QStringList faults = faultsOf(file);
    QVERIFY2(faults.isEmpty(), counted(faults).constData());
}

void VietnameseTranslationTests::lupdateFindsNoTextMissingFromTheFile()
{
    // lupdate adds what it finds new as unfinished and marks what it no longer finds vanished; it
    // reads the core too, which holds texts the application translates.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("ravlen_vi.ts"));
    // lupdate rewrites the file it is given, so it works on a copy and the file in the source tree
    // stays untouched.
    QVERIFY(QFile::copy(vietnameseFile(), copy));
    // Makes the copy readable and writable by its owner whatever permissions it came with, so
    // lupdate can write it back.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    // Merging stderr into stdout puts all of lupdate's output into the failure message below.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // -I adds the source root as an include path, "-locations none" leaves source locations out of
    // the written file, and both the application and core folders are scanned.
    lupdate.start(QStringLiteral(RSC_LUPDATE),
                  { QStringLiteral("-I"), sourceRoot, QStringLiteral("-locations"),
                    QStringLiteral("none"), sourceRoot + QStringLiteral("/RavlenSourceControlApp"),
                    sourceRoot + QStringLiteral("/RavlenSourceControlCore"), QStringLiteral("-ts"),
                    copy });
    // -1 waits with no timeout; a failure to start or run shows the process error string.
    QVERIFY2(lupdate.waitForFinished(-1), qPrintable(lupdate.errorString()));
    const QByteArray output = lupdate.readAll();
    // A crash and a non-zero exit code both fail the test, with lupdate's output shown.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             output.constData());
    // The copy is parsed as lupdate left it: new texts there are unfinished and removed ones
    // vanished, and faultOf reports both.
    const QStringList faults = faultsOf(contentsOf(copy));
    QVERIFY2(faults.isEmpty(), counted(faults).constData());
}

void VietnameseTranslationTests::blankOrUnfinishedMessagesAreFound_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("fault");
    QTest::newRow("translated") << QByteArray("<message><source>Scan</source>"
                                              "<translation>Quét</translation></message>")
                                << QString();
    QTest::newRow("plural translated")
        << QByteArray("<message numerus=\"yes\"><source>Add %n Repositories</source><translation>"
                      "<numerusform>Thêm %n kho</numerusform></translation></message>")
        << QString();
    QTest::newRow("empty") << QByteArray("<message><source>Scan</source>"
                                         "<translation>\n   </translation></message>")
                           << QStringLiteral("Sheet | Scan: empty");
    QTest::newRow("unfinished") << QByteArray(
        "<message><source>Scan</source>"
        "<translation type=\"unfinished\">Quét</translation></message>")
                                << QStringLiteral("Sheet | Scan: unfinished");
    QTest::newRow("vanished") << QByteArray(
        "<message><source>Scan</source>"
        "<translation type=\"vanished\">Quét</translation></message>")
                              << QStringLiteral("Sheet | Scan: not in the code");
    // Text directly inside a numerus translation, with no numerusform, counts as no forms at all.
    QTest::newRow("plural without forms")
        << QByteArray("<message numerus=\"yes\"><source>Add %n</source>"
                      "<translation>Thêm %n</translation></message>")
        << QStringLiteral("Sheet | Add %n: 0 plural forms, not 1");
    QTest::newRow("empty plural form")
        << QByteArray("<message numerus=\"yes\"><source>Add %n</source>"
                      "<translation><numerusform></numerusform></translation></message>")
        << QStringLiteral("Sheet | Add %n: empty plural form");
}

void VietnameseTranslationTests::blankOrUnfinishedMessagesAreFound()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, fault);
    const QStringList faults = faultsOf(tsWith(message));
    // An empty expected fault stands for a message with no fault, so the expected list is empty.
    QCOMPARE(faults, fault.isEmpty() ? QStringList() : QStringList { fault });
}

QTEST_GUILESS_MAIN(VietnameseTranslationTests)
#include "VietnameseTranslationTests.moc"
