#pragma once

class QApplication;

namespace sv {

// The program entry after the application object exists: the single-instance test (a later
// instance hands its parameters to the running one and ends), the main window, the event
// loop, the lock released at the end. Always returns 0.
int runReader(QApplication& app);

} // namespace sv
