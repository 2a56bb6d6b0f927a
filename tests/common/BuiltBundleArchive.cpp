// Linked into the suites whose in-process renders and LUT exports need the
// bundle's tables and images: the process-wide archive reader is opened on
// the built bundle's data.bin before any test runs, whatever plug-in path
// the test's host gives.

#include "shared/FileArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class BuiltBundleArchive : public testing::Environment {
public:
    void SetUp() override
    {
        const char *bundle = std::getenv("SHADEFORGE_BUNDLE");
        ASSERT_NE(bundle, nullptr) << "SHADEFORGE_BUNDLE names the built bundle";
        const std::string archive = std::string(bundle) + "/Contents/Resources/data.bin";
        ASSERT_TRUE(FileArchive::getInstance()->openArchive(archive)) << archive;
    }
};

[[maybe_unused]] testing::Environment *const g_environment = testing::AddGlobalTestEnvironment(new BuiltBundleArchive);

} // namespace
