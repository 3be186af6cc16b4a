// Progress of a long audit on one overwritten line of standard error, shown only on a terminal so
// that scripts and redirected output never see it.
#pragma once
#include "workspace/workspace.hpp"

#include <ostream>
#include <string>

namespace corvanel::cli {

class ProgressLine {
public:
    // Shows the workspace's run progress on `err` when `enabled` (see stderrIsTerminal).
    ProgressLine(AuditWorkspace& workspace, std::ostream& err, bool enabled);  // see progressWanted
    ~ProgressLine();  // clears the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    AuditWorkspace& workspace_;
    std::ostream& err_;
    int subscription_ = 0;
    std::string shown_;
};

// Standard error is a terminal that can redraw a line (not TERM=dumb).
bool progressWanted();

} // namespace corvanel::cli
