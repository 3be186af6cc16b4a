/*
 * Redraws one line of progress text whenever the workspace notifies its subscribers. The
 * constructor subscribes a callback that reads the current progress, and the destructor
 * unsubscribes and erases the line.
 */
#include "progress_line.hpp"

#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace corvanel::cli {

bool progressWanted() {
    const char* term = std::getenv("TERM");
    return isatty(STDERR_FILENO) == 1 && !(term && std::string_view(term) == "dumb");
}

ProgressLine::ProgressLine(AuditWorkspace& workspace, std::ostream& err, bool enabled)
    : workspace_(workspace), err_(err) {
    if (!enabled) return;
    subscription_ = workspace_.subscribe([this] {
        const auto& p = workspace_.progress();
        if (!p) return;
        // The cast cuts rather than rounds: a fraction of 0.426 shows as 42%.
        std::string line = p->phase + " " + std::to_string(static_cast<int>(p->fraction * 100)) + "%";
        if (line == shown_) return;
        shown_ = std::move(line);
        err_ << "\r" << shown_ << "\x1b[K" << std::flush;  // carriage return, text, erase the rest
    });
}

ProgressLine::~ProgressLine() {
    if (subscription_ == 0) return;
    // The callback holds this object's address, so it must be gone before the members are.
    workspace_.unsubscribe(subscription_);
    if (!shown_.empty()) err_ << "\r\x1b[K" << std::flush;
}

} // namespace corvanel::cli
