#pragma once

#include "Shared/X01Doc.h"
#include "tests/host/HostedPlugin.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

// A user of the look-document buttons of an instance, answering their
// windows and dialogs on the private display.

// What the user types into the export window; null leaves a view as it opens.
struct LookDescription
{
    const char* name = nullptr;
    const char* note = nullptr;
    const char* categories = nullptr;
    const char* tags = nullptr;
};

// Presses "Export X01", describes the look, and types path into the save
// dialog at time; the name that dialog proposed goes to proposedName when
// given.
OfxStatus pressExportX01(testhost::HostedPlugin& plugin, testhost::HostEffect& instance, const std::string& path,
                         const LookDescription& description = {}, std::string* proposedName = nullptr,
                         double time = 0);

// Presses "Import X01" and picks path in the open dialog; then calls picked,
// when given, once the dialog has that answer.
OfxStatus pressImportX01(testhost::HostedPlugin& plugin, testhost::HostEffect& instance, const std::string& path,
                         const std::function<void()>& picked = {});

// Every parameter value of an instance, by name.
std::map<std::string, testhost::PropertyStore::Value> paramValues(const testhost::HostEffect& instance);

// A look document read back with our reader.
vexa::X01Doc readDocument(const std::filesystem::path& path);
