// Who is deciding: the operating system's name of the current user, for the history.
#pragma once
#include <string>

namespace corvanel::review {

// The login name ("jdoe"); "unknown" when the system does not say.
std::string currentUserName();

} // namespace corvanel::review
