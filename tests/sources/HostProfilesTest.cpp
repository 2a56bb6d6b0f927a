/*
 * Runs the same profile tests once per host row, with the host's name set before the fixture loads
 * and describes the plugin. Each row gives the input and output profile choices the descriptor
 * should list, their defaults, whether the profile controls are hidden, the rows a new or restored
 * instance ends on, and the transform mode the snapshot reports. The first row is a plain host
 * whose choices list only the catalogue's looks. The other two append one ACES row, and on them a
 * nonzero transformModes marks a host whose own profile replaces a saved one.
 */
#include "InstanceFixture.h"

#include <vector>

namespace {

using Options = std::vector<std::string>;

// One host's expected profile behaviour; every index counts from the placeholder row 0.
struct HostRow {
    const char *hostName;
    Options inputOptions;
    int inputDefault;
    Options outputOptions;
    int outputDefault;
    bool profilesHidden;
    int inputAfterCreation; // for a new instance and a restored one alike
    int outputAfterCreation;
    int transformModes; // inputMode and outputMode on the last rows
};

const Options kCameras{"Select Camera", "Cam A", "Cam B"};
const Options kOutputs{"Select Output", "Out A", "Out B", "Out C"};

// Takes the options by value so each row gets its own copy with one entry appended, while kCameras
// and kOutputs keep their lengths.
Options with(Options options, const char *row)
{
    options.push_back(row);
    return options;
}

// In the rows built with with(), the appended ACES entry is index 3 of the inputs and index 4 of
// the outputs, which is where the second and third hosts land after creation.
const HostRow kHosts[] = {
    // Out B carries the default output uid.
    {"com.shadeforge.testhost", kCameras, 0, kOutputs, 2, false, 0, 2, 0},
    {"uk.co.thefoundry.nuke", with(kCameras, "ACEScg | AP1"), 3, with(kOutputs, "ACEScg | AP1"), 3, false, 3, 4, 1},
    {"Baselight", with(kCameras, "ACES 2065-1 | AP0"), 3, with(kOutputs, "ACES 2065-1 | AP0"), 4, true, 3, 4, 2},
};

class HostProfilesTest : public InstanceTest, public testing::WithParamInterface<HostRow> {
protected:
    void SetUp() override
    {
        // Set before InstanceTest::SetUp, which builds the host from config and describes the
        // plugin under this name.
        config.name = GetParam().hostName;
        InstanceTest::SetUp();
    }

    const testhost::PropertyStore &described(const std::string &name)
    {
        // Reads the parameter as described in the filter context; at() throws for a name the
        // plugin never defined.
        return plugin->contextDescriptor(kContext).params.at(name).props();
    }
};

TEST_P(HostProfilesTest, ProfileChoicesGetTheHostRowsDefaultsAndHiddenState)
{
    const HostRow &row = GetParam();
    EXPECT_EQ(described("idtProfile").strings(kOfxParamPropChoiceOption), row.inputOptions);
    EXPECT_EQ(described("idtProfile").integer(kOfxParamPropDefault), row.inputDefault);
    EXPECT_EQ(described("outputProfileOptions").strings(kOfxParamPropChoiceOption), row.outputOptions);
    EXPECT_EQ(described("outputProfileOptions").integer(kOfxParamPropDefault), row.outputDefault);
    // The group and both profile choices must share the row's hidden flag.
    for (const char *name : {"idtProfile", "outputProfileOptions", "profileGroup"})
        EXPECT_EQ(described(name).integer(kOfxParamPropSecret), row.profilesHidden) << name;
    EXPECT_EQ(described("outputProfileOptions").string(kOfxParamPropParent), "profileGroup");
}

TEST_P(HostProfilesTest, NewInstanceTakesTheLastRowsOnTheAcesHosts)
{
    const HostRow &row = GetParam();
    create();
    EXPECT_EQ(intValue("idtProfile"), row.inputAfterCreation);
    EXPECT_EQ(intValue("outputProfileOptions"), row.outputAfterCreation);
    PluginParams snapshot;
    effect->fetchParamsAtTime(0, snapshot);
    // Both modes follow the row: 0 on the plain host, 1 and 2 on the other two.
    EXPECT_EQ(snapshot.inputMode, row.transformModes);
    EXPECT_EQ(snapshot.outputMode, row.transformModes);
}

TEST_P(HostProfilesTest, RestoredProjectKeepsItsProfilesOnlyOnOtherHosts)
{
    const HostRow &row = GetParam();
    // The presets play a project saved with the first catalogue row in both choices.
    create({{"idtProfile", 1}, {"outputProfileOptions", 1}});
    // A nonzero transform mode marks the hosts whose profile replaces the saved one.
    const bool acesHost = row.transformModes != 0;
    EXPECT_EQ(intValue("idtProfile"), acesHost ? row.inputAfterCreation : 1);
    EXPECT_EQ(intValue("outputProfileOptions"), acesHost ? row.outputAfterCreation : 1);
    PluginParams snapshot;
    effect->fetchParamsAtTime(0, snapshot);
    EXPECT_EQ(snapshot.inputMode, row.transformModes);
    // The ACES row lies one past the catalogue rows and resolves to the last.
    EXPECT_EQ(snapshot.idtName, acesHost ? "Cam B" : "Cam A");
    EXPECT_EQ(snapshot.outputName, acesHost ? "Out C" : "Out A");
}

// The ACES hosts replace any saved profile: a saved profile look this
// machine lacks has nothing left to stand for there.
TEST_P(HostProfilesTest, SavedProfilesThisMachineLacksAreKeptOnlyOnOtherHosts)
{
    // The saved choice state names looks the catalogue lacks: the plain host keeps both lines, and
    // the other hosts keep none.
    create({{"choiceMatchParam", std::string("g_idtProfileLUTs:Lost Camera\ng_outProfileLUTs:Lost Output\n")}});
    const bool acesHost = GetParam().transformModes != 0;
    EXPECT_EQ(effect->keptLines().size(), acesHost ? 0u : 2u);
}

TEST_P(HostProfilesTest, ProfileRowsOffTheLastGiveNoTransformMode)
{
    create();
    // Input row 1 and the output placeholder 0 both lie off the last row, so neither mode is set
    // on any host.
    ASSERT_EQ(edit("idtProfile", 1), kOfxStatOK);
    ASSERT_EQ(edit("outputProfileOptions", 0), kOfxStatOK);
    PluginParams snapshot;
    effect->fetchParamsAtTime(0, snapshot);
    EXPECT_EQ(snapshot.inputMode, 0);
    EXPECT_EQ(snapshot.outputMode, 0);
}

// gtest test-name suffixes may hold only letters, digits and underscores, so the dotted host names
// map to fixed labels, and any other name becomes OtherHost.
INSTANTIATE_TEST_SUITE_P(Hosts, HostProfilesTest, testing::ValuesIn(kHosts),
                         [](const testing::TestParamInfo<HostRow> &info) {
                             const std::string name = info.param.hostName;
                             return name == "Baselight" ? std::string("Baselight")
                                    : name == "uk.co.thefoundry.nuke" ? std::string("Nuke")
                                                                      : std::string("OtherHost");
                         });

} // namespace
