/*
 * Tests the EXR helpers and the ofx-render tool, each test in its own TempDir. The helpers are
 * checked on a float round trip, on patched headers whose data window the file cannot back, and on
 * replacing an existing file. The tool is run through runTool against bundle() to check grading,
 * OpenCL against CPU, and the refusal of bad command lines, out-of-range values and choice
 * indexes. Usage errors end with code 2 and failures at run time with code 1. A failed render is
 * checked for quoting only its own lines from the plug-in's log.
 */
#include "Frame.h"
#include "ToolRun.h"

#include "FolderNames.h"
#include "LogFile.h"
#include "Occurrences.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ExrFiles, FloatPixelsSurviveAWriteAndARead)
{
    TempDir dir;
    // One negative red value and the alpha of the far corner (36, 10) are changed, so the round
    // trip also covers a sign and the last pixel.
    Frame frame = makeTestFrame(37, 11);
    frame.at(3, 4)[0] = -0.125f;
    frame.at(36, 10)[3] = 0.3f;
    const std::string path = (dir / "frame.exr").string();
    writeExr(path, frame);
    const Frame back = readExr(path);
    // A PixelRect reads x, y, width, height here. A 37x11 frame written from the origin comes back
    // with both windows at (0, 0) and that size.
    EXPECT_EQ(back.dataWindow, (PixelRect{0, 0, 37, 11}));
    EXPECT_EQ(back.displayWindow, (PixelRect{0, 0, 37, 11}));
    // The comparison is exact: float pixels must come back bit for bit, with no rounding on the
    // way through the file.
    EXPECT_EQ(back.pixels, frame.pixels);
}

// A small file whose header's data window (xMin, yMin, xMax, yMax) is
// rewritten: the reader must refuse before it sizes a frame for the window.
TEST(ExrFiles, WindowsTheFileCannotHoldAreRefused)
{
    TempDir dir;
    const std::string path = (dir / "frame.exr").string();
    const struct {
        const char *name;
        int width, height; // of the frame written
        // Inclusive corners, as in the file: the width is xMax - xMin + 1.
        std::int32_t window[4];
        const char *reason;
    } rows[] = {
        // Rows enough for the block offsets the window needs.
        {"more pixels than ofx-render reads", 1, 2048, {0, 0, 65535, 2047}, "pixels of the largest frame ofx-render takes"},
        {"wider than any frame", 4, 2, {0, 0, 99999, 0}, "maximum width"},
        {"corners that overflow a count", 4, 2, {-2147483647 - 1, 0, 2147483647, 1}, "Invalid data window"},
        {"more rows than the file holds", 4, 2, {0, 0, 1023, 1023}, "Early end of file"},
        {"more pixels than the file holds", 1, 2048, {0, 0, 4095, 2047}, "bytes can hold"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh, valid file, so exactly one header value is wrong at a
        // time.
        writeExr(path, makeTestFrame(row.width, row.height));
        // The file is opened for reading and writing without truncation, so the window's bytes can
        // be patched in place.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // The attribute name and type are followed by a 16-byte size, four 32-bit corners. The
        // explicit length of 21 keeps the embedded nul bytes that a C string would cut off.
        const std::string attribute("dataWindow\0box2i\0\x10\0\0\0", 21);
        const std::size_t at = bytes.find(attribute);
        ASSERT_NE(at, std::string::npos);
        // The new corners overwrite the value that directly follows the attribute's name, type and
        // size.
        file.seekp(std::streamoff(at + attribute.size()));
        // Each corner is written low byte first. For example, 2047 = 0x7FF goes out as FF 07 00
        // 00.
        for (const std::int32_t value : row.window)
            for (int shift = 0; shift < 32; shift += 8)
                file.put(char(std::uint32_t(value) >> shift));
        // Closing flushes the patched bytes before readExr opens the file.
        file.close();
        try {
            readExr(path);
            // ADD_FAILURE rather than FAIL keeps the loop going, so every row reports.
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error &error) {
            EXPECT_THAT(error.what(), testing::StartsWith("cannot read " + path + ": "));
            // The prefix names the path. The substring shows which check refused the window.
            EXPECT_THAT(error.what(), testing::HasSubstr(row.reason));
        }
    }
}

TEST(ExrFiles, UnreadableFilesReportTheirPath)
{
    TempDir dir;
    const std::string path = (dir / "missing.exr").string();
    try {
        readExr(path);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        // Only the path's presence is checked, not the wording of the reason.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(ExrFiles, AWriteReplacesTheFileAtThePathAndLeavesNothingElse)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    // The first frame is larger, so a write that reused the old file without truncating it would
    // leave stale bytes.
    writeExr(path, makeTestFrame(40, 20));
    const Frame second = makeTestFrame(12, 6);
    writeExr(path, second);
    EXPECT_EQ(readExr(path).pixels, second.pixels);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // The only name left is frame.exr, so the write left no temporary or hidden file beside it.
    EXPECT_EQ(names, std::vector<std::string>{"frame.exr"});
}

TEST(ExrFiles, AFolderThatCannotTakeTheFileIsNamed)
{
    TempDir dir;
    const std::string path = dir.file("missing/frame.exr");
    try {
        writeExr(path, makeTestFrame(4, 4));
        FAIL() << "written";
    } catch (const std::runtime_error &e) {
        // The failure comes from looking up the folder, before any file is opened.
        EXPECT_THAT(e.what(), testing::StartsWith("cannot write " + path + ": cannot resolve the folder of " + path +
                                                  ": No such file or directory"));
    }
    // The refused write created neither the folder nor any file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(OfxRender, GradesAFrameThroughTheBundle)
{
    TempDir dir;
    const Frame input = makeTestFrame(96, 48);
    const std::string in = (dir / "in.exr").string();
    writeExr(in, input);
    const std::string plain = (dir / "plain.exr").string(), lifted = (dir / "lifted.exr").string();
    // Both runs read the same input. Only liftR differs, so any difference between the outputs
    // comes from that parameter.
    ASSERT_EQ(runTool({"--bundle", bundle(), "--input", in, "--output", plain}).code, 0);
    ASSERT_EQ(runTool({"--bundle", bundle(), "--input", in, "--set", "liftR=0.25", "--output", lifted}).code, 0);

    const Frame a = readExr(plain), b = readExr(lifted);
    ASSERT_EQ(a.pixels.size(), input.pixels.size());
    ASSERT_EQ(b.pixels.size(), input.pixels.size());
    std::size_t redChanged = 0, otherChanged = 0;
    // Pixels are four interleaved floats, RGBA, so i steps over whole pixels.
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        redChanged += a.pixels[i] != b.pixels[i];
        otherChanged += a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
        EXPECT_EQ(b.pixels[i + 3], input.pixels[i + 3]) << "alpha passes through";
    }
    // a.pixels.size() counts elements. A quarter of them is more than half the pixels: 96 x 48 x 4
    // / 8 = 2304 of 4608 pixels.
    EXPECT_GT(redChanged, a.pixels.size() / 8) << "lifting red must change red";
    // Green and blue must match exactly. Even a rounding difference counts as a change.
    EXPECT_EQ(otherChanged, 0u) << "lifting red must leave green and blue alone";
}

TEST(OfxRender, OpenCLRenderMatchesTheCpuRender)
{
    TempDir dir;
    const std::string cpu = (dir / "cpu.exr").string(), openCL = (dir / "opencl.exr").string();
    // Both runs take this look; only --gpu and the output differ.
    const std::vector<std::string> look = {"--bundle", bundle(), "--size", "300x40", "--set", "saturation=0.4",
                                           "--set", "crunchAmount=0.5", "--set", "liftB=0.1"};
    std::vector<std::string> cpuArgs = look, openCLArgs = look;
    cpuArgs.insert(cpuArgs.end(), {"--output", cpu});
    openCLArgs.insert(openCLArgs.end(), {"--gpu", "opencl", "--output", openCL});
    ASSERT_EQ(runTool(cpuArgs).code, 0);
    ASSERT_EQ(runTool(openCLArgs).code, 0);

    const Frame a = readExr(cpu), b = readExr(openCL);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    const Frame input = makeTestFrame(300, 40);
    std::size_t graded = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        // Single-precision powers on the device: within 1e-4 of the CPU.
        ASSERT_NEAR(b.pixels[i], a.pixels[i], 1e-4f * std::max(1.0f, std::fabs(a.pixels[i]))) << "element " << i;
        graded += b.pixels[i] != input.pixels[i];
    }
    // Checks that the device actually graded the frame: more than half of the 48000 elements of
    // 300x40x4 must differ from the input.
    EXPECT_GT(graded, a.pixels.size() / 2) << "the OpenCL render must grade the frame";
}

TEST(OfxRender, RefusesBadCommandLines)
{
    TempDir dir;
    const std::string out = (dir / "out.exr").string();
    const struct {
        std::vector<std::string> args;
        int code;
    } rows[] = {
        {{"--bundle", bundle()}, 2},
        {{"--bundle", bundle(), "--set", "noSuchParam=1", "--output", out}, 2},
        {{"--bundle", bundle(), "--set", "liftR=abc", "--output", out}, 2},
        {{"--bundle", bundle(), "--size", "0x10", "--output", out}, 2},
        {{"--bundle", bundle(), "--frobnicate", "1", "--output", out}, 2},
        {{"--bundle", bundle(), "--gpu", "metal", "--output", out}, 2},
        {{"--bundle", (dir / "none.ofx.bundle").string(), "--output", out}, 1},
        {{"--bundle", bundle(), "--input", (dir / "none.exr").string(), "--output", out}, 1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(runTool(row.args).code, row.code) << row.args.back();
}

TEST(OfxRender, NamesAnUnknownOptionWhereverItStands)
{
    TempDir dir;
    const std::string out = dir.file("out.exr");
    // The size rows test both caps. 8192 x 8192 = 67108864 is the pixel cap, so 8193 x 8192 =
    // 67117056 exceeds it by one column. 65537 and 70000 exceed the 65536 a side even where the
    // pixel count is small.
    const struct {
        std::vector<std::string> args;
        const char *message;
    } rows[] = {
        {{"--bundle", bundle(), "--output", out, "--verbose"}, "unknown option --verbose\n"},
        {{"--verbose", "--bundle", bundle(), "--output", out}, "unknown option --verbose\n"},
        {{"--bundle", bundle(), "--output", out, "--set"}, "missing value after --set\n"},
        {{"--bundle", bundle(), "--time", "1.5x", "--output", out}, "bad time: 1.5x\n"},
        {{"--bundle", bundle(), "--time", "nan", "--output", out}, "bad time: nan: it takes a finite number\n"},
        {{"--bundle", bundle(), "--time", "inf", "--output", out}, "bad time: inf: it takes a finite number\n"},
        {{"--bundle", bundle(), "--time", "-inf", "--output", out}, "bad time: -inf: it takes a finite number\n"},
        {{"--bundle", bundle(), "--input", "", "--output", out}, "empty value after --input\n"},
        {{"--bundle", "", "--output", out}, "empty value after --bundle\n"},
        {{"--bundle", bundle(), "--host", "", "--output", out}, "empty value after --host\n"},
        {{"--bundle", bundle(), "--size", "8x8", "--output", ""}, "empty value after --output\n"},
        {{"--bundle", bundle(), "--output", "--set", "liftR=0.25"}, "missing value after --output: --set is an option\n"},
        {{"--bundle", bundle(), "--input", "--output", out}, "missing value after --input: --output is an option\n"},
        {{"--bundle", bundle(), "--size", "16384x16384", "--output", out},
         "bad size: 16384x16384: 16384 x 16384 pixels are more than the 67108864 pixels of the largest frame "
         "ofx-render takes\n"},
        {{"--bundle", bundle(), "--size", "8193x8192", "--output", out},
         "bad size: 8193x8192: 8193 x 8192 pixels are more than the 67108864 pixels of the largest frame "
         "ofx-render takes\n"},
        {{"--bundle", bundle(), "--size", "65537x1", "--output", out},
         "bad size: 65537x1: 65537 x 1 pixels are more than the 65536 pixels a side of the largest frame "
         "ofx-render takes\n"},
        {{"--bundle", bundle(), "--size", "1x70000", "--output", out},
         "bad size: 1x70000: 1 x 70000 pixels are more than the 65536 pixels a side of the largest frame "
         "ofx-render takes\n"},
        {{"--bundle", bundle(), "--size", "8x", "--output", out},
         "bad size: 8x: it takes WIDTHxHEIGHT, two whole numbers of pixels such as 1920x1080\n"},
        {{"--bundle", bundle(), "--size", "eight", "--output", out},
         "bad size: eight: it takes WIDTHxHEIGHT, two whole numbers of pixels such as 1920x1080\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.message);
        const ToolRun run = runTool(row.args);
        EXPECT_EQ(run.code, 2);
        // Each message is checked at the start of the error text, after the tool's prefix.
        EXPECT_THAT(run.errors, testing::StartsWith(std::string("ofx-render: ") + row.message));
    }
    // No row, even one whose error is found only after the output is named, creates the output.
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A run takes one value of each option but --set: a second one, which a
// script may have appended, is refused instead of one of them winning, and
// so is a size for a frame that is read with its own.
TEST(OfxRender, RefusesAnOptionGivenTwiceAndASizeForAnInput)
{
    TempDir dir;
    const std::string in = dir.file("in.exr"), out = dir.file("out.exr"), other = dir.file("other.exr");
    writeExr(in, makeTestFrame(8, 8));
    const std::string inputAndSize =
        "--input and --size are given together: a frame read from an input has the input's size\n";
    // The refusal message quotes both values given, so a duplicate with equal values, as for
    // --bundle and --gpu, is refused too.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } rows[] = {
        {{"--bundle", bundle(), "--size", "8x8", "--output", out, "--output", other},
         "--output is given twice, " + out + " and " + other + ": it takes one value\n"},
        {{"--bundle", bundle(), "--input", in, "--input", other, "--output", out},
         "--input is given twice, " + in + " and " + other + ": it takes one value\n"},
        {{"--bundle", bundle(), "--bundle", bundle(), "--size", "8x8", "--output", out},
         "--bundle is given twice, " + bundle() + " and " + bundle() + ": it takes one value\n"},
        {{"--bundle", bundle(), "--size", "8x8", "--size", "4x4", "--output", out},
         "--size is given twice, 8x8 and 4x4: it takes one value\n"},
        {{"--bundle", bundle(), "--size", "8x8", "--time", "1", "--time", "2", "--output", out},
         "--time is given twice, 1 and 2: it takes one value\n"},
        {{"--bundle", bundle(), "--size", "8x8", "--host", "a", "--host", "b", "--output", out},
         "--host is given twice, a and b: it takes one value\n"},
        {{"--bundle", bundle(), "--size", "8x8", "--gpu", "opencl", "--gpu", "opencl", "--output", out},
         "--gpu is given twice, opencl and opencl: it takes one value\n"},
        {{"--bundle", bundle(), "--input", in, "--size", "8x8", "--output", out}, inputAndSize},
        {{"--bundle", bundle(), "--size", "8x8", "--input", in, "--output", out}, inputAndSize},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.message);
        const ToolRun run = runTool(row.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_THAT(run.errors, testing::StartsWith("ofx-render: " + row.message));
        // After each refused run only the input is left, so neither output was written.
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"in.exr"});
    }
    // --set is the one option that repeats: each occurrence sets a different parameter.
    EXPECT_EQ(runTool({"--bundle", bundle(), "--size", "8x8", "--set", "liftR=0.1", "--set", "liftG=0.1", "--output",
                       out})
                  .code,
              0)
        << "--set may be given more than once";
}

// The longest side the tool takes, either way round.
TEST(OfxRender, RendersAFrameOfTheLongestSide)
{
    TempDir dir;
    const std::string out = dir.file("out.exr");
    // 65536 is the longest side the size check allows. At 65536 pixels the frame stays far under
    // the pixel cap, so only the side limit is reached.
    for (const PixelRect window : {PixelRect{0, 0, 65536, 1}, PixelRect{0, 0, 1, 65536}}) {
        const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
        SCOPED_TRACE(size);
        ASSERT_EQ(runTool({"--bundle", bundle(), "--size", size, "--output", out}).code, 0);
        // The output's data window matches the requested size in both orientations.
        EXPECT_EQ(readExr(out).dataWindow, window);
    }
}

// gainB declares the range 0 to 2; testRampToggle is an on/off switch.
TEST(OfxRender, RefusesValuesOutsideWhatAParameterTakes)
{
    TempDir dir;
    const std::string out = dir.file("out.exr");
    // The bounds are inclusive: the refused rows lie just outside 0 and 2, or are not finite.
    const std::string gainRange = ": it takes a finite number from 0 to 2\n";
    const std::string switchValues = ": an on/off switch takes 0 (off) or 1 (on)\n";
    const struct {
        const char *assignment;
        std::string message;
    } rows[] = {
        {"gainB=1e30", "cannot set gainB to 1e30" + gainRange},
        {"gainB=2.0001", "cannot set gainB to 2.0001" + gainRange},
        {"gainB=-5", "cannot set gainB to -5" + gainRange},
        {"gainB=-1e-300", "cannot set gainB to -1e-300" + gainRange},
        {"gainB=nan", "cannot set gainB to nan" + gainRange},
        {"gainB=inf", "cannot set gainB to inf" + gainRange},
        {"gainB=-inf", "cannot set gainB to -inf" + gainRange},
        {"testRampToggle=2", "cannot set testRampToggle to 2" + switchValues},
        {"testRampToggle=-1", "cannot set testRampToggle to -1" + switchValues},
    };
    // Out-of-range values are refused with code 2 and leave no output.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.assignment);
        const ToolRun run = runTool({"--bundle", bundle(), "--size", "8x8", "--set", row.assignment, "--output", out});
        EXPECT_EQ(run.code, 2);
        EXPECT_THAT(run.errors, testing::StartsWith("ofx-render: " + row.message));
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // The bounds themselves, and both switch values, are accepted.
    for (const char *edge : {"gainB=0", "gainB=2", "testRampToggle=0", "testRampToggle=1"}) {
        SCOPED_TRACE(edge);
        EXPECT_EQ(runTool({"--bundle", bundle(), "--size", "8x8", "--set", edge, "--output", out}).code, 0);
    }
}

// Choices are set by index, and what a choice of looks lists depends on the
// machine's look library (here: empty, so only its placeholder).
TEST(OfxRender, AChoiceIndexPastTheOptionsNamesThem)
{
    TempDir dir;
    const struct {
        const char *assignment;
        const char *message;
    } rows[] = {
        {"outputProfileOptions=1",
         "cannot set outputProfileOptions to 1: the choice has only 1 option: 0 \"Select Output\"\n"},
        {"idtProfile=-1", "cannot set idtProfile to -1: the choice has only 1 option: 0 \"Select Camera\"\n"},
        {"colorPaletteAOptions=7",
         "cannot set colorPaletteAOptions to 7: the choice has only 7 options: 0 \"None Selected\", 1 \"Belarin\", "
         "2 \"Major\", 3 \"Minor\", 4 \"Negative Stock\", 5 \"Negative Stock GEN 2\", 6 \"Photo Stock\"\n"},
    };
    // An index is refused both past the last option and below zero, and the message lists every
    // option with its index.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.assignment);
        const ToolRun run =
            runTool({"--bundle", bundle(), "--size", "8x8", "--set", row.assignment, "--output", dir.file("out.exr")});
        EXPECT_EQ(run.code, 2);
        EXPECT_THAT(run.errors, testing::StartsWith(std::string("ofx-render: ") + row.message));
    }
    // Seven options have the indexes 0 to 6, so 6 is the last index the choice accepts.
    EXPECT_EQ(runTool({"--bundle", bundle(), "--size", "8x8", "--set", "colorPaletteAOptions=6", "--output",
                       dir.file("out.exr")})
                  .code,
              0)
        << "the last option is one";
}

// A bundle without its archive: the gamut limit's LUT cannot be loaded, so
// the render fails, and the tool shows where the plug-in logs and what it
// logged in this run only.
TEST(OfxRender, AFailedRenderShowsThePluginsLogLinesOfThatRender)
{
    TempDir dir;
    const std::filesystem::path broken = dir / "broken" / "Shadeforge.ofx.bundle";
    std::filesystem::create_directories(broken / "Contents");
    // Only the Linux-x86-64 folder is copied, so the bundle has its binary but not the archive the
    // LUT comes from.
    std::filesystem::copy(std::filesystem::path(bundle()) / "Contents" / "Linux-x86-64",
                          broken / "Contents" / "Linux-x86-64");
    const std::vector<std::string> args = {"--bundle", broken.string(), "--size", "8x8", "--set", "gamutRAdjust=1",
                                           "--output", dir.file("out.exr")};
    // The log line the plug-in writes when it cannot load the archive.
    const std::string reason = "[error] Unable to load archive\n";
    // Two runs show that the quoted lines are limited to the current render.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const ToolRun failed = runTool(args);
        EXPECT_EQ(failed.code, 1);
        EXPECT_THAT(failed.errors, testing::HasSubstr("ofx-render: render failed with status 2 (kOfxStatErrFatal)\n"));
        EXPECT_THAT(failed.errors, testing::HasSubstr("the plug-in's log /usr/local/TintoraAi/Logs/Shadeforge-OFX.log "
                                                      "has these lines from this render:\n"));
        // The tool's error text holds the line exactly once, even on the second run.
        EXPECT_EQ(occurrences(failed.errors, reason), 1u) << "the lines of this run, not the earlier one's";
        // The log file keeps every run's lines, so after run n it holds the line n times.
        EXPECT_EQ(occurrences(logFileText(), reason), std::size_t(run));
    }
    // Neither failed render left an output file.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.exr"));
}

} // namespace
