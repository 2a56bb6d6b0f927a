#pragma once

// Makes every later seek of this process to an absolute position (lseek with
// SEEK_SET) fail with the error, for good, while every other call works:
// what a writer meets when a file server drops the connection just as it
// goes back to fill in a table. Meant for a death test's child. False when
// the kernel does not allow it.
bool failAbsoluteSeeks(int error);
