#pragma once

#include <string>

// The values of one instance's parameters at one time, with the chosen LUTs
// resolved to catalogue keys, file paths and uids. Made on the stack, filled,
// read and dropped within one call. Each "Enabled" flag of a stage with a
// bypass toggle is the toggle negated. Every member starts empty, zero or
// false, so a member that no writer touched never reads as garbage.
struct PluginParams {
    std::string lookName; // NAME of an imported look document
    std::string idtName;
    std::string idtPath;
    std::string outputName;
    std::string outputPath;
    float gamutRAmount = 0;
    bool gamutREnabled = false;
    float gamutGAmount = 0;
    bool gamutGEnabled = false;
    float gamutBAmount = 0;
    bool gamutBEnabled = false;
    float printerLightMaster = 0;
    float printerLightR = 0;
    float printerLightG = 0;
    float printerLightB = 0;
    bool printerLightsEnabled = false;
    float liftMaster = 0;
    float liftR = 0;
    float liftG = 0;
    float liftB = 0;
    bool liftEnabled = false;
    float gammaMaster = 0;
    float gammaR = 0;
    float gammaG = 0;
    float gammaB = 0;
    bool gammaEnabled = false;
    float gainMaster = 0;
    float gainR = 0;
    float gainG = 0;
    float gainB = 0;
    bool gainEnabled = false;
    float cmyAmount = 0;
    float cmyC = 0;
    float cmyM = 0;
    float cmyY = 0;
    bool cmyEnabled = false;
    float pushPull = 0;
    bool pushPullEnabled = false;
    float temperature = 0;
    bool temperatureEnabled = false;
    float saturation = 0;
    bool saturationEnabled = false;
    std::string negativeName;
    std::string negativePath;
    std::string negativeUID;
    float negativeIntensity = 0;
    bool negativeEnabled = false;
    std::string contrastName;
    std::string contrastPath;
    std::string contrastUID;
    float contrastIntensity = 0;
    bool contrastEnabled = false;
    float crunchAmount = 0;
    bool crunchEnabled = false;
    std::string printName;
    std::string printPath;
    std::string printUID;
    float printIntensity = 0;
    bool printEnabled = false;
    std::string postProcessPath;
    std::string postProcessUID;
    float postProcessIntensity = 0;
    bool postProcessEnabled = false;
    float globalBlend = 0;
    bool globalBlendEnabled = false;
    bool testVDLUT = false;
    bool testVDOverlay = false;
    bool testSat = false;
    bool testRamp = false;
    bool testTone = false;
    int inputMode = 0;  // 0 none, 1 ACEScg to LogC3 (Nuke), 2 ACES 2065-1 to LogC3 (Baselight)
    int outputMode = 0; // 0 none, 1 LogC3 to ACEScg (Nuke), 2 LogC3 to ACES 2065-1 (Baselight)
};
