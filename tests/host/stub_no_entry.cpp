// A library that loads but lacks the entry point corvanel_desk looks for.
#include "app_entry.hpp"

extern "C" CORVANEL_APP_EXPORT int corvanel_app_start(int argc) { return argc; }
