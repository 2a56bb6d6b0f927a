/*
 * Tests FileArchive as writer and reader against the independent encoding from ArchiveBytes: the
 * writer must produce exactly those bytes, and the reader must read them back. Further tests cover
 * name order, name length and names the reader could confuse, reopen and close behaviour, corrupt
 * and special files, and the exact messages printed on stdout. Each fixture test packs and writes
 * inside its own TempDir. The last tests read one archive from several threads and fetch the
 * shared instance from several threads.
 */
#include "ArchiveBytes.h"
#include "TestFiles.h"

#include "shared/ArchiveKey.h"
#include "shared/FileArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <limits>
#include <set>
#include <thread>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using Entries = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// readFile hands back the payload followed by one zero byte.
std::vector<std::uint8_t> withTrailingZero(std::vector<std::uint8_t> bytes)
{
    bytes.push_back(0);
    return bytes;
}

// Byte i holds i mod 256, so sizes over 256 wrap around.
std::vector<std::uint8_t> countingBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Two entries whose payloads hold zero bytes; the second is longer than the
// key, so its scrambling wraps around the key.
const Entries &twoEntries()
{
    static const Entries entries{
        {"a.txt", bytesOf(std::string_view("hello\0world", 11))},
        {"dir/b.bin", countingBytes(300)},
    };
    return entries;
}

class FileArchiveTest : public testing::Test {
protected:
    // Writes the entries as files and packs them with the writer.
    bool packWithWriter(const Entries &entries, const std::string &archivePath)
    {
        FileArchive writer;
        int fileNumber = 0;
        for (const auto &[name, payload] : entries) {
            // Each payload gets its own source file, because addFile reads from a path.
            const std::string source = folder.file("source" + std::to_string(fileNumber++));
            writeBytes(source, payload);
            // Stops at the first refused file without writing the archive.
            if (!writer.addFile(source, name))
                return false;
        }
        return writer.writeArchive(archivePath);
    }

    std::string writeRaw(const RawArchive &raw, std::string_view name = "raw.bin")
    {
        // Repeated calls with the default name overwrite the same file.
        const std::string path = folder.file(name);
        writeBytes(path, encodeArchive(raw));
        return path;
    }

    TempDir folder;
};

TEST_F(FileArchiveTest, WriterProducesTheHandEncodedBytes)
{
    const std::string path = folder.file("written.bin");
    ASSERT_TRUE(packWithWriter(twoEntries(), path));
    // twoEntries are already in name order, as wellFormedArchive requires.
    EXPECT_EQ(readBytes(path), encodeArchive(wellFormedArchive(twoEntries())));
}

TEST_F(FileArchiveTest, ReaderReadsHandEncodedBytes)
{
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(writeRaw(wellFormedArchive(twoEntries()))));
    EXPECT_TRUE(archive.isOpened());
    EXPECT_THAT(archive.files(), ElementsAre("a.txt", "dir/b.bin"));
    for (const auto &[name, payload] : twoEntries()) {
        std::vector<std::uint8_t> out;
        ASSERT_TRUE(archive.readFile(name, out)) << name;
        EXPECT_EQ(out, withTrailingZero(payload)) << name;
    }
}

TEST_F(FileArchiveTest, NamesAreListedInByteOrder)
{
    const Entries entries{{"b", bytesOf("1")},  {"B", bytesOf("2")},        {"a/b", bytesOf("3")},
                          {"ab", bytesOf("4")}, {"\xC3\xA9", bytesOf("5")}, {"a", bytesOf("6")},
                          {"Z", bytesOf("7")}};
    const std::string path = folder.file("order.bin");
    ASSERT_TRUE(packWithWriter(entries, path));
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(path));
    // Plain byte order: "a" comes before "a/b", which comes before "ab" because '/' is below 'b',
    // and bytes above 0x7F sort last.
    EXPECT_THAT(archive.files(), ElementsAre("B", "Z", "a", "a/b", "ab", "b", "\xC3\xA9"));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.readFile("\xC3\xA9", out));
    EXPECT_EQ(out, withTrailingZero(bytesOf("5")));
}

TEST_F(FileArchiveTest, LongNamesKeepTheirFirst255Bytes)
{
    const std::string name255(255, 'n');
    const std::string name300 = std::string(255, 'x') + std::string(45, 'y');
    const std::string path = folder.file("names.bin");
    ASSERT_TRUE(packWithWriter({{name255, bytesOf("exact")}, {name300, bytesOf("cut")}}, path));

    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(path));
    // 255 bytes fit, leaving room for a zero in the 256-byte field; the longer name keeps its
    // first 255.
    EXPECT_THAT(archive.files(), ElementsAre(name255, name300.substr(0, 255)));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.readFile(name255, out));
    EXPECT_EQ(out, withTrailingZero(bytesOf("exact")));
    ASSERT_TRUE(archive.readFile(name300.substr(0, 255), out));
    EXPECT_EQ(out, withTrailingZero(bytesOf("cut")));
}

TEST_F(FileArchiveTest, NamesAReaderWouldConfuseAreNotWritten)
{
    const std::string prefix(255, 'x');
    struct Case {
        const char *what;
        Entries entries;
    };
    const Case cases[] = {
        {"same first 255 bytes", {{prefix + "1", bytesOf("one")}, {prefix + "2", bytesOf("two")}}},
        {"cut name equals another", {{prefix, bytesOf("one")}, {prefix + "tail", bytesOf("two")}}},
        {"zero byte ends the name", {{"a", bytesOf("one")}, {std::string("a\0b", 3), bytesOf("two")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("confused.bin");
        // The writer refuses the whole set, and no file is left at the path.
        EXPECT_FALSE(packWithWriter(c.entries, path));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(FileArchiveTest, ReaderAcceptsA256ByteNameEndedByTheOffsetField)
{
    // An offset whose first byte is zero ends a name that fills its field.
    const std::string name(256, 'q');
    RawArchive raw;
    // Offset 0x200 is written as 00 02 00 00, so its first byte is the zero that ends the name.
    raw.records.push_back({name, 0x200, 7});
    // Filler so the payload starts at 4 + 264 + 244 = 512 = 0x200.
    raw.payloads.push_back(std::vector<std::uint8_t>(0x200 - 4 - 264, 0xAA));
    raw.payloads.push_back(bytesOf("payload"));
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(writeRaw(raw)));
    EXPECT_THAT(archive.files(), ElementsAre(name));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.readFile(name, out));
    EXPECT_EQ(out, withTrailingZero(bytesOf("payload")));
}

TEST_F(FileArchiveTest, EmptyIndexOpensAndFindsNothing)
{
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(writeRaw(RawArchive{})));
    EXPECT_TRUE(archive.files().empty());
    std::vector<std::uint8_t> out;
    CaptureStdout();
    EXPECT_FALSE(archive.readFile("GAMUT LIMIT/x.cube", out));
    // A lookup miss prints the name and returns false.
    EXPECT_EQ(GetCapturedStdout(), "fileName not found GAMUT LIMIT/x.cube\n");
}

TEST_F(FileArchiveTest, BytesAfterTheLastWholeRecordAreIgnored)
{
    RawArchive raw = wellFormedArchive({{"one", bytesOf("1")}});
    // Extra bytes scrambled as part of the index block.
    raw.indexTail.assign(100, 0x5A);
    raw.customIndexSize = true;
    // One whole record plus 100 leftover bytes.
    raw.indexSize = 264 + 100;
    // The tail sits between the record and the payload, so the payload moves 100 bytes on.
    raw.records[0].offset += 100;
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(writeRaw(raw)));
    EXPECT_THAT(archive.files(), ElementsAre("one"));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.readFile("one", out));
    EXPECT_EQ(out, withTrailingZero(bytesOf("1")));
}

TEST_F(FileArchiveTest, LaterRecordOfTheSameNameWins)
{
    RawArchive raw = wellFormedArchive({{"same", bytesOf("first")}, {"same", bytesOf("second")}});
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(writeRaw(raw)));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.readFile("same", out));
    EXPECT_EQ(out, withTrailingZero(bytesOf("second")));
}

TEST_F(FileArchiveTest, EmptyPayloadReadsAsOneZeroByte)
{
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(writeRaw(wellFormedArchive({{"empty", {}}}))));
    // Prior contents are dropped, not appended to.
    std::vector<std::uint8_t> out{1, 2, 3};
    ASSERT_TRUE(archive.readFile("empty", out));
    EXPECT_EQ(out, std::vector<std::uint8_t>{0});
}

TEST_F(FileArchiveTest, SecondOpenOfTheSamePathReadsNothing)
{
    const std::string path = folder.file("same.bin");
    ASSERT_TRUE(packWithWriter({{"old", bytesOf("1")}}, path));
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(path));

    // A new file under the same path is not looked at.
    const std::string other = folder.file("other.bin");
    ASSERT_TRUE(packWithWriter({{"new", bytesOf("2")}}, other));
    std::filesystem::rename(other, path);
    // The same path while already open returns true without reading the file again.
    ASSERT_TRUE(archive.openArchive(path));
    EXPECT_THAT(archive.files(), ElementsAre("old"));
}

TEST_F(FileArchiveTest, OpeningAnotherArchiveReplacesTheIndex)
{
    const std::string first = folder.file("first.bin");
    const std::string second = folder.file("second.bin");
    ASSERT_TRUE(packWithWriter({{"first-only", countingBytes(5000)}, {"shared", bytesOf("from first")}}, first));
    ASSERT_TRUE(packWithWriter({{"shared", bytesOf("from second")}}, second));

    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(first));
    ASSERT_TRUE(archive.openArchive(second));
    // Entries of the first archive are gone, not merged in.
    EXPECT_THAT(archive.files(), ElementsAre("shared"));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.readFile("shared", out));
    EXPECT_EQ(out, withTrailingZero(bytesOf("from second")));
    CaptureStdout();
    EXPECT_FALSE(archive.readFile("first-only", out));
    EXPECT_EQ(GetCapturedStdout(), "fileName not found first-only\n");
}

TEST_F(FileArchiveTest, MissingArchiveIsReported)
{
    FileArchive archive;
    const std::string path = folder.file("missing.bin");
    CaptureStdout();
    EXPECT_FALSE(archive.openArchive(path));
    // Prints the path and errno, here 2 for a file that does not exist.
    EXPECT_EQ(GetCapturedStdout(), "Cannot open archive - " + path + ", error: 2\n");
    EXPECT_FALSE(archive.isOpened());
}

TEST_F(FileArchiveTest, ReadWhileClosedIsReported)
{
    FileArchive archive;
    std::vector<std::uint8_t> out;
    CaptureStdout();
    EXPECT_FALSE(archive.readFile("a.txt", out));
    EXPECT_EQ(GetCapturedStdout(), "Archive is not opened yet\n");
}

TEST_F(FileArchiveTest, ClosedArchiveRefusesReads)
{
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(writeRaw(wellFormedArchive(twoEntries()))));
    archive.closeArchive();
    EXPECT_FALSE(archive.isOpened());
    EXPECT_TRUE(archive.files().empty());
    std::vector<std::uint8_t> out;
    CaptureStdout();
    EXPECT_FALSE(archive.readFile("a.txt", out));
    EXPECT_EQ(GetCapturedStdout(), "Archive is not opened yet\n");
}

// Closed, the archive reads the file at the same path afresh: a bundle
// replaced while the plug-in was unloaded is the one read after.
TEST_F(FileArchiveTest, ReopenedAfterClosingReadsTheFileAnew)
{
    const std::string path = folder.file("same.bin");
    ASSERT_TRUE(packWithWriter({{"old", bytesOf("1")}}, path));
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(path));
    archive.closeArchive();

    const std::string other = folder.file("other.bin");
    ASSERT_TRUE(packWithWriter({{"new", bytesOf("2")}}, other));
    std::filesystem::rename(other, path);
    ASSERT_TRUE(archive.openArchive(path));
    EXPECT_THAT(archive.files(), ElementsAre("new"));
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(archive.readFile("new", out));
    EXPECT_EQ(out, withTrailingZero(bytesOf("2")));
}

TEST_F(FileArchiveTest, ArchiveTruncatedAfterOpeningIsReportedOnRead)
{
    const std::string path = writeRaw(wellFormedArchive(twoEntries()));
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(path));
    // dir/b.bin is the last payload, so losing one byte cuts it short.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    std::vector<std::uint8_t> out{7};
    CaptureStdout();
    EXPECT_FALSE(archive.readFile("dir/b.bin", out));
    EXPECT_EQ(GetCapturedStdout(), "Archive is corrupted\n");
    // A failed read leaves out as it was.
    EXPECT_EQ(out, std::vector<std::uint8_t>{7});
}

struct CorruptArchive {
    const char *what;
    std::vector<std::uint8_t> (*bytes)();
};

std::vector<std::uint8_t> validBytes()
{
    return encodeArchive(wellFormedArchive(twoEntries()));
}

std::vector<std::uint8_t> withRecord(void (*change)(RawRecord &))
{
    RawArchive raw = wellFormedArchive(twoEntries());
    // Record 1 is dir/b.bin, the last payload.
    change(raw.records[1]);
    return encodeArchive(raw);
}

// Captureless lambdas, so each converts to the plain function pointer in CorruptArchive; in the
// last row 256 letters fill the name field and no byte of offset 0x01010101 is zero.
const CorruptArchive kCorruptArchives[] = {
    {"empty file", [] { return std::vector<std::uint8_t>{}; }},
    {"size field cut short", [] { return std::vector<std::uint8_t>{0x08, 0x02, 0x00}; }},
    {"index larger than the file",
     [] {
         RawArchive raw = wellFormedArchive(twoEntries());
         raw.customIndexSize = true;
         raw.indexSize = 0xFFFFFFF0u;
         return encodeArchive(raw);
     }},
    {"index cut short",
     [] {
         std::vector<std::uint8_t> bytes = validBytes();
         // The first record is whole, the second stops 100 bytes in.
         bytes.resize(4 + 264 + 100);
         return bytes;
     }},
    {"last payload cut short",
     [] {
         std::vector<std::uint8_t> bytes = validBytes();
         bytes.pop_back();
         return bytes;
     }},
    {"offset past the end", [] { return withRecord([](RawRecord &r) { r.offset = 1u << 30; }); }},
    {"size past the end", [] { return withRecord([](RawRecord &r) { r.size = 1u << 30; }); }},
    {"offset and size wrap in 32 bits",
     [] {
         return withRecord([](RawRecord &r) {
             // 0xFFFFFF00 + 0x200 overflows 32 bits to 0x100, which would point inside the file.
             r.offset = 0xFFFFFF00u;
             r.size = 0x200u;
         });
     }},
    {"largest size", [] { return withRecord([](RawRecord &r) { r.size = 0xFFFFFFFFu; }); }},
    {"name without an end", [] { return withRecord([](RawRecord &r) { r.name = std::string(256, 'n'); r.offset = 0x01010101u; }); }},
};

TEST_F(FileArchiveTest, CorruptArchivesAreRefused)
{
    for (const CorruptArchive &row : kCorruptArchives) {
        SCOPED_TRACE(row.what);
        const std::string path = folder.file("corrupt.bin");
        writeBytes(path, row.bytes());
        FileArchive archive;
        CaptureStdout();
        EXPECT_FALSE(archive.openArchive(path));
        EXPECT_EQ(GetCapturedStdout(), "Archive is corrupted\n");
        EXPECT_FALSE(archive.isOpened());
        // A refused open also leaves no index behind.
        EXPECT_TRUE(archive.files().empty());
    }
}

TEST_F(FileArchiveTest, CorruptArchiveAfterAGoodOneLeavesNothingReadable)
{
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(writeRaw(wellFormedArchive(twoEntries()), "good.bin")));
    const std::string bad = folder.file("bad.bin");
    writeBytes(bad, withRecord([](RawRecord &r) { r.size = 0xFFFFFFFFu; }));
    CaptureStdout();
    // A failed open drops the good index opened before it, so the later read finds the archive
    // closed.
    EXPECT_FALSE(archive.openArchive(bad));
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(archive.readFile("a.txt", out));
    EXPECT_EQ(GetCapturedStdout(), "Archive is corrupted\nArchive is not opened yet\n");
    EXPECT_TRUE(archive.files().empty());
}

TEST_F(FileArchiveTest, DirectoryIsNotAnArchive)
{
    FileArchive archive;
    CaptureStdout();
    // The TempDir folder itself.
    EXPECT_FALSE(archive.openArchive(folder.file("")));
    EXPECT_EQ(GetCapturedStdout(), "Archive is corrupted\n");
}

TEST_F(FileArchiveTest, FifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string fifo = folder.file("data.bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FileArchive reader;
    FileArchive writer;
    CaptureStdout();
    // Opening a FIFO for reading can block until a writer opens it, so both calls run on their own
    // threads and are checked for returning alone.
    auto opened = std::async(std::launch::async, [&] { return reader.openArchive(fifo); });
    auto added = std::async(std::launch::async, [&] { return writer.addFile(fifo, "fifo"); });
    EXPECT_TRUE(returnsWithoutAWriter(opened, fifo)) << "openArchive waited for a writer";
    EXPECT_TRUE(returnsWithoutAWriter(added, fifo)) << "addFile waited for a writer";
    EXPECT_FALSE(opened.get());
    EXPECT_FALSE(added.get());
    // Only openArchive prints; addFile refuses silently.
    EXPECT_EQ(GetCapturedStdout(), "Archive is corrupted\n");
}

TEST_F(FileArchiveTest, WriterRefusesWhatItCannotStore)
{
    FileArchive writer;
    const std::string empty = folder.file("empty");
    writeBytes(empty, {});
    // Empty, missing and directory sources are each refused.
    EXPECT_FALSE(writer.addFile(empty, "empty"));
    EXPECT_FALSE(writer.addFile(folder.file("missing"), "missing"));
    EXPECT_FALSE(writer.addFile(folder.file(""), "folder"));

    const std::string path = folder.file("nothing.bin");
    // With nothing added, no archive is written at all.
    EXPECT_FALSE(writer.writeArchive(path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileArchiveTest, WriteToAnUnwritablePathFails)
{
    FileArchive writer;
    const std::string source = folder.file("source");
    writeBytes(source, bytesOf("x"));
    ASSERT_TRUE(writer.addFile(source, "x"));
    EXPECT_FALSE(writer.writeArchive(folder.file("no-such-folder/data.bin")));
}

TEST_F(FileArchiveTest, LaterAddOfTheSameNameReplacesThePayload)
{
    const std::string path = folder.file("replaced.bin");
    ASSERT_TRUE(packWithWriter({{"same", bytesOf("old")}, {"same", bytesOf("new")}}, path));
    // Same bytes as an archive holding only the second payload.
    EXPECT_EQ(readBytes(path), encodeArchive(wellFormedArchive({{"same", bytesOf("new")}})));
}

TEST(Dobuf, CombinesEveryBlockFromKeyPositionZeroAndUndoesItself)
{
    const std::vector<std::uint8_t> key = archiveKey();
    // Two full key lengths plus 7, so the key wraps twice within one block.
    const std::vector<std::uint8_t> original = countingBytes(2 * kArchiveKeySize + 7);
    std::vector<std::uint8_t> buffer = original;
    dobuf(buffer, key);
    for (std::size_t i = 0; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], original[i] ^ key[i % kArchiveKeySize]) << i;
    // A second XOR with the same key restores the original.
    dobuf(buffer, key);
    EXPECT_EQ(buffer, original);
}

TEST_F(FileArchiveTest, ConcurrentReadersGetTheirOwnPayloads)
{
    Entries entries;
    for (int i = 0; i < 8; ++i)
        entries.push_back({"entry" + std::to_string(i), countingBytes(1000 + 37 * i)});
    const std::string path = folder.file("threads.bin");
    ASSERT_TRUE(packWithWriter(entries, path));
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(path));

    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the counters need no lock.
    std::vector<int> mismatches(entries.size(), 0);
    for (std::size_t t = 0; t < entries.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                std::vector<std::uint8_t> out;
                if (!archive.readFile(entries[t].first, out) || out != withTrailingZero(entries[t].second))
                    ++mismatches[t];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_THAT(mismatches, testing::Each(0));
}

TEST(FileArchiveInstance, IsCreatedOnceAcrossThreads)
{
    std::vector<FileArchive *> seen(16, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = FileArchive::getInstance(); });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_NE(seen[0], nullptr);
    // All 16 threads got the same pointer.
    EXPECT_EQ(std::set<FileArchive *>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(FileArchive::getInstance(), seen[0]);
    // The shared instance is not opened by getInstance.
    EXPECT_FALSE(seen[0]->isOpened());
}

} // namespace
