// The custom actions module as the program loads it, and files as the file manager hands them to it.
#pragma once

#include "extensions/file_info.h"
#include "extensions/provider_module.h"
#include "plugins/custom_actions/model.h"
#include "plugins/custom_actions/provider.h"

#include <gtest/gtest.h>

#include <string>

// Loads the module through the provider factory, and gives its one provider.
Ref<KorvelUcaProvider> load_custom_actions();

// Loads the module alone, for the rest of the process, without the provider factory and so without making
// the provider.
void load_custom_actions_module();

// A square image file of one colour below the home folder; its absolute path.
std::string write_icon(const std::string& name, guint32 rgba);

// A file of the local file system, described as the file system describes it. The layer must be up.
Ref<KorvelxFileInfo> local_file(const std::string& path);
// A file in the trash, of the given type.
Ref<KorvelxFileInfo> trashed_file(const std::string& name, const char* mime_type);

// The user's own "Korvel/uca.xml".
std::string user_actions_path();

// The file-system layer and the module, for the length of a test.
class CustomActionsTest : public testing::Test {
protected:
    CustomActionsTest();
    ~CustomActionsTest() override;

    Ref<KorvelUcaProvider> provider;
};

// The rows of a model as the columns give them: name, command, patterns and types.
struct RowSummary {
    std::string name;
    std::string command;
    std::string patterns;
    guint types;

    bool operator==(const RowSummary&) const = default;
};
std::vector<RowSummary> summarise(KorvelUcaModel* model);
void PrintTo(const RowSummary& row, std::ostream* out);
