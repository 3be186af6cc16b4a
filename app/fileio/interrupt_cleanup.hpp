// Removal of temporary files when the program is ended by SIGINT or SIGTERM (POSIX).
#pragma once

namespace corvanel::fileio {

// Registers a temporary file to be removed if SIGINT or SIGTERM ends the program while it is
// registered. The handler is installed on first use, only for signals still at their default
// action, and re-raises the signal after removing the files. Returns a slot, or -1 when all slots are
// taken (the file is then not cleaned up).
// REQUIRES: `path` stays valid and unchanged until forgetTemporary(slot): the signal handler reads it
// at any moment, from whatever thread the signal lands on.
int rememberTemporary(const char* path);
void forgetTemporary(int slot);

} // namespace corvanel::fileio
