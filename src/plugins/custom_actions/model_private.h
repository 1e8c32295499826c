// The rows of the custom actions model, for the files that make up the model.
#pragma once

#include "plugins/custom_actions/model.h"

#include <memory>

struct UcaRow {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> icon;
    std::optional<std::string> command;
    std::vector<std::string> patterns;
    guint types = 0;
    std::optional<std::string> stock_id;
    // The icon failed to load once, so it is not tried again on every redraw.
    bool icon_failed = false;
    // Whether the command takes all the selected files, so that the action is offered for several.
    bool multiple_selection = false;
};

struct KorvelUcaModel {
    GObject parent;
    gint stamp;

    struct State {
        // A user has a handful of actions, so a row's place is found by walking them.
        std::vector<std::unique_ptr<UcaRow>> rows;
        Ref<GtkIconFactory> icon_factory;
        guint stock_ids = 0;
        // The user's file that failed to load, which the first save keeps beside the new one.
        std::optional<std::string> unreadable_file;
    } state;
};

// The row of a valid iterator.
inline UcaRow* uca_row(GtkTreeIter* iter)
{
    return static_cast<UcaRow*>(iter->user_data);
}
