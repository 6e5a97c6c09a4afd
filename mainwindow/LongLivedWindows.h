// The program's long-lived windows, made and freed in one order by the main
// block and by the tests that start the program as it starts.
#pragma once
#include <functional>

// Makes every long-lived window in the main block's order: the main window's
// creation runs before any other exists. afterMain runs once the main window
// exists and before the next is made.
void CreateLongLivedWindows(const std::function<void()> &afterMain = {});
// Stops the picture and the LEDs while the interface window still exists,
// then frees every window that exists and clears its global.
void FreeLongLivedWindows();

// The program ends with its main window. Switched on, once the main window
// has agreed to close (eXit, the title bar, Alt+F4, the session ending),
// every other window closes, running its own closing, and the message loop
// ends, whatever those windows answer.
void EndProgramWithMainWindow(bool on = true);
// The main window calls it when it has closed.
void MainWindowClosed();
// What a termination signal does: the program ends as by its own eXit, also
// from a modal box that is open (which is closed as cancelled) and while
// start-up still runs (it then ends once start-up has finished, asking
// nothing more). It asks no one: the shift log's rows that no shift file
// takes are kept in a file of their own, which the next start names.
void EndProgramOnSignal();
// A termination signal is ending the program (until the windows are made again).
bool ProgramEndsOnSignal();
