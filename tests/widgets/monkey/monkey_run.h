#pragma once

// One monkey run in this process: the reader's main window with its single-instance
// guard, as the reader starts it, driven by a seeded sequence of what a user does. Every
// step is written to the log file before it is carried out, so that whoever started the
// run can print the steps that led to a crash. A watchdog ends the process when a step
// does not finish (a blocked or stuck event loop).

#include <QString>

class QApplication;

namespace sv::monkey {

struct MonkeyOptions {
    quint64 seed = 1;
    int steps = 300;
    QString folder;  // private: the books, the exe path, files the reader writes
    QString logPath; // the steps, one a line
    QString samplePath;
    int settleMs = 10;     // between two steps
    int stuckSeconds = 60; // a step that takes longer is a stuck event loop
};

// Runs the steps; 0 when every step finished. Crashes and sanitizer reports end the
// process on their own.
int runMonkey(QApplication& app, const MonkeyOptions& options);

} // namespace sv::monkey
