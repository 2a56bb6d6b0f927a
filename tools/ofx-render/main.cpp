// Renders an OpenEXR frame through an OpenFX bundle with our own host: the
// project's demo and test tool.

#include "ExrOutput.h"
#include "Frame.h"
#include "FramePlacement.h"
#include "FrameSize.h"
#include "OfxStatusName.h"
#include "OutputCheck.h"
#include "ParamAssignment.h"
#include "PluginLog.h"
#include "SignalCleanup.h"

#include "ofx/OfxParam.h"
#include "shared/LogFilePath.h"
#include "tests/host/HostImage.h"
#include "tests/host/HostedPlugin.h"
#include "tests/host/LoadedBundle.h"
#include "tests/host/OpenCLRender.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char *kUsage =
    "usage: ofx-render [--bundle DIR] [--input IN.exr | --size WIDTHxHEIGHT] [--time T]\n"
    "                  [--host NAME] [--gpu opencl] [--set NAME=VALUE]... --output OUT.exr\n"
    "Renders IN.exr (or a generated test frame) through the bundle's first effect\n"
    "in the filter context and writes the result as float RGBA OpenEXR with the\n"
    "input's data and display windows and pixel aspect ratio. Every option but\n"
    "--set is given at most once.\n"
    "--gpu opencl renders with the first OpenCL device instead of the CPU; only it\n"
    "needs the OpenCL ICD loader (libOpenCL.so.1).\n"
    "When the plug-in fails, the lines it logged meanwhile follow the error.\n";

struct Options {
    std::string bundle = "/usr/OFX/Plugins/Shadeforge.ofx.bundle";
    std::string input;
    std::string output;
    std::string host;
    bool openCL = false;
    FrameSize size{1920, 1080};
    double time = 0;
    std::vector<std::string> assignments;
};

using OptionSetter = void (*)(Options &, const std::string &);

// The options that take a value, each with what it sets. A value given
// twice is refused rather than one of them silently winning: a farm's
// script that appends a second --output must not lose its first.
constexpr struct {
    const char *flag;
    OptionSetter set;
    bool repeatable = false;
} kValueOptions[] = {
    {"--bundle", [](Options &options, const std::string &value) { options.bundle = value; }},
    {"--input", [](Options &options, const std::string &value) { options.input = value; }},
    {"--output", [](Options &options, const std::string &value) { options.output = value; }},
    {"--host", [](Options &options, const std::string &value) { options.host = value; }},
    {"--gpu",
     [](Options &options, const std::string &value) {
         if (value != "opencl")
             throw std::invalid_argument("unknown GPU " + value);
         options.openCL = true;
     }},
    {"--set", [](Options &options, const std::string &value) { options.assignments.push_back(value); }, true},
    {"--time",
     [](Options &options, const std::string &value) {
         const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.time);
         if (error != std::errc() || end != value.data() + value.size())
             throw std::invalid_argument("bad time: " + value);
         if (!std::isfinite(options.time))
             throw std::invalid_argument("bad time: " + value + ": it takes a finite number");
     }},
    {"--size", [](Options &options, const std::string &value) { options.size = parseFrameSize(value); }},
};

Options parseOptions(int argc, char **argv)
{
    Options options;
    std::map<std::string, std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        const auto option = std::ranges::find(kValueOptions, flag, [](const auto &known) { return known.flag; });
        if (option == std::end(kValueOptions))
            throw std::invalid_argument("unknown option " + flag);
        if (i + 1 >= argc)
            throw std::invalid_argument("missing value after " + flag);
        // An unset variable in a farm's script, or a value left out, must
        // not turn into a default or into a file named after an option.
        const std::string value = argv[++i];
        if (value.empty())
            throw std::invalid_argument("empty value after " + flag);
        if (value.starts_with("--"))
            throw std::invalid_argument("missing value after " + flag + ": " + value + " is an option");
        if (const auto [earlier, first] = given.emplace(flag, value); !first && !option->repeatable)
            throw std::invalid_argument(flag + " is given twice, " + earlier->second + " and " + value +
                                        ": it takes one value");
        option->set(options, value);
    }
    if (options.output.empty())
        throw std::invalid_argument("--output is required");
    if (given.contains("--input") && given.contains("--size"))
        throw std::invalid_argument("--input and --size are given together: a frame read from an input has the "
                                    "input's size");
    return options;
}

// A failed action of the plug-in, with what the plug-in logged about it.
void check(OfxStatus status, const char *step, const PluginLogExcerpt &log)
{
    if (status != kOfxStatOK)
        throw std::runtime_error(std::string(step) + " failed with status " + describeStatus(status) + "\n" +
                                 log.report());
}

// Renders the frame in place through the bundle's first effect.
void render(const Options &options, std::optional<testhost::OpenCLDevice> &device, Frame &frame)
{
    testhost::HostConfig config;
    if (!options.host.empty())
        config.name = options.host;
    testhost::TestHost host(config);
    testhost::LoadedBundle bundle(options.bundle);
    testhost::HostedPlugin plugin(host, bundle);
    const PluginLogExcerpt log(logFilePathUnder(kX02InstallRoot));
    check(plugin.load(), "load", log);
    check(plugin.describe(), "describe", log);
    check(plugin.describeInContext(kOfxImageEffectContextFilter), "describe in context", log);

    testhost::ParamValues values;
    for (const std::string &assignment : options.assignments)
        addAssignment(plugin.contextDescriptor(kOfxImageEffectContextFilter).params, assignment, values);
    check(plugin.createInstance(kOfxImageEffectContextFilter, values), "create instance", log);

    const OfxRectI bounds = boundsOf(frame);
    testhost::HostImage source(testhost::HostImage::Layout{bounds});
    testhost::HostImage output(testhost::HostImage::Layout{bounds});
    copyIntoImage(frame, source);
    testhost::HostEffect &instance = plugin.instance();
    instance.findClip("Source")->image = &source;
    instance.findClip("Output")->image = &output;
    if (device)
        check(testhost::renderOnOpenCL(plugin, instance, {options.time, bounds}, *device, device->queue()),
              "OpenCL render", log);
    else
        check(plugin.render(instance, {options.time, bounds}), "render", log);
    copyFromImage(output, frame);
}

int run(const Options &options)
{
    // Before anything else: a machine without OpenCL says so at once.
    std::optional<testhost::OpenCLDevice> device;
    if (options.openCL)
        device.emplace();
    // The output is made before the input is read and the frame rendered:
    // an output that cannot take the frame is refused before the work, and
    // until the frame is written the path keeps what it held, as it does
    // when the run fails.
    refuseUnseekableOutput(options.output);
    ExrOutput output(options.output);
    Frame frame =
        options.input.empty() ? makeTestFrame(options.size.width, options.size.height) : readExr(options.input);
    try {
        render(options, device, frame);
    } catch (const std::bad_alloc &) {
        throw frameMemoryError(frame.dataWindow.width, frame.dataWindow.height);
    }
    output.write(frame);
    std::printf("Rendered %dx%d through %s into %s\n", frame.dataWindow.width, frame.dataWindow.height,
                options.bundle.c_str(), options.output.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    removeTemporariesOnStopSignals();
    try {
        return run(parseOptions(argc, argv));
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "ofx-render: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ofx-render: %s\n", e.what());
        return 1;
    }
}
