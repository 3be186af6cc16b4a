// Assistive technology reads a progress bar's percentage as a value. Qt 6.4 gives Qt Quick items a
// value interface only in the roles of a slider, a spin box, a dial or a scroll bar, so a progress bar
// carries its per cent only in its name; this interface adds the value (0 to 100, none while the
// bar is indeterminate) and keeps the name, the place and the state Qt would give it.
#pragma once

namespace corvanel::shell {

// Installs the accessibility factory for Qt Quick progress bars; once per process.
void installProgressAccessible();

} // namespace corvanel::shell
