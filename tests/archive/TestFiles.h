#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system temp folder, removed with everything in it
// when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    // The path of name inside the folder, as a string.
    std::string file(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

std::vector<std::uint8_t> bytesOf(std::string_view text);
void writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes);
std::vector<std::uint8_t> readBytes(const std::string &path);

// Waits up to a few seconds for a call that might block opening the FIFO for
// reading; true when it returned by then. A call still blocked afterwards is
// let go (the FIFO is opened for writing) so that the test can end.
bool returnsWithoutAWriter(std::future<bool> &call, const std::string &fifo);
