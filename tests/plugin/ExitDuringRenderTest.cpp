#include "BundleFixture.h"
#include "CacheFillingValues.h"
#include "ExitWhileRendering.h"

#include "shared/LogFilePath.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <linux/kcmp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using exitwhilerendering::fail;
using exitwhilerendering::Render;
using exitwhilerendering::RenderThread;
using testhost::HostImage;

constexpr OfxRectI kBounds{0, 0, 64, 36};

// Three instances read every cache and table; the last one's look document
// is damaged after the load (its table in a compression nobody knows), so
// each of its renders fails and logs why, from the plug-in and from the look
// library, both through the plug-in's logger.
constexpr int kInstances = 4;
constexpr int kFailingInstance = kInstances - 1;
const testhost::ParamValues kDamagedLook{{"contrastOptions", 3}, {"contrastIntensity", 1.0}};
const char *const kDamagedDocument = "shadeforge_contrast/L1.x01";
// Values whose render reads no table and no image (the output profile on its
// placeholder, not on the library's default look): nothing of the bundle's
// archive.
const testhost::ParamValues kNoTable{{"gainB", 1.4}, {"outputProfileOptions", 0}};

// How the process stands when its main thread exits.
struct ExitCase {
    const char *what;
    // A folder in the log file's place keeps it from opening until the
    // bundle's exit-time destructors have run: the renders then open it
    // while the process exits.
    bool logOpensDuringExit;
    // Before the exit, the threads render values that read nothing of the
    // archive; after the bundle's destructors, the looks and test images: the
    // renders then open the archive from the bundle's path, read its index
    // and load every table and image while the process exits.
    bool archiveOpensDuringExit;
};

// The case the child plays, and what it knows of the bundle's archive. Plain
// values: the exit destroys nothing of them.
bool g_logOpensDuringExit = false;
struct ArchiveFile {
    dev_t device = 0;
    ino_t inode = 0;
    // The descriptor the plug-in reads the archive through, and a copy of it
    // that keeps its open file alive whatever the plug-in does.
    int descriptor = -1;
    int ourCopy = -1;
};
ArchiveFile g_archive;

std::string logFile()
{
    return logFilePathUnder(kX02InstallRoot);
}

void damageTheTablesCompression(const fs::path &document)
{
    std::stringstream text;
    text << std::ifstream(document).rdbuf();
    std::string damaged = text.str();
    const std::size_t code = damaged.find("<XL_C>1<");
    if (code == std::string::npos)
        fail("the sample look has no table of compression 1", 5);
    damaged.replace(code, 8, "<XL_C>5<");
    std::ofstream(document) << damaged;
}

// The process's descriptors open on the bundle's archive, our copy aside.
std::vector<int> descriptorsOnTheArchive()
{
    std::vector<int> found;
    for (const fs::directory_entry &entry : fs::directory_iterator("/proc/self/fd")) {
        const std::string name = entry.path().filename().string();
        int descriptor = -1;
        std::from_chars(name.data(), name.data() + name.size(), descriptor);
        struct stat file {};
        if (descriptor != g_archive.ourCopy && ::fstat(descriptor, &file) == 0 &&
            file.st_dev == g_archive.device && file.st_ino == g_archive.inode)
            found.push_back(descriptor);
    }
    return found;
}

// Last before the exit, while the threads render: the archive is open once,
// and the test keeps that open file to compare with after the bundle's
// destructors.
void keepTheArchivesOpenFile()
{
    const std::vector<int> descriptors = descriptorsOnTheArchive();
    if (descriptors.size() != 1)
        fail("the renders before the exit did not leave the archive open on one descriptor", 7);
    g_archive.descriptor = descriptors.front();
    g_archive.ourCopy = ::dup(g_archive.descriptor);
    if (g_archive.ourCopy == -1)
        fail("the archive's descriptor could not be copied", 7);
}

void checkTheArchiveIsNotOpen()
{
    if (!descriptorsOnTheArchive().empty())
        fail("the archive was open before the exit: the renders after it would not open it", 7);
}

// An archive closed by an exit-time destructor, or closed and opened again by
// a render, is another open file than the one kept before the exit.
void checkTheArchiveIsTheOpenFileItWas()
{
    const pid_t self = ::getpid();
    const long order = ::syscall(SYS_kcmp, self, self, KCMP_FILE, g_archive.descriptor, g_archive.ourCopy);
    if (order == 0)
        return;
    if (order == -1 && (errno == ENOSYS || errno == EPERM))
        fail("this system cannot compare open files (kcmp), which the test needs", 8);
    fail("the archive's descriptor is no longer the open file it was before the exit", 7);
}

void beforeTheRendersAfterTheBundlesDestructors()
{
    if (g_logOpensDuringExit)
        fs::remove(logFile());
    if (g_archive.descriptor != -1)
        checkTheArchiveIsTheOpenFileItWas();
}

testhost::HostEffect &makeInstance(testhost::HostedPlugin &plugin, const testhost::ParamValues &values,
                                   std::vector<std::unique_ptr<HostImage>> &images)
{
    if (plugin.createInstance(kOfxImageEffectContextFilter, values) != kOfxStatOK)
        fail("an instance was not created", 5);
    testhost::HostEffect &instance = plugin.instance();
    for (const char *clip : {"Source", "Output"}) {
        images.push_back(std::make_unique<HostImage>(HostImage::Layout{kBounds}));
        testhost::paintGradient(*images.back());
        instance.findClip(clip)->image = images.back().get();
    }
    return instance;
}

// A whole instance's life on a thread of its own, again and again, as a user
// adds a node, picks a look, sees a frame and deletes the node while the
// host quits. Its values and images are a never-returning call's locals: the
// exit leaves them alone.
struct InstanceLife {
    testhost::ParamValues values;
    // The parameter the user changes, and to what.
    std::string param;
    testhost::PropertyStore::Value value;
    HostImage source{HostImage::Layout{kBounds}};
    HostImage output{HostImage::Layout{kBounds}};
};
constexpr int kInstanceLives = 2;

const char *liveOnce(testhost::HostedPlugin &plugin, void *context)
{
    InstanceLife &life = *static_cast<InstanceLife *>(context);
    if (plugin.createInstance(kOfxImageEffectContextFilter, life.values) != kOfxStatOK)
        return "an instance was not created while the process exited";
    testhost::HostEffect &instance = plugin.instance();
    instance.findClip("Source")->image = &life.source;
    instance.findClip("Output")->image = &life.output;
    const OfxStatus edited = plugin.userEdit(instance, life.param, life.value);
    const OfxStatus rendered = plugin.render(instance, {0, kBounds});
    if (plugin.destroyInstance() != kOfxStatOK)
        return "an instance was not destroyed while the process exited";
    if (edited != kOfxStatOK && edited != kOfxStatReplyDefault)
        return "a parameter change failed while the process exited";
    if (rendered != kOfxStatOK)
        return "a new instance's render failed while the process exited";
    return nullptr;
}

// Runs in the child: instances render on threads, and others are created,
// changed, rendered and destroyed on threads of their own, while the main
// thread calls exit().
[[noreturn]] void exitWhileInstancesRender(const std::string &bundlePath, const ExitCase &exitCase)
{
    exitwhilerendering::checkRendersAfterTheBundlesDestructors(beforeTheRendersAfterTheBundlesDestructors);
    g_logOpensDuringExit = exitCase.logOpensDuringExit;
    fs::remove_all(logFile());
    if (exitCase.logOpensDuringExit)
        fs::create_directories(logFile());
    struct stat archive {};
    if (::stat((bundlePath + "/Contents/Resources/data.bin").c_str(), &archive) != 0)
        fail("the bundle has no archive", 5);
    g_archive.device = archive.st_dev;
    g_archive.inode = archive.st_ino;

    testhost::TestHost host;
    const testhost::LoadedBundle bundle(bundlePath);
    testhost::HostedPlugin plugin(host, bundle);
    if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK ||
        plugin.describeInContext(kOfxImageEffectContextFilter) != kOfxStatOK)
        fail("the bundle did not load", 5);
    damageTheTablesCompression(lookLibrary() / kDamagedDocument);

    std::vector<std::unique_ptr<HostImage>> images;
    std::array<RenderThread, kInstances> threads;
    for (int i = 0; i < kInstances; ++i) {
        const bool failing = i == kFailingInstance;
        const Render looks{&makeInstance(plugin, failing ? kDamagedLook : kLibraryLooksAndTestImages, images),
                           failing ? kOfxStatErrFatal : kOfxStatOK};
        const Render beforeExit =
            exitCase.archiveOpensDuringExit ? Render{&makeInstance(plugin, kNoTable, images), kOfxStatOK} : looks;
        threads[i] = {beforeExit, looks, {0, kBounds}};
    }
    std::array<InstanceLife, kInstanceLives> lives;
    std::array<exitwhilerendering::Chore, kInstanceLives> chores;
    for (int i = 0; i < kInstanceLives; ++i) {
        // A look picked from the library, or a gain that reads nothing of the
        // archive when the archive must stay closed until the exit.
        const bool archiveStaysClosed = exitCase.archiveOpensDuringExit;
        lives[i].values = archiveStaysClosed ? kNoTable : kLibraryLooksAndTestImages;
        lives[i].param = archiveStaysClosed ? "gainB" : "contrastOptions";
        lives[i].value = archiveStaysClosed ? testhost::PropertyStore::Value(1.2) : testhost::PropertyStore::Value(1);
        testhost::paintGradient(lives[i].source);
        chores[i] = {liveOnce, &lives[i]};
    }
    exitwhilerendering::exitWhileRendering(
        plugin, threads, chores,
        exitCase.archiveOpensDuringExit ? checkTheArchiveIsNotOpen : keepTheArchivesOpenFile);
}

// A host that quits while its renders run and its other threads create,
// change and destroy instances, as an application closed by its user does:
// the exit must not pull anything from under any of them.
TEST_F(SelfLoadingBundleTest, ExitWhileInstancesRenderOnThreads)
{
    // Some container profiles refuse it; the archive check cannot be made there.
    if (::syscall(SYS_kcmp, ::getpid(), ::getpid(), KCMP_FILE, 0, 0) == -1 && (errno == ENOSYS || errno == EPERM))
        GTEST_SKIP() << "this system cannot compare open files (kcmp): " << std::strerror(errno);
    // The threadsafe style runs the test again in the child, which copies
    // the library again.
    fs::copy(SHADEFORGE_SAMPLE_LOOKS, lookLibrary(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ExitCase cases[] = {
        {"log file open from the first message on", false, false},
        {"log file opened only while the process exits", true, false},
        {"archive opened only while the process exits", false, true},
    };
    for (const ExitCase &exitCase : cases) {
        SCOPED_TRACE(exitCase.what);
        EXPECT_EXIT(exitWhileInstancesRender(bundlePath(), exitCase), testing::ExitedWithCode(0), "");
    }
}

} // namespace
