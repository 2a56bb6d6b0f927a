#include "ExrAttributeCheck.h"

#include <openexr.h>

#include <stdexcept>

namespace {

// What the core library reports on this thread's check: its callback has no
// other way back to the caller, whose file it may not name.
struct Reports {
    int count = 0;
    std::string first;
    // Those that are not only "end of file", which the core library reports
    // before what it then found wrong, or could not do, at that end.
    int countNotOfReading = 0;
    std::string firstNotOfReading;
};
thread_local Reports *t_reports = nullptr;

void keepReport(exr_const_context_t, exr_result_t code, const char *message)
{
    if (!t_reports)
        return;
    if (t_reports->count++ == 0)
        t_reports->first = message;
    if (code != EXR_ERR_READ_IO && t_reports->countNotOfReading++ == 0)
        t_reports->firstNotOfReading = message;
}

} // namespace

void checkAttributeSizes(const std::string &path)
{
    Reports reports;
    t_reports = &reports;
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.error_handler_fn = keepReport;
    exr_context_t context = nullptr;
    const exr_result_t result = exr_start_read(&context, path.c_str(), &init);
    exr_finish(&context);
    t_reports = nullptr;
    // The core library drops a bad attribute and reads on; when it gives up
    // on the header, its last report says why, after the end of file it ran
    // into if it did. An attribute it dropped before that, or skipped by a
    // size the reader of whole files ignores (which then reads the header
    // otherwise), the reader of whole files still makes before it refuses
    // the header. A header that only ends too early is left to that reader.
    const int dropped = result == EXR_ERR_SUCCESS ? reports.count : reports.countNotOfReading - 1;
    if (dropped > 0)
        throw std::runtime_error("its header: " +
                                 (reports.firstNotOfReading.empty() ? reports.first : reports.firstNotOfReading));
}
