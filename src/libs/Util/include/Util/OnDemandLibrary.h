#pragma once

#include <string>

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

template <typename Table> struct LoadedFunctionTable {
    Table functions{};
    // Whether every function was found; when not, why says what is missing.
    bool complete = false;
    std::string why;
};

// Opens `file` and fills a Table with resolveAll (library, table) → bool.
template <typename Table, typename ResolveAll>
LoadedFunctionTable<Table> loadFunctionTable(const char *file, ResolveAll resolveAll)
{
    LoadedFunctionTable<Table> loaded;
    OnDemandLibrary library(file);
    loaded.complete = resolveAll(library, loaded.functions);
    loaded.why = library.why();
    return loaded;
}

} // namespace vexa
