#include "Util/OnDemandLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

struct OneFunction {
    void (*function)();
};

// The table, and the reason the library itself gives, for one function of
// one file.
struct Loaded {
    vexa::LoadedFunctionTable<OneFunction> table;
    std::string reason;
};

Loaded load(const char *file, const std::string &name)
{
    const auto resolve = [&name](vexa::OnDemandLibrary &library, OneFunction &table) {
        return library.resolve(name.c_str(), table.function);
    };
    vexa::OnDemandLibrary library(file);
    OneFunction unused{};
    resolve(library, unused);
    return {vexa::loadFunctionTable<OneFunction>(file, resolve), library.why()};
}

// The reason is read as a C string while the process exits: whatever its
// length, it is the library's reason, cut to the room it has, and ends there.
TEST(LoadedFunctionTable, KeepsTheReasonCutToItsRoomAndEnded)
{
    const struct {
        const char *what;
        const char *file;
        std::string function;
        bool complete;
        bool cut;
    } rows[] = {
        {"every function found", "libc.so.6", "malloc", true, false},
        {"a library that is not there", "libShadeforgeNowhere.so.1", "malloc", false, false},
        {"a reason longer than its room", "libc.so.6", std::string(300, 'x'), false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const Loaded loaded = load(row.file, row.function);
        const std::array<char, 256> &why = loaded.table.why;
        EXPECT_EQ(loaded.table.complete, row.complete);
        EXPECT_EQ(why.back(), '\0');
        const std::size_t kept = std::min(loaded.reason.size(), why.size() - 1);
        EXPECT_EQ(std::string_view(why.data()), std::string_view(loaded.reason).substr(0, kept));
        EXPECT_EQ(loaded.reason.empty(), row.complete) << loaded.reason;
        EXPECT_EQ(loaded.reason.size() >= why.size(), row.cut) << loaded.reason;
    }
}

} // namespace
