// SIGINT, SIGTERM and SIGHUP as a host ends on them: blocked before any thread starts, waited for
// on one thread of the host's, turned into a stop of the host thread's loops (a saving run ends as
// on a key, a dialog is cancelled), and after the cleanup the process dies of the signal, so its
// parent sees it. A deadline re-raises the signal whatever the cleanup's state: the stop must not
// depend on a render thread at idle priority getting the processor.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "os2/all.h"

namespace somnara::host {

// Blocks the stop signals in the calling thread; threads started later inherit the mask. Call
// first in main, before anything can start a thread.
void BlockStopSignals();

// Starts the thread that waits for the stop signals. bound: the longest time from a signal to
// the process's death; the cleanup gets most of it.
void WatchStopSignals(std::chrono::milliseconds bound);

// The window whose thread is told to stop (WM_QUIT in its queue, so that every loop of that
// thread ends, modal dialogs included). Until one is set a stop signal ends the process at once.
void SetStopTarget(HWND window);

// The same stop without a signal (any thread): the desktop went away, the user closed the window.
void RequestStop();

// The stop signal that arrived, 0 while none has.
int StopSignalReceived();

// Waits until a stop signal has arrived, at most limit; true when one has.
bool AwaitStopSignal(std::chrono::milliseconds limit);

// When a stop signal arrived: flushes standard output and dies of the signal. Else returns.
void DieOfStopSignal();

// The line a command prints at its end (run's and record's frames line), while the command runs.
// A render thread at idle priority may not get the processor before the deadline on a busy
// machine: the deadline then prints the line atDeadline gives, so a stopped command still says
// what it did. Either the command (Print) or the deadline prints a line, never both. One at a time.
class ClosingLine {
  public:
    explicit ClosingLine(std::function<std::string()> atDeadline);
    ~ClosingLine(); // the deadline prints nothing after this
    ClosingLine(const ClosingLine&) = delete;
    ClosingLine& operator=(const ClosingLine&) = delete;
    // Prints text and flushes standard output, unless the deadline printed its line already.
    void Print(const std::string& text);
};

} // namespace somnara::host
