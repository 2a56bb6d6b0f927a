/*
 * Declares the byte helpers and brings in the FIFO wait and temporary folder helpers that file
 * tests use.
 */
#pragma once

#include "FifoWait.h"
#include "TempDir.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::uint8_t> bytesOf(std::string_view text);
void writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes);
std::vector<std::uint8_t> readBytes(const std::string &path);
