#pragma once

#include "shared/ArchiveKey.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// The bundle archive "data.bin": a 4-byte little-endian index length, an
// index of 264-byte records (name, offset, size) and the payloads back to
// back. The index and every payload are scrambled with the archive key.
//
// The plug-in uses one process-wide reader (getInstance); the build's packer
// uses a private instance of its own to write an archive.
class FileArchive {
public:
    // One index record, laid out in memory exactly as on disk.
    struct FILE_DESC {
        char name[256];
        std::uint32_t offset;
        std::uint32_t size;
    };
    static_assert(sizeof(FILE_DESC) == 264);

    FileArchive();
    ~FileArchive();
    FileArchive(const FileArchive &) = delete;
    FileArchive &operator=(const FileArchive &) = delete;

    // The process-wide reader, created on the first call (thread-safe) and
    // never destroyed: a render may still read through it while the host
    // process exits. The unload action closes it, which leaves none of its
    // memory or descriptors behind.
    static FileArchive *getInstance();

    // Opens the archive at path and loads its index. An archive whose index
    // or entries do not fit inside the file is refused as corrupted.
    bool openArchive(const std::string &path);
    // The entry's payload followed by one zero byte, so text entries can be
    // used as zero-terminated strings.
    bool readFile(const std::string &fileName, std::vector<std::uint8_t> &out);
    bool isOpened() const;
    // Closes the file and forgets its index and path, freeing their memory;
    // the next openArchive starts afresh.
    void closeArchive();
    // The index's entry names in byte order.
    std::vector<std::string> files() const;

    // Writer side: takes in a file from disk under an entry name.
    bool addFile(const std::string &filePath, const std::string &name);
    // Writes every added entry; false when nothing was added or any write
    // failed.
    bool writeArchive(const std::string &path);

private:
    void closeLocked();

    int m_fd = -1;
    std::string m_path;
    std::map<std::string, std::vector<std::uint8_t>> m_added;
    std::map<std::string, FILE_DESC> m_files;
    // In the object itself: the process-wide reader holds no heap memory
    // once closed.
    std::array<std::uint8_t, kArchiveKeySize> m_key;
    mutable std::mutex m_mutex;
};

// Scrambles or descrambles buf in place: byte i is combined with key byte
// i mod key size, so the key position starts at 0 for every block.
void dobuf(std::vector<std::uint8_t> &buf, std::span<const std::uint8_t> key);
