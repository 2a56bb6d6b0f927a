#pragma once

// How the CUDA back-end lays the kernel's threads over a frame: blocks of
// `threads` work items along a row, enough blocks to cover the width (the
// last one partial when the width is not a multiple), one row of blocks per
// frame row. The host twin of the tests walks the same grid.
struct KernelGrid
{
    int blocks;  // blocks along a row
    int rows;    // rows of blocks
    int threads; // work items a block
};

inline KernelGrid kernelGrid(int width, int height)
{
    constexpr int kThreads = 256;
    return {(width + kThreads - 1) / kThreads, height, kThreads};
}
