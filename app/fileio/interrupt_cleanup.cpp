#include "fileio/interrupt_cleanup.hpp"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace corvanel::fileio {
namespace {

// A handler may only call async-signal-safe functions and read lock-free atomics, so the paths sit in
// a fixed table of atomic pointers.
constexpr int kSlots = 32;
std::atomic<const char*> slots[kSlots];
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void removeTemporariesAndRaise(int sig) {
    for (auto& slot : slots)
        if (const char* path = slot.exchange(nullptr)) ::unlink(path);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Checked at every save rather than once: a program may reset its handlers in between.
void installWhereDefault() {
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndRaise;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

} // namespace

int rememberTemporary(const char* path) {
    installWhereDefault();
    for (int i = 0; i < kSlots; ++i) {
        const char* expected = nullptr;
        if (slots[i].compare_exchange_strong(expected, path)) return i;
    }
    return -1;
}

void forgetTemporary(int slot) {
    if (slot >= 0) slots[slot].store(nullptr);
}

} // namespace corvanel::fileio
