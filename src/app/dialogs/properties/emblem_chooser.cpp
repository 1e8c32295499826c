/*
 * Shows one check button per choosable emblem in a wrapping, scrolled table and keeps the buttons
 * and the emblem names of one file in step, both ways. The buttons live from realize to unrealize,
 * because the icon theme they are drawn from belongs to the widget's screen; a change of theme
 * rebuilds them. A toggle gathers the names of the active buttons and writes that list to the
 * file, and the file's "changed" signal sets the buttons from its names again. Both directions go
 * through state.file, which is emptied while buttons are being set so that the toggle handler
 * returns early.
 */
#include "app/dialogs/properties/emblem_chooser.h"

#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/text.h"
#include "widgets/wrap_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Set by the program itself, never by the user.
constexpr const char* automatic_emblems[] = {"emblem-symbolic-link", "emblem-noread", "emblem-nowrite",
                                             "emblem-desktop"};

// Each button carries its emblem's name under this key, so a button can be turned back into a name
// without a separate table.
constexpr const char* emblem_key = "korvel-emblem";
constexpr int emblem_size = 48;

} // namespace

struct KorvelEmblemChooser {
    GtkScrolledWindow parent;

    struct State {
        Ref<KorvelFile> file;
        Connection file_changed;
        // Held between realize and unrealize, together with the connection to its "changed"
        // signal.
        Ref<GtkIconTheme> icon_theme;
        Connection theme_changed;
        // Gives the contents of all buttons one common width and height, so that the wrapped rows
        // line up whatever the captions are.
        Ref<GtkSizeGroup> size_group;
        GtkWidget* table = nullptr;
    } state;
};

struct KorvelEmblemChooserClass {
    GtkScrolledWindowClass parent;
};

DEFINE_TYPE(KorvelEmblemChooser, korvel_emblem_chooser, GTK_TYPE_SCROLLED_WINDOW)

std::vector<std::string> korvel_emblem_chooser_choosable(std::vector<std::string> names)
{
    std::erase_if(names, [](const std::string& name) {
        // A symbolic twin is named "-symbolic", or "-symbolic.symbolic" after its image file.
        const std::string_view base = std::string_view(name).substr(0, name.find(".symbolic"));
        // Where ".symbolic" is missing, find yields npos and the whole name is compared.
        // "emblem-ok-symbolic.symbolic" is cut to "emblem-ok-symbolic" and dropped;
        // "emblem-symbolic-link" does not end in "-symbolic" and is dropped by the list above.
        return std::ranges::find(automatic_emblems, name) != std::end(automatic_emblems) ||
               base.ends_with("-symbolic");
    });
    // Stable, so names that differ in nothing but ASCII case keep the order in which they came.
    std::ranges::stable_sort(names, [](const std::string& a, const std::string& b) {
        return g_ascii_strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

static std::vector<GtkWidget*> buttons_of(KorvelEmblemChooser* chooser)
{
    // The container hands out a new list of its children, so callers may destroy buttons while
    // they walk the result.
    return take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(chooser->state.table)));
}

static const char* emblem_of(GtkWidget* button)
{
    // Borrowed from the button: the string goes away with it.
    return static_cast<const char*>(g_object_get_data(G_OBJECT(button), emblem_key));
}

static void update_states(KorvelEmblemChooser* chooser)
{
    // Runs when a file is set, when that file changes and after the buttons are rebuilt. Without a
    // file the buttons are left as they are.
    auto& state = chooser->state;
    if (!state.file)
        return;
    // Forgotten meanwhile, so that setting the buttons writes nothing back.
    const Ref<KorvelFile> file = std::move(state.file);
    const std::vector<std::string> emblems = korvel_file_get_emblem_names(file.get());
    for (GtkWidget* button : buttons_of(chooser)) {
        // An emblem of the file that has no button here matches nothing and is passed over.
        const bool active = std::ranges::find(emblems, emblem_of(button)) != emblems.end();
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), active);
    }
    // From here on a toggle counts as the user's again.
    state.file = file;
}

static void on_button_toggled(KorvelEmblemChooser* chooser)
{
    // True when no file is set, and also while update_states is setting the buttons.
    if (!chooser->state.file)
        return;
    // The list is gathered anew from all the buttons, so the handler need not know which one was
    // toggled.
    std::vector<std::string> emblems;
    for (GtkWidget* button : buttons_of(chooser)) {
        if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
            emblems.emplace_back(emblem_of(button));
    }
    // Held apart from the state, because a "changed" signal during the call would run
    // update_states, which empties state.file for a while.
    const Ref<KorvelFile> file = chooser->state.file;
    korvel_file_set_emblem_names(file.get(), emblems);
}

static std::string caption_of(GtkIconInfo* info, const std::string& name)
{
    if (const char* display_name = gtk_icon_info_get_display_name(info))
        return display_name;
    // Without a display name, "emblem-important" is captioned "important", and a name without the
    // prefix is used whole.
    if (name.starts_with("emblem-"))
        return name.substr(strlen("emblem-"));
    return name;
}

static GtkWidget* emblem_button(KorvelEmblemChooser* chooser, const std::string& name)
{
    GtkIconInfo* info = gtk_icon_theme_lookup_icon(chooser->state.icon_theme.get(), name.c_str(), emblem_size,
                                                   GtkIconLookupFlags(0));
    // The theme may list a name for which it yields no icon or no loadable image; null then tells
    // rebuild to leave that emblem out.
    if (!info)
        return nullptr;
    const Ref<GdkPixbuf> icon = adopt(gtk_icon_info_load_icon(info, nullptr));
    // Made before the icon info is freed, since the display name belongs to it; the caption is a
    // copy.
    const std::string caption = caption_of(info, name);
    gtk_icon_info_free(info);
    if (!icon)
        return nullptr;

    GtkWidget* button = gtk_check_button_new();
    gtk_widget_set_can_focus(button, false);
    // The button owns its copy of the name and frees it when it is destroyed.
    g_object_set_data_full(G_OBJECT(button), emblem_key, g_strdup(name.c_str()), g_free);
    GtkWidget* box = gtk_vbox_new(false, 2);
    gtk_size_group_add_widget(chooser->state.size_group.get(), box);
    gtk_container_add(GTK_CONTAINER(button), box);
    gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_pixbuf(icon.get()), true, true, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new(caption.c_str()), false, false, 0);
    connect_object(button, "toggled", on_button_toggled, chooser);
    gtk_widget_show_all(button);
    return button;
}

static void destroy_buttons(KorvelEmblemChooser* chooser)
{
    for (GtkWidget* button : buttons_of(chooser))
        gtk_widget_destroy(button);
}

static void rebuild(KorvelEmblemChooser* chooser)
{
    // The old buttons go first: they show images of the former theme, and would otherwise stand
    // beside the new ones.
    destroy_buttons(chooser);
    std::vector<std::string> names;
    GList* listed = gtk_icon_theme_list_icons(chooser->state.icon_theme.get(), "Emblems");
    for (GList* link = listed; link; link = link->next)
        names.push_back(take_string(static_cast<gchar*>(link->data)));
    // The strings were taken one by one above, which leaves the list's own nodes to free.
    g_list_free(listed);
    for (const std::string& name : korvel_emblem_chooser_choosable(std::move(names))) {
        if (GtkWidget* button = emblem_button(chooser, name))
            gtk_container_add(GTK_CONTAINER(chooser->state.table), button);
    }
    // New buttons start unticked, so the file's emblems have to be set on them once more.
    update_states(chooser);
}

static void korvel_emblem_chooser_realize(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(parent_class<KorvelEmblemChooser>)->realize(widget);
    KorvelEmblemChooser* chooser = KORVEL_EMBLEM_CHOOSER(widget);
    // The theme is borrowed from GTK, hence the reference taken here. It is looked up now rather
    // than in init because it depends on the screen the widget is on.
    chooser->state.icon_theme = retain(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
    chooser->state.theme_changed =
        connect_signal(chooser->state.icon_theme.get(), "changed", rebuild, chooser);
    rebuild(chooser);
}

static void korvel_emblem_chooser_unrealize(GtkWidget* widget)
{
    KorvelEmblemChooser* chooser = KORVEL_EMBLEM_CHOOSER(widget);
    // The file is kept, so a later realize builds the buttons again and ticks them for it.
    destroy_buttons(chooser);
    chooser->state.theme_changed.disconnect();
    chooser->state.icon_theme.reset();
    GTK_WIDGET_CLASS(parent_class<KorvelEmblemChooser>)->unrealize(widget);
}

static void korvel_emblem_chooser_dispose(GObject* object)
{
    // Drops the file and its signal connection. Dispose may run more than once; the second time
    // the file is null already and the call returns at once.
    korvel_emblem_chooser_set_file(KORVEL_EMBLEM_CHOOSER(object), nullptr);
    G_OBJECT_CLASS(parent_class<KorvelEmblemChooser>)->dispose(object);
}

static void korvel_emblem_chooser_class_init(KorvelEmblemChooserClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_emblem_chooser_dispose;
    GTK_WIDGET_CLASS(klass)->realize = korvel_emblem_chooser_realize;
    GTK_WIDGET_CLASS(klass)->unrealize = korvel_emblem_chooser_unrealize;
    install_properties<KorvelEmblemChooser>(
        klass, {property<korvel_emblem_chooser_get_file, korvel_emblem_chooser_set_file>(
                   g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE))});
}

static void korvel_emblem_chooser_init(KorvelEmblemChooser* chooser)
{
    auto& state = chooser->state;
    state.size_group = adopt(gtk_size_group_new(GTK_SIZE_GROUP_BOTH));
    // Null makes the scrolled window create adjustments of its own, which the viewport below is
    // then given to share.
    gtk_scrolled_window_set_hadjustment(GTK_SCROLLED_WINDOW(chooser), nullptr);
    gtk_scrolled_window_set_vadjustment(GTK_SCROLLED_WINDOW(chooser), nullptr);
    // The page never scrolls sideways, so the table has to wrap its buttons into the width it
    // gets; it scrolls downwards when needed.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(chooser), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);

    GtkWidget* viewport = gtk_viewport_new(gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(chooser)),
                                           gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(chooser)));
    gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
    gtk_container_add(GTK_CONTAINER(chooser), viewport);
    state.table = vek_wrap_table_new(true);
    gtk_container_set_border_width(GTK_CONTAINER(state.table), 6);
    gtk_container_add(GTK_CONTAINER(viewport), state.table);
    gtk_widget_show_all(viewport);
}

GtkWidget* korvel_emblem_chooser_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_EMBLEM_CHOOSER, nullptr));
}

KorvelFile* korvel_emblem_chooser_get_file(KorvelEmblemChooser* chooser)
{
    g_return_val_if_fail(KORVEL_IS_EMBLEM_CHOOSER(chooser), nullptr);
    return chooser->state.file.get();
}

void korvel_emblem_chooser_set_file(KorvelEmblemChooser* chooser, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_EMBLEM_CHOOSER(chooser));
    g_return_if_fail(file == NULL || KORVEL_IS_FILE(file));
    auto& state = chooser->state;
    if (state.file == file)
        return;
    // The old file is disconnected before it is let go, so its later changes no longer reach this
    // page.
    state.file_changed.disconnect();
    state.file = retain(file);
    update_states(chooser);
    if (file)
        state.file_changed = connect_signal(file, "changed", update_states, chooser);
    g_object_notify(G_OBJECT(chooser), "file");
}
