#pragma once

namespace TintoraBeta2 {

// How an export button's action ended.
enum class ExportResult
{
    Written,
    // The user cancelled or closed a dialog, or no dialog could be opened
    // (logged): nothing was written and nothing is to be shown.
    Cancelled,
    // The file could not be written (logged); the host should hear of it.
    WriteFailed,
};

} // namespace TintoraBeta2
