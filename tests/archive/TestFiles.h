#pragma once

#include "TempDir.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::uint8_t> bytesOf(std::string_view text);
void writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes);
std::vector<std::uint8_t> readBytes(const std::string &path);

// Waits up to a few seconds for a call that might block opening the FIFO for
// reading; true when it returned by then. A call still blocked afterwards is
// let go (the FIFO is opened for writing) so that the test can end.
bool returnsWithoutAWriter(std::future<bool> &call, const std::string &fifo);
