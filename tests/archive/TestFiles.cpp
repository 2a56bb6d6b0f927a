/*
 * Byte-level file helpers for the tests: text to bytes, a truncating binary write that fails the
 * current test on error, and reading a whole file.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

void writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checking after close() also catches a failed flush; in a void helper the ASSERT returns only
    // from this function.
    ASSERT_TRUE(file) << path;
}

std::vector<std::uint8_t> readBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
