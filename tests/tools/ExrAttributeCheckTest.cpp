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
#include <ImfName.h>
#include <ImfOpaqueAttribute.h>
#include <ImfRationalAttribute.h>
#include <ImfStringAttribute.h>
#include <ImfStringVectorAttribute.h>
#include <ImfTimeCodeAttribute.h>
#include <ImfVecAttribute.h>

#include <algorithm>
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
    for (const DamagedFile &hole : headerHoles()) {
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

// Channel lists of as many channels as renders write read; beyond, they are
// refused before OpenEXR makes them: a list of two million channels of 18
// bytes took 2.5 GB. A list of more bytes than any of that many channels is
// refused unread.
TEST(ExrAttributeCheck, ChannelListsOfFarMoreChannelsThanRendersWriteAreRefused)
{
    TempDir dir;
    const std::string path = dir.file("in.exr");
    const auto picture = [](int extraChannels) {
        FixtureImage image{.channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}}};
        for (int i = 0; i < extraChannels; ++i)
            image.channels.push_back({std::to_string(i), 0.5f, Imf::HALF});
        return image;
    };
    const auto layers = [](int count, std::size_t nameLength) {
        Imf::ChannelList list;
        for (int i = 0; i < count; ++i) {
            std::string name = std::to_string(i);
            name.resize(std::max(name.size(), nameLength), 'x');
            list.insert(name, Imf::Channel(Imf::HALF));
        }
        return FixtureLayout{.attributes = {namedAttribute<Imf::ChannelListAttribute>("layers", list)}};
    };
    const std::string beyond = "more than " + std::to_string(kMaxChannels) + " channels";
    const struct {
        const char *name;
        FixtureImage image;
        FixtureLayout layout;
        // Empty where the file reads.
        std::string reason;
    } rows[] = {
        {"as many channels as are taken", picture(kMaxChannels - 3), {}, ""},
        {"one channel more", picture(kMaxChannels - 2), {}, "its header: channel lists of " + beyond},
        {"one channel more in a list under another name", picture(0), layers(kMaxChannels - 2, 0),
         "its header: channel lists of " + beyond},
        {"a list of more bytes than that many channels of the longest names take", picture(0),
         layers(kMaxChannels + 1, Imf::Name::MAX_LENGTH),
         "its header: attribute 'layers' of type 'chlist' claims 4456721 bytes, which hold " + beyond},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeFixture(path, row.image, row.layout);
        try {
            EXPECT_EQ(readExr(path).pixels.size(), 4u * 4 * 2);
            EXPECT_EQ(row.reason, "");
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(e.what(), "cannot read " + path + ": " + row.reason);
        }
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
