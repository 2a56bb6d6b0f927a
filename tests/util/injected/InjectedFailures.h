#pragma once

// Failures of calls the kernel seldom fails on a local disk (an fsync or a
// close on a full or failing file server, a chmod on a file system without
// modes). The test executable is linked with -Wl,--wrap for each call, so
// that the calls of the code under test come here first.

#include <string>

// From now on, in this process (a forked child of a test), every call of
// `call` ("fsync", "close" or "fchmod") on a regular file fails with error. A
// failed close still releases the descriptor, as the kernel's does.
void injectFailure(const std::string &call, int error);
