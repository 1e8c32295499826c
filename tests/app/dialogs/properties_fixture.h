// The properties window on the file model, with the toolkit up, the advanced pages registered and an icon
// theme that has a few emblems.
#pragma once

#include "app/core/model/preferences.h"
#include "app/core/model/value_transforms.h"
#include "app/core/model_fixture.h"
#include "app/dialogs/properties/properties_dialog.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "extensions/provider_factory.h"
#include "plugins/property_pages/provider.h"
#include "support/dialog_script.h"
#include "support/display.h"
#include "support/wait.h"
#include "support/widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PropertiesTest : public ModelTest {
protected:
    PropertiesTest();
    ~PropertiesTest() override;

    // A shown window for the file, which the test destroys unless the window closes itself.
    GtkWidget* show_dialog(KorvelFile* file);
    void close_dialog();
    // Shows the page with this tab, and returns it.
    GtkWidget* show_page(const std::string& tab);
    std::vector<std::string> tabs();

    static void set_preference(const char* name, int value);

    WeakRef<GtkWidget> dialog;
};

// The texts of the labels that are shown, with every widget between them and `root`.
std::vector<std::string> shown_texts(GtkWidget* root);
// The widget beside a caption in the first table below `root`; null when the row is hidden.
GtkWidget* widget_beside(GtkWidget* root, const std::string& caption);
// The text beside a caption of the General page, such as "Size:"; empty when the row is hidden.
std::string row_text(GtkWidget* dialog, const std::string& caption);
// The first widget of the type that is shown below `root`.
GtkWidget* shown_widget(GtkWidget* root, GType type, size_t index = 0);
