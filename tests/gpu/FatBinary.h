#pragma once

#include <string>
#include <vector>

// One entry of the CUDA fat binary an ELF file carries: GPU machine code
// for one compute capability, or PTX for one virtual architecture.
struct FatBinaryEntry
{
    bool ptx;
    int arch; // e.g. 75 for sm_75 or compute_75
    std::string ptxText; // the PTX source of a PTX entry, uncompressed
};

// The entries of every fat binary in the file's ".nv_fatbin" section, in
// file order. Throws std::runtime_error when the file is not a 64-bit ELF
// file, its fat binary is malformed or a compressed PTX entry does not
// uncompress; empty when it has no such section.
std::vector<FatBinaryEntry> fatBinaryEntries(const std::string &elfPath);
