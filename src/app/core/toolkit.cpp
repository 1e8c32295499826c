/*
 * Wraps toolkit calls that dialogs, menus and widget classes need in the same form again and
 * again. The functions are independent of one another except in a few places: the stock icons go
 * through the icon factory helper, the handler functions share one match mask, and file times are
 * put into words by way of the day count and the locale formatter. State that lasts beyond a call
 * is the shared attribute lists, each built on first use, and what is registered with GTK, such as
 * the default icon factory and the key bindings. Most functions check their arguments with
 * g_return_if_fail and do nothing on a bad one.
 */
#include "app/core/toolkit.h"

#include "base/embedded.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/signal.h"
#include "base/text.h"
#include "widgets/icon_names.h"
#include "widgets/toolkit.h"

#include <gdk/gdkkeysyms.h>

#include <cmath>
#include <ctime>
#include <initializer_list>

// Shared text attributes.

static PangoAttrList* attr_list(std::initializer_list<PangoAttribute*> attributes)
{
    PangoAttrList* list = pango_attr_list_new();
    // The list takes over each attribute, so nothing is freed here. A new attribute covers the
    // text from its start to its end, which lets one list serve labels of different lengths.
    for (PangoAttribute* attribute : attributes)
        pango_attr_list_insert(list, attribute);
    return list;
}

PangoAttrList* korvel_pango_attr_list_big()
{
    // Built on the first call and not released afterwards. Callers share this one list, so
    // changing it would change every text that uses it.
    static PangoAttrList* const list = attr_list({pango_attr_scale_new(1.2)});
    return list;
}

PangoAttrList* korvel_pango_attr_list_big_bold()
{
    static PangoAttrList* const list =
        attr_list({pango_attr_scale_new(1.2), pango_attr_weight_new(PANGO_WEIGHT_BOLD)});
    return list;
}

PangoAttrList* korvel_pango_attr_list_bold()
{
    static PangoAttrList* const list = attr_list({pango_attr_weight_new(PANGO_WEIGHT_BOLD)});
    return list;
}

PangoAttrList* korvel_pango_attr_list_italic()
{
    static PangoAttrList* const list = attr_list({pango_attr_style_new(PANGO_STYLE_ITALIC)});
    return list;
}

PangoAttrList* korvel_pango_attr_list_small_italic()
{
    // The inverse of the big scale: 1 / 1.2 is about 0.83 of the normal size.
    static PangoAttrList* const list =
        attr_list({pango_attr_scale_new(1 / 1.2), pango_attr_style_new(PANGO_STYLE_ITALIC)});
    return list;
}

PangoAttrList* korvel_pango_attr_list_underline_single()
{
    static PangoAttrList* const list = attr_list({pango_attr_underline_new(PANGO_UNDERLINE_SINGLE)});
    return list;
}

// Stock icons.

namespace {

// Pairs the id under which the program asks for an icon with the theme's name for it.
struct StockIcon {
    const char* stock_id;
    const char* icon_name;
};

constexpr StockIcon stock_icons[] = {
    {"korvel-downloads", "emblem-downloads"},
    {"korvel-documents", "emblem-documents"},
    {"korvel-pictures", "emblem-photos"},
    {"korvel-public", "emblem-shared"},
    {"korvel-desktop", "gnome-fs-desktop"},
    {"korvel-home", "gnome-fs-home"},
    {"korvel-shortcuts", "stock_bravolen-shortcuts"},
    {"korvel-templates", "stock_bravolen-templates"},
    {"korvel-trash-empty", "gnome-fs-trash-empty"},
    {"korvel-trash-full", "gnome-fs-trash-full"},
    {"korvel-music", "audio-x-generic"},
    {"korvel-videos", "video-x-generic"},
};

} // namespace

void korvel_stock_init()
{
    const Ref<GtkIconFactory> factory = adopt(gtk_icon_factory_new());
    for (const StockIcon& icon : stock_icons) {
        // An icon that cannot be loaded is left out, so its stock id stays unregistered instead of
        // leading to a broken image.
        if (vek_gtk_icon_is_loadable(icon.icon_name))
            korvel_gtk_icon_factory_insert_icon(factory.get(), icon.stock_id, icon.icon_name);
    }
    // The list of default factories takes its own reference, so the factory outlives the local
    // one.
    gtk_icon_factory_add_default(factory.get());
}

// Works on the class, not on an instance, so it belongs in class initialisation. The class needs
// an action signal "delete-selected-files" without parameters; the final 0 of each entry is the
// argument count.
void korvel_gtk_binding_set_add_delete_keys(gpointer widget_class)
{
    g_return_if_fail(GTK_IS_WIDGET_CLASS(widget_class));
    static constexpr struct {
        guint key;
        GdkModifierType modifiers;
    } keys[] = {
        {GDK_BackSpace, GDK_CONTROL_MASK},   {GDK_Delete, GdkModifierType(0)}, {GDK_Delete, GDK_SHIFT_MASK},
        {GDK_KP_Delete, GdkModifierType(0)}, {GDK_KP_Delete, GDK_SHIFT_MASK},
    };
    GtkBindingSet* bindings = gtk_binding_set_by_class(widget_class);
    for (const auto& key : keys)
        gtk_binding_entry_add_signal(bindings, key.key, key.modifiers, "delete-selected-files", 0);
}

bool korvel_delete_key_left_to_accelerator(const char* accel_path)
{
    GdkModifierType state{};
    // Shift held during the current event settles it at once. Without a current event there is no
    // state, and the accelerator alone decides.
    if (gtk_get_current_event_state(&state) && (state & GDK_SHIFT_MASK))
        return false;
    GtkAccelKey key;
    // `key` is filled only when the lookup succeeds, so the order of these tests matters. An
    // accelerator of Control+D gives true; a plain Delete has no modifiers and gives false, as
    // does an action without a key.
    return accel_path && gtk_accel_map_lookup_entry(accel_path, &key) && key.accel_key != 0 &&
           key.accel_mods != 0;
}

void korvel_gtk_icon_factory_insert_icon(GtkIconFactory* factory, const char* stock_id, const char* icon)
{
    g_return_if_fail(GTK_IS_ICON_FACTORY(factory));
    g_return_if_fail(stock_id != NULL);
    g_return_if_fail(icon != NULL);

    // The icon set copies the source and the factory references the set, so both locals are
    // released on return.
    const Owned<GtkIconSource, gtk_icon_source_free> source(gtk_icon_source_new());
    if (g_path_is_absolute(icon))
        gtk_icon_source_set_filename(source.get(), icon);
    else
        gtk_icon_source_set_icon_name(source.get(), vek_icon_theme_resolve(nullptr, icon));
    const Owned<GtkIconSet, gtk_icon_set_unref> set(gtk_icon_set_new());
    gtk_icon_set_add_source(set.get(), source.get());
    gtk_icon_factory_add(factory, stock_id, set.get());
}

// Windows and menus.

GdkScreen* korvel_util_parse_parent(gpointer parent, GtkWindow** toplevel)
{
    g_return_val_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent), nullptr);
    // Cleared before anything else, so that after each of the returns below the caller can test it
    // for null.
    if (toplevel)
        *toplevel = nullptr;
    if (!parent)
        return gdk_screen_get_default();
    if (GDK_IS_SCREEN(parent))
        return GDK_SCREEN(parent);

    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(parent));
    // gtk_widget_get_toplevel returns the topmost ancestor even when that is no window, as for a
    // widget not yet placed in one; hence both checks.
    if (gtk_widget_is_toplevel(window) && GTK_IS_WINDOW(window)) {
        gtk_widget_show(window);
        if (toplevel)
            *toplevel = GTK_WINDOW(window);
    }
    return gtk_widget_get_screen(GTK_WIDGET(parent));
}

void korvel_gtk_menu_run(GtkMenu* menu, gpointer parent, GtkMenuPositionFunc position, gpointer data,
                         guint button, guint32 time)
{
    g_return_if_fail(GTK_IS_MENU(menu));
    g_return_if_fail(parent == NULL || GDK_IS_SCREEN(parent) || GTK_IS_WIDGET(parent));

    // Holds the menu while the nested loop runs, during which other owners may let go of it.
    const Ref<GtkMenu> owned = sink(menu);
    gtk_menu_set_screen(menu, GDK_IS_SCREEN(parent) ? GDK_SCREEN(parent)
                              : parent              ? gtk_widget_get_screen(GTK_WIDGET(parent))
                                                    : gdk_screen_get_default());

    const Owned<GMainLoop, g_main_loop_unref> loop(g_main_loop_new(nullptr, false));
    // Declared after the loop and so destroyed before it: the handler cannot outlive the loop it
    // quits.
    const Connection deactivated =
        connect_signal(menu, "deactivate", [loop = loop.get()] { g_main_loop_quit(loop); });
    gtk_menu_popup(menu, nullptr, nullptr, position, data, button, time);
    // A menu that could not grab the pointer and the keyboard is not shown, and never deactivates.
    if (gtk_widget_get_visible(gtk_widget_get_toplevel(GTK_WIDGET(menu))))
        g_main_loop_run(loop.get());
    // Does nothing when the menu no longer holds the grab.
    gtk_grab_remove(GTK_WIDGET(menu));
}

// Actions, tooltips and accessibility.

guint korvel_gtk_ui_manager_merge_embedded(GtkUIManager* manager, const char* description, const char* owner)
{
    const std::string_view text = embedded_file(description);
    Error error;
    // The length is passed because a string view need not end in a null character.
    const guint id =
        gtk_ui_manager_add_ui_from_string(manager, text.data(), gssize(text.size()), error.out());
    // g_error ends the program, so the id returned below is not 0.
    if (id == 0)
        g_error("Failed to merge %s menus: %s", owner, error.message());
    return id;
}

GtkAction* korvel_gtk_ui_manager_get_action_by_name(GtkUIManager* manager, const char* name)
{
    g_return_val_if_fail(GTK_IS_UI_MANAGER(manager), nullptr);
    g_return_val_if_fail(name != NULL, nullptr);
    // The list belongs to the manager and is not freed here.
    for (const GList* group = gtk_ui_manager_get_action_groups(manager); group; group = group->next) {
        if (GtkAction* action = gtk_action_group_get_action(GTK_ACTION_GROUP(group->data), name))
            return action;
    }
    return nullptr;
}

void korvel_gtk_action_set_tooltip(GtkAction* action, const char* format, ...)
{
    g_return_if_fail(GTK_IS_ACTION(action));
    g_return_if_fail(format != NULL);
    va_list arguments;
    va_start(arguments, format);
    // Formatted first, because the property takes a finished string. Text from outside belongs in
    // an argument of "%s", not in the format.
    const std::string tooltip = take_string(g_strdup_vprintf(format, arguments));
    va_end(arguments);
    g_object_set(action, "tooltip", tooltip.c_str(), nullptr);
}

void korvel_gtk_widget_set_tooltip(GtkWidget* widget, const char* format, ...)
{
    g_return_if_fail(GTK_IS_WIDGET(widget));
    g_return_if_fail(format != NULL);
    va_list arguments;
    va_start(arguments, format);
    const std::string tooltip = take_string(g_strdup_vprintf(format, arguments));
    va_end(arguments);
    // Set as plain text, so "<" and "&" appear as they are and are not read as markup.
    gtk_widget_set_tooltip_text(widget, tooltip.c_str());
}

void korvel_gtk_action_group_set_action_sensitive(GtkActionGroup* group, const char* name, bool sensitive)
{
    g_return_if_fail(GTK_IS_ACTION_GROUP(group));
    g_return_if_fail(name != NULL);
    // A name the group does not have is passed over in silence.
    if (GtkAction* action = gtk_action_group_get_action(group, name))
        gtk_action_set_sensitive(action, sensitive);
}

void korvel_gtk_label_set_a11y_relation(GtkLabel* label, GtkWidget* widget)
{
    g_return_if_fail(GTK_IS_LABEL(label));
    g_return_if_fail(GTK_IS_WIDGET(widget));
    AtkObject* targets[] = {gtk_widget_get_accessible(widget)};
    // This call returns a new reference to the label's relation set, hence the adoption; the
    // relation added below is referenced by the set.
    const Ref<AtkRelationSet> relations =
        adopt(atk_object_ref_relation_set(gtk_widget_get_accessible(GTK_WIDGET(label))));
    const Ref<AtkRelation> relation = adopt(atk_relation_new(targets, 1, ATK_RELATION_LABEL_FOR));
    atk_relation_set_add(relations.get(), relation.get());
}

TreePath korvel_gtk_tree_model_get_last_path(GtkTreeModel* model)
{
    g_return_val_if_fail(GTK_IS_TREE_MODEL(model), nullptr);
    // A null iterator counts the top-level rows. With three rows the path is "2"; the -1 ends the
    // list of indices.
    const int count = gtk_tree_model_iter_n_children(model, nullptr);
    return count > 0 ? TreePath(gtk_tree_path_new_from_indices(count - 1, -1)) : nullptr;
}

// Handlers.

static constexpr auto by_function = GSignalMatchType(G_SIGNAL_MATCH_FUNC | G_SIGNAL_MATCH_DATA);

void korvel_signal_handlers_disconnect_by_func(gpointer instance, gpointer function, gpointer data)
{
    g_return_if_fail(G_IS_OBJECT(instance));
    // Function and data must both match. The zeros for signal and detail and the null closure are
    // ignored, since the mask does not name them.
    g_signal_handlers_disconnect_matched(instance, by_function, 0, 0, nullptr, function, data);
}

void korvel_signal_handlers_block_by_func(gpointer instance, gpointer function, gpointer data)
{
    g_return_if_fail(G_IS_OBJECT(instance));
    // Blocks are counted by handler, so each call needs one matching unblock.
    g_signal_handlers_block_matched(instance, by_function, 0, 0, nullptr, function, data);
}

void korvel_signal_handlers_unblock_by_func(gpointer instance, gpointer function, gpointer data)
{
    g_return_if_fail(G_IS_OBJECT(instance));
    g_signal_handlers_unblock_matched(instance, by_function, 0, 0, nullptr, function, data);
}

// Images.

Ref<GdkPixbuf> korvel_gdk_pixbuf_scale_ratio(GdkPixbuf* source, int width, int height)
{
    g_return_val_if_fail(GDK_IS_PIXBUF(source), nullptr);
    g_return_val_if_fail(width > 0, nullptr);
    g_return_val_if_fail(height > 0, nullptr);

    const double source_width = gdk_pixbuf_get_width(source);
    const double source_height = gdk_pixbuf_get_height(source);
    const double width_ratio = source_width / width;
    const double height_ratio = source_height / height;
    // The side with the larger ratio keeps its limit and the other follows. 400x200 into 100x100
    // has ratios 4 and 2, so the height becomes 200 / 4 = 50. Small images grow: 10x20 has 0.1 and
    // 0.2, and the width becomes 10 / 0.2 = 50.
    if (height_ratio > width_ratio)
        width = int(std::lround(source_width / height_ratio));
    else
        height = int(std::lround(source_height / width_ratio));
    // Very flat images can round to nothing: 1000x2 into 100x100 gives a height of 0.2, raised
    // here to 1.
    return adopt(
        gdk_pixbuf_scale_simple(source, std::max(width, 1), std::max(height, 1), GDK_INTERP_BILINEAR));
}

// Texts and times.

bool korvel_util_looks_like_an_uri(const char* text)
{
    g_return_val_if_fail(text != NULL, false);
    if (!g_ascii_isalpha(*text))
        return false;
    const char* rest = text + 1;
    while (g_ascii_isalnum(*rest) || *rest == '+' || *rest == '-' || *rest == '.')
        ++rest;
    return *rest == ':';
}

time_t korvel_util_time_from_rfc3339(const char* text)
{
    g_return_val_if_fail(text != NULL, 0);
    struct tm parts {};
    if (!strptime(text, "%FT%T", &parts))
        return 0;
    // Whether daylight saving time applied then is the system's to know.
    parts.tm_isdst = -1;
    // The parts are taken as local time.
    return mktime(&parts);
}

// The time in the locale's words, as UTF-8.
static std::string format_time(const char* format, const struct tm& parts)
{
    char buffer[512];
    const size_t length = strftime(buffer, sizeof buffer, format, &parts);
    // Zero means that the result is empty or does not fit the buffer, whose contents are then not
    // to be read.
    if (length == 0)
        return std::string();
    return take_string(g_locale_to_utf8(buffer, gssize(length), nullptr, nullptr, nullptr));
}

// How many calendar days the day of `parts` lies before today; negative for a day still to come.
static int days_ago(const struct tm& parts)
{
    const time_t now = time(nullptr);
    struct tm today;
    localtime_r(&now, &today);
    GDate day;
    GDate current;
    g_date_clear(&day, 1);
    g_date_clear(&current, 1);
    // struct tm counts months from 0 and years from 1900, GDate months from 1 and years from 0.
    // Comparing dates instead of seconds makes 23:59 of the evening before one day ago, even at
    // 00:01.
    g_date_set_dmy(&day, GDateDay(parts.tm_mday), GDateMonth(parts.tm_mon + 1),
                   GDateYear(parts.tm_year + 1900));
    g_date_set_dmy(&current, GDateDay(today.tm_mday), GDateMonth(today.tm_mon + 1),
                   GDateYear(today.tm_year + 1900));
    return g_date_days_between(&day, &current);
}

std::string korvel_util_humanize_file_time(time_t time, KorvelDateStyle style)
{
    if (time == 0)
        return _("Unknown");
    struct tm parts;
    if (!localtime_r(&time, &parts))
        return _("Unknown");

    // The long and ISO styles do not depend on today and return at once; the two relative ones go
    // on below.
    switch (style) {
    case KORVEL_DATE_STYLE_LONG:
        return format_time("%c", parts);
    case KORVEL_DATE_STYLE_ISO:
        return format_time("%Y-%m-%d %H:%M:%S", parts);
    case KORVEL_DATE_STYLE_SIMPLE:
    case KORVEL_DATE_STYLE_SHORT:
        break;
    }
    const bool simple = style == KORVEL_DATE_STYLE_SIMPLE;
    const int days = days_ago(parts);
    if (days == 0)
        return simple ? _("Today") : format_time(_("Today at %X"), parts);
    if (days == 1)
        return simple ? _("Yesterday") : format_time(_("Yesterday at %X"), parts);
    // Two to six days back a weekday is unambiguous; seven days back it would have today's name.
    // Older days, and negative counts for days to come, fall through to the date.
    if (days >= 2 && days <= 6)
        return format_time(simple ? "%A" : _("%A at %X"), parts);
    return format_time(simple ? "%x" : _("%x at %X"), parts);
}
