/*
 * Table-driven checks of LUTLoader's .cube text parser. Each CubeText row gives the input, whether
 * it loads, the expected size and type, the first and last entries, and any delimiter note
 * printed. Messages for failing rows come from kFailureMessages by row name, and expectedMessage
 * picks between the two sources. Further tests check that a failed parse leaves size 0 and type
 * LUT3D, that CR LF and LF give equal data, that a reload replaces everything, and how readLine
 * splits, skips and upper-cases lines.
 */
#include "TestFiles.h"

#include "shared/LUTLoader.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

using Rgb = std::array<float, 3>;

// first and last are compared only for rows that load; message holds only a delimiter note, with
// failure messages kept apart by row name.
struct CubeText {
    const char *what;
    std::string_view text;
    bool loads;
    std::uint32_t dims;
    ELUTType type;
    Rgb first;
    Rgb last;
    const char *message;
};

// Eight data lines for size 2, with a comment in the middle of them that must be skipped; only the
// last entry differs from the corner pattern, so it shows the last line really landed last.
constexpr std::string_view kCube2Lf = "TITLE \"two\"\n"
                                      "# a comment\n"
                                      "LUT_3D_SIZE 2\n"
                                      "DOMAIN_MIN 0 0 0\n"
                                      "DOMAIN_MAX 1 1 1\n"
                                      "\n"
                                      "0 0 0\n1 0 0\n0 1 0\n1 1 0\n"
                                      "# between data lines\n"
                                      "0 0 1\n1 0 1\n0 1 1\n0.25 0.5 0.75\n";

// A tabbed line right after the size is taken as a header, yet a tabbed data line fails. A
// blank-only line counts as a black entry. Short lines are filled with zeros and long lines cut to
// three values, and a comma ends a line. Size 256 in 3D and 65536 in 1D pass the caps and then
// fail only for lack of lines. 1625 is too large because 3 · 1625³ exceeds 2³².
const CubeText kCubeTexts[] = {
    {"LF lines with title, comments and domain", kCube2Lf, true, 2, LUT3D, {0, 0, 0}, {0.25f, 0.5f, 0.75f}, ""},
    {"CR LF lines",
     "TITLE \"two\"\r\n# comment\r\nLUT_3D_SIZE 2\r\n\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n1 1 0\r\n0 0 1\r\n1 0 1\r\n0 1 "
     "1\r\n0.25 0.5 0.75\r\n",
     true, 2, LUT3D, {0, 0, 0}, {0.25f, 0.5f, 0.75f}, ""},
    {"CR lines", "LUT_1D_SIZE 2\r0.1 0.2 0.3\r1 1 1\r", true, 2, LUT1D, {0.1f, 0.2f, 0.3f}, {1, 1, 1},
     "Use linefeed as delim\n"},
    {"lower-case keywords and exponents", "lut_1d_size 2\n1e-3 1E-3 -2.5e1\n+0.5 .5 7\n", true, 2, LUT1D,
     {0.001f, 0.001f, -25.0f}, {0.5f, 0.5f, 7.0f}, ""},
    {"tabbed line before the data is a header", "LUT_1D_SIZE 2\n0\t0\t0\n0.5 0.5 0.5\n1 1 1\n", true, 2, LUT1D,
     {0.5f, 0.5f, 0.5f}, {1, 1, 1}, ""},
    {"tabbed data line", "LUT_1D_SIZE 2\n0.5 0.5 0.5\n1\t1\t1\n", false, 2, LUT1D, {}, {}, ""},
    {"line of blanks is a black entry", "LUT_1D_SIZE 2\n   \n1 1 1\n", true, 2, LUT1D, {0, 0, 0}, {1, 1, 1}, ""},
    {"short and long lines", "LUT_1D_SIZE 2\n0.5\n1 2 3 4\n", true, 2, LUT1D, {0.5f, 0, 0}, {1, 2, 3}, ""},
    {"comma stops a line", "LUT_1D_SIZE 1\n1,5 2 3\n", true, 1, LUT1D, {1, 0, 0}, {1, 0, 0}, ""},
    {"lines after the data are not read", "LUT_1D_SIZE 1\n1 1 1\nnot read at all\n", true, 1, LUT1D, {1, 1, 1},
     {1, 1, 1}, ""},
    {"zero size does not count", "LUT_3D_SIZE 0\nLUT_1D_SIZE 1\n2 2 2\n", true, 1, LUT1D, {2, 2, 2}, {2, 2, 2},
     ""},
    {"too few data lines", "LUT_3D_SIZE 2\n0 0 0\n1 1 1\n", false, 2, LUT3D, {}, {}, ""},
    {"duplicate 3D size", "LUT_3D_SIZE 2\nLUT_3D_SIZE 3\n0 0 0\n", false, 2, LUT3D, {}, {}, ""},
    {"1D size after 3D size", "LUT_3D_SIZE 2\nLUT_1D_SIZE 3\n0 0 0\n", false, 2, LUT3D, {}, {}, ""},
    {"only comments", "# one\n# two\n", false, 0, LUT3D, {}, {}, ""},
    {"empty text", "", false, 0, LUT3D, {}, {}, ""},
    {"no size", "TITLE \"x\"\n0 0 0\n", false, 0, LUT3D, {}, {}, ""},
    {"size without a number", "LUT_3D_SIZE\n0 0 0\n", false, 0, LUT3D, {}, {}, ""},
    {"negative size", "LUT_3D_SIZE -2\n0 0 0\n", false, 0, LUT3D, {}, {}, ""},
    {"trailing comment on a data line", "LUT_1D_SIZE 2\n0 0 0\n1 1 1 # white\n", false, 1, LUT1D, {}, {}, ""},
    {"text ends at a zero byte", std::string_view("LUT_1D_SIZE 1\n\0 1 1 1\n", 22), false, 1, LUT1D, {}, {}, ""},
    {"3D size above the cap", "LUT_3D_SIZE 257\n0 0 0\n", false, 0, LUT3D, {}, {}, ""},
    {"3D size that wraps 32-bit counts", "LUT_3D_SIZE 1625\n0 0 0\n", false, 0, LUT3D, {}, {}, ""},
    {"size beyond 64 bits", "LUT_3D_SIZE 99999999999999999999999\n0 0 0\n", false, 0, LUT3D, {}, {}, ""},
    {"1D size above the cap", "LUT_1D_SIZE 65537\n0 0 0\n", false, 0, LUT3D, {}, {}, ""},
    {"largest 3D size is read, not refused", "LUT_3D_SIZE 256\n0 0 0\n", false, 256, LUT3D, {}, {}, ""},
    {"largest 1D size is read, not refused", "LUT_1D_SIZE 65536\n0 0 0\n", false, 65536, LUT1D, {}, {}, ""},
};

// Expected messages, apart from the rows' delimiter notes.
const std::pair<const char *, const char *> kFailureMessages[] = {
    {"tabbed data line", "The line must contain only digits, file is corrupted (1\t1\t1)\n"},
    {"too few data lines", "Unexpected end of file during parsing - "},
    {"duplicate 3D size", "Duplicated keyword LUT_3D_SIZE - "},
    {"1D size after 3D size", "Duplicated keyword LUT_1D_SIZE - "},
    {"only comments", "Unexpected end of file "},
    {"empty text", "Unexpected end of file "},
    {"no size", "m_dims == 0, .cube file is corrupted\n"},
    {"size without a number", "m_dims == 0, .cube file is corrupted\n"},
    {"negative size", "m_dims == 0, .cube file is corrupted\n"},
    {"trailing comment on a data line", "The line must contain only digits, file is corrupted (1 1 1 # WHITE)\n"},
    {"text ends at a zero byte", "Unexpected end of file "},
    {"3D size above the cap", "LUT_3D_SIZE is too large - "},
    {"3D size that wraps 32-bit counts", "LUT_3D_SIZE is too large - "},
    {"size beyond 64 bits", "LUT_3D_SIZE is too large - "},
    {"1D size above the cap", "LUT_1D_SIZE is too large - "},
    {"largest 3D size is read, not refused", "Unexpected end of file during parsing - "},
    {"largest 1D size is read, not refused", "Unexpected end of file during parsing - "},
};

// A linear search by row name; a name missing from the table falls back to the row's own note,
// usually empty.
std::string expectedMessage(const CubeText &row)
{
    for (const auto &[what, message] : kFailureMessages) {
        if (std::string_view(what) == row.what)
            return message;
    }
    return row.message;
}

// Reads entry index as three floats; the caller must keep index below the entry count.
Rgb entry(const LUTLoader &lut, std::size_t index)
{
    const float *values = lut.getPtr() + 3 * index;
    return {values[0], values[1], values[2]};
}

TEST(LUTLoaderParse, CubeTexts)
{
    for (const CubeText &row : kCubeTexts) {
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> bytes = bytesOf(row.text);
        // Each row here ends with an added zero byte, unlike the fuzz test's buffers.
        bytes.push_back(0);
        LUTLoader lut;
        CaptureStdout();
        const bool loaded = lut.load(bytes);
        // A byte-buffer load has no source name, so messages such as "Unexpected end of file
        // during parsing - " end right after the dash.
        EXPECT_EQ(GetCapturedStdout(), expectedMessage(row));
        ASSERT_EQ(loaded, row.loads);
        if (!row.loads)
            continue;
        EXPECT_EQ(lut.getDimensions(), row.dims);
        EXPECT_EQ(lut.getLUTType(), row.type);
        // Widened before multiplying so a 3D count cannot overflow 32 bits.
        const std::size_t entries = row.type == LUT3D ? std::size_t{row.dims} * row.dims * row.dims : row.dims;
        EXPECT_EQ(entry(lut, 0), row.first);
        EXPECT_EQ(entry(lut, entries - 1), row.last);
    }
}

TEST(LUTLoaderParse, FailedParseHoldsNoEntries)
{
    for (const CubeText &row : kCubeTexts) {
        if (row.loads)
            continue;
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> bytes = bytesOf(row.text);
        bytes.push_back(0);
        LUTLoader lut;
        // A good LUT is loaded first so that the reset done by the failed load can be seen.
        ASSERT_TRUE(lut.load(bytesOf(kCube2Lf)));
        CaptureStdout();
        ASSERT_FALSE(lut.load(bytes));
        GetCapturedStdout();
        // Readers take 3·N values through getPtr: N must not promise more.
        EXPECT_EQ(lut.getDimensions(), 0u);
        // Besides the size, the type falls back to LUT3D.
        EXPECT_EQ(lut.getLUTType(), LUT3D);
    }
}

TEST(LUTLoaderParse, CrLfAndLfGiveTheSameLut)
{
    std::string crlf;
    // A \r goes in before each \n, turning every LF line end into CR LF.
    for (char c : kCube2Lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    LUTLoader fromLf;
    LUTLoader fromCrLf;
    ASSERT_TRUE(fromLf.load(bytesOf(kCube2Lf)));
    ASSERT_TRUE(fromCrLf.load(bytesOf(crlf)));
    ASSERT_EQ(fromLf.getDimensions(), 2u);
    // 24 = 3 · 2³ floats, compared exactly.
    EXPECT_TRUE(std::equal(fromLf.getPtr(), fromLf.getPtr() + 24, fromCrLf.getPtr()));
}

TEST(LUTLoaderParse, ReloadReplacesEverything)
{
    LUTLoader lut;
    ASSERT_TRUE(lut.load(bytesOf(kCube2Lf)));
    // A 1D load after a 3D one must replace the size, the type and the data.
    ASSERT_TRUE(lut.load(bytesOf("LUT_1D_SIZE 1\n0.5 0.5 0.5\n")));
    EXPECT_EQ(lut.getDimensions(), 1u);
    EXPECT_EQ(lut.getLUTType(), LUT1D);
    EXPECT_EQ(entry(lut, 0), (Rgb{0.5f, 0.5f, 0.5f}));
}

TEST(ReadLine, SkipsCommentsAndEmptyLinesAndUpperCases)
{
    // readLine drops empty lines, including an empty CR LF line, and lines whose first character
    // is '#'. A '#' after blanks is kept, a CR before the delimiter is removed, a last line
    // without a delimiter is still returned, and every line is upper-cased.
    std::string_view text = "\n# comment\n  # not a comment\nabc\r\n\r\nlast";
    std::string line;
    std::vector<std::string> lines;
    while (readLine(text, line, '\n'))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"  # NOT A COMMENT", "ABC", "LAST"}));
}

} // namespace
