#include "program_exit.h"

#include <cstdio>
#include <cstdlib>

namespace qiming {

namespace {
std::function<void()>& terminateHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void terminateProgram()
{
    if (terminateHook())
        terminateHook()();
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

void setTerminateHook(std::function<void()> hook)
{
    terminateHook() = std::move(hook);
}

} // namespace qiming
