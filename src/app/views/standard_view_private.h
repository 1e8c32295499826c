// What the parts of the standard view share: the core (navigation, selection, zoom), its actions and menus,
// and its drag and drop. Main thread only.
#pragma once

#include "app/views/standard_view.h"

#include <span>
#include <string>

inline KorvelStandardViewClass* korvel_standard_view_class(KorvelStandardView* view)
{
    return class_of<KorvelStandardViewClass>(view);
}

// Borrowed; none before the first folder.
KorvelFile* korvel_standard_view_get_current_directory(KorvelStandardView* view);
// Borrowed, in row order; empty while the folder menu is up.
std::span<const Ref<KorvelFile>> korvel_standard_view_get_selection(KorvelStandardView* view);
// The paths of the selected files, in row order.
KorvelVfsPathList korvel_standard_view_get_selected_paths(KorvelStandardView* view);

// Reads the selection once for all the rows selected meanwhile.
class FrozenSelection {
public:
    explicit FrozenSelection(KorvelStandardView* view);
    FrozenSelection(const FrozenSelection&) = delete;
    FrozenSelection& operator=(const FrozenSelection&) = delete;
    ~FrozenSelection();

private:
    KorvelStandardView* view_;
};

// The actions: made with the view, adjusted on every change of the selection, the clipboard and the
// folder, merged with the UI manager.
void korvel_standard_view_add_actions(KorvelStandardView* view);
void korvel_standard_view_update_actions(KorvelStandardView* view);
void korvel_standard_view_folder_changed(KorvelStandardView* view);
void korvel_standard_view_merge_menus(KorvelStandardView* view, GtkUIManager* manager);
void korvel_standard_view_unmerge_menus(KorvelStandardView* view, GtkUIManager* manager);
// The clipboard of the view's display, while realized.
void korvel_standard_view_realize_actions(KorvelStandardView* view);
void korvel_standard_view_unrealize_actions(KorvelStandardView* view);
void korvel_standard_view_dispose_actions(KorvelStandardView* view);

// Drag and drop: set up once the child exists.
void korvel_standard_view_setup_dnd(KorvelStandardView* view);
// Drags the selection with that button, as a motion after a press does.
void korvel_standard_view_begin_drag(KorvelStandardView* view, int button, GdkEvent* event);
void korvel_standard_view_dispose_dnd(KorvelStandardView* view);
// How far a drag scrolls the view for a pointer at `position` of a window `size` long: up to 40 pixels
// towards the nearer edge within 40 pixels of it, else nothing.
int korvel_standard_view_autoscroll_offset(int position, int size);
// The start of the name of a dropped web link's file: its title, in which a "/" would lead out of the
// folder and becomes "_".
std::string korvel_standard_view_link_file_stem(const std::string& title);
