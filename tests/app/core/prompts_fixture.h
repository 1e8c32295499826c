// Dialogs that run nested main loops, worked by real input from within those loops.
#pragma once

#include "app/core/model/value_transforms.h"
#include "base/list.h"
#include "base/text.h"
#include "model_fixture.h"
#include "support/dialog_script.h"
#include "support/display.h"
#include "support/widgets.h"

#include <gtk/gtk.h>

#include <vector>

class PromptsTest : public ModelTest {
protected:
    PromptsTest()
    {
        start_toolkit();
        korvel_g_value_register_transforms();
    }

    // A window of the program for the dialogs to stand over.
    GtkWidget* parent_window()
    {
        if (!parent_) {
            parent_ = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
            gtk_window_set_default_size(GTK_WINDOW(parent_.get()), 400, 300);
            show_and_focus(parent_.get());
        }
        return parent_.get();
    }

    ~PromptsTest() override
    {
        if (parent_)
            gtk_widget_destroy(parent_.get());
    }

    static std::string property_text(gpointer object, const char* name)
    {
        gchar* text = nullptr;
        g_object_get(object, name, &text, nullptr);
        return take_string(text);
    }

private:
    Ref<GtkWidget> parent_;
};
