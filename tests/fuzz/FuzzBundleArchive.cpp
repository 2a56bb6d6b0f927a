// The bundle archive: its index, then every file it lists.

#include "shared/FileArchive.h"

#include "FuzzInput.h"


// Opens each input as an archive file and reads back every file its index lists; any payload read
// must be non-empty and no larger than the input itself.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::silenceReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FileArchive archive;
    // Inputs the archive reader refuses are skipped without a check.
    if (!archive.openArchive(fuzz::asFile(data, size, ".bin")))
        return 0;
    for (const std::string &name : archive.files()) {
        std::vector<std::uint8_t> payload;
        if (archive.readFile(name, payload))
            fuzz::require(!payload.empty() && payload.size() <= size);
    }
    return 0;
}
