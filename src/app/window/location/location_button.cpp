/*
 * Wraps a toggle button that shows one folder, and keeps its look in step with the file, the style
 * and the active state. Setting a file starts a watch on it; its changes lead to update, and its
 * end is passed on as "gone". A press by the user changes "active" and then emits "clicked", while
 * a change by the program only moves the toggle. A drag held over the button first fetches the
 * paths, then shows whether the folder accepts them, and clicks after a delay; a drop fetches them
 * again and carries them out.
 */
#include "app/window/location/location_button.h"

#include "app/core/operations/application.h"
#include "app/core/toolkit.h"
#include "app/window/file_icon.h"
#include "app/window/location/uri_list.h"
#include "app/window/place_actions.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"

#include <algorithm>

struct KorvelLocationButton {
    GtkAlignment parent;

    struct State {
        GtkWidget* toggle = nullptr;
        GtkWidget* image = nullptr;
        GtkWidget* label = nullptr;
        KorvelFileIconState icon_state = KORVEL_FILE_ICON_STATE_DEFAULT;
        Source spring_open;
        // The paths of the drag now over the button. They count only once drop_data_received is
        // set, and stay empty if the data could not be read.
        KorvelVfsPathList dropped;
        bool drop_data_received = false;
        // Tells drag_data_received whether a drop asked for the data or only a motion did.
        bool drop_occurred = false;
        bool active = false;
        // While the toggle is pressed in or out to match "active", which clicks it.
        bool syncing_toggle = false;
        Ref<KorvelFile> file;
        // Both handlers are connected just while a file is set, together with the watch on it.
        Connection file_changed;
        Connection file_destroyed;
    } state;
};

struct KorvelLocationButtonClass {
    GtkAlignmentClass parent;
};

DEFINE_TYPE(KorvelLocationButton, korvel_location_button, GTK_TYPE_ALIGNMENT)

namespace {

enum Signal { CLICKED, CONTEXT_MENU, GONE, N_SIGNALS };

guint signals[N_SIGNALS];

constexpr const char* uri_list_target = "text/uri-list";

const GtkTargetEntry uri_list_targets[] = {{const_cast<char*>(uri_list_target), 0, 0}};

// Icons are loaded by a single size, so the larger side counts: 24 by 16 gives 24. The fallback
// serves when GTK does not know the size.
int icon_size(GtkIconSize size, int fallback)
{
    int width = 0;
    int height = 0;
    if (!gtk_icon_size_lookup(size, &width, &height))
        return fallback;
    return std::max(width, height);
}

// The home folder, the desktop folder and the roots of the file systems carry an icon.
bool shows_image(KorvelFile* file)
{
    KorvelVfsPath* path = korvel_file_get_path(file);
    return korvel_vfs_path_is_home(path) || korvel_file_is_desktop(file) || !korvel_vfs_path_get_parent(path);
}

} // namespace

// ---- Showing the folder

static void update(KorvelLocationButton* button)
{
    KorvelLocationButton::State& state = button->state;
    // Without a file the last name and icon stay as they are.
    if (!state.file)
        return;
    KorvelFile* file = state.file.get();
    KorvelVfsPath* path = korvel_file_get_path(file);
    // The root of the local file system, "/", shows its icon without a name. The root of another
    // scheme shows both.
    const bool file_system_root =
        korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_FILE && !korvel_vfs_path_get_parent(path);
    gtk_label_set_text(GTK_LABEL(state.label), file_system_root ? "" : korvel_file_get_display_name(file));
    gtk_widget_set_visible(state.label, !file_system_root);

    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(button));
    const Ref<GdkPixbuf> icon =
        shows_image(file)
            ? korvel_file_load_icon(file, screen, icon_size(GTK_ICON_SIZE_MENU, 16), state.icon_state)
            : nullptr;
    gtk_image_set_from_pixbuf(GTK_IMAGE(state.image), icon.get());
    gtk_widget_set_visible(state.image, bool(icon));

    // The factory's lookup covers the custom icon and the renamed icons that the theme itself lacks.
    if (const Ref<GdkPixbuf> drag_icon =
            korvel_file_load_icon(file, screen, icon_size(GTK_ICON_SIZE_DND, 32), state.icon_state))
        gtk_drag_source_set_icon_pixbuf(state.toggle, drag_icon.get());
}

// An unrealized button may not be in a window yet and so have no screen whose theme could be
// asked. A skipped update is not lost, as realize runs one from the file's state at that time.
static void update_if_realized(KorvelLocationButton* button)
{
    if (gtk_widget_get_realized(GTK_WIDGET(button)))
        update(button);
}

// Room for the name in bold, so that the button keeps its width when it becomes active.
static void request_label_size(KorvelLocationButton* button, GtkRequisition* requisition,
                               GtkWidget* alignment)
{
    GtkWidget* label = button->state.label;
    const Ref<PangoLayout> layout =
        adopt(gtk_widget_create_pango_layout(label, gtk_label_get_text(GTK_LABEL(label))));
    int normal_width = 0;
    int normal_height = 0;
    // The plain size is measured first, because the bold attributes then stay on the layout.
    pango_layout_get_pixel_size(layout.get(), &normal_width, &normal_height);
    pango_layout_set_attributes(layout.get(), korvel_pango_attr_list_bold());
    int bold_width = 0;
    int bold_height = 0;
    pango_layout_get_pixel_size(layout.get(), &bold_width, &bold_height);
    const int padding = 2 * int(gtk_container_get_border_width(GTK_CONTAINER(alignment)));
    // A name 50 pixels wide, 56 in bold, in an alignment without a border gets 56 in either state.
    // The alignment's own request is only ever enlarged.
    requisition->width = std::max({requisition->width, normal_width + padding, bold_width + padding});
    requisition->height = std::max({requisition->height, normal_height + padding, bold_height + padding});
}

// ---- Properties

bool korvel_location_button_get_active(KorvelLocationButton* button)
{
    g_return_val_if_fail(KORVEL_IS_LOCATION_BUTTON(button), false);
    return button->state.active;
}

void korvel_location_button_set_active(KorvelLocationButton* button, bool active)
{
    g_return_if_fail(KORVEL_IS_LOCATION_BUTTON(button));
    KorvelLocationButton::State& state = button->state;
    if (state.active == active)
        return;
    state.active = active;
    gtk_label_set_attributes(GTK_LABEL(state.label), active ? korvel_pango_attr_list_bold() : nullptr);
    // After a user's press the toggle is already in place and the call below changes nothing.
    // Otherwise it makes the toggle emit "clicked" and "toggled", and the flag holds back both
    // handlers, so that the owner does not take its own call for a click.
    state.syncing_toggle = true;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(state.toggle), active);
    state.syncing_toggle = false;
    g_object_notify(G_OBJECT(button), "active");
}

// GTK flips the toggle before it runs connected "clicked" handlers, so "active" already has its
// new value when the button emits "clicked". Pressing an active button thus makes it inactive
// first.
static void toggle_toggled(KorvelLocationButton* button)
{
    if (!button->state.syncing_toggle)
        korvel_location_button_set_active(
            button, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button->state.toggle)));
}

KorvelFile* korvel_location_button_get_file(KorvelLocationButton* button)
{
    g_return_val_if_fail(KORVEL_IS_LOCATION_BUTTON(button), nullptr);
    return button->state.file.get();
}

// The button keeps its reference to the file; replacing the file or removing the button is left to
// whoever hears the signal.
static void file_destroyed(KorvelLocationButton* button)
{
    g_signal_emit(button, signals[GONE], 0);
}

void korvel_location_button_set_file(KorvelLocationButton* button, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_LOCATION_BUTTON(button));
    g_return_if_fail(file == nullptr || KORVEL_IS_FILE(file));
    KorvelLocationButton::State& state = button->state;
    // Setting the same file again changes nothing, so each watch stays matched by one unwatch.
    if (state.file == file)
        return;
    // The handlers and the watch are taken off while the reference is held, since the old file may
    // be gone after the assignment below.
    if (state.file) {
        state.file_changed.disconnect();
        state.file_destroyed.disconnect();
        korvel_file_unwatch(state.file.get());
    }
    state.file = retain(file);
    if (file) {
        korvel_file_watch(file);
        state.file_changed = connect_signal(file, "changed", update, button);
        state.file_destroyed = connect_signal(file, "destroy", file_destroyed, button);
        update_if_realized(button);
    }
    g_object_notify(G_OBJECT(button), "file");
}

// The property works with gboolean and the public functions with bool, hence this pair of
// adapters.
static gboolean get_active_property(KorvelLocationButton* button)
{
    return button->state.active;
}

static void set_active_property(KorvelLocationButton* button, gboolean active)
{
    korvel_location_button_set_active(button, active);
}

// ---- Mouse

static gboolean button_pressed(KorvelLocationButton* button, GdkEventButton* event)
{
    // A double click sends GDK_2BUTTON_PRESS in addition to its two ordinary presses, and would
    // otherwise count as three.
    if (event->type != GDK_BUTTON_PRESS)
        return FALSE;
    if (event->button == 2) {
        // A GtkButton does not react to the middle button, so the inconsistent look shows that it
        // is held, until button_released takes it back.
        gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(button->state.toggle), TRUE);
        return FALSE;
    }
    if (event->button == 3) {
        g_signal_emit(button, signals[CONTEXT_MENU], 0, event);
        return TRUE;
    }
    return FALSE;
}

static gboolean button_released(KorvelLocationButton* button, GdkEventButton* event)
{
    if (event->button != 2)
        return FALSE;
    gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(button->state.toggle), FALSE);
    if (button->state.file)
        korvel_application_open_window(korvel_application_get().get(), button->state.file.get(),
                                       gtk_widget_get_screen(GTK_WIDGET(button)));
    return FALSE;
}

// Serves the toggle's own signal and the spring-open timer, which thus emits "clicked" without
// moving the toggle.
static void toggle_clicked(KorvelLocationButton* button)
{
    if (!button->state.syncing_toggle)
        g_signal_emit(button, signals[CLICKED], 0);
}

// ---- Drags and drops

static void drag_data_get(KorvelLocationButton* button, GdkDragContext*, GtkSelectionData* data)
{
    if (button->state.file)
        korvel_uri_list_set_selection(data, {retain(korvel_file_get_path(button->state.file.get()))});
}

static void set_icon_state(KorvelLocationButton* button, KorvelFileIconState icon_state)
{
    // Motions come in quick succession and an update loads icons, so an unchanged state ends here.
    if (button->state.icon_state == icon_state)
        return;
    button->state.icon_state = icon_state;
    update_if_realized(button);
}

static gboolean drag_motion(KorvelLocationButton* button, GdkDragContext* context, int, int, guint time)
{
    KorvelLocationButton::State& state = button->state;
    // Further motions do not restart a running timer, so the delay counts from the first one and
    // not from when the pointer comes to rest. After it has fired, the next motion starts another.
    if (!state.spring_open.pending()) {
        int delay = 0;
        g_object_get(gtk_widget_get_settings(GTK_WIDGET(button)), "gtk-menu-popdown-delay", &delay, nullptr);
        state.spring_open = Source::timeout_once(guint(delay), [button] { toggle_clicked(button); });
    }
    // The answer depends on the paths, which arrive later in drag_data_received. Until then this
    // reports no action, in place of the one that GTK's default motion handling has just reported,
    // and a later motion gives the real answer.
    if (!state.drop_data_received) {
        gtk_drag_get_data(state.toggle, context, gdk_atom_intern_static_string(uri_list_target), time);
        gdk_drag_status(context, GdkDragAction(0), time);
        return FALSE;
    }
    GdkDragAction suggested = GdkDragAction(0);
    const GdkDragAction actions =
        state.file ? korvel_file_accepts_drop(state.file.get(), state.dropped, context, &suggested)
                   : GdkDragAction(0);
    gdk_drag_status(context, suggested, time);
    set_icon_state(button, actions ? KORVEL_FILE_ICON_STATE_DROP : KORVEL_FILE_ICON_STATE_DEFAULT);
    // This does not refuse the drag: with GTK_DEST_DEFAULT_MOTION set, GTK treats the motion as
    // handled whatever is returned.
    return FALSE;
}

static gboolean drag_drop(KorvelLocationButton* button, GdkDragContext* context, int, int, guint time)
{
    const GdkAtom target = gtk_drag_dest_find_target(button->state.toggle, context, nullptr);
    if (target != gdk_atom_intern_static_string(uri_list_target))
        return FALSE;
    // GTK sends "drag-leave" before "drag-drop", so the paths fetched during the motion are
    // already cleared and must be asked for again. The flag has to be set before the request, so
    // that the answer is taken as a drop.
    button->state.drop_occurred = true;
    gtk_drag_get_data(button->state.toggle, context, target, time);
    // Accepting the drop obliges us to call gtk_drag_finish, which drag_data_received does.
    return TRUE;
}

// Returns to the state before the drag, so that the next one fetches its own paths and no timer
// clicks after the pointer has left.
static void drag_leave(KorvelLocationButton* button)
{
    KorvelLocationButton::State& state = button->state;
    set_icon_state(button, KORVEL_FILE_ICON_STATE_DEFAULT);
    state.dropped.clear();
    state.drop_data_received = false;
    state.spring_open.cancel();
}

static void drag_data_received(KorvelLocationButton* button, GdkDragContext* context, int, int,
                               GtkSelectionData* data, guint, guint time)
{
    KorvelLocationButton::State& state = button->state;
    if (!state.drop_data_received) {
        if (std::optional<KorvelVfsPathList> paths = korvel_place_dropped_paths(data))
            state.dropped = std::move(*paths);
        // Set even if no paths could be read, or each further motion would ask again.
        state.drop_data_received = true;
    }
    if (!state.drop_occurred)
        return;
    // Cleared before the menu can run, so that data arriving meanwhile is not taken for a second
    // drop.
    state.drop_occurred = false;

    // The menu that asks runs a loop of its own, in which the button may go.
    const Ref<KorvelLocationButton> alive = retain(button);
    // Copies, because a leave or a new file may change the button's state while the menu is open.
    const Ref<KorvelFile> folder = state.file;
    const KorvelVfsPathList dropped = state.dropped;
    GdkDragAction action = GdkDragAction(0);
    const GdkDragAction actions =
        folder ? korvel_file_accepts_drop(folder.get(), dropped, context, &action) : GdkDragAction(0);
    // One real action must be possible. With no folder, or with nothing but GDK_ACTION_ASK left,
    // the drop is not carried out and the drag ends as failed.
    const bool done =
        (actions & (GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK)) &&
        korvel_place_drop_into(GTK_WIDGET(button), folder.get(), dropped, context, action, time);
    // The files are carried over by us; the source deletes nothing.
    gtk_drag_finish(context, done, FALSE, time);
    // The leave came before the drop, so what this answer has stored must be cleared here.
    drag_leave(button);
}

// ---- The class

static void dispose(GObject* object)
{
    // The timer's function holds a bare pointer to the button and must not run once the button is
    // gone. Clearing the file then ends its watch and handlers. Both steps can be repeated, as
    // dispose may run more than once.
    KORVEL_LOCATION_BUTTON(object)->state.spring_open.cancel();
    korvel_location_button_set_file(KORVEL_LOCATION_BUTTON(object), nullptr);
    G_OBJECT_CLASS(parent_class<KorvelLocationButton>)->dispose(object);
}

static void realize(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(parent_class<KorvelLocationButton>)->realize(widget);
    update(KORVEL_LOCATION_BUTTON(widget));
}

static void style_set(GtkWidget* widget, GtkStyle* previous)
{
    GTK_WIDGET_CLASS(parent_class<KorvelLocationButton>)->style_set(widget, previous);
    // A new style may come with other icons or icon sizes, so they are loaded again.
    update_if_realized(KORVEL_LOCATION_BUTTON(widget));
}

static void korvel_location_button_class_init(KorvelLocationButtonClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GTK_WIDGET_CLASS(klass)->realize = realize;
    GTK_WIDGET_CLASS(klass)->style_set = style_set;
    install_properties<KorvelLocationButton>(
        klass, {
                   property<get_active_property, set_active_property>(
                       g_param_spec_boolean("active", "active", "active", FALSE, G_PARAM_READWRITE)),
                   property<korvel_location_button_get_file, korvel_location_button_set_file>(
                       g_param_spec_object("file", "file", "file", KORVEL_TYPE_FILE, G_PARAM_READWRITE)),
               });
    signals[CLICKED] = add_signal(klass, "clicked");
    // The event is passed without a copy, so a handler may use it only until the emission returns.
    signals[CONTEXT_MENU] = add_signal(klass, "context-menu", {GDK_TYPE_EVENT | G_SIGNAL_TYPE_STATIC_SCOPE});
    signals[GONE] = add_signal(klass, "gone");
}

static void korvel_location_button_init(KorvelLocationButton* button)
{
    KorvelLocationButton::State& state = button->state;
    state.toggle = gtk_toggle_button_new();
    gtk_widget_set_can_focus(state.toggle, FALSE);
    connect_object(state.toggle, "clicked", toggle_clicked, button);
    connect_object(state.toggle, "button-press-event", button_pressed, button);
    connect_object(state.toggle, "button-release-event", button_released, button);
    connect_object(state.toggle, "toggled", toggle_toggled, button);

    // The folder is offered to other places as a link only.
    gtk_drag_source_set(state.toggle, GDK_BUTTON1_MASK, uri_list_targets, G_N_ELEMENTS(uri_list_targets),
                        GDK_ACTION_LINK);
    connect_object(state.toggle, "drag-data-get", drag_data_get, button);
    // GTK_DEST_DEFAULT_DROP is left out, so drag_drop and drag_data_received have to fetch the
    // data and finish the drag themselves.
    gtk_drag_dest_set(state.toggle, GtkDestDefaults(GTK_DEST_DEFAULT_MOTION | GTK_DEST_DEFAULT_HIGHLIGHT),
                      uri_list_targets, G_N_ELEMENTS(uri_list_targets),
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK));
    connect_object(state.toggle, "drag-motion", drag_motion, button);
    connect_object(state.toggle, "drag-drop", drag_drop, button);
    connect_object(state.toggle, "drag-data-received", drag_data_received, button);
    connect_object(state.toggle, "drag-leave", drag_leave, button);
    gtk_container_add(GTK_CONTAINER(button), state.toggle);
    gtk_widget_show(state.toggle);

    GtkWidget* box = gtk_hbox_new(FALSE, 2);
    gtk_container_add(GTK_CONTAINER(state.toggle), box);
    gtk_widget_show(box);
    // Not shown here, since update decides whether there is an image.
    state.image = gtk_image_new();
    gtk_box_pack_start(GTK_BOX(box), state.image, TRUE, FALSE, 0);
    GtkWidget* alignment = gtk_alignment_new(0.5, 0.5, 1.0, 1.0);
    // Connected after the default handler, so that the requisition is already filled in when
    // request_label_size enlarges it.
    connect_object(alignment, "size-request", request_label_size, button, G_CONNECT_AFTER);
    gtk_box_pack_start(GTK_BOX(box), alignment, TRUE, TRUE, 0);
    gtk_widget_show(alignment);
    state.label = gtk_label_new(nullptr);
    gtk_container_add(GTK_CONTAINER(alignment), state.label);
    gtk_widget_show(state.label);
}

GtkWidget* korvel_location_button_new()
{
    // The reference is floating, so the container that the button is added to takes it over.
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_LOCATION_BUTTON, nullptr));
}
