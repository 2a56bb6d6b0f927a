#include "ExrAttributeCheck.h"
#include "ExrFixture.h"
#include "Frame.h"

#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ImfChannelListAttribute.h>
#include <ImfChromaticitiesAttribute.h>
#include <ImfDeepImageStateAttribute.h>
#include <ImfFloatVectorAttribute.h>
#include <ImfIDManifestAttribute.h>
#include <ImfKeyCodeAttribute.h>
#include <ImfMatrixAttribute.h>
#include <ImfOpaqueAttribute.h>
#include <ImfRationalAttribute.h>
#include <ImfStringAttribute.h>
#include <ImfStringVectorAttribute.h>
#include <ImfTimeCodeAttribute.h>
#include <ImfVecAttribute.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Headers whose attributes OpenEXR's two readers read differently, which
// made its reader of whole files take 2 GiB from a few hundred bytes, are
// refused with the attribute and what is wrong with it, whatever its type;
// so are attributes that claim more than the file holds.
TEST(ExrAttributeCheck, AnAttributeThatIsNotExactlyItsSizeIsRefused)
{
    TempDir dir;
    const std::string path = dir.file("in.exr");
    for (const HeaderHole &hole : headerHoles()) {
        SCOPED_TRACE(hole.name);
        hole.write(path);
        try {
            readExr(path);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error &e) {
            EXPECT_THAT(e.what(), testing::StartsWith("cannot read " + path + ": " + hole.reason));
        }
    }
}

// Attributes of every type, each read as exactly its size, pass: those
// OpenEXR knows, and one of a type it does not know.
TEST(ExrAttributeCheck, AttributesOfEveryTypeThatAreTheirSizePass)
{
    TempDir dir;
    const std::string path = dir.file("in.exr");
    Imf::ChannelList depth;
    depth.insert("Z", Imf::Channel(Imf::FLOAT));
    writeFixture(path, FixtureImage{.channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}}},
                 {.previewSide = 2,
                  .chunkCount = 1,
                  .attributes = {
                      namedAttribute<Imf::ChannelListAttribute>("layers", depth),
                      namedAttribute<Imf::ChromaticitiesAttribute>("chromaticities", Imf::Chromaticities()),
                      namedAttribute<Imf::DeepImageStateAttribute>("deepImageState", Imf::DIS_TIDY),
                      namedAttribute<Imf::FloatVectorAttribute>("weights", Imf::FloatVector{1, 2, 3}),
                      namedAttribute<Imf::KeyCodeAttribute>("keyCode", Imf::KeyCode()),
                      namedAttribute<Imf::M44fAttribute>("worldToCamera", Imath::M44f()),
                      namedAttribute<Imf::OpaqueAttribute>("vendorData", "vendorType"),
                      namedAttribute<Imf::RationalAttribute>("framesPerSecond", Imf::Rational(24, 1)),
                      namedAttribute<Imf::StringAttribute>("owner", "someone"),
                      namedAttribute<Imf::StringVectorAttribute>("multiView", Imf::StringVector{"left", "right"}),
                      namedAttribute<Imf::TimeCodeAttribute>("timeCode", Imf::TimeCode()),
                      namedAttribute<Imf::V3dAttribute>("position", Imath::V3d(1, 2, 3)),
                  }});
    EXPECT_EQ(readExr(path).pixels.size(), 4u * 4 * 2);
}

// A header of a thousand attributes reads; one of more than OpenEXR can hold
// in a few megabytes is refused before OpenEXR makes any of them: a million
// attributes of ten bytes took 1.6 GB.
TEST(ExrAttributeCheck, AHeaderOfFarMoreAttributesThanToolsWriteIsRefused)
{
    TempDir dir;
    const std::string path = dir.file("in.exr");
    const auto withAttributes = [](int count) {
        FixtureLayout layout;
        for (int i = 0; i < count; ++i)
            layout.attributes.push_back(namedAttribute<Imf::OpaqueAttribute>(std::to_string(i), "x"));
        return layout;
    };
    const FixtureImage rgb{.channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}}};
    writeFixture(path, rgb, withAttributes(1000));
    EXPECT_EQ(readExr(path).pixels.size(), 4u * 4 * 2);
    // With the attributes every header has.
    writeFixture(path, rgb, withAttributes(kMaxHeaderAttributes));
    try {
        readExr(path);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(e.what(), "cannot read " + path + ": its header: more than " +
                                std::to_string(kMaxHeaderAttributes) + " attributes");
    }
}

// A file that is not an OpenEXR file is left to the reader of whole files,
// which says so.
TEST(ExrAttributeCheck, AFileThatIsNotOpenExrIsLeftToTheReader)
{
    TempDir dir;
    const std::string path = dir.file("in.exr");
    std::ofstream(path) << std::string(400, 'x');
    try {
        readExr(path);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error &e) {
        EXPECT_THAT(e.what(), testing::StartsWith("cannot read " + path + ": "));
        EXPECT_THAT(e.what(), testing::HasSubstr("is not an image file"));
    }
}

} // namespace
