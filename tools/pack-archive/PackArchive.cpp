// Packs files into a bundle archive under the given entry names.
//
//   shadeforge-pack-archive <archive> (<entry name> <file>)...
//
// An empty input is left out: the archive holds no empty entries, and the
// sources that are still empty placeholders are simply not shipped yet.

#include "shared/FileArchive.h"

#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char **argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::cerr << "usage: shadeforge-pack-archive <archive> (<entry name> <file>)...\n";
        return 2;
    }
    const std::filesystem::path archivePath = argv[1];

    FileArchive archive;
    for (int arg = 2; arg < argc; arg += 2) {
        const std::string name = argv[arg];
        const std::string file = argv[arg + 1];
        std::error_code error;
        if (std::filesystem::file_size(file, error) == 0 && !error) {
            std::cout << "Leaving out empty " << file << '\n';
            continue;
        }
        if (!archive.addFile(file, name)) {
            std::cerr << "Cannot read " << file << '\n';
            return 1;
        }
    }

    if (!archive.writeArchive(archivePath)) {
        // A partly written archive must not look up to date to the build.
        std::error_code ignored;
        std::filesystem::remove(archivePath, ignored);
        std::cerr << "Cannot write " << archivePath.string() << '\n';
        return 1;
    }
    return 0;
}
