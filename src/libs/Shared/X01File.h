#pragma once

// C stdio files for the look-document writer: closed on every way
// out, and closed explicitly where the result of closing matters.

#include <cstdio>
#include <memory>

namespace vexa::internal {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Whether closing succeeded; errno tells why not.
inline bool closeFile(UniqueFile &file)
{
    return std::fclose(file.release()) == 0;
}

} // namespace vexa::internal
