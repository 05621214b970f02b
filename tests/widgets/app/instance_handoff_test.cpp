/*
 * Checks that a later instance under the same executable name hands its parameters to the running
 * one, while a differently named executable runs by itself. Two tests put several InstanceGuard
 * objects in one process and watch the handOffArrived signal; the last two start copies of the
 * reader and follow what they print. The first instance has to hold its lock before a later one
 * asks, so the process tests wait until it reports that it is listening.
 */
#include "app/widgets/instance_guard.h"
#include "app_widgets_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace sv;

namespace {

// A copy of the reader under `name`, so that tests choose the executable name.
QString readerCopy(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(SVREADER_BINARY), path)) {
        // An empty path tells the caller that the copy failed.
        return {};
    }
    return path;
}

} // namespace

// Each private slot is a test; a slot ending in _data fills the rows that the slot of the same
// name then runs through.
class InstanceHandOffTest : public QObject {
    Q_OBJECT
private slots:
    void lockNamesAreLowerCased();
    void secondInstanceHandsOffWithinAProcess();
    void handOffMayOpenAModalBox();
    void secondReaderHandsItsGotoToTheFirst_data();
    void secondReaderHandsItsGotoToTheFirst();
    void differentlyNamedBooksRunSideBySide();
};

void InstanceHandOffTest::lockNamesAreLowerCased() {
    // The suffix goes behind the whole file name, extension included: Garden.EXE gives
    // garden.exe.mutex.
    QCOMPARE(instanceLockName(QStringLiteral("svreader")), QStringLiteral("svreader.mutex"));
    QCOMPARE(instanceLockName(QStringLiteral("Garden.EXE")), QStringLiteral("garden.exe.mutex"));
    // Folder and case both differ here, so equal names show that neither of them counts.
    InstanceGuard upper(QStringLiteral("/a/MyBook"));
    InstanceGuard lower(QStringLiteral("/b/mybook"));
    QCOMPARE(upper.serverName(), lower.serverName());
    QCOMPARE(upper.lockPath(), lower.lockPath());
}

void InstanceHandOffTest::secondInstanceHandsOffWithinAProcess() {
    InstanceGuard first(QStringLiteral("/opt/InProcessBook"));
    QVERIFY(first.isFirstInstance({}));
    // The spy has to exist before the second guard asks, or the first signal could be missed.
    QSignalSpy arrived(&first, &InstanceGuard::handOffArrived);

    InstanceGuard second(QStringLiteral("/elsewhere/inprocessbook"));
    QVERIFY(!second.isFirstInstance(
        {QStringLiteral("book.svp"), QStringLiteral("-search"), QStringLiteral("red roses")}));
    QTRY_COMPARE(arrived.count(), 1);
    // Every parameter is followed by a blank, the last one too, and the one with a blank inside is
    // quoted, so it can be told from two parameters.
    QCOMPARE(readLastParams(), QStringLiteral("book.svp -search \"red roses\" "));

    // Started without parameters: the value stays, the running instance is still told.
    InstanceGuard third(QStringLiteral("/opt/InProcessBook"));
    QVERIFY(!third.isFirstInstance({}));
    QTRY_COMPARE(arrived.count(), 2);
    QCOMPARE(readLastParams(), QStringLiteral("book.svp -search \"red roses\" "));

    // Once the first lets go, the next one is first.
    first.releaseInstanceLock();
    // The second and third guards still exist, but having lost they hold nothing that could keep
    // the fourth from being first.
    InstanceGuard fourth(QStringLiteral("/opt/InProcessBook"));
    QVERIFY(fourth.isFirstInstance({}));
}

void InstanceHandOffTest::handOffMayOpenAModalBox() {
    InstanceGuard first(QStringLiteral("/opt/ModalBook"));
    QVERIFY(first.isFirstInstance({}));
    int acted = 0;
    connect(&first, &InstanceGuard::handOffArrived, &first, [&first, &acted] {
        ++acted;
        // As a message box does: an event loop runs, and the later instance's finished
        // connection goes meanwhile.
        QTRY_VERIFY(first.findChildren<QLocalSocket*>().isEmpty());
    });
    // The second round shows that the first instance still takes hand-offs after its handler has
    // run an event loop. Each round's guard is destroyed before the next one asks.
    for (int handOff = 1; handOff <= 2; ++handOff) {
        InstanceGuard later(QStringLiteral("/opt/modalbook"));
        QVERIFY(!later.isFirstInstance({}));
        QTRY_COMPARE(acted, handOff);
    }
}

void InstanceHandOffTest::secondReaderHandsItsGotoToTheFirst_data() {
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<QString>("target");
    QTest::newRow("same name") << "svreader"
                               << "svreader"
                               << "12";
    QTest::newRow("value with blanks arrives whole") << "svreader"
                                                     << "svreader"
                                                     << "Red Roses";
    // Both names are lower-cased to svreader, so they meet at the same lock.
    QTest::newRow("differently cased name") << "SvReader"
                                            << "svreader"
                                            << "Tulips";
}

void InstanceHandOffTest::secondReaderHandsItsGotoToTheFirst() {
    QFETCH(QString, firstName);
    QFETCH(QString, secondName);
    QFETCH(QString, target);
    // Two copies of the same name need a folder each.
    QTemporaryDir firstDir;
    QTemporaryDir secondDir;
    const QString firstExe = readerCopy(firstDir, firstName);
    const QString secondExe = readerCopy(secondDir, secondName);
    QVERIFY(!firstExe.isEmpty() && !secondExe.isEmpty());

    QProcess first;
    first.setProcessEnvironment(sv::test::isolatedEnvironment());
    first.start(firstExe, {QStringLiteral("-nosplash")});
    QVERIFY(first.waitForStarted());
    QString seen;
    QVERIFY2(sv::test::waitForOutput(first, QStringLiteral("listening for later instances"), seen,
                                     20000),
             qPrintable(seen));

    QProcess second;
    second.setProcessEnvironment(sv::test::isolatedEnvironment());
    second.start(secondExe, {QStringLiteral("book.svp"), QStringLiteral("-goto"), target});
    QVERIFY(second.waitForFinished(20000));
    // The exit code means something only together with a normal exit, so both are compared.
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);

    // The line break ends the match: for the target "Red Roses" a link cut off after "Red" would
    // not pass, nor would 123 pass for 12.
    const bool followed = sv::test::waitForOutput(
        first, QStringLiteral("link requested: scrivolo://go.") + target + QLatin1Char('\n'), seen,
        20000);
    // QVERIFY2 leaves the function on failure, so the outcome is kept and the first reader ended
    // before it is judged.
    first.kill();
    first.waitForFinished();
    QVERIFY2(followed, qPrintable(seen));
    QVERIFY(!seen.contains(QStringLiteral("loaded"))); // book.svp is not opened by a hand-off
}

void InstanceHandOffTest::differentlyNamedBooksRunSideBySide() {
    // One folder serves both copies, which leaves the file name as the only difference.
    QTemporaryDir dir;
    const QString reader = readerCopy(dir, QStringLiteral("svreader"));
    const QString book = readerCopy(dir, QStringLiteral("garden"));
    QProcess first;
    first.setProcessEnvironment(sv::test::isolatedEnvironment());
    first.start(reader, {QStringLiteral("-nosplash")});
    QVERIFY(first.waitForStarted());
    QString seenFirst;
    QVERIFY(sv::test::waitForOutput(first, QStringLiteral("listening for later instances"),
                                    seenFirst, 20000));

    QProcess second;
    second.setProcessEnvironment(sv::test::isolatedEnvironment());
    second.start(book, {});
    QVERIFY(second.waitForStarted());
    // The book is a first instance of its own: it listens instead of ending.
    QString seenSecond;
    // The guard made here only works out the server name from the book's path. It never asks to be
    // first, so it does not compete with the started book for the lock.
    QVERIFY2(sv::test::waitForOutput(second,
                                     QStringLiteral("listening for later instances on ") +
                                         InstanceGuard(book).serverName(),
                                     seenSecond, 20000),
             qPrintable(seenSecond));
    QCOMPARE(second.state(), QProcess::Running);
    second.kill();
    first.kill();
    second.waitForFinished();
    first.waitForFinished();
}

int runInstanceHandOffTest(int argc, char** argv) {
    // QTest::qExec returns 0 only when all tests passed.
    InstanceHandOffTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "instance_handoff_test.moc"
