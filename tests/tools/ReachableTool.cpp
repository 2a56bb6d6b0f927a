#include "ReachableTool.h"

#include "ToolRunInChild.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Whatever the umask of the build: folders and programs that every user may
// enter and run, files that every user may read.
void openToEveryone(const fs::path &path)
{
    const bool runnable =
        fs::is_directory(path) || (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
    fs::permissions(path, runnable ? fs::perms(0755) : fs::perms(0644));
}

} // namespace

ReachableTool::ReachableTool()
    : program_((folder_ / "ofx-render").string()), bundle_((folder_ / "Shadeforge.ofx.bundle").string())
{
    openToEveryone(folder_.path());
    fs::copy_file(OFX_RENDER_PATH, program_);
    openToEveryone(program_);
    fs::copy(::bundle(), bundle_, fs::copy_options::recursive);
    openToEveryone(bundle_);
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(bundle_))
        openToEveryone(entry.path());
}

ToolRun ReachableTool::runAs(const Identity &as, std::vector<std::string> args) const
{
    return runProgramInChild(program_, std::move(args), {}, as);
}
