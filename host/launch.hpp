#pragma once
// The whole life of the desktop program, from the command line to the exit code.

namespace corvanel::host {

// "--help" and "--version" print their text to standard output and return 0 at once, without a
// window system. Otherwise: creates the application, the QML engine and the hidden main window,
// loads the application library from the folder "data" beside the executable, starts it with the
// command-line arguments (as UTF-8, without the program) and shows the window once its first frame
// is drawn. Returns 0 when the window is closed; 1 after writing a message to standard error when
// the window system, the graphics, the library or its entry point fails.
int runDesk(int& argc, char** argv);

}  // namespace corvanel::host
