#include "shared/FileArchive.h"

#include "Util/Assert.h"
#include "Util/LittleEndian.h"
#include "Util/NeverDestroyed.h"
#include "Util/RegularFile.h"
#include "shared/ArchiveKey.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kRecordSize = sizeof(FileArchive::FILE_DESC);
constexpr std::size_t kNameFieldSize = sizeof(FileArchive::FILE_DESC::name);
constexpr std::size_t kSizeFieldSize = 4;
// The writer keeps at most this many bytes of a name, so the name field
// always ends in a zero byte.
constexpr std::size_t kMaxWrittenName = kNameFieldSize - 1;
// A reader accepts a name that runs into the first byte of the offset field,
// as long as that byte is zero.
constexpr std::size_t kMaxReadNameSearch = kNameFieldSize + 1;

void report(const std::string &message)
{
    std::cout << message << std::endl;
}

// The name a reader finds for an entry: the name field keeps at most
// kMaxWrittenName bytes and is read up to its first zero byte.
std::string_view storedName(std::string_view name)
{
    return name.substr(0, std::min(name.find('\0'), kMaxWrittenName));
}

bool writeFully(int fd, const std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The descrambled index of the archive open on fd, or nothing when the file
// is too short for its size field or its index, or a record's name or
// payload does not lie inside it.
std::optional<std::map<std::string, FileArchive::FILE_DESC>> readIndex(int fd, std::span<const std::uint8_t> key)
{
    const std::optional<std::uint64_t> fileSize = vexa::regular_file_size(fd);
    if (!fileSize || *fileSize < kSizeFieldSize)
        return std::nullopt;

    std::uint8_t sizeField[kSizeFieldSize];
    if (!vexa::read_fully_at(fd, 0, sizeField, kSizeFieldSize))
        return std::nullopt;
    const std::uint32_t indexSize = vexa::readU32LE(sizeField);
    if (indexSize > *fileSize - kSizeFieldSize)
        return std::nullopt;

    std::vector<std::uint8_t> index(indexSize);
    if (!vexa::read_fully_at(fd, kSizeFieldSize, index.data(), index.size()))
        return std::nullopt;
    dobuf(index, key);

    std::map<std::string, FileArchive::FILE_DESC> files;
    for (std::size_t start = 0; start + kRecordSize <= index.size(); start += kRecordSize) {
        const std::span<const std::uint8_t, kRecordSize> recordBytes(index.data() + start, kRecordSize);
        const std::uint8_t *record = recordBytes.data();
        const auto *nameEnd = static_cast<const std::uint8_t *>(std::memchr(record, 0, kMaxReadNameSearch));
        if (nameEnd == nullptr)
            return std::nullopt;

        FileArchive::FILE_DESC desc{};
        std::memcpy(desc.name, record, kNameFieldSize);
        desc.offset = vexa::readU32LE(recordBytes.subspan<kNameFieldSize, 4>());
        desc.size = vexa::readU32LE(recordBytes.subspan<kNameFieldSize + 4, 4>());
        if (std::uint64_t{desc.offset} + desc.size > *fileSize)
            return std::nullopt;
        files.insert_or_assign(std::string(reinterpret_cast<const char *>(record), nameEnd - record), desc);
    }
    return files;
}

} // namespace

void dobuf(std::vector<std::uint8_t> &buf, std::span<const std::uint8_t> key)
{
    VEXA_ASSERT(!key.empty());
    for (std::size_t i = 0; i < buf.size(); ++i)
        buf[i] ^= key[i % key.size()];
}

FileArchive::FileArchive()
{
    const std::vector<std::uint8_t> key = archiveKey();
    VEXA_ASSERT(key.size() == m_key.size());
    std::ranges::copy(key, m_key.begin());
}

FileArchive::~FileArchive()
{
    closeLocked();
}

FileArchive *FileArchive::getInstance()
{
    // Users reach this under different locks of their own, so the creation
    // relies on the thread-safe initialisation of a local static.
    static vexa::NeverDestroyed<FileArchive> instance;
    return &instance.get();
}

bool FileArchive::openArchive(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    if (m_fd != -1) {
        if (path == m_path)
            return true;
        closeLocked();
    }

    const int fd = vexa::open_for_reading_without_waiting(path);
    if (fd == -1) {
        const int error = errno;
        report("Cannot open archive - " + path + ", error: " + std::to_string(error));
        return false;
    }
    m_fd = fd;

    // The new index replaces the old one as a whole: records of an earlier
    // archive would point into the wrong file.
    std::optional<std::map<std::string, FILE_DESC>> index = readIndex(fd, m_key);
    if (!index) {
        report("Archive is corrupted");
        closeLocked();
        return false;
    }
    m_files = std::move(*index);
    m_path = path;
    return true;
}

bool FileArchive::readFile(const std::string &fileName, std::vector<std::uint8_t> &out)
{
    std::lock_guard lock(m_mutex);
    if (m_fd == -1) {
        report("Archive is not opened yet");
        return false;
    }
    const auto found = m_files.find(fileName);
    if (found == m_files.end()) {
        report("fileName not found " + fileName);
        return false;
    }

    const FILE_DESC &desc = found->second;
    std::vector<std::uint8_t> payload(std::size_t{desc.size} + 1, 0);
    if (!vexa::read_fully_at(m_fd, desc.offset, payload.data(), desc.size)) {
        // The file shrank after its index was checked.
        report("Archive is corrupted");
        return false;
    }
    dobuf(payload, m_key);
    payload.back() = 0;
    out = std::move(payload);
    return true;
}

bool FileArchive::isOpened() const
{
    std::lock_guard lock(m_mutex);
    return m_fd != -1;
}

void FileArchive::closeArchive()
{
    std::lock_guard lock(m_mutex);
    closeLocked();
}

void FileArchive::closeLocked()
{
    if (m_fd != -1) {
        ::close(m_fd);
        m_fd = -1;
    }
    vexa::releaseContents(m_path);
    m_files.clear();
}

std::vector<std::string> FileArchive::files() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    names.reserve(m_files.size());
    for (const auto &entry : m_files)
        names.push_back(entry.first);
    return names;
}

bool FileArchive::addFile(const std::string &filePath, const std::string &name)
{
    std::lock_guard lock(m_mutex);
    const int fd = vexa::open_for_reading_without_waiting(filePath);
    if (fd == -1)
        return false;

    // Sizes are 32-bit in the archive; an empty file is not taken in.
    const std::optional<std::uint64_t> size = vexa::regular_file_size(fd);
    std::vector<std::uint8_t> payload;
    bool read = size && *size > 0 && *size <= std::numeric_limits<std::uint32_t>::max();
    if (read) {
        payload.resize(*size);
        read = vexa::read_fully_at(fd, 0, payload.data(), payload.size());
    }
    ::close(fd);
    if (!read)
        return false;

    dobuf(payload, m_key);
    m_added.insert_or_assign(name, std::move(payload));
    return true;
}

bool FileArchive::writeArchive(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    if (m_added.empty())
        return false;

    // Every offset and size must fit the index's 32-bit fields.
    const std::uint64_t indexSize = std::uint64_t{m_added.size()} * kRecordSize;
    std::uint64_t end = kSizeFieldSize + indexSize;
    for (const auto &entry : m_added)
        end += entry.second.size();
    if (end > std::numeric_limits<std::uint32_t>::max())
        return false;
    // Two entries that a reader would see under one name: the later record
    // would hide the earlier payload, so such an archive is not written.
    std::set<std::string_view> storedNames;
    for (const auto &entry : m_added) {
        if (!storedNames.insert(storedName(entry.first)).second)
            return false;
    }

    std::vector<std::uint8_t> index(indexSize, 0);
    std::uint32_t offset = static_cast<std::uint32_t>(kSizeFieldSize + indexSize);
    std::uint8_t *record = index.data();
    for (const auto &[name, payload] : m_added) {
        std::memcpy(record, name.data(), std::min(name.size(), kMaxWrittenName));
        vexa::writeU32LE(record + kNameFieldSize, offset);
        vexa::writeU32LE(record + kNameFieldSize + 4, static_cast<std::uint32_t>(payload.size()));
        offset += static_cast<std::uint32_t>(payload.size());
        record += kRecordSize;
    }
    dobuf(index, m_key);

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd == -1)
        return false;
    std::uint8_t sizeField[kSizeFieldSize];
    vexa::writeU32LE(sizeField, static_cast<std::uint32_t>(indexSize));
    bool written = writeFully(fd, sizeField, kSizeFieldSize) && writeFully(fd, index.data(), index.size());
    for (auto entry = m_added.begin(); written && entry != m_added.end(); ++entry)
        written = writeFully(fd, entry->second.data(), entry->second.size());
    // A failed close can lose written data, so it fails the write too.
    const bool closed = ::close(fd) == 0;
    return written && closed;
}
