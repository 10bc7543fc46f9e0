#pragma once
// Ending the program from deep inside a window (a resource the windows cannot do without
// is missing). Tests install a hook instead of ending the test run.

#include <functional>

namespace qiming {

// Ends the process at once with a failure status; the bank holds only committed work.
[[noreturn]] void terminateProgram();

// While a hook is installed terminateProgram() calls it instead; the hook must not return
// normally (throw to unwind the window under test). Pass nullptr to remove it.
void setTerminateHook(std::function<void()> hook);

} // namespace qiming
