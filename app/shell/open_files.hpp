// Files named on the desktop program's command line: "Open with Corvanel" in a file manager, or
// `corvanel-desktop VENDORS [STAFF]`.
#pragma once
#include <string>
#include <vector>

namespace corvanel::shell {

class AppContext;

// Loads `files` once the event loop runs, each as if it had been chosen in the window: the first as
// the vendor master, the second as the employee list (any further ones are not read). A file is a
// path, relative ones taken from the working folder, or a "file:" URL. A file that cannot be read
// shows the screen's usual notice.
void openFiles(AppContext& context, std::vector<std::string> files);

} // namespace corvanel::shell
