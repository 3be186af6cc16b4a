/*
 * Asks the operating system for the user's name as UTF-8, falling back to "unknown"; outside
 * Windows the USER variable is tried in between.
 */
#include "review/user_name.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace corvanel::review {

std::string currentUserName() {
#ifdef _WIN32
    wchar_t name[257];
    DWORD size = 257;
    if (GetUserNameW(name, &size) && size > 1) {
        // `size` counts the terminating zero, so "jdoe" gives 5 and 4 characters are converted.
        // The first call only measures the UTF-8 length.
        const int n = WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size - 1), nullptr, 0, nullptr, nullptr);
        std::string out(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(size - 1), out.data(), n, nullptr, nullptr);
        return out;
    }
#else
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name) return entry->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
#endif
    return "unknown";
}

} // namespace corvanel::review
