#pragma once

class TForm1;

// Shows the main window and runs the event loop until the program ends; the
// result is the process's exit code.
//
// An end the program requests itself (another copy running, a tree file or
// the database unusable) comes after its message box was answered. Requested
// while starting up, before the loop runs, it is seen here and the loop is
// never entered; requested inside the loop, TForm1 leaves it at once with
// QCoreApplication::exit(). Either way no window is left, the exit question
// does not run and nothing is written.
int runMainWindow(TForm1& form);

// True while runMainWindow() is inside the application's event loop.
bool mainLoopRunning();

// For start-up benchmarks: with XINGCE_FIRST_FRAME set, the main window's first
// painted frame (every child painted and the frame flushed) prints "xingce:
// first frame <ns>" (CLOCK_MONOTONIC, comparable with the launcher's clock) to
// standard error; with the value "exit" the program then leaves its event
// loop, writing nothing. Called from the window's first paint.
void reportFirstFrame();
