/*
 * Exercises LUTLoader against real files, a FIFO, an archive and randomly edited text. Saving
 * writes fixed ten-decimal text and appends ".cube" where it is missing, and each failure returns
 * false with one stdout line. Loads from a path, from a FileArchive entry or from a byte buffer
 * must give back what was saved. gtest builds a fresh LUTLoaderFileTest for each test, so each
 * gets its own TempDir, and packCubes fills that folder with an archive holding one good and one
 * truncated entry. Stdout is captured around every call whose log line is checked, and messages
 * must match byte for byte, trailing newline included.
 */
#include "FileSizeLimit.h"
#include "FolderNames.h"
#include "StdoutDeath.h"
#include "TestFiles.h"

#include "shared/FileArchive.h"
#include "shared/LUTLoader.h"
#include "shared/LutLimits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <random>
#include <set>

#include <sys/stat.h>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// A single 1D entry; the archive tests read its index 1 back as 0.25.
constexpr std::string_view kOneEntryCube = "LUT_1D_SIZE 1\n0.5 0.25 1\n";

class LUTLoaderFileTest : public testing::Test {
protected:
    // An archive holding a good and a broken .cube entry.
    std::string packCubes()
    {
        FileArchive writer;
        const std::string good = folder.file("good.cube");
        const std::string broken = folder.file("broken.cube");
        writeBytes(good, bytesOf(kOneEntryCube));
        // Size 2 in 3D needs eight data lines and only one follows, so parsing runs out of text
        // and reports "Unexpected end of file during parsing".
        writeBytes(broken, bytesOf("LUT_3D_SIZE 2\n0 0 0\n"));
        const std::string path = folder.file("cubes.bin");
        // The && chain stops at the first failing call, so a failed add skips writeArchive; the
        // EXPECT records the failure and the path is returned anyway.
        EXPECT_TRUE(writer.addFile(good, "VD/good.cube") && writer.addFile(broken, "VD/broken.cube") &&
                    writer.writeArchive(path));
        return path;
    }

    TempDir folder;
};

TEST_F(LUTLoaderFileTest, SaveWritesTheExactText)
{
    // Two cubed entries times three channels gives 24 floats, in the order the file lists them.
    const std::vector<float> values{
        0.0f,  0.0f,  0.0f,  // black
        0.5f,  -0.25f, 0.1f, // the float nearest 0.1 shows its error
        1.0f,  1.0f,  1.0f,  //
        2.0f,  0.75f, 1e-12f, //
        -1.0f, 0.125f, 0.3f, //
        0.2f,  0.4f,  0.6f,  //
        0.9f,  0.8f,  0.7f,  //
        1.5f,  -0.0f, 123.456f,
    };
    const std::string path = folder.file("two.cube");
    ASSERT_TRUE(LUTLoader::save(path, values, 2, LUT3D));
    // The expected text is the size header, one blank line, then one line per entry with ten
    // digits after the point. 1e-12 rounds to all zeros, -0.0 keeps its sign, and 0.1f prints as
    // 0.1000000015, the value the float really holds.
    const std::string expected = "LUT_3D_SIZE 2\n"
                                 "\n"
                                 "0.0000000000 0.0000000000 0.0000000000\n"
                                 "0.5000000000 -0.2500000000 0.1000000015\n"
                                 "1.0000000000 1.0000000000 1.0000000000\n"
                                 "2.0000000000 0.7500000000 0.0000000000\n"
                                 "-1.0000000000 0.1250000000 0.3000000119\n"
                                 "0.2000000030 0.4000000060 0.6000000238\n"
                                 "0.8999999762 0.8000000119 0.6999999881\n"
                                 "1.5000000000 -0.0000000000 123.4560012817\n";
    const std::vector<std::uint8_t> written = readBytes(path);
    EXPECT_EQ(std::string(written.begin(), written.end()), expected);
}

TEST_F(LUTLoaderFileTest, SavedLutLoadsBackAt33)
{
    constexpr std::uint32_t kSize = 33;
    // The fixed seed makes the same values come out on every run.
    std::mt19937 random(33);
    std::uniform_real_distribution<float> value(-1.0f, 2.0f);
    // 3 · 33³ = 3 · 35937 = 107811 floats.
    std::vector<float> values(3 * kSize * kSize * kSize);
    for (float &v : values)
        v = value(random);

    const std::string path = folder.file("baked.cube");
    ASSERT_TRUE(LUTLoader::save(path, values, kSize, LUT3D));
    LUTLoader lut;
    ASSERT_TRUE(lut.load(path));
    ASSERT_EQ(lut.getDimensions(), kSize);
    EXPECT_EQ(lut.getLUTType(), LUT3D);
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_NEAR(lut.getPtr()[i], values[i], 5e-11 + 2e-7 * std::abs(values[i])) << i;
}

TEST_F(LUTLoaderFileTest, SaveAppendsTheExtensionWhereMissing)
{
    // Each row maps the name given to save to the one file expected on disk. The extension test is
    // case-sensitive: ".CUBE" and ".txt" both get ".cube" appended.
    const std::pair<const char *, const char *> rows[] = {
        {"look", "look.cube"},
        {"look.cube", "look.cube"},
        {"look.txt", "look.txt.cube"},
        {"look.CUBE", "look.CUBE.cube"},
    };
    const std::vector<float> black(3, 0.0f);
    for (const auto &[given, written] : rows) {
        SCOPED_TRACE(given);
        // A directory per case keeps each listing down to the file this one save wrote.
        const std::string base = folder.file(std::string("case-") + given);
        std::filesystem::create_directories(base);
        ASSERT_TRUE(LUTLoader::save(base + "/" + given, black, 1, LUT3D));
        std::vector<std::string> files;
        for (const auto &entry : std::filesystem::directory_iterator(base))
            files.push_back(entry.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{written});
    }
}

TEST_F(LUTLoaderFileTest, SaveReportsPathsItCannotOpen)
{
    const std::vector<float> black(3, 0.0f);
    // An empty path gets no extension, which leaves two spaces in the message. A path under a
    // missing directory shows ".cube" already appended, so the extension is added before the open
    // is tried.
    const std::pair<std::string, std::string> rows[] = {
        {"", "Could not open file  for writing\n"},
        {folder.file("missing/look"), "Could not open file " + folder.file("missing/look") + ".cube for writing\n"},
    };
    for (const auto &[path, message] : rows) {
        CaptureStdout();
        EXPECT_FALSE(LUTLoader::save(path, black, 1, LUT3D));
        EXPECT_EQ(GetCapturedStdout(), message);
    }
}

TEST_F(LUTLoaderFileTest, SaveReportsAFailedWrite)
{
    // /dev/full opens but refuses every byte.
    const std::string path = folder.file("full.cube");
    // The link already ends in .cube, so save opens it unchanged; the open succeeds and only the
    // write fails, which selects "Could not write" rather than "Could not open".
    std::filesystem::create_symlink("/dev/full", path);
    const std::vector<float> values(3 * 8, 0.5f);
    CaptureStdout();
    EXPECT_FALSE(LUTLoader::save(path, values, 2, LUT3D));
    EXPECT_EQ(GetCapturedStdout(), "Could not write file " + path + "\n");
}

// The disk runs out of room while the LUT is written: the save fails with its
// log line, the LUT saved earlier at the path stays as it was, and no part of
// the new one is left behind.
TEST_F(LUTLoaderFileTest, SaveOnAFullDiskKeepsTheEarlierFile)
{
    const std::string path = folder.file("look.cube");
    // The earlier LUT is 2³ entries of 0.5; its bytes are the reference the failed save must leave
    // alone.
    ASSERT_TRUE(LUTLoader::save(path, std::vector<float>(3 * 8, 0.5f), 2, LUT3D));
    const std::vector<std::uint8_t> earlier = readBytes(path);

    // 17^3 lines of 39 bytes: many times the room.
    constexpr std::uint32_t kDims = 17;
    const std::vector<float> values(3 * kDims * kDims * kDims, 0.25f);
    // The lambda turns save's result into 1 or 0, which the test then reads as run.exitCode. An
    // exit code of 0 therefore means save returned false once the 4096-byte limit stopped the
    // write.
    const LimitedRun run =
        runWithFileSizeLimit(4096, [&] { return LUTLoader::save(path, values, kDims, LUT3D) ? 1 : 0; });

    EXPECT_EQ(run.exitCode, 0) << "the save reports the failure";
    EXPECT_EQ(run.output, "Could not write file " + path + "\n");
    const std::vector<std::uint8_t> kept = readBytes(path);
    EXPECT_TRUE(kept == earlier) << "the earlier LUT is kept as it was: " << kept.size() << " bytes, were "
                                 << earlier.size();
    // The folder must list only the earlier file, so no partly written or temporary file may stay
    // after the failure.
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"look.cube"}) << "nothing but the earlier LUT";
}

TEST_F(LUTLoaderFileTest, SaveWithTooFewValuesEndsTheProcess)
{
    const std::string path = folder.file("short.cube");
    // 23 values, one short of the 3 · 2³ = 24 that size 2 needs; save must end the process with an
    // assertion whose text reaches stdout.
    const std::vector<float> values(3 * 8 - 1, 0.0f);
    EXPECT_DEATH_LOGGING_TO_STDOUT(LUTLoader::save(path, values, 2, LUT3D), "Assertion failed");
}

TEST_F(LUTLoaderFileTest, FileLoadReportsMissingAndBrokenFiles)
{
    const std::string missing = folder.file("missing.cube");
    const std::string broken = folder.file("broken.cube");
    writeBytes(broken, bytesOf("LUT_3D_SIZE 2\n0 0 0\n"));
    // Both messages carry the full path, so the log names the file that failed.
    const std::pair<std::string, std::string> rows[] = {
        {missing, "Cannot open file " + missing + "\n"},
        {broken, "Unexpected end of file during parsing - " + broken + "\n"},
    };
    for (const auto &[path, message] : rows) {
        LUTLoader lut;
        CaptureStdout();
        EXPECT_FALSE(lut.load(path));
        EXPECT_EQ(GetCapturedStdout(), message);
    }
}

TEST_F(LUTLoaderFileTest, FileLoadTakesOnlyRegularFiles)
{
    const std::string fifo = folder.file("fifo.cube");
    // Opening a FIFO for reading blocks until a writer appears. The load therefore runs on its own
    // thread, and returnsWithoutAWriter checks that it came back without one, which means the path
    // was refused before any open that could block.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = folder.file("");
    for (const std::string &path : {directory, fifo}) {
        SCOPED_TRACE(path);
        LUTLoader lut;
        CaptureStdout();
        // std::launch::async forces a separate thread; lut and path are captured by reference and
        // stay alive, because get() below waits for the thread.
        auto loaded = std::async(std::launch::async, [&] { return lut.load(path); });
        EXPECT_TRUE(returnsWithoutAWriter(loaded, fifo)) << "the load waited for a writer";
        EXPECT_FALSE(loaded.get());
        EXPECT_EQ(GetCapturedStdout(), "Cannot open file " + path + "\n");
    }
}

TEST_F(LUTLoaderFileTest, FileWithoutFinalNewlineLoads)
{
    const std::string path = folder.file("nofinal.cube");
    // The last value has no newline after it and must still be read.
    writeBytes(path, bytesOf("LUT_1D_SIZE 1\n0.5 0.25 1"));
    LUTLoader lut;
    ASSERT_TRUE(lut.load(path));
    EXPECT_FLOAT_EQ(lut.getPtr()[2], 1.0f);
}

TEST_F(LUTLoaderFileTest, ArchiveEntryLoadsOnce)
{
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(packCubes()));
    LUTLoader lut;
    // The loader is expected to remember the archive and the entry name it loaded from.
    ASSERT_TRUE(lut.load(&archive, "VD/good.cube"));
    EXPECT_EQ(lut.getDimensions(), 1u);
    EXPECT_FLOAT_EQ(lut.getPtr()[1], 0.25f);

    // Closed, the archive could not deliver the entry again.
    archive.closeArchive();
    CaptureStdout();
    // With the archive closed, true and no output show the same entry was not read again: the
    // loader kept its earlier result.
    EXPECT_TRUE(lut.load(&archive, "VD/good.cube"));
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(LUTLoaderFileTest, ArchiveLoadFailuresNameTheEntry)
{
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(packCubes()));
    const std::pair<std::string, std::string> rows[] = {
        {"VD/broken.cube", "Unexpected end of file during parsing - VD/broken.cube\n"},
        {"VD/absent.cube", "fileName not found VD/absent.cube\n"},
        {"", "fileName not found \n"}, // an empty name is no loaded LUT, even for a new loader
    };
    for (const auto &[name, message] : rows) {
        LUTLoader lut;
        CaptureStdout();
        EXPECT_FALSE(lut.load(&archive, name));
        EXPECT_EQ(GetCapturedStdout(), message);
    }
}

TEST_F(LUTLoaderFileTest, FailedParseForgetsTheEarlierSource)
{
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(packCubes()));
    LUTLoader lut;
    ASSERT_TRUE(lut.load(&archive, "VD/good.cube"));
    CaptureStdout();
    // The failed parse replaces the loader's remembered source with the broken entry.
    EXPECT_FALSE(lut.load(&archive, "VD/broken.cube"));
    // The loader's data is now the broken entry's, so the good entry must be
    // read again rather than reported as already loaded.
    archive.closeArchive();
    // Asking for the good entry again must go back to the archive, now closed, so the load fails
    // with "Archive is not opened yet".
    EXPECT_FALSE(lut.load(&archive, "VD/good.cube"));
    EXPECT_EQ(GetCapturedStdout(),
              "Unexpected end of file during parsing - VD/broken.cube\nArchive is not opened yet\n");
}

// Random edits of valid .cube text: any outcome is fine, but a LUT that loads
// holds exactly the entries its size asks for, and nothing reads out of
// bounds.
TEST(LUTLoaderFuzz, RandomEditsNeverBreakTheLoader)
{
    // Three seeds cover LF, CR LF and bare CR line ends.
    constexpr std::string_view kSeeds[] = {
        "TITLE \"x\"\nLUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n",
        "LUT_1D_SIZE 3\r\n0 0 0\r\n0.5 0.5 0.5\r\n1 1 1\r\n",
        "# c\rLUT_1D_SIZE 2\r0 0 0\r1e-3 1 1\r",
    };
    static constexpr char kAlphabetText[] = "LUT_3D1SIZE0123456789.-+eE \t\r\n#,x\0";
    // sizeof counts the literal's own terminator; dropping one byte keeps the inner zero as an
    // insertable character.
    constexpr std::string_view kAlphabet(kAlphabetText, sizeof kAlphabetText - 1); // the inner zero included
    std::mt19937 random(4105);
    int loaded = 0;
    int inconsistent = 0;
    CaptureStdout();
    for (int round = 0; round < 5000; ++round) {
        std::string text(kSeeds[random() % std::size(kSeeds)]);
        // Between 1 and 4 edits are made per round.
        for (int edit = 1 + random() % 4; edit > 0; --edit) {
            // The position may equal the size, so an edit can also append at the end.
            const std::size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
            case 0:
                text.insert(at, 1, kAlphabet[random() % kAlphabet.size()]);
                break;
            case 1:
                // Up to five bytes are erased; erase clamps the count at the end of the text.
                text.erase(at, random() % 6);
                break;
            default:
                // A number of up to four digits can land next to a size keyword and push it past
                // the caps.
                text.insert(at, std::to_string(random() % 3000));
                break;
            }
        }
        LUTLoader lut;
        // This load gets the buffer with no trailing zero byte.
        if (!lut.load(bytesOf(text)))
            continue;
        ++loaded;
        const std::uint64_t n = lut.getDimensions();
        const std::uint64_t entries = lut.getLUTType() == LUT3D ? n * n * n : n;
        const bool withinCap = n > 0 && n <= (lut.getLUTType() == LUT3D ? LUTLoader::kMax3DSize
                                                                         : kMaxLut1DSize);
        // Each entry needs at least one line-ending byte, so a loaded LUT promising more entries
        // than the text has bytes, or a size outside the caps, counts as inconsistent.
        if (!withinCap || entries > text.size()) {
            ++inconsistent;
            continue;
        }
        // The address sanitizer checks that every entry is really there.
        volatile float last = lut.getPtr()[3 * entries - 1];
        (void)last;
    }
    // The captured output is only discarded; it keeps thousands of parse messages out of the test
    // log.
    GetCapturedStdout();
    EXPECT_EQ(inconsistent, 0);
    EXPECT_GT(loaded, 100);
    // The bounds check that the edits both keep some inputs loadable and break others.
    EXPECT_LT(loaded, 5000);
}

} // namespace
