#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>

namespace vexa {

// A shared library opened the first time a process needs it rather than
// linked, so that the process starts and does everything else on a machine
// without it. It stays open for the life of the process: what was made from
// it (kernels, queues) may live as long.
class OnDemandLibrary {
public:
    // Opens `file`; when that fails, why() says why.
    explicit OnDemandLibrary(const char *file);

    const std::string &why() const { return why_; }

    // Points `function` at the library's symbol `name`. False, with why()
    // saying what is missing, when the library is not open or lacks it.
    template <typename Function> bool resolve(const char *name, Function &function)
    {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    void *symbol(const char *name);

    std::string file_;
    void *handle_ = nullptr;
    std::string why_;
};

// A table of C functions from an on-demand library, declared and resolved
// from one list of names, LIST(F), so that the two cannot disagree:
//   struct Table { LIST(VEXA_FUNCTION_TABLE_MEMBER) };
//   bool resolveAll(vexa::OnDemandLibrary &library, Table &table)
//   { return LIST(VEXA_FUNCTION_TABLE_RESOLVE) true; }
#define VEXA_FUNCTION_TABLE_MEMBER(name) decltype(&::name) name;
#define VEXA_FUNCTION_TABLE_RESOLVE(name) library.resolve(#name, table.name) &&

// A resolved table, kept in a function-local static and read by every call
// that needs the library: it holds nothing on the heap and has no
// destructor, so threads may still read it while the process exits, and a
// binary closed with dlclose leaves nothing of it behind.
template <typename Table> struct LoadedFunctionTable {
    Table functions{};
    // Whether every function was found; when not, why says what is missing,
    // cut to fit and always zero-terminated.
    bool complete = false;
    std::array<char, 256> why{};
};

// Opens `file` and fills a Table with resolveAll (library, table) → bool.
template <typename Table, typename ResolveAll>
LoadedFunctionTable<Table> loadFunctionTable(const char *file, ResolveAll resolveAll)
{
    static_assert(std::is_trivially_destructible_v<LoadedFunctionTable<Table>>);
    LoadedFunctionTable<Table> loaded;
    OnDemandLibrary library(file);
    loaded.complete = resolveAll(library, loaded.functions);
    const std::string &why = library.why();
    std::copy_n(why.begin(), std::min(why.size(), loaded.why.size() - 1), loaded.why.begin());
    return loaded;
}

} // namespace vexa
