#include "app/window/location/location_buttons.h"

#include "app/core/operations/application.h"
#include "app/core/operations/clipboard.h"
#include "app/core/prompts/error_dialog.h"
#include "app/core/toolkit.h"
#include "app/dialogs/create_dialog.h"
#include "app/dialogs/properties/properties_dialog.h"
#include "app/window/component_parts.h"
#include "app/window/location/location_button.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "vfs/mime/database.h"

#include <algorithm>
#include <optional>
#include <vector>

struct KorvelLocationButtons {
    GtkContainer parent;

    struct State {
        MergedActions actions{"KorvelLocationButtons", "menus/location_buttons.xml"};
        // Toward the root, and toward the deepest folder.
        GtkWidget* up_slider = nullptr;
        GtkWidget* down_slider = nullptr;
        Ref<KorvelFile> current_directory;
        int slider_width = 0;
        // Set when a press on a slider has scrolled already, so that the click after its release does not.
        bool ignore_click = false;
        // From the deepest folder (first) to the root (last).
        std::vector<KorvelLocationButton*> buttons;
        // Where the layout starts; none for the deepest button.
        KorvelLocationButton* first_scrolled = nullptr;
        Source slider_repeat;
        // Held, so that it knows whether there is something to paste when the menu asks.
        Ref<KorvelClipboardManager> clipboard;
    } state;
};

struct KorvelLocationButtonsClass {
    GtkContainerClass parent;
};

static void navigator_init(KorvelNavigatorInterface* iface);
static void component_init(KorvelComponentInterface* iface);
static void location_bar_init(KorvelLocationBarInterface* iface);

DEFINE_TYPE(KorvelLocationButtons, korvel_location_buttons, GTK_TYPE_CONTAINER,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR, navigator_init),
            implements<KorvelComponentInterface>(KORVEL_TYPE_COMPONENT, component_init),
            implements<KorvelLocationBarInterface>(KORVEL_TYPE_LOCATION_BAR, location_bar_init))

namespace {

constexpr const char* file_key = "korvel-file";
constexpr const char* context_menu_path = "/location-buttons-context-menu";
constexpr guint slider_repeat_interval = 200;
constexpr int slider_repeat_priority = 300;

int spacing_of(KorvelLocationButtons* bar)
{
    int spacing = 0;
    gtk_widget_style_get(GTK_WIDGET(bar), "spacing", &spacing, nullptr);
    return spacing;
}

int border_of(KorvelLocationButtons* bar)
{
    return int(gtk_container_get_border_width(GTK_CONTAINER(bar)));
}

int requested_width(gpointer widget)
{
    GtkRequisition requisition;
    gtk_widget_get_child_requisition(GTK_WIDGET(widget), &requisition);
    return requisition.width;
}

bool is_rtl(gpointer widget)
{
    return gtk_widget_get_direction(GTK_WIDGET(widget)) == GTK_TEXT_DIR_RTL;
}

} // namespace

static void down_folder(GtkAction* action, KorvelLocationButtons* bar);
static void open_folder(GtkAction* action, KorvelLocationButtons* bar);
static void open_in_new_window(GtkAction* action, KorvelLocationButtons* bar);
static void empty_trash(GtkAction* action, KorvelLocationButtons* bar);
static void paste_into_folder(GtkAction* action, KorvelLocationButtons* bar);
static void show_properties(GtkAction* action, KorvelLocationButtons* bar);
static void create_folder(GtkAction* action, KorvelLocationButtons* bar);
static const GtkActionEntry action_entries[] = {
    {"location-buttons-down-folder", nullptr, N_("Down Folder"), "<alt>Down", nullptr,
     G_CALLBACK(down_folder)},
    {"location-buttons-context-menu", nullptr, N_("Context Menu"), "", nullptr, nullptr},
    {"location-buttons-open", GTK_STOCK_OPEN, N_("_Open"), "", nullptr, G_CALLBACK(open_folder)},
    {"location-buttons-open-in-new-window", nullptr, N_("Open in New Window"), "", nullptr,
     G_CALLBACK(open_in_new_window)},
    {"location-buttons-create-folder", nullptr, N_("Create _Folder..."), "", nullptr,
     G_CALLBACK(create_folder)},
    {"location-buttons-empty-trash", nullptr, N_("_Empty Trash"), "",
     N_("Delete all files and folders in the Trash"), G_CALLBACK(empty_trash)},
    {"location-buttons-paste-into-folder", GTK_STOCK_PASTE, N_("Paste Into Folder"), "", nullptr,
     G_CALLBACK(paste_into_folder)},
    {"location-buttons-properties", GTK_STOCK_PROPERTIES, N_("_Properties..."), "", nullptr,
     G_CALLBACK(show_properties)},
};

// ---- The buttons

static void set_active_buttons(KorvelLocationButtons* bar)
{
    for (KorvelLocationButton* button : bar->state.buttons) {
        KorvelFile* folder = korvel_location_button_get_file(button);
        korvel_location_button_set_active(button, folder == bar->state.current_directory);
    }
}

static void button_clicked(KorvelLocationButtons* bar, KorvelLocationButton* button)
{
    KorvelLocationButtons::State& state = bar->state;
    const Ref<KorvelLocationButtons> alive = retain(bar);
    state.current_directory = retain(korvel_location_button_get_file(button));
    if (!gtk_widget_get_child_visible(GTK_WIDGET(button))) {
        state.first_scrolled = button;
        gtk_widget_queue_resize(GTK_WIDGET(bar));
    }
    set_active_buttons(bar);
    korvel_navigator_change_directory(KORVEL_NAVIGATOR(bar), state.current_directory.get());
}

// The button's folder is gone, and so are all below it.
static void button_gone(KorvelLocationButtons* bar, KorvelLocationButton* gone)
{
    const std::vector<KorvelLocationButton*> buttons = bar->state.buttons;
    for (KorvelLocationButton* button : buttons) {
        gtk_widget_destroy(GTK_WIDGET(button));
        if (button == gone)
            break;
    }
}

static void button_context_menu(KorvelLocationButtons* bar, GdkEventButton* event,
                                KorvelLocationButton* button);

static void add_button(KorvelLocationButtons* bar, KorvelFile* folder)
{
    gtk_widget_push_composite_child();
    GtkWidget* widget = korvel_location_button_new();
    gtk_widget_pop_composite_child();
    KorvelLocationButton* button = KORVEL_LOCATION_BUTTON(widget);
    korvel_location_button_set_file(button, folder);
    korvel_location_button_set_active(button, folder == bar->state.current_directory);
    connect_object(button, "clicked", button_clicked, bar);
    connect_object(button, "gone", button_gone, bar);
    connect_object(button, "context-menu", button_context_menu, bar);
    bar->state.buttons.push_back(button);
    gtk_container_add(GTK_CONTAINER(bar), widget);
    gtk_widget_show(widget);
}

static void remove_buttons(KorvelLocationButtons* bar)
{
    while (!bar->state.buttons.empty())
        gtk_widget_destroy(GTK_WIDGET(bar->state.buttons.front()));
    bar->state.first_scrolled = nullptr;
}

static KorvelLocationButton* button_for(KorvelLocationButtons* bar, KorvelFile* folder)
{
    for (KorvelLocationButton* button : bar->state.buttons) {
        if (korvel_location_button_get_file(button) == folder)
            return button;
    }
    return nullptr;
}

// ---- The interfaces

static KorvelFile* get_current_directory(KorvelNavigator* navigator)
{
    return KORVEL_LOCATION_BUTTONS(navigator)->state.current_directory.get();
}

static void set_current_directory(KorvelNavigator* navigator, KorvelFile* directory)
{
    KorvelLocationButtons* bar = KORVEL_LOCATION_BUTTONS(navigator);
    KorvelLocationButtons::State& state = bar->state;
    if (state.current_directory == directory)
        return;
    if (KorvelLocationButton* button = directory ? button_for(bar, directory) : nullptr) {
        // Going to an ancestor keeps the deeper folders reachable.
        button_clicked(bar, button);
    } else {
        if (state.current_directory)
            remove_buttons(bar);
        state.current_directory = retain(directory);
        for (Ref<KorvelFile> folder = retain(directory); folder;
             folder = korvel_file_get_parent(folder.get(), nullptr))
            add_button(bar, folder.get());
    }
    g_object_notify(G_OBJECT(bar), "current-directory");
}

static void navigator_init(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = get_current_directory;
    iface->set_current_directory = set_current_directory;
}

static GtkUIManager* get_ui_manager(KorvelComponent* component)
{
    return KORVEL_LOCATION_BUTTONS(component)->state.actions.manager();
}

static void set_ui_manager(KorvelComponent* component, GtkUIManager* ui_manager)
{
    KORVEL_LOCATION_BUTTONS(component)->state.actions.merge_into(ui_manager);
    g_object_notify(G_OBJECT(component), "ui-manager");
}

static void component_init(KorvelComponentInterface* iface)
{
    // The selection is not kept.
    korvel_component_init_empty(iface);
    iface->get_ui_manager = get_ui_manager;
    iface->set_ui_manager = set_ui_manager;
}

// The path bar has nothing to type into.
static gboolean accept_focus(KorvelLocationBar*, const char*)
{
    return FALSE;
}

static void location_bar_init(KorvelLocationBarInterface* iface)
{
    iface->accept_focus = accept_focus;
}

// ---- Actions

static void down_folder(GtkAction*, KorvelLocationButtons* bar)
{
    const std::vector<KorvelLocationButton*>& buttons = bar->state.buttons;
    const auto active = std::ranges::find_if(buttons, korvel_location_button_get_active);
    // The deepest button has no deeper neighbour.
    if (active != buttons.end() && active != buttons.begin())
        g_signal_emit_by_name(*(active - 1), "clicked");
}

static KorvelFile* action_folder(GtkAction* action)
{
    return static_cast<KorvelFile*>(g_object_get_data(G_OBJECT(action), file_key));
}

static void open_folder(GtkAction* action, KorvelLocationButtons* bar)
{
    KorvelFile* folder = action_folder(action);
    if (folder && korvel_file_is_directory(folder))
        korvel_navigator_change_directory(KORVEL_NAVIGATOR(bar), folder);
}

static void open_in_new_window(GtkAction* action, KorvelLocationButtons* bar)
{
    if (KorvelFile* folder = action_folder(action))
        korvel_application_open_window(korvel_application_get().get(), folder,
                                       gtk_widget_get_screen(GTK_WIDGET(bar)));
}

static void empty_trash(GtkAction*, KorvelLocationButtons* bar)
{
    korvel_application_empty_trash(korvel_application_get().get(), bar);
}

static void paste_into_folder(GtkAction* action, KorvelLocationButtons* bar)
{
    KorvelFile* folder = action_folder(action);
    if (!folder)
        return;
    korvel_clipboard_manager_paste_files(bar->state.clipboard.get(), korvel_file_get_path(folder),
                                         GTK_WIDGET(bar), {}, false);
}

static void create_folder(GtkAction* action, KorvelLocationButtons* bar)
{
    const Ref<KorvelFile> folder = retain(action_folder(action));
    if (!folder)
        return;
    const Ref<KorvelLocationButtons> alive = retain(bar);
    const Ref<KorvelVfsMimeInfo> mime_info =
        korvel_vfs_mime_database_get_info(korvel_vfs_mime_database_get_default().get(), "inode/directory");
    const std::optional<std::string> name =
        korvel_show_create_dialog(GTK_WIDGET(bar), mime_info.get(), _("New Folder"), _("Create New Folder"));
    if (!name)
        return;
    // "." and ".." name the folder itself and its parent, not a new one.
    if (*name == "." || *name == "..") {
        const Owned<char, g_free> shown(g_filename_display_name(name->c_str()));
        korvel_dialogs_show_error(bar, nullptr, _("\"%s\" is not a valid file name"), shown.get());
        return;
    }
    korvel_application_mkdir(korvel_application_get().get(), bar,
                             {korvel_vfs_path_relative(korvel_file_get_path(folder.get()), name->c_str())},
                             {});
}

static void show_properties(GtkAction* action, KorvelLocationButtons* bar)
{
    if (KorvelFile* folder = action_folder(action))
        korvel_show_properties_dialog(GTK_WIDGET(bar), folder);
}

struct ContextAction {
    const char* name;
    const char* tooltip;
    bool sensitive;
    bool visible;
};

static bool is_writable(KorvelFile* folder)
{
    return korvel_file_get_info(folder)->flags & KORVEL_VFS_FILE_FLAGS_WRITABLE;
}

static void button_context_menu(KorvelLocationButtons* bar, GdkEventButton* event,
                                KorvelLocationButton* button)
{
    KorvelLocationButtons::State& state = bar->state;
    if (!state.actions.manager())
        return;
    const Ref<KorvelLocationButtons> alive = retain(bar);
    const Ref<KorvelFile> folder = retain(korvel_location_button_get_file(button));
    korvel_file_refresh(folder.get());
    KorvelVfsPath* path = korvel_file_get_path(folder.get());
    const bool in_trash = korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH;
    const bool trash_root = in_trash && !korvel_vfs_path_get_parent(path);
    const bool can_paste = korvel_clipboard_manager_get_can_paste(state.clipboard.get());
    const ContextAction actions[] = {
        {"location-buttons-open", N_("Open \"%s\" in this window"), folder != state.current_directory, true},
        {"location-buttons-open-in-new-window", N_("Open \"%s\" in a new window"), true, true},
        {"location-buttons-create-folder", N_("Create a new folder in \"%s\""), is_writable(folder.get()),
         !in_trash},
        {"location-buttons-empty-trash", nullptr, trash_root && korvel_file_get_info(folder.get())->size > 0,
         trash_root},
        {"location-buttons-paste-into-folder",
         N_("Move or copy files previously selected by a Cut or Copy command into \"%s\""), can_paste, true},
        {"location-buttons-properties", N_("View the properties of the folder \"%s\""), true, true},
    };
    const char* display_name = korvel_file_get_display_name(folder.get());
    for (const ContextAction& entry : actions) {
        GtkAction* action = gtk_action_group_get_action(state.actions.group(), entry.name);
        if (entry.tooltip)
            korvel_gtk_action_set_tooltip(action, _(entry.tooltip), display_name);
        gtk_action_set_sensitive(action, entry.sensitive);
        gtk_action_set_visible(action, entry.visible);
        g_object_set_data_full(G_OBJECT(action), file_key, g_object_ref(folder.get()), g_object_unref);
    }
    GtkWidget* menu = gtk_ui_manager_get_widget(state.actions.manager(), context_menu_path);
    korvel_gtk_menu_run(GTK_MENU(menu), button, nullptr, nullptr, event->button, event->time);
}

// ---- Layout

static int slider_width_for(int height)
{
    return std::min(height, height * 2 / 3 + 5);
}

static void size_request(GtkWidget* widget, GtkRequisition* requisition)
{
    KorvelLocationButtons* bar = KORVEL_LOCATION_BUTTONS(widget);
    KorvelLocationButtons::State& state = bar->state;
    requisition->width = 0;
    requisition->height = 0;
    for (KorvelLocationButton* button : state.buttons) {
        GtkRequisition child;
        gtk_widget_size_request(GTK_WIDGET(button), &child);
        requisition->width = std::max(requisition->width, child.width);
        requisition->height = std::max(requisition->height, child.height);
    }
    state.slider_width = slider_width_for(requisition->height);
    for (GtkWidget* slider : {state.up_slider, state.down_slider}) {
        GtkRequisition child;
        gtk_widget_size_request(slider, &child);
    }
    if (state.buttons.size() >= 2)
        requisition->width += 2 * (state.slider_width + spacing_of(bar));
    requisition->width += 2 * border_of(bar);
    requisition->height += 2 * border_of(bar);
}

static void update_sliders(KorvelLocationButtons* bar)
{
    KorvelLocationButtons::State& state = bar->state;
    const bool deepest_shown = gtk_widget_get_child_visible(GTK_WIDGET(state.buttons.front()));
    const bool root_shown = gtk_widget_get_child_visible(GTK_WIDGET(state.buttons.back()));
    gtk_widget_set_sensitive(state.down_slider, !deepest_shown);
    gtk_widget_set_sensitive(state.up_slider, !root_shown);
}

// Which buttons are shown: from `start` toward the deepest folder, as many as fit. Returns the start.
static size_t layout_start(KorvelLocationButtons* bar, int available, int spacing, bool sliders)
{
    KorvelLocationButtons::State& state = bar->state;
    const std::vector<KorvelLocationButton*>& buttons = state.buttons;
    if (!sliders)
        return buttons.size() - 1;
    const int slider_space = 2 * spacing + 2 * state.slider_width;
    size_t start = 0;
    if (state.first_scrolled)
        start = size_t(std::ranges::find(buttons, state.first_scrolled) - buttons.begin());
    int used = requested_width(buttons[start]);
    for (size_t i = start; i-- > 0;) {
        const int width = requested_width(buttons[i]);
        if (used + width + spacing + slider_space > available)
            return start;
        used += width + spacing;
    }
    while (start + 1 < buttons.size()) {
        const int width = requested_width(buttons[start + 1]);
        if (used + width + spacing + slider_space > available)
            break;
        used += width + spacing;
        ++start;
    }
    return start;
}

static void place_slider(GtkWidget* slider, int x, const GtkAllocation& inner, int width)
{
    GtkAllocation allocation{x, inner.y, width, inner.height};
    gtk_widget_size_allocate(slider, &allocation);
    gtk_widget_set_child_visible(slider, TRUE);
}

static void size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    KorvelLocationButtons* bar = KORVEL_LOCATION_BUTTONS(widget);
    KorvelLocationButtons::State& state = bar->state;
    gtk_widget_set_allocation(widget, allocation);
    const std::vector<KorvelLocationButton*>& buttons = state.buttons;
    if (buttons.empty())
        return;

    const int border = border_of(bar);
    const int spacing = spacing_of(bar);
    const int available = allocation->width - 2 * border;
    int needed = 0;
    for (KorvelLocationButton* button : buttons)
        needed += requested_width(button) + spacing;
    const bool sliders = needed > available;
    const size_t start = layout_start(bar, available, spacing, sliders);

    const bool rtl = is_rtl(bar);
    const GtkAllocation inner{allocation->x + border, allocation->y + border, available,
                              std::max(1, allocation->height - 2 * border)};
    const int slider_space = sliders ? state.slider_width + spacing : 0;
    // Measured from the inner left edge: the leading edge of the next button.
    int position = rtl ? available - slider_space : slider_space;
    bool hiding = false;
    for (size_t i = start + 1; i-- > 0;) {
        GtkWidget* button = GTK_WIDGET(buttons[i]);
        const int width = requested_width(button);
        if (!hiding && sliders)
            hiding = rtl ? position - width - slider_space < 0 : position + width + slider_space > available;
        gtk_widget_set_child_visible(button, !hiding);
        if (hiding)
            continue;
        GtkAllocation child{inner.x + (rtl ? position - width : position), inner.y, width, inner.height};
        gtk_widget_size_allocate(button, &child);
        position += rtl ? -(width + spacing) : width + spacing;
    }
    for (size_t i = start + 1; i < buttons.size(); ++i)
        gtk_widget_set_child_visible(GTK_WIDGET(buttons[i]), FALSE);

    // Showing or hiding a widget here would lay the bar out again.
    if (!sliders) {
        gtk_widget_set_child_visible(state.up_slider, FALSE);
        gtk_widget_set_child_visible(state.down_slider, FALSE);
        return;
    }
    const int leading = rtl ? inner.x + available - state.slider_width : inner.x;
    const int trailing = rtl ? inner.x : inner.x + available - state.slider_width;
    place_slider(state.up_slider, leading, inner, state.slider_width);
    place_slider(state.down_slider, trailing, inner, state.slider_width);
    update_sliders(bar);
}

// ---- Sliders

static std::optional<size_t> rootmost_visible(KorvelLocationButtons* bar)
{
    const std::vector<KorvelLocationButton*>& buttons = bar->state.buttons;
    for (size_t i = buttons.size(); i-- > 0;) {
        if (gtk_widget_get_child_visible(GTK_WIDGET(buttons[i])))
            return i;
    }
    return std::nullopt;
}

static void scroll_up(KorvelLocationButtons* bar)
{
    KorvelLocationButtons::State& state = bar->state;
    const std::optional<size_t> rootmost = rootmost_visible(bar);
    if (!rootmost || *rootmost + 1 >= state.buttons.size())
        return;
    state.first_scrolled = state.buttons[*rootmost + 1];
    gtk_widget_queue_resize(GTK_WIDGET(bar));
}

static void scroll_down(KorvelLocationButtons* bar)
{
    KorvelLocationButtons::State& state = bar->state;
    const std::vector<KorvelLocationButton*>& buttons = state.buttons;
    const std::optional<size_t> rootmost = rootmost_visible(bar);
    if (!rootmost)
        return;
    size_t deepest = *rootmost;
    while (deepest > 0 && gtk_widget_get_child_visible(GTK_WIDGET(buttons[deepest - 1])))
        --deepest;
    if (deepest == 0)
        return;
    const int spacing = spacing_of(bar);
    const int needed = requested_width(buttons[deepest - 1]) + spacing;

    // The room between the deepest visible button and the slider toward the deepest folder.
    GtkAllocation slider;
    GtkAllocation last;
    gtk_widget_get_allocation(state.down_slider, &slider);
    gtk_widget_get_allocation(GTK_WIDGET(buttons[deepest]), &last);
    int room = is_rtl(bar) ? last.x - spacing - (slider.x + slider.width)
                           : slider.x - spacing - (last.x + last.width);
    size_t given_up = *rootmost;
    while (room < needed && given_up >= deepest) {
        room += requested_width(buttons[given_up]) + spacing;
        --given_up;
    }
    state.first_scrolled = buttons[given_up];
    gtk_widget_queue_resize(GTK_WIDGET(bar));
}

static void slider_clicked(KorvelLocationButtons* bar, GtkWidget* slider)
{
    if (std::exchange(bar->state.ignore_click, false))
        return;
    if (slider == bar->state.up_slider)
        scroll_up(bar);
    else
        scroll_down(bar);
}

static gboolean slider_pressed(KorvelLocationButtons* bar, GdkEventButton* event, GtkWidget* slider)
{
    KorvelLocationButtons::State& state = bar->state;
    if (event->type != GDK_BUTTON_PRESS || event->button != 1)
        return FALSE;
    gtk_widget_grab_focus(slider);
    state.ignore_click = false;
    slider_clicked(bar, slider);
    if (!state.slider_repeat.pending()) {
        state.slider_repeat = Source::timeout(
            slider_repeat_interval,
            [bar] {
                KorvelLocationButtons::State& state = bar->state;
                if (gtk_widget_has_focus(state.up_slider))
                    scroll_up(bar);
                else if (gtk_widget_has_focus(state.down_slider))
                    scroll_down(bar);
                return true;
            },
            slider_repeat_priority);
    }
    return FALSE;
}

static void stop_repeating(KorvelLocationButtons* bar)
{
    bar->state.slider_repeat.cancel();
}

static gboolean slider_released(KorvelLocationButtons* bar, GdkEventButton* event)
{
    if (event->type == GDK_BUTTON_RELEASE && event->button == 1) {
        stop_repeating(bar);
        bar->state.ignore_click = true;
    }
    return FALSE;
}

static void slider_state_changed(KorvelLocationButtons* bar, GtkStateType, GtkWidget* slider)
{
    if (!gtk_widget_is_sensitive(slider))
        stop_repeating(bar);
}

static GtkWidget* new_slider(KorvelLocationButtons* bar, GtkArrowType direction)
{
    gtk_widget_push_composite_child();
    GtkWidget* slider = gtk_button_new();
    gtk_widget_pop_composite_child();
    GtkWidget* arrow = gtk_arrow_new(direction, GTK_SHADOW_OUT);
    gtk_container_add(GTK_CONTAINER(slider), arrow);
    gtk_widget_show(arrow);
    connect_object(slider, "button-press-event", slider_pressed, bar);
    connect_object(slider, "button-release-event", slider_released, bar);
    connect_object(slider, "clicked", slider_clicked, bar);
    connect_object(slider, "state-changed", slider_state_changed, bar);
    gtk_container_add(GTK_CONTAINER(bar), slider);
    gtk_widget_set_child_visible(slider, FALSE);
    gtk_widget_show(slider);
    return slider;
}

// ---- The container

static void add(GtkContainer* container, GtkWidget* child)
{
    gtk_widget_set_parent(child, GTK_WIDGET(container));
}

static void remove(GtkContainer* container, GtkWidget* child)
{
    KorvelLocationButtons::State& state = KORVEL_LOCATION_BUTTONS(container)->state;
    const bool was_visible = gtk_widget_get_visible(child);
    if (child == state.up_slider) {
        state.up_slider = nullptr;
    } else if (child == state.down_slider) {
        state.down_slider = nullptr;
    } else {
        std::erase(state.buttons, reinterpret_cast<KorvelLocationButton*>(child));
        if (state.first_scrolled == reinterpret_cast<KorvelLocationButton*>(child))
            state.first_scrolled = nullptr;
    }
    gtk_widget_unparent(child);
    if (was_visible)
        gtk_widget_queue_resize(GTK_WIDGET(container));
}

static void forall(GtkContainer* container, gboolean include_internals, GtkCallback callback, gpointer data)
{
    KorvelLocationButtons::State& state = KORVEL_LOCATION_BUTTONS(container)->state;
    // The callback may destroy the child that it is given.
    const std::vector<KorvelLocationButton*> buttons = state.buttons;
    for (KorvelLocationButton* button : buttons)
        callback(GTK_WIDGET(button), data);
    if (!include_internals)
        return;
    for (GtkWidget* slider : {state.up_slider, state.down_slider}) {
        if (slider)
            callback(slider, data);
    }
}

// ---- The class

static void unmap(GtkWidget* widget)
{
    stop_repeating(KORVEL_LOCATION_BUTTONS(widget));
    GTK_WIDGET_CLASS(parent_class<KorvelLocationButtons>)->unmap(widget);
}

static void state_changed(GtkWidget* widget, GtkStateType)
{
    if (!gtk_widget_is_sensitive(widget))
        stop_repeating(KORVEL_LOCATION_BUTTONS(widget));
}

static void grab_notify(GtkWidget* widget, gboolean was_grabbed)
{
    if (!was_grabbed)
        stop_repeating(KORVEL_LOCATION_BUTTONS(widget));
}

static void dispose(GObject* object)
{
    KorvelLocationButtons* bar = KORVEL_LOCATION_BUTTONS(object);
    stop_repeating(bar);
    if (bar->state.actions.manager())
        set_ui_manager(KORVEL_COMPONENT(bar), nullptr);
    bar->state.current_directory.reset();
    G_OBJECT_CLASS(parent_class<KorvelLocationButtons>)->dispose(object);
}

static void korvel_location_buttons_class_init(KorvelLocationButtonsClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->size_request = size_request;
    widget_class->size_allocate = size_allocate;
    widget_class->unmap = unmap;
    widget_class->state_changed = state_changed;
    widget_class->grab_notify = grab_notify;
    GtkContainerClass* container_class = GTK_CONTAINER_CLASS(klass);
    container_class->add = add;
    container_class->remove = remove;
    container_class->forall = forall;
    install_properties<KorvelLocationButtons>(klass, {
                                                         korvel_navigator_directory_property(),
                                                         korvel_component_selection_property(),
                                                         korvel_component_ui_manager_property(),
                                                     });
    gtk_widget_class_install_style_property(
        widget_class,
        g_param_spec_int("spacing", _("Spacing"), _("The amount of space between the path buttons"), 0,
                         G_MAXINT, 3, G_PARAM_READABLE));
}

static void korvel_location_buttons_init(KorvelLocationButtons* bar)
{
    KorvelLocationButtons::State& state = bar->state;
    gtk_widget_set_has_window(GTK_WIDGET(bar), FALSE);
    gtk_widget_set_redraw_on_allocate(GTK_WIDGET(bar), FALSE);
    gtk_action_group_add_actions(state.actions.group(), action_entries, G_N_ELEMENTS(action_entries), bar);
    state.up_slider = new_slider(bar, GTK_ARROW_LEFT);
    state.down_slider = new_slider(bar, GTK_ARROW_RIGHT);
    state.clipboard = korvel_clipboard_manager_get_for_display(gtk_widget_get_display(GTK_WIDGET(bar)));
}

GtkWidget* korvel_location_buttons_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_LOCATION_BUTTONS, nullptr));
}
