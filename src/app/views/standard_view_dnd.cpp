// The standard view as a drag source of its selection and as the destination of dropped files, of files
// saved directly by another program (the X direct-save protocol) and of web links.
#include "app/core/operations/drops.h"
#include "app/core/prompts/error_dialog.h"
#include "app/views/standard_view_private.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/text.h"
#include "util/rc.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Each drag over the view runs through the same signals: drag_motion picks the target and the
// action, drag_drop accepts or refuses the release, and drag_data_received gets the data. A file
// list is fetched during the motion already, since its contents decide the action, so
// drag_data_received serves both phases and tells them apart by drop_occurred. The lists, flags,
// timer and pending error sit in view->state; drag_leave resets the hover part of it. As a source,
// the view fixes its selection in drag_begin, hands it out as URIs in drag_data_get and forgets it
// in drag_end.
enum DropTarget : guint {
    TARGET_TEXT_URI_LIST,
    TARGET_XDND_DIRECT_SAVE0,
    TARGET_NETSCAPE_URL,
};

// The last member of an entry comes back as info in drag_data_received, whose switch selects the
// handler by it. A new target needs an entry here, a case there and a branch in drag_motion.
const GtkTargetEntry drop_targets[] = {
    {const_cast<char*>("text/uri-list"), 0, TARGET_TEXT_URI_LIST},
    {const_cast<char*>("XdndDirectSave0"), 0, TARGET_XDND_DIRECT_SAVE0},
    {const_cast<char*>("_NETSCAPE_URL"), 0, TARGET_NETSCAPE_URL},
};

const GtkTargetEntry drag_targets[] = {
    {const_cast<char*>("text/uri-list"), 0, TARGET_TEXT_URI_LIST},
};

constexpr auto drag_actions =
    GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK);

// How close to an edge the pointer makes the view scroll, in pixels, and how often.
constexpr int autoscroll_margin = 40;
constexpr guint autoscroll_interval = 50;

using Text = Owned<char, g_free>;

} // namespace

// ---- Targets

static Ref<KorvelFile> file_at(KorvelStandardView* view, GtkTreePath* path)
{
    // A path that no longer leads to a row gives null, which drop_target_at treats like a position
    // without a row.
    GtkTreeIter iter;
    if (!gtk_tree_model_get_iter(GTK_TREE_MODEL(view->state.model.get()), &iter, path))
        return nullptr;
    return korvel_list_model_get_file(view->state.model.get(), &iter);
}

// The folder or program under the position, with its row; else the current folder without a row.
static Ref<KorvelFile> drop_target_at(KorvelStandardView* view, int x, int y, TreePath* row)
{
    // A row that is neither a folder nor executable does not count: a drop on a text document goes
    // to the current folder, and the row is reset so that the whole view is highlighted instead.
    // Callers check the result for null before using it.
    TreePath path(korvel_standard_view_class(view)->get_path_at_pos(view, x, y));
    if (path) {
        Ref<KorvelFile> file = file_at(view, path.get());
        if (file && (korvel_file_is_directory(file.get()) || korvel_file_is_executable(file.get()))) {
            if (row)
                *row = std::move(path);
            return file;
        }
    }
    if (row)
        row->reset();
    return retain(korvel_standard_view_get_current_directory(view));
}

// Where another program may save a file or a link: a writable folder outside the trash.
static bool takes_new_files(KorvelFile* file)
{
    // Null gives false, so callers may pass the result of drop_target_at unchecked. An executable
    // row fails the directory test: it can take dropped files, but nothing can be saved into it.
    return file && korvel_file_is_directory(file) &&
           korvel_vfs_path_get_scheme(korvel_file_get_path(file)) == KORVEL_VFS_PATH_SCHEME_FILE &&
           (korvel_file_get_info(file)->flags & KORVEL_VFS_FILE_FLAGS_WRITABLE);
}

// ---- Highlight and autoscroll

static void set_drop_highlight(KorvelStandardView* view, bool highlight)
{
    // Motion events come in quick succession, so a redraw is queued only when the flag really
    // changes.
    if (std::exchange(view->state.drop_highlight, highlight) != highlight)
        gtk_widget_queue_draw(GTK_WIDGET(view));
}

// Shows the target in three places that must agree: the icon renderer marks the file, a border
// marks the whole view when there is no row, and the view class marks the row. An action of zero
// clears all three, so a refused target never looks like a valid one.
static void show_drop_target(KorvelStandardView* view, KorvelFile* file, GtkTreePath* row,
                             GdkDragAction action)
{
    g_object_set(view->state.icon_renderer.get(), "drop-file", action ? file : nullptr, nullptr);
    set_drop_highlight(view, !row && action);
    korvel_standard_view_class(view)->highlight_path(view, action ? row : nullptr);
}

// Runs after the view's own expose handling and returns FALSE so that further handlers still see
// the event.
static gboolean draw_highlight(KorvelStandardView* view, GdkEventExpose* event)
{
    if (!view->state.drop_highlight)
        return FALSE;
    GtkWidget* widget = GTK_WIDGET(view);
    const GtkAllocation& area = widget->allocation;
    gtk_paint_shadow(widget->style, event->window, GTK_STATE_NORMAL, GTK_SHADOW_OUT, &event->area, widget,
                     "dnd", area.x, area.y, area.width, area.height);
    cairo_t* cr = gdk_cairo_create(event->window);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // Cairo centres a stroke on its path. The half pixel puts a line of width 1 on whole pixels:
    // with x 0 and width 100 the sides lie at 0.5 and 99.5, filling pixel columns 0 and 99.
    cairo_rectangle(cr, area.x + 0.5, area.y + 0.5, area.width - 1, area.height - 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return FALSE;
}

// The nearer the edge, the larger the step, with the sign giving the direction. In a size of 400,
// position 10 gives -30, position 200 gives 0 and position 390 gives 30. Positions outside the
// window continue the scale, so -20 gives -60. When the size is so small that both margins
// overlap, the top or left edge wins.
int korvel_standard_view_autoscroll_offset(int position, int size)
{
    if (position <= autoscroll_margin)
        return position - autoscroll_margin;
    return std::max(position + autoscroll_margin - size, 0);
}

static void scroll_by(GtkAdjustment* adjustment, int offset)
{
    if (offset == 0)
        return;
    // The value is the start of the visible page, so it may go no further than the upper bound
    // less one page: with content of 1000 and a page of 300, 690 plus 30 ends at 700. The maximum
    // with lower also keeps the bounds in order, which std::clamp requires.
    const double lower = gtk_adjustment_get_lower(adjustment);
    // A page larger than the content leaves no room to scroll.
    const double upper =
        std::max(lower, gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment));
    gtk_adjustment_set_value(adjustment,
                             std::clamp(gtk_adjustment_get_value(adjustment) + offset, lower, upper));
}

static bool autoscroll(KorvelStandardView* view)
{
    GtkWidget* child = korvel_standard_view_get_child(view);
    // Without a window there is no pointer position to read; the timer keeps running and tries
    // again at the next tick.
    if (!child || !child->window)
        return true;
    int x = 0;
    int y = 0;
    // The pointer is asked for at each tick because no motion event arrives while it rests near an
    // edge, and scrolling has to go on then.
    gdk_window_get_pointer(child->window, &x, &y, nullptr);
    int width = 0;
    int height = 0;
    gdk_drawable_get_size(child->window, &width, &height);
    GtkScrolledWindow* window = GTK_SCROLLED_WINDOW(view);
    scroll_by(gtk_scrolled_window_get_vadjustment(window), korvel_standard_view_autoscroll_offset(y, height));
    scroll_by(gtk_scrolled_window_get_hadjustment(window), korvel_standard_view_autoscroll_offset(x, width));
    return true;
}

static void start_autoscroll(KorvelStandardView* view)
{
    // Called for every motion event; a running timer is kept, as restarting it each time would put
    // off its next tick. The callback holds a plain pointer to the view, so the timer must be
    // cancelled before the view goes away.
    if (!view->state.autoscroll.pending())
        view->state.autoscroll = Source::timeout(
            autoscroll_interval, [view] { return autoscroll(view); }, 300);
}

// ---- Drops

static GdkAtom atom(const char* name)
{
    // GDK keeps the pointer instead of copying the name, so pass string literals only.
    return gdk_atom_intern_static_string(name);
}

// Ends the hover state. GTK emits drag-leave before drag-drop too, so the file list gathered
// during the motion is already gone when the drop is handled; drag_drop therefore requests the
// data again. drag_data_received also calls this once a drop is finished.
static void drag_leave(KorvelStandardView* view)
{
    auto& state = view->state;
    g_object_set(state.icon_renderer.get(), "drop-file", nullptr, nullptr);
    state.autoscroll.cancel();
    set_drop_highlight(view, false);
    state.drop_paths.clear();
    state.drop_data_received = false;
    if (korvel_standard_view_class(view)->highlight_path)
        korvel_standard_view_class(view)->highlight_path(view, nullptr);
}

// Answers each motion with gdk_drag_status, since the destination is set up without GTK's default
// handling. TRUE claims the position even when the action is zero.
static gboolean drag_motion(KorvelStandardView* view, GdkDragContext* context, gint x, gint y, guint time,
                            GtkWidget* child)
{
    auto& state = view->state;
    const GdkAtom target = gtk_drag_dest_find_target(child, context, nullptr);
    start_autoscroll(view);
    if (target == GDK_NONE) {
        gdk_drag_status(context, GdkDragAction(0), time);
        return TRUE;
    }
    TreePath row;
    Ref<KorvelFile> file;
    GdkDragAction action{};
    // Set once a reply has come, even an unusable one. The list is then empty, and the source is
    // not asked again at every motion until the pointer leaves.
    if (state.drop_data_received) {
        file = drop_target_at(view, x, y, &row);
        if (file)
            korvel_file_accepts_drop(file.get(), state.drop_paths, context, &action);
    } else if (target == atom("XdndDirectSave0") || target == atom("_NETSCAPE_URL")) {
        file = drop_target_at(view, x, y, &row);
        if (takes_new_files(file.get()))
            action = context->suggested_action;
    } else {
        // The files decide what can be done with them; ask for them first.
        gtk_drag_get_data(child, context, target, time);
        // No action can be promised before the list is there. The motions after the reply take the
        // first branch and report the real one.
        gdk_drag_status(context, GdkDragAction(0), time);
        return TRUE;
    }
    show_drop_target(view, file.get(), row.get(), action);
    gdk_drag_status(context, action, time);
    return TRUE;
}

// The name that the source proposes goes into the folder; the source then saves there itself.
static bool begin_direct_save(KorvelStandardView* view, GdkDragContext* context, KorvelFile* folder)
{
    GdkAtom type = GDK_NONE;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    if (!gdk_property_get(context->source_window, atom("XdndDirectSave0"), atom("text/plain"), 0, 1024, false,
                          &type, &format, &length, &data) ||
        !data)
        return false;
    const std::string name(reinterpret_cast<const char*>(data), std::size_t(std::max(length, 0)));
    g_free(data);
    // "." and ".." would name the folder itself and its parent.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        // Once the drop is refused: a dialog's loop in the middle of it would hold up the source.
        view->state.drop_error = Source::idle_once([view] {
            korvel_dialogs_show_error(view, nullptr, _("Invalid filename provided by XDS drag site"));
        });
        return false;
    }
    // Joining is left until the name has passed the checks above, so the result lies directly in
    // the folder.
    const Ref<KorvelVfsPath> path = korvel_vfs_path_relative(korvel_file_get_path(folder), name.c_str());
    const std::string uri = korvel_vfs_path_dup_uri(path.get());
    gdk_property_change(context->source_window, atom("XdndDirectSave0"), atom("text/plain"), 8,
                        GDK_PROP_MODE_REPLACE, reinterpret_cast<const guchar*>(uri.data()), gint(uri.size()));
    return true;
}

static gboolean drag_drop(KorvelStandardView* view, GdkDragContext* context, gint x, gint y, guint time,
                          GtkWidget* child)
{
    const GdkAtom target = gtk_drag_dest_find_target(child, context, nullptr);
    bool refused = target == GDK_NONE;
    if (target == atom("XdndDirectSave0")) {
        const Ref<KorvelFile> folder = drop_target_at(view, x, y, nullptr);
        refused = !folder || !begin_direct_save(view, context, folder.get());
    }
    if (refused) {
        // The source waits for the answer.
        gtk_drag_finish(context, false, false, time);
        return TRUE;
    }
    // Must be set before the request: for a source in the same program the data can arrive before
    // gtk_drag_get_data returns, and without the flag drag_data_received would take it for a reply
    // to a motion and never finish the drag.
    view->state.drop_occurred = true;
    gtk_drag_get_data(child, context, target, time);
    return TRUE;
}

// Second half of the direct save: the reply is a single byte with the source's result. Only 'S'
// counts as success.
static bool finish_direct_save(KorvelStandardView* view, GdkDragContext* context,
                               const GtkSelectionData* data, int x, int y)
{
    if (data->format != 8 || data->length != 1)
        return false;
    // 'F' means the source could not save to the URI. Emptying the property withdraws the name
    // before the drop is reported as failed.
    if (data->data[0] == 'F') {
        gdk_property_change(context->source_window, atom("XdndDirectSave0"), atom("text/plain"), 8,
                            GDK_PROP_MODE_REPLACE, reinterpret_cast<const guchar*>(""), 0);
        return false;
    }
    if (data->data[0] != 'S')
        return false;
    // The new file shows without waiting for the folder's monitor.
    const Ref<KorvelFile> folder = drop_target_at(view, x, y, nullptr);
    if (folder && korvel_file_is_directory(folder.get()))
        korvel_folder_reload(korvel_folder_get_for_file(folder.get()).get());
    return true;
}

// A slash would split the file name into directories: "News/Today" becomes "News_Today". Only the
// file name is changed; the entry inside the link file keeps the title as it was.
std::string korvel_standard_view_link_file_stem(const std::string& title)
{
    std::string stem = title;
    std::ranges::replace(stem, '/', '_');
    return stem;
}

// The arguments go to the program as they are, without a shell, so spaces and quotes in the title
// or URL need no escaping. True means only that the program was started; whether the user then
// creates the link is not known here.
static bool run_link_editor(const char* program, KorvelFile* folder, const std::string& url,
                            const std::string& title)
{
    const std::string directory = korvel_vfs_path_dup_string(korvel_file_get_path(folder));
    const char* argv[] = {program,       "--type=Link",  "--url",           url.c_str(), "--name",
                          title.c_str(), "--create-new", directory.c_str(), nullptr};
    return g_spawn_async(directory.c_str(), const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                         nullptr, nullptr, nullptr);
}

// The first name of the title's that no file in the folder has, or none after a hundred tries.
static std::optional<std::string> free_link_file(KorvelFile* folder, const std::string& title)
{
    const std::string directory = korvel_vfs_path_dup_string(korvel_file_get_path(folder));
    const std::string stem = korvel_standard_view_link_file_stem(title);
    // For the title "News" the names are News.desktop, News0.desktop, News1.desktop and so on up
    // to News99.desktop.
    for (int number = -1; number < 100; ++number) {
        const std::string name = number < 0 ? stem + ".desktop" : stem + std::to_string(number) + ".desktop";
        const Text filename(g_build_filename(directory.c_str(), name.c_str(), nullptr));
        struct stat status {};
        // lstat does not follow links, so a dangling symbolic link counts as taken. Errors other
        // than ENOENT, such as a denied permission, do not prove that the name is free and move on
        // to the next one.
        if (lstat(filename.get(), &status) != 0 && errno == ENOENT)
            return filename.get();
    }
    return std::nullopt;
}

static bool write_link_file(KorvelFile* folder, const std::string& url, const std::string& title)
{
    const std::optional<std::string> filename = free_link_file(folder, title);
    if (!filename)
        return false;
    RcHandle rc = yolm_rc_simple_open(filename->c_str(), false);
    if (!rc)
        return false;
    yolm_rc_set_group(rc.get(), "Desktop Entry");
    // The pairs borrow the characters of title and url, which outlive the loop below. The result
    // of the function is that of the final flush.
    const std::pair<const char*, const char*> entries[] = {
        {"Version", "1.0"},      {"Encoding", "UTF-8"},         {"Type", "Link"},
        {"Name", title.c_str()}, {"Icon", "gnome-fs-bookmark"}, {"URL", url.c_str()},
    };
    for (const auto& [key, value] : entries)
        yolm_rc_write_entry(rc.get(), key, value);
    return yolm_rc_flush(rc.get());
}

static bool drop_web_link(KorvelStandardView* view, const GtkSelectionData* data, int x, int y)
{
    if (data->format != 8 || data->length <= 0)
        return false;
    const std::string text(reinterpret_cast<const char*>(data->data), std::size_t(data->length));
    const Owned<char*, g_strfreev> parts(g_strsplit(text.c_str(), "\n", -1));
    // The data must be the URL, one line break and the title. Text without a break gives one part
    // and text with a second break gives three; both are refused.
    if (g_strv_length(parts.get()) != 2)
        return false;
    const std::string url = parts.get()[0];
    const std::string title = parts.get()[1];
    const Ref<KorvelFile> folder = drop_target_at(view, x, y, nullptr);
    if (!folder || !korvel_file_is_directory(folder.get()))
        return false;
    // The desktop's own editor is preferred, as it lets the user adjust the link. Without it the
    // file is written here directly.
    const Text editor(g_find_program_in_path("vek-desktop-item-edit"));
    const bool made = editor ? run_link_editor(editor.get(), folder.get(), url, title)
                             : write_link_file(folder.get(), url, title);
    if (!made)
        korvel_dialogs_show_error(view, nullptr, _("Failed to create a link for the URL \"%s\""),
                                  url.c_str());
    return made;
}

static bool drop_files(KorvelStandardView* view, GdkDragContext* context, int x, int y, guint time,
                       GtkWidget* child)
{
    auto& state = view->state;
    const Ref<KorvelFile> file = drop_target_at(view, x, y, nullptr);
    if (!file || state.drop_paths.empty())
        return false;
    GdkDragAction suggested{};
    // The target is asked again, as the list was received anew after the drop. The return value
    // holds all possible actions, and those are what count here; the suggested one matters only
    // during the motion.
    const GdkDragAction actions = korvel_file_accepts_drop(file.get(), state.drop_paths, context, &suggested);
    if (!(actions & (GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK)))
        return false;
    // The menu's loop may end the drag and the view; the list stays with this call.
    const KorvelVfsPathList paths = state.drop_paths;
    // With GDK_ACTION_ASK the choice comes from a menu limited to the possible actions. Zero
    // counts as no choice and refuses the drop.
    const GdkDragAction action = context->action == GDK_ACTION_ASK
                                     ? korvel_dnd_ask(child, file.get(), paths, time, actions)
                                     : context->action;
    if (!action || view->state.disposed)
        return false;
    return korvel_dnd_perform(child, file.get(), paths, action, korvel_standard_view_new_files_closure(view));
}

// Receives the replies to both drag_motion and drag_drop. The first reply fills the file list; the
// rest runs only after a drop, and exchanging the flag makes sure that one drop is carried out
// once.
static void drag_data_received(KorvelStandardView* view, GdkDragContext* context, gint x, gint y,
                               GtkSelectionData* data, guint info, guint time, GtkWidget* child)
{
    auto& state = view->state;
    if (!state.drop_data_received) {
        if (info == TARGET_TEXT_URI_LIST && data->format == 8 && data->length > 0) {
            const std::string text(reinterpret_cast<const char*>(data->data), std::size_t(data->length));
            state.drop_paths = korvel_vfs_path_list_from_string(text.c_str(), nullptr);
        }
        state.drop_data_received = true;
    }
    if (!std::exchange(state.drop_occurred, false))
        return;

    // The handlers can run a menu or a dialog with its own main loop, in which the view or the
    // drag may lose its other owners. These references keep both valid for the lines after the
    // switch.
    const Ref<KorvelStandardView> alive = retain(view);
    const Ref<GdkDragContext> drag = retain(context);
    bool succeeded = false;
    switch (info) {
    case TARGET_XDND_DIRECT_SAVE0:
        succeeded = finish_direct_save(view, context, data, x, y);
        break;
    case TARGET_NETSCAPE_URL:
        succeeded = drop_web_link(view, data, x, y);
        break;
    case TARGET_TEXT_URI_LIST:
        succeeded = drop_files(view, context, x, y, time, child);
        break;
    }
    // Reached for every outcome, since the source waits for it. The false after succeeded tells
    // the source not to delete anything, even after a move, because the file job does the moving
    // itself.
    gtk_drag_finish(context, succeeded, false, time);
    if (!view->state.disposed)
        drag_leave(view);
}

// ---- Drags

static std::string uri_list_text(const KorvelVfsPathList& paths)
{
    // Other programs read URIs only, each line ended by CR LF.
    std::string text;
    for (const Ref<KorvelVfsPath>& path : paths)
        text += korvel_vfs_path_dup_uri(path.get()) + "\r\n";
    return text;
}

static void drag_begin(KorvelStandardView* view, GdkDragContext* context)
{
    auto& state = view->state;
    // The selection is fixed here because it may change while the drag goes on; drag_data_get
    // hands out this list, not the selection of that moment.
    state.drag_paths = korvel_standard_view_get_selected_paths(view);
    // Returning early gives up only the custom icon; the drag itself continues with GTK's default
    // one. Otherwise the first file's icon stands for the whole selection.
    if (state.drag_paths.empty() || !state.icon_factory)
        return;
    const Ref<KorvelFile> file = korvel_file_get_for_path(state.drag_paths.front().get(), nullptr);
    if (!file)
        return;
    const int size = get_property<int>(state.icon_renderer.get(), "size");
    if (const Ref<GdkPixbuf> icon = korvel_icon_factory_load_file_icon(state.icon_factory.get(), file.get(),
                                                                       KORVEL_FILE_ICON_STATE_DEFAULT, size))
        gtk_drag_set_icon_pixbuf(context, icon.get(), 0, 0);
}

static void drag_data_get(KorvelStandardView* view, GdkDragContext*, GtkSelectionData* data)
{
    const std::string text = uri_list_text(view->state.drag_paths);
    gtk_selection_data_set(data, data->target, 8, reinterpret_cast<const guchar*>(text.data()),
                           gint(text.size()));
}

// The timer is cancelled here as well because the view can be the destination of its own drag.
static void drag_end(KorvelStandardView* view)
{
    view->state.autoscroll.cancel();
    view->state.drag_paths.clear();
}

// Starts a drag from code instead of from GTK's own button handling. The signals are those of the
// child, so the handlers from korvel_standard_view_setup_dnd serve it too.
void korvel_standard_view_begin_drag(KorvelStandardView* view, int button, GdkEvent* event)
{
    GtkTargetList* targets = gtk_target_list_new(drag_targets, G_N_ELEMENTS(drag_targets));
    gtk_drag_begin(korvel_standard_view_get_child(view), targets, drag_actions, button, event);
    // gtk_drag_begin takes the references it needs; this drops the one from gtk_target_list_new.
    gtk_target_list_unref(targets);
}

// ---- Life

void korvel_standard_view_setup_dnd(KorvelStandardView* view)
{
    // The child must already exist. Its handlers are collected in child_handlers, so they can be
    // disconnected together.
    GtkWidget* child = korvel_standard_view_get_child(view);
    auto& handlers = view->state.child_handlers;
    // No default behaviour is requested: the handlers below have to report the status, draw the
    // highlight, request the data and finish the drag themselves.
    gtk_drag_dest_set(child, GtkDestDefaults(0), drop_targets, G_N_ELEMENTS(drop_targets), drag_actions);
    gtk_drag_source_set(child, GDK_BUTTON1_MASK, drag_targets, G_N_ELEMENTS(drag_targets), drag_actions);
    handlers.push_back(connect_signal(child, "drag-motion", drag_motion, view));
    handlers.push_back(connect_signal(child, "drag-drop", drag_drop, view));
    handlers.push_back(connect_signal(child, "drag-data-received", drag_data_received, view));
    handlers.push_back(connect_signal(
        child, "drag-leave", +[](KorvelStandardView* view) { drag_leave(view); }, view));
    handlers.push_back(connect_signal(child, "drag-begin", drag_begin, view));
    handlers.push_back(connect_signal(child, "drag-data-get", drag_data_get, view));
    handlers.push_back(connect_signal(
        child, "drag-data-delete",
        +[](KorvelStandardView*, GdkDragContext*, GtkWidget* child) {
            // The job that moved the files has removed them; there is nothing left to delete.
            g_signal_stop_emission_by_name(child, "drag-data-delete");
        },
        view));
    handlers.push_back(connect_signal(
        child, "drag-end", +[](KorvelStandardView* view) { drag_end(view); }, view));
    // Connected to the view, not the child, and after the default handler, so that the border is
    // drawn on top of what that one paints.
    handlers.push_back(connect_signal(view, "expose-event", draw_highlight, view, G_CONNECT_AFTER));
}

void korvel_standard_view_dispose_dnd(KorvelStandardView* view)
{
    // Both callbacks hold a plain pointer to the view and would otherwise run on a disposed one.
    view->state.autoscroll.cancel();
    view->state.drop_error.cancel();
}
