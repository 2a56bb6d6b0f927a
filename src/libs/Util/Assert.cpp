#include "Util/Assert.h"

#include "Spdlog/Spdlog.h"

namespace vexa {

void assertion_failed(const char *condition, const char *file, int line)
{
    spdlog::critical("Assertion failed: {} in {}:{}", condition, file, line);
    terminate();
}

void AssertRecoveryOverrun(const char *file, int line)
{
    spdlog::critical("ASSERT recovery branch did not bail out in {}:{}", file, line);
    terminate();
}

} // namespace vexa
