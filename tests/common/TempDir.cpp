#include "TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

void removeFolder(const std::filesystem::path &path)
{
    std::error_code ignored;
    // A test may have taken the rights away to provoke errors.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path, ignored);
}

// The folders alive now, with the process that made each. A test process
// that ends through std::exit (the child of a death test that re-runs its
// test) skips its fixtures' destructors; its own folders go at exit. A
// forked child leaves its parent's folders alone.
struct LiveFolders
{
    std::mutex lock;
    std::map<std::filesystem::path, pid_t> made;
};

LiveFolders &liveFolders()
{
    // Never destroyed: the exit handler runs after static destructors.
    static LiveFolders *const folders = new LiveFolders;
    return *folders;
}

void removeOwnLiveFolders()
{
    LiveFolders &live = liveFolders();
    // A child forked while another thread held the lock must not wait on it.
    const std::unique_lock hold(live.lock, std::try_to_lock);
    if (!hold)
        return;
    for (const auto &[path, maker] : live.made)
        if (maker == ::getpid())
            removeFolder(path);
}

} // namespace

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "shadeforge-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(removeOwnLiveFolders); });
    LiveFolders &live = liveFolders();
    const std::lock_guard hold(live.lock);
    live.made[path_] = ::getpid();
}

TempDir::~TempDir()
{
    {
        LiveFolders &live = liveFolders();
        const std::lock_guard hold(live.lock);
        live.made.erase(path_);
    }
    removeFolder(path_);
}
