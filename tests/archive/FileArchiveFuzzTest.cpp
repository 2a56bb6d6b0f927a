/*
 * Feeds FileArchive thousands of damaged archives from a fixed-seed generator, so any failure
 * repeats on every run. corruptArchive starts from a well-formed three-entry archive, changes one
 * to three index fields, names or the size field, overwrites up to three bytes and sometimes
 * truncates the result. Each result is written to the same temp file and opened. Every entry an
 * accepted archive lists must read back with its trailing zero and be no longer than the file
 * allows.
 */
#include "ArchiveBytes.h"
#include "TestFiles.h"

#include "shared/FileArchive.h"

#include <gtest/gtest.h>

#include <random>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

constexpr int kRounds = 3000;

// Zero, the record size 264 and its neighbours, and the edges of the signed and unsigned 32-bit
// ranges.
const std::uint32_t kInterestingFields[] = {0,           1,           4,          263,        264,
                                            265,         0x7FFFFFFFu, 0x80000000u, 0xFFFFFF00u, 0xFFFFFFFEu,
                                            0xFFFFFFFFu};

std::uint32_t randomField(std::mt19937 &random, std::uint32_t fileSize)
{
    switch (random() % 3) {
    case 0:
        return kInterestingFields[random() % std::size(kInterestingFields)];
    case 1:
        // Here fileSize is 4 + 3 × 264 + 50 + 400 + 3 = 1249, so this yields 1241 to 1256, around
        // the last byte.
        return fileSize - 8 + random() % 16; // around the end of the file
    default:
        return static_cast<std::uint32_t>(random());
    }
}

// A well-formed archive whose index fields, size field or raw bytes are
// changed at random, or that is cut at a random length.
std::vector<std::uint8_t> corruptArchive(std::mt19937 &random)
{
    RawArchive raw = wellFormedArchive({{"a", std::vector<std::uint8_t>(50, 1)},
                                        {"b", std::vector<std::uint8_t>(400, 2)},
                                        {"c", std::vector<std::uint8_t>(3, 0)}});
    const std::uint32_t fileSize = payloadOffset(3, raw.payloads, 3);
    // One to three changes, each to a randomly chosen record.
    for (int change = 1 + random() % 3; change > 0; --change) {
        RawRecord &record = raw.records[random() % raw.records.size()];
        switch (random() % 4) {
        case 0:
            record.offset = randomField(random, fileSize);
            break;
        case 1:
            record.size = randomField(random, fileSize);
            break;
        case 2:
            // 200 to 299 copies of one letter; from 256 on, encodeArchive cuts the name so it
            // fills its field with no zero.
            record.name.assign(200 + random() % 100, static_cast<char>('a' + random() % 3));
            break;
        default:
            raw.customIndexSize = true;
            raw.indexSize = randomField(random, fileSize);
            break;
        }
    }
    std::vector<std::uint8_t> bytes = encodeArchive(raw);
    for (int flips = random() % 4; flips > 0; --flips)
        bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    if (random() % 4 == 0)
        bytes.resize(random() % (bytes.size() + 1));
    return bytes;
}

TEST(FileArchiveFuzz, RandomCorruptionNeverReadsOutOfBounds)
{
    TempDir folder;
    const std::string path = folder.file("fuzz.bin");
    std::mt19937 random(20261216);
    int opened = 0;
    int unreadable = 0;
    // Holds back the refusal messages the reader prints.
    CaptureStdout();
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<std::uint8_t> bytes = corruptArchive(random);
        writeBytes(path, bytes);
        FileArchive archive;
        if (!archive.openArchive(path))
            continue;
        ++opened;
        // Every entry of an accepted index lies inside the file, so it reads.
        for (const std::string &name : archive.files()) {
            std::vector<std::uint8_t> out;
            // A payload plus its trailing zero can never be longer than the file plus one byte.
            if (!archive.readFile(name, out) || out.empty() || out.back() != 0 || out.size() > bytes.size() + 1)
                ++unreadable;
        }
    }
    GetCapturedStdout();
    EXPECT_EQ(unreadable, 0);
    // The loop must exercise both outcomes to mean anything.
    EXPECT_GT(opened, kRounds / 20);
    EXPECT_LT(opened, kRounds);
}

} // namespace
