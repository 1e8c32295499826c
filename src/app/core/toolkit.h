// Small helpers of the application around the toolkit: dialog parents, modal popup menus, actions and
// tooltips, handler matching, shared text attributes, the program's stock icons, dates, URIs and scaling.
// Main thread only, except the plain functions on text and time at the end.
#pragma once

#include "app/core/model/enums.h"
#include "base/owned.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#include <string>

// Attribute lists that cover a whole text, made on first use and kept for the program's life: borrowed.
PangoAttrList* korvel_pango_attr_list_big();
PangoAttrList* korvel_pango_attr_list_big_bold();
PangoAttrList* korvel_pango_attr_list_bold();
PangoAttrList* korvel_pango_attr_list_italic();
PangoAttrList* korvel_pango_attr_list_small_italic();
PangoAttrList* korvel_pango_attr_list_underline_single();

// Registers the program's stock icons, each whose icon can be loaded. Once, at start-up.
void korvel_stock_init();

// The screen of a parent that is a widget, a screen or null (the default screen). For a widget inside a
// toplevel window, `toplevel` gets that window, which is shown; otherwise null.
GdkScreen* korvel_util_parse_parent(gpointer parent, GtkWindow** toplevel);

// Takes the floating menu, pops it up on the parent's screen and returns when it is closed. Returns at
// once when the menu cannot take the pointer. The caller may be destroyed meanwhile: hold a reference.
void korvel_gtk_menu_run(GtkMenu* menu, gpointer parent, GtkMenuPositionFunc position, gpointer data,
                         guint button, guint32 time);

// Merges the menus of a description compiled into the program ("menus/..."), and returns the merge id. A
// description that cannot be merged is a fault of the program, which ends it, naming `owner`.
guint korvel_gtk_ui_manager_merge_embedded(GtkUIManager* manager, const char* description, const char* owner);
// The first action of that name in the manager's groups, in their order; borrowed.
GtkAction* korvel_gtk_ui_manager_get_action_by_name(GtkUIManager* manager, const char* name);
void korvel_gtk_action_set_tooltip(GtkAction* action, const char* format, ...) G_GNUC_PRINTF(2, 3);
void korvel_gtk_widget_set_tooltip(GtkWidget* widget, const char* format, ...) G_GNUC_PRINTF(2, 3);
void korvel_gtk_action_group_set_action_sensitive(GtkActionGroup* group, const char* name, bool sensitive);
// One icon under the stock id: the image file of an absolute path, else the theme's icon of that name.
void korvel_gtk_icon_factory_insert_icon(GtkIconFactory* factory, const char* stock_id, const char* icon);
// Binds the delete keys (Delete and Shift+Delete, on the keypad too, and Control+BackSpace) of a widget class
// to its "delete-selected-files" signal.
void korvel_gtk_binding_set_add_delete_keys(gpointer widget_class);
// Whether a delete key being handled is left to the delete action's own accelerator at that path: when that
// is a key with modifiers, unless Shift asks to delete for good.
bool korvel_delete_key_left_to_accelerator(const char* accel_path);

// Tells assistive technologies that the label names the widget.
void korvel_gtk_label_set_a11y_relation(GtkLabel* label, GtkWidget* widget);

using TreePath = Owned<GtkTreePath, gtk_tree_path_free>;
// The last top-level row, or null for an empty model.
TreePath korvel_gtk_tree_model_get_last_path(GtkTreeModel* model);

// Act on every handler of the instance that has this function and this data.
void korvel_signal_handlers_disconnect_by_func(gpointer instance, gpointer function, gpointer data);
void korvel_signal_handlers_block_by_func(gpointer instance, gpointer function, gpointer data);
void korvel_signal_handlers_unblock_by_func(gpointer instance, gpointer function, gpointer data);

// A new copy that fits into width by height, keeping the aspect ratio.
Ref<GdkPixbuf> korvel_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int width, int height);

// Whether the text starts with a URI scheme and its colon, such as "file:" or "sftp:".
bool korvel_util_looks_like_an_uri(const char* text);
// The local time of "2024-05-01T13:45:00", or 0 when the text is not of that form.
time_t korvel_util_time_from_rfc3339(const char* text);
// A file's time as the user reads it, in UTF-8; "Unknown" for 0.
std::string korvel_util_humanize_file_time(time_t time, KorvelDateStyle style);
