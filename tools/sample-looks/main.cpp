// shadeforge-sample-looks OUTPUT-FOLDER: writes the sample look library.
#include "SampleLibrary.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    // Exit status 2 marks a usage error, 1 a failed write and 0 success; only std::exception is
    // caught, and its what() text is printed.
    if (argc != 2) {
        std::fprintf(stderr, "usage: shadeforge-sample-looks OUTPUT-FOLDER\n");
        return 2;
    }
    try {
        writeSampleLibrary(argv[1]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "shadeforge-sample-looks: %s\n", error.what());
        return 1;
    }
    return 0;
}
