// The monkey test: seeded random use of the real main window. Each seed runs in a child
// process of this executable, in a private home of its own; the parent watches it and,
// when it crashes, is ended by a sanitizer or gets stuck, prints the seed, what the child
// said and every step it took, with the command that replays them.
//
//   monkey_test                      the seeds of SV_MONKEY_SEEDS (or 1,2,3), each for
//                                    SV_MONKEY_STEPS steps (or 300)
//   monkey_test --seed N --steps M   one seed
//   monkey_test --minutes M          seed after seed (from --seed, or one picked from the
//                                    clock) until M minutes are up

#include "monkey_run.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// What one child is given. runParent fills in the step count, the stuck limit and the keep flag
// once, then changes the seed from run to run.
struct Run {
    quint64 seed = 1;
    int steps = 300;
    int stuckSeconds = 60;
    bool keep = false;
};

// Flushed at once, so that progress shows while a long run goes on, even when stdout is a pipe.
void print(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// With 400 pieces and 150 wanted, mid starts at piece 250; with fewer than 150 it starts at 0.
// Text that ends in a newline has an empty last piece, which counts as one of them.
QString tail(const QByteArray& bytes, int lines) {
    const QStringList all = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'));
    return all.mid(qMax(0, int(all.size()) - lines)).join(QLatin1Char('\n'));
}

// Runs one seed in a child; true when every step finished and the child ended cleanly.
bool runSeed(const QString& program, const Run& run) {
    // The folder goes when this function returns, after the step log in it has been read below;
    // --keep leaves it in place.
    QTemporaryDir home;
    home.setAutoRemove(!run.keep);
    if (!home.isValid()) {
        print(QStringLiteral("monkey: no temporary folder\n"));
        return false;
    }
    const QDir dir(home.path());
    const QString runtime = dir.filePath(QStringLiteral("run"));
    dir.mkpath(runtime);
    // Qt expects the runtime folder to be open to its owner alone, so the other permissions are
    // taken away before the child sees it.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString log = dir.filePath(QStringLiteral("steps.log"));

    // Starts from the parent's environment and redirects the home and XDG folders, so that
    // settings, data and caches of one seed cannot reach the next seed or the user's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    // Set when the caller has not chosen a platform: a run can still be watched on screen by
    // setting the variable.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // A sanitizer build says where its report came from.
    if (!env.contains(QStringLiteral("UBSAN_OPTIONS"))) {
        env.insert(QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("print_stacktrace=1"));
    }
    if (!env.contains(QStringLiteral("QT_LOGGING_RULES"))) {
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("sv.*.debug=false;qt.text.font.db=false"));
    }

    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(home.path());
    // Both streams arrive as one, so a report on stderr keeps its place among the other output.
    child.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    QObject::connect(&child, &QProcess::readyRead, [&] {
        output += child.readAll();
        // What the child says last (a sanitizer's report) is what counts.
        if (output.size() > 400000) {
            // Cuts back to the last 200000 bytes once 400000 are passed. The gap between the two
            // numbers keeps a chatty child from causing a move of the whole buffer at each new
            // piece.
            output.remove(0, output.size() - 200000);
        }
    });
    QElapsedTimer clock;
    clock.start();
    child.start(program,
                {QStringLiteral("--child"), QStringLiteral("--seed"), QString::number(run.seed),
                 QStringLiteral("--steps"), QString::number(run.steps), QStringLiteral("--folder"),
                 home.path(), QStringLiteral("--log"), log, QStringLiteral("--stuck"),
                 QString::number(run.stuckSeconds)});
    // The child's own watchdog ends a stuck run; this limit is for a watchdog that cannot.
    const int limitMs = (run.steps * 2 + run.stuckSeconds + 120) * 1000;
    // With 300 steps and 60 stuck seconds the limit is (600 + 60 + 120) * 1000 ms, or 13 minutes.
    // No event loop runs here: the waiting calls are what take in output and fire the readyRead
    // handler.
    bool finished = child.waitForStarted(30000) && child.waitForFinished(limitMs);
    if (!finished) {
        child.kill();
        child.waitForFinished(10000);
    }
    output += child.readAll();
    const bool passed =
        finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    const double seconds = double(clock.elapsed()) / 1000.0;
    if (passed) {
        print(QStringLiteral("monkey: seed %1 passed, %2 steps in %3 s\n")
                  .arg(run.seed)
                  .arg(run.steps)
                  .arg(seconds, 0, 'f', 1));
        return true;
    }

    QFile steps(log);
    QStringList lines;
    if (steps.open(QIODevice::ReadOnly)) {
        lines = QString::fromUtf8(steps.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The log is in step order, so the last matching line wins. In "step 12: wait" the colon is at
    // 7, and mid(5, 2) gives 12. The closing of the reader is logged as one step past the count,
    // so "step 301 of 300" means a failure while closing.
    int lastStep = 0;
    for (const QString& line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("step "))) {
            lastStep = line.mid(5, line.indexOf(QLatin1Char(':')) - 5).toInt();
        }
    }
    // The time-out has to be tested first: a child killed above also reports CrashExit. Code 3 is
    // the one the child's watchdog leaves with.
    QString how;
    if (!finished) {
        how = QStringLiteral("did not end within %1 s").arg(limitMs / 1000);
    } else if (child.exitStatus() == QProcess::CrashExit) {
        how = QStringLiteral("crashed");
    } else if (child.exitCode() == 3) {
        how = QStringLiteral("got stuck");
    } else {
        how = QStringLiteral("ended with exit code %1").arg(child.exitCode());
    }
    print(QStringLiteral("\nMONKEY FAILED: seed %1 %2 at step %3 of %4 (after %5 s)\n")
              .arg(run.seed)
              .arg(how)
              .arg(lastStep)
              .arg(run.steps)
              .arg(seconds, 0, 'f', 1));
    print(QStringLiteral("---- what the reader said last ----\n") + tail(output, 150) +
          QLatin1Char('\n'));
    print(QStringLiteral("---- the steps of seed %1 ----\n").arg(run.seed) +
          lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // A child that failed before its first step leaves lastStep at 0, and 0 steps would be read as
    // "use 300" by runParent; hence at least 1.
    print(QStringLiteral("---- replay: tools/run-monkey.sh --seed %1 --steps %2 "
                         "(add --sanitize for the ASan build)\n")
              .arg(run.seed)
              .arg(qMax(1, lastStep)));
    return false;
}

// Settles the options, then runs seeds one after another. The option --steps beats
// SV_MONKEY_STEPS, which beats 300. The result is 0 when no seed failed, else 1.
int runParent(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("seed"), QStringLiteral("The first seed."), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("steps"), QStringLiteral("Steps per seed."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("minutes"), QStringLiteral("Run seeds for this long."),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("keep"), QStringLiteral("Keep each run's folder.")});
    parser.process(arguments);

    Run run;
    run.keep = parser.isSet(QStringLiteral("keep"));
    run.steps = qEnvironmentVariableIntValue("SV_MONKEY_STEPS");
    if (parser.isSet(QStringLiteral("steps"))) {
        run.steps = parser.value(QStringLiteral("steps")).toInt();
    }
    // Catches an unset variable and text that is no number, both of which read as 0, along with
    // zero and negative counts.
    if (run.steps <= 0) {
        run.steps = 300;
    }
    if (qEnvironmentVariableIntValue("SV_MONKEY_STUCK_SECONDS") > 0) {
        run.stuckSeconds = qEnvironmentVariableIntValue("SV_MONKEY_STUCK_SECONDS");
    }
    // The child is this same executable, told apart by --child.
    const QString program = QCoreApplication::applicationFilePath();

    if (parser.isSet(QStringLiteral("minutes"))) {
        const int minutes = parser.value(QStringLiteral("minutes")).toInt();
        run.seed = parser.isSet(QStringLiteral("seed"))
                       ? parser.value(QStringLiteral("seed")).toULongLong()
                       : quint64(QDateTime::currentMSecsSinceEpoch() % 1000000);
        // The deadline is looked at between seeds, so the last seed runs to its end even when the
        // minutes are up. With 0 minutes no seed runs and the result is 0.
        QDeadlineTimer deadline(qint64(minutes) * 60 * 1000);
        int failed = 0;
        int seeds = 0;
        while (!deadline.hasExpired()) {
            failed += runSeed(program, run) ? 0 : 1;
            ++seeds;
            ++run.seed;
        }
        print(QStringLiteral("monkey: %1 seeds, %2 failed\n").arg(seeds).arg(failed));
        return failed == 0 ? 0 : 1;
    }

    QList<quint64> seeds;
    if (parser.isSet(QStringLiteral("seed"))) {
        seeds.append(parser.value(QStringLiteral("seed")).toULongLong());
    } else {
        const QString list = qEnvironmentVariable("SV_MONKEY_SEEDS", QStringLiteral("1,2,3"));
        // "4, 7" gives seeds 4 and 7: blanks are trimmed and empty pieces skipped. A piece that is
        // no number becomes seed 0.
        for (const QString& s : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            seeds.append(s.trimmed().toULongLong());
        }
    }
    int failed = 0;
    for (quint64 seed : std::as_const(seeds)) {
        run.seed = seed;
        // A failed seed does not stop the others; failures are counted for the exit code.
        failed += runSeed(program, run) ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}

// Reads back what runSeed put on the command line; the names here and there must stay the same,
// because the parser ends the process on an option it does not know.
int runChild(QApplication& app) {
    QCommandLineParser parser;
    for (const char* name : {"seed", "steps", "folder", "log", "stuck"}) {
        parser.addOption({QLatin1String(name), QString(), QStringLiteral("value")});
    }
    parser.addOption({QStringLiteral("child"), QString()});
    parser.process(app);
    sv::monkey::MonkeyOptions options;
    options.seed = parser.value(QStringLiteral("seed")).toULongLong();
    options.steps = parser.value(QStringLiteral("steps")).toInt();
    options.folder = parser.value(QStringLiteral("folder"));
    options.logPath = parser.value(QStringLiteral("log"));
    // At least 5 seconds, also when the value is missing and reads as 0.
    options.stuckSeconds = qMax(5, parser.value(QStringLiteral("stuck")).toInt());
    options.samplePath = QStringLiteral(SV_SAMPLE_PUBLICATION);
    return sv::monkey::runMonkey(app, options);
}

} // namespace

int main(int argc, char** argv) {
    bool child = false;
    // Looked for by hand before there is an application object, since the answer decides which
    // kind to create: the child needs QApplication for its widgets, while the parent gets by with
    // QCoreApplication and needs no display.
    for (int i = 1; i < argc; ++i) {
        child = child || qstrcmp(argv[i], "--child") == 0;
    }
    if (child) {
        QApplication app(argc, argv);
        return runChild(app);
    }
    QCoreApplication app(argc, argv);
    return runParent(QCoreApplication::arguments());
}
