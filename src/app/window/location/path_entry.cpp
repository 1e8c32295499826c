/*
 * Treats the text as the source of the state: an edit runs changed, which parses the text into a
 * folder and a file, and setting the file from outside just writes text and so takes the same way.
 * Two kinds of completion read one list of the folder's entries, loaded on first use and read
 * again once it is stale. Inline completion runs from an idle call after an insertion and leaves
 * its text unparsed until it is accepted by a cursor move, Tab or Enter. The drop-down list is
 * refilled from an idle call of its own.
 */
#include "app/window/location/path_entry.h"

#include "app/core/model/folder.h"
#include "app/core/model/preferences.h"
#include "app/core/toolkit.h"
#include "app/views/list_model.h"
#include "app/window/file_icon.h"
#include "app/window/location/path_text.h"
#include "app/window/location/uri_list.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "vfs/files/utils.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

namespace {

// A row of the folder as completion sees it, in the model's order: folders first, then by name.
struct Candidate {
    Ref<KorvelFile> file;
    // Inline completion matches this byte for byte, since its result must begin with exactly what
    // was typed.
    std::string name;
    // The name in compatibility decomposition, which the drop-down list matches.
    std::string key;
};

// The file gives the icon and tells folders apart, the second column is what the list shows, and
// the third is what goes into the text when a row is chosen.
enum MatchColumn { MATCH_FILE, MATCH_NAME, MATCH_FILE_NAME, N_MATCH_COLUMNS };

} // namespace

struct KorvelPathEntry {
    GtkEntry parent;

    struct State {
        // For "/usr/li" the folder is /usr and the file /usr/li, if there is such a file.
        // Completion lists the folder; the "current-file" property gives the file. Either may be
        // none.
        Ref<KorvelFile> current_folder;
        Ref<KorvelFile> current_file;
        Connection current_file_changed;
        // The entry is writing completed text itself, which is not parsed.
        bool changing = false;
        // An inline completion is shown selected.
        bool completion_selected = false;
        // Pending calls hold a bare pointer to the entry, so dispose has to cancel them.
        Source completion_idle;
        Source matches_idle;

        // The completion model takes the current folder only once completion is wanted, so that a folder
        // shown in the window is not sorted a second time before anyone types.
        Ref<KorvelListModel> model;
        std::vector<Connection> model_changed;
        std::vector<Candidate> candidates;
        // Set by parse when the folder changes and by the model's row signals, cleared by
        // read_candidates. Marking is cheap, so a folder that loads row by row is read once, at
        // the next use.
        bool candidates_stale = true;
        // Borrowed from the widget, which owns the completion once set_up_completion has set it.
        GtkEntryCompletion* completion = nullptr;
        // What the drop-down list was last filled for.
        KorvelFile* matched_folder = nullptr;
        // None at first, which differs even from an empty prefix, so that the first update fills
        // the list. The folder above is compared and not dereferenced, so it need not be kept
        // alive.
        std::optional<std::string> matched_prefix;

        // Keeps the shared settings loaded while the entry lives.
        Ref<KorvelPreferences> preferences = korvel_preferences_get();
    } state;
};

static void editable_init(GtkEditableClass* iface);

DEFINE_TYPE(KorvelPathEntry, korvel_path_entry, GTK_TYPE_ENTRY,
            implements<GtkEditableClass>(GTK_TYPE_EDITABLE, editable_init))

namespace {

enum Signal { DELETE_SLASH_WORD, DELETE_ATOM, DELETE_LINE_TO, POPUP_FOLDER_MENU, N_SIGNALS };

guint signals[N_SIGNALS];
GtkEditableClass* parent_editable = nullptr;

constexpr int least_drag_icon_size = 24;
constexpr int least_column_width = 64;

} // namespace

static GtkEditable* editable_of(KorvelPathEntry* entry)
{
    return GTK_EDITABLE(entry);
}

static std::string text_of(KorvelPathEntry* entry)
{
    return gtk_entry_get_text(GTK_ENTRY(entry));
}

// Byte offsets in the text and the character offsets of the editable.
static int chars_at(const std::string& text, size_t bytes)
{
    // The path functions count bytes and the editable counts characters. In "/é/x" the second "/"
    // is byte 3 but character 2, so an offset passed on unconverted would cut at the wrong place.
    // The offset must fall on the start of a character.
    return int(g_utf8_pointer_to_offset(text.c_str(), text.c_str() + bytes));
}

static size_t bytes_at(const std::string& text, int chars)
{
    return size_t(g_utf8_offset_to_pointer(text.c_str(), chars) - text.c_str());
}

static int icon_size(KorvelPathEntry* entry)
{
    int size = 16;
    gtk_widget_style_get(GTK_WIDGET(entry), "icon-size", &size, nullptr);
    return size;
}

// ---- Parsing the text

static std::optional<std::string> to_filename(const std::string& text)
{
    return take_optional_string(g_filename_from_utf8(text.c_str(), -1, nullptr, nullptr, nullptr));
}

// Both are none where the text cannot be parsed. A URI gives a file without a folder, and so
// nothing to complete.
struct ParsedPaths {
    Ref<KorvelVfsPath> folder;
    Ref<KorvelVfsPath> file;
};

static Ref<KorvelVfsPath> path_of(const std::string& local)
{
    return korvel_vfs_path_new(local.c_str(), nullptr);
}

// Run on edits as they happen, so a failure is an ordinary result and not reported. With /usr/lib
// a directory, "/usr/lib" gives the folder /usr and the file /usr/lib, and "/usr/lib/" gives
// /usr/lib for both.
static ParsedPaths parse_text(const std::string& text)
{
    if (korvel_util_looks_like_an_uri(text.c_str()))
        return {nullptr, path_of(text)};

    // A folder is itself the folder part only when it is named with its final "/"; without it, its name is
    // completed among its parent's entries like any other name.
    if (text.size() > 1 && text.ends_with('/') && g_path_is_absolute(text.c_str())) {
        const std::optional<std::string> local = to_filename(text);
        if (local && g_file_test(local->c_str(), G_FILE_TEST_IS_DIR)) {
            Ref<KorvelVfsPath> path = path_of(*local);
            return {path, path};
        }
    }

    const std::optional<std::string> expanded = korvel_vfs_expand_filename(text.c_str(), nullptr);
    if (!expanded)
        return {};
    const KorvelPathTextParts parts = korvel_path_text_split(*expanded);
    const std::string home = korvel_vfs_path_dup_string(korvel_vfs_path_get_for_home().get());
    std::optional<std::string> folder = parts.folder.empty() ? home : to_filename(parts.folder);
    const std::optional<std::string> name = to_filename(parts.name);
    if (!folder || !name)
        return {};
    // A relative folder counts from the home directory, not from the process's working directory:
    // with the home /home/user, "docs/no" gives the folder /home/user/docs and the file "no" in
    // it.
    if (!g_path_is_absolute(folder->c_str()))
        folder = join_path(home, *folder);

    Ref<KorvelVfsPath> folder_path = path_of(*folder);
    if (!folder_path)
        return {};
    if (name->empty())
        return {folder_path, folder_path};
    // "." and ".." are normalised away rather than kept as names.
    if (*name == "." || *name == "..")
        return {folder_path, path_of(join_path(*folder, *name))};
    return {folder_path, korvel_vfs_path_relative(folder_path.get(), name->c_str())};
}

// None for no path, and also for a path whose file cannot be had; the error is dropped because
// half-typed names get here as a matter of course.
static Ref<KorvelFile> file_of(KorvelVfsPath* path)
{
    return path ? korvel_file_get_for_path(path, nullptr) : nullptr;
}

static void update_icon(KorvelPathEntry* entry)
{
    GtkEntry* gtk_entry = GTK_ENTRY(entry);
    KorvelFile* file =
        entry->state.current_file ? entry->state.current_file.get() : entry->state.current_folder.get();
    Ref<GdkPixbuf> icon;
    if (file)
        icon = korvel_file_load_icon(file, gtk_widget_get_screen(GTK_WIDGET(entry)), icon_size(entry));
    if (!icon) {
        icon = adopt(gtk_widget_render_icon(GTK_WIDGET(entry), GTK_STOCK_DIALOG_ERROR,
                                            GTK_ICON_SIZE_SMALL_TOOLBAR, "path_entry"));
    }
    gtk_entry_set_icon_from_pixbuf(gtk_entry, GTK_ENTRY_ICON_PRIMARY, icon.get());
}

static void update_drag_source(KorvelPathEntry* entry)
{
    GtkTargetList* targets = nullptr;
    if (entry->state.current_file) {
        targets = gtk_target_list_new(nullptr, 0);
        gtk_target_list_add_uri_targets(targets, 0);
    }
    const auto actions = GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK);
    // Without targets the icon cannot be dragged. The entry takes its own reference to the list,
    // so the one made here is dropped below.
    gtk_entry_set_icon_drag_source(GTK_ENTRY(entry), GTK_ENTRY_ICON_PRIMARY, targets, actions);
    if (targets)
        gtk_target_list_unref(targets);
}

// A rename shows here: the text is written anew from the file's present path, and parsing follows
// from that.
static void current_file_changed(KorvelPathEntry* entry, KorvelFile* file)
{
    korvel_path_entry_set_current_file(entry, file);
}

static void parse(KorvelPathEntry* entry)
{
    KorvelPathEntry::State& state = entry->state;
    const ParsedPaths paths = parse_text(text_of(entry));
    Ref<KorvelFile> folder = file_of(paths.folder.get());
    Ref<KorvelFile> file = file_of(paths.file.get());

    bool icon_changed = false;
    if (folder != state.current_folder) {
        state.current_folder = std::move(folder);
        state.candidates_stale = true;
        icon_changed = true;
    }
    if (file != state.current_file) {
        // The old file's signal must be cut first, or a later change of it would overwrite text
        // that names another file.
        state.current_file_changed.disconnect();
        state.current_file = std::move(file);
        if (state.current_file)
            state.current_file_changed =
                connect_signal(state.current_file.get(), "changed", current_file_changed, entry);
        update_drag_source(entry);
        icon_changed = true;
        // Notified once the file, its signal and the drag source are in place, as handlers may
        // read the property at once.
        g_object_notify(G_OBJECT(entry), "current-file");
    }
    if (icon_changed)
        update_icon(entry);
}

// ---- Completion

static std::string decomposed(std::string_view text)
{
    // Plain ASCII decomposes to itself, and most names are.
    if (std::all_of(text.begin(), text.end(),
                    [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return std::string(text);
    // Typing "e" finds "école" in the list, because "é" becomes "e" and a combining accent; typing
    // "é" does not find "ecole".
    return take_string(g_utf8_normalize(text.data(), gssize(text.size()), G_NORMALIZE_NFKD));
}

static void read_candidates(KorvelPathEntry* entry)
{
    KorvelPathEntry::State& state = entry->state;
    GtkTreeModel* model = GTK_TREE_MODEL(state.model.get());
    state.candidates.clear();
    GtkTreeIter iter;
    for (bool more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* name = nullptr;
        gtk_tree_model_get(model, &iter, KORVEL_COLUMN_FILE_NAME, &name, -1);
        Candidate candidate{korvel_list_model_get_file(state.model.get(), &iter), take_string(name), {}};
        candidate.key = decomposed(candidate.name);
        state.candidates.push_back(std::move(candidate));
    }
    state.candidates_stale = false;
}

// The current folder's entries, which the completion model lists from the first call on.
static const std::vector<Candidate>& candidates(KorvelPathEntry* entry)
{
    KorvelPathEntry::State& state = entry->state;
    Ref<KorvelFolder> folder;
    if (state.current_folder && korvel_file_is_directory(state.current_folder.get()))
        folder = korvel_folder_get_for_file(state.current_folder.get());
    if (korvel_list_model_get_folder(state.model.get()) != folder.get()) {
        korvel_list_model_set_folder(state.model.get(), folder.get());
        state.candidates_stale = true;
    }
    if (state.candidates_stale)
        read_candidates(entry);
    return state.candidates;
}

// Replaces the text after the last "/" without parsing it.
static void replace_name(KorvelPathEntry* entry, const std::string& name)
{
    const std::string text = text_of(entry);
    int position = chars_at(text, korvel_path_text_name_start(text));
    // While this is set, changed does not parse and do_insert_text does not ask for another
    // completion, so the current file remains that of the typed text until the completion is
    // accepted.
    entry->state.changing = true;
    gtk_editable_delete_text(editable_of(entry), position, -1);
    gtk_editable_insert_text(editable_of(entry), name.c_str(), int(name.size()), &position);
    entry->state.changing = false;
}

// Extends the name at the end of the text by what all matching entries share. If "re" matches
// "report-1" and "report-2", the text gets "report-"; if "do" matches the folder "docs" alone, it
// gets "docs/". With select, the added part is left selected, so that the next key typed replaces
// it.
static void complete_inline(KorvelPathEntry* entry, bool select)
{
    KorvelPathEntry::State& state = entry->state;
    const std::string text = text_of(entry);
    if (text.ends_with('/'))
        return;
    const std::string prefix = text.substr(korvel_path_text_name_start(text));

    std::optional<std::string> completed;
    // Points into the candidates and is set while exactly one has matched; a second match clears
    // it for good.
    KorvelFile* only = nullptr;
    for (const Candidate& candidate : candidates(entry)) {
        if (!candidate.name.starts_with(prefix))
            continue;
        if (!completed) {
            completed = candidate.name;
            only = candidate.file.get();
        } else {
            completed = std::string(korvel_path_text_common_prefix(*completed, candidate.name));
            only = nullptr;
        }
    }
    if (!completed)
        return;
    // A folder name typed in full is already the current file. It gets no "/", so the result is no
    // longer than the typed name and the text is left alone.
    if (only && only != state.current_file.get() && korvel_file_is_directory(only))
        *completed += '/';

    const glong typed = g_utf8_strlen(prefix.c_str(), -1);
    if (g_utf8_strlen(completed->c_str(), -1) <= typed)
        return;
    replace_name(entry, *completed);
    if (select) {
        // Reckoned from the text before the replacement, which is the same up to here. For
        // "/home/do" the name starts at 6 and has 2 characters, so the selection runs from 8.
        const int start = chars_at(text, korvel_path_text_name_start(text)) + int(typed);
        gtk_editable_select_region(editable_of(entry), start, -1);
        // Set after the selection is made: selecting notifies cursor_moved, which would take an
        // earlier mark for acceptance and parse at once.
        state.completion_selected = true;
    }
}

// The drop-down list gets only the matching rows: a model that the completion filtered itself would be
// rebuilt one row at a time.
static void update_matches(KorvelPathEntry* entry)
{
    KorvelPathEntry::State& state = entry->state;
    // Text written by the program while the focus is elsewhere must not make the folder load.
    if (!gtk_widget_has_focus(GTK_WIDGET(entry)))
        return;
    const std::string text = text_of(entry);
    const std::string prefix = text.substr(korvel_path_text_name_start(text));
    if (state.matched_folder == state.current_folder.get() && state.matched_prefix == prefix &&
        !state.candidates_stale)
        return;

    const std::string key = decomposed(prefix);
    const Ref<GtkListStore> matches =
        adopt(gtk_list_store_new(N_MATCH_COLUMNS, KORVEL_TYPE_FILE, G_TYPE_STRING, G_TYPE_STRING));
    // After a "/" the prefix is empty and every entry matches.
    for (const Candidate& candidate : candidates(entry)) {
        if (!candidate.key.starts_with(key))
            continue;
        gtk_list_store_insert_with_values(matches.get(), nullptr, -1, MATCH_FILE, candidate.file.get(),
                                          MATCH_NAME, korvel_file_get_display_name(candidate.file.get()),
                                          MATCH_FILE_NAME, candidate.name.c_str(), -1);
    }
    gtk_entry_completion_set_model(state.completion, GTK_TREE_MODEL(matches.get()));
    state.matched_folder = state.current_folder.get();
    state.matched_prefix = prefix;
}

// Writes the chosen name in place of the typed one: "/usr/lo" with the folder "local" chosen
// becomes "/usr/local/", whose entries can be completed next. This text is parsed as usual. TRUE
// keeps the toolkit from inserting a text of its own.
static gboolean match_selected(KorvelPathEntry* entry, GtkTreeModel* model, GtkTreeIter* iter)
{
    KorvelFile* file = nullptr;
    gchar* name = nullptr;
    gtk_tree_model_get(model, iter, MATCH_FILE, &file, MATCH_FILE_NAME, &name, -1);
    std::string completed = take_string(name);
    if (file && korvel_file_is_directory(file))
        completed += '/';
    if (file)
        g_object_unref(file);
    const std::string text = text_of(entry);
    const std::string replaced = text.substr(0, korvel_path_text_name_start(text)) + completed;
    gtk_entry_set_text(GTK_ENTRY(entry), replaced.c_str());
    gtk_editable_set_position(editable_of(entry), -1);
    return TRUE;
}

static void set_match_icon(GtkCellLayout*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* iter,
                           gpointer data)
{
    KorvelFile* file = nullptr;
    gtk_tree_model_get(model, iter, MATCH_FILE, &file, -1);
    Ref<GdkPixbuf> icon;
    if (file) {
        icon =
            korvel_file_load_icon(file, gtk_widget_get_screen(GTK_WIDGET(data)), KORVEL_ICON_SIZE_SMALLEST);
        g_object_unref(file);
    }
    g_object_set(cell, "pixbuf", icon.get(), nullptr);
}

static void collect_tree_views(GtkWidget* widget, gpointer views)
{
    if (GTK_IS_TREE_VIEW(widget))
        static_cast<std::vector<GtkTreeView*>*>(views)->push_back(GTK_TREE_VIEW(widget));
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), collect_tree_views, views);
}

// Tells the completion's own tree view from others by the renderer packed into it.
static bool shows_cell(GtkTreeView* view, GtkCellRenderer* cell)
{
    GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0);
    if (!column)
        return false;
    const std::vector<GtkCellRenderer*> cells =
        take_list_items<GtkCellRenderer>(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column)));
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// The toolkit's list of completions measures every row, and so asks for every icon, before it rests unless
// its rows are all of one height, which they are here. Its tree view is private, in the popup window that the
// completion made.
static void fix_row_height(GtkCellRenderer* cell, std::span<GtkWidget* const> earlier_toplevels)
{
    for (GtkWidget* toplevel : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
        if (std::find(earlier_toplevels.begin(), earlier_toplevels.end(), toplevel) !=
            earlier_toplevels.end())
            continue;
        std::vector<GtkTreeView*> views;
        collect_tree_views(toplevel, &views);
        for (GtkTreeView* view : views) {
            if (!shows_cell(view, cell))
                continue;
            for (GtkTreeViewColumn* column :
                 take_list_items<GtkTreeViewColumn>(gtk_tree_view_get_columns(view))) {
                // Room for the icon at least, until the column fills the popup's width.
                gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
                gtk_tree_view_column_set_fixed_width(column, least_column_width);
                gtk_tree_view_column_set_expand(column, TRUE);
            }
            // The toolkit requires each column to have fixed sizing before this mode is turned on.
            gtk_tree_view_set_fixed_height_mode(view, TRUE);
        }
    }
}

// The rows have been chosen by update_matches. The toolkit's own test would compare them again, by
// other rules, and could drop some.
static gboolean match_all(GtkEntryCompletion*, const char*, GtkTreeIter*, gpointer)
{
    return TRUE;
}

static void set_up_completion(KorvelPathEntry* entry)
{
    KorvelPathEntry::State& state = entry->state;
    state.model = korvel_list_model_new();
    korvel_list_model_set_show_hidden(state.model.get(), true);
    korvel_list_model_set_folders_first(state.model.get(), true);
    gtk_tree_sortable_set_sort_column_id(GTK_TREE_SORTABLE(state.model.get()), KORVEL_COLUMN_FILE_NAME,
                                         GTK_SORT_ASCENDING);
    const auto stale = [entry] { entry->state.candidates_stale = true; };
    for (const char* signal : {"row-inserted", "row-deleted", "row-changed", "rows-reordered"})
        state.model_changed.push_back(connect_signal(state.model.get(), signal, stale));

    // Taken before the completion exists, so that its popup window is the new one in
    // fix_row_height's comparison.
    const std::vector<GtkWidget*> earlier_toplevels = take_list_items<GtkWidget>(gtk_window_list_toplevels());
    state.completion = gtk_entry_completion_new();
    g_object_set(state.completion, "popup-single-match", FALSE, nullptr);
    gtk_entry_completion_set_match_func(state.completion, match_all, nullptr, nullptr);
    GtkCellLayout* layout = GTK_CELL_LAYOUT(state.completion);
    GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
    gtk_cell_layout_pack_start(layout, icon, FALSE);
    gtk_cell_layout_set_cell_data_func(layout, icon, set_match_icon, entry, nullptr);
    GtkCellRenderer* name = gtk_cell_renderer_text_new();
    gtk_cell_layout_pack_start(layout, name, TRUE);
    gtk_cell_layout_add_attribute(layout, name, "text", MATCH_NAME);
    fix_row_height(icon, earlier_toplevels);
    connect_object(state.completion, "match-selected", match_selected, entry);
    gtk_entry_set_completion(GTK_ENTRY(entry), state.completion);
    g_object_unref(state.completion);
}

// ---- Editing

static void changed(GtkEditable* editable)
{
    KorvelPathEntry* entry = KORVEL_PATH_ENTRY(editable);
    // Parsed at once and not in the idle call, so that a caller who sets text can read the file
    // right after.
    if (!entry->state.changing)
        parse(entry);
    // Once for all the changes of one key press, such as a selection replaced and a name completed.
    if (!entry->state.matches_idle.pending())
        entry->state.matches_idle = Source::idle_once([entry] { update_matches(entry); });
    if (parent_editable->changed)
        parent_editable->changed(editable);
}

// With no name begun there is nothing to extend: an empty text or one ending in "/" would match
// every entry, and a lone one would be filled in unasked.
static void complete_typed(KorvelPathEntry* entry)
{
    const std::string text = text_of(entry);
    if (!text.empty() && !text.ends_with('/'))
        complete_inline(entry, true);
}

// Completion hangs on insertion, so that a mere deletion is not filled in again at once. It waits
// for an idle call because the toolkit sets the cursor after inserting typed text, which would
// undo the selection. The high priority puts it ahead of the next key event.
static void do_insert_text(GtkEditable* editable, const char* text, int length, int* position)
{
    parent_editable->do_insert_text(editable, text, length, position);
    KorvelPathEntry* entry = KORVEL_PATH_ENTRY(editable);
    KorvelPathEntry::State& state = entry->state;
    if (!state.changing && !state.completion_idle.pending())
        state.completion_idle = Source::idle_once([entry] { complete_typed(entry); }, G_PRIORITY_HIGH);
}

// The interface starts as a copy of GtkEntry's, so methods not set here stay as they are.
static void editable_init(GtkEditableClass* iface)
{
    parent_editable = static_cast<GtkEditableClass*>(g_type_interface_peek_parent(iface));
    iface->changed = changed;
    iface->do_insert_text = do_insert_text;
}

// Moving the cursor away from a selected completion accepts it.
static void cursor_moved(KorvelPathEntry* entry)
{
    if (!entry->state.completion_selected)
        return;
    // Cleared first, since parsing notifies others, who may move the cursor and get here again.
    // The completed text was written without parsing, so that is made up for now.
    entry->state.completion_selected = false;
    parse(entry);
}

static bool at_end(KorvelPathEntry* entry)
{
    return gtk_editable_get_position(editable_of(entry)) == int(gtk_entry_get_text_length(GTK_ENTRY(entry)));
}

// A completion on show is accepted by moving the cursor to the end. Otherwise the name is
// completed outright, provided the cursor is at the end, as the completion replaces everything
// after the last "/".
static void complete_by_tab(KorvelPathEntry* entry)
{
    if (!entry->state.completion_selected && at_end(entry))
        complete_inline(entry, false);
    gtk_editable_set_position(editable_of(entry), -1);
}

static gboolean key_press_event(GtkWidget* widget, GdkEventKey* event)
{
    if ((event->keyval == GDK_Tab || event->keyval == GDK_KP_Tab) && !(event->state & GDK_CONTROL_MASK)) {
        complete_by_tab(KORVEL_PATH_ENTRY(widget));
        // Text completed outright has not been parsed yet; this makes changed do it. TRUE below
        // keeps Tab from moving the focus, while Control+Tab goes on to the parent class.
        g_signal_emit_by_name(widget, "changed");
        return TRUE;
    }
    return GTK_WIDGET_CLASS(parent_class<KorvelPathEntry>)->key_press_event(widget, event);
}

// Holds the focus for a forward move while the entry has it; Control+Tab, a backward move or a
// move into the entry goes the usual way.
static gboolean focus(GtkWidget* widget, GtkDirectionType direction)
{
    GdkModifierType modifiers = GdkModifierType(0);
    gtk_get_current_event_state(&modifiers);
    if (direction == GTK_DIR_TAB_FORWARD && gtk_widget_has_focus(widget) && !(modifiers & GDK_CONTROL_MASK)) {
        complete_by_tab(KORVEL_PATH_ENTRY(widget));
        return TRUE;
    }
    return GTK_WIDGET_CLASS(parent_class<KorvelPathEntry>)->focus(widget, direction);
}

static void activate(GtkEntry* gtk_entry)
{
    // Accepts the completion before handlers connected after this one ask for the current file.
    if (KORVEL_PATH_ENTRY(gtk_entry)->state.completion_selected)
        gtk_editable_set_position(GTK_EDITABLE(gtk_entry), -1);
    if (GTK_ENTRY_CLASS(parent_class<KorvelPathEntry>)->activate)
        GTK_ENTRY_CLASS(parent_class<KorvelPathEntry>)->activate(gtk_entry);
}

// ---- Deletion keys

static void delete_bytes(KorvelPathEntry* entry, size_t start, size_t end)
{
    const std::string text = text_of(entry);
    gtk_editable_delete_text(editable_of(entry), chars_at(text, start), chars_at(text, end));
}

struct Selection {
    size_t start;
    size_t end;
};

// The selection in bytes; without one, both ends are at the cursor.
static Selection selection_of(KorvelPathEntry* entry)
{
    int start = 0;
    int end = 0;
    if (!gtk_editable_get_selection_bounds(editable_of(entry), &start, &end))
        start = end = gtk_editable_get_position(editable_of(entry));
    const std::string text = text_of(entry);
    return {bytes_at(text, std::min(start, end)), bytes_at(text, std::max(start, end))};
}

static gboolean delete_slash_word(KorvelPathEntry* entry)
{
    const Selection selection = selection_of(entry);
    delete_bytes(entry, korvel_path_text_component_start(text_of(entry), selection.start), selection.end);
    return TRUE;
}

static gboolean delete_atom(KorvelPathEntry* entry)
{
    const Selection selection = selection_of(entry);
    if (selection.start != selection.end) {
        delete_bytes(entry, selection.start, selection.end);
        return TRUE;
    }
    // With nothing to delete the key still counts as handled, or GtkEntry's own Backspace would
    // run.
    if (selection.start == 0)
        return TRUE;
    const std::string text = text_of(entry);
    const size_t before =
        size_t(g_utf8_find_prev_char(text.c_str(), text.c_str() + selection.start) - text.c_str());
    // After a "/" the preference widens the deletion from that one character to the whole
    // component.
    const bool whole_component = text[before] == '/' && korvel_preferences_get_boolean("rox-backspace");
    delete_bytes(entry, whole_component ? korvel_path_text_component_start(text, selection.start) : before,
                 selection.start);
    return TRUE;
}

// The end of the selection counts, not its start: with "usr" selected in "/usr/local", four bytes
// go and "/local" remains.
static gboolean delete_line_to(KorvelPathEntry* entry)
{
    delete_bytes(entry, 0, selection_of(entry).end);
    return TRUE;
}

// ---- Clicks and drags

// Control+click opens the folder that ends at the first "/" from `from` on (in bytes).
static void open_ancestor(KorvelPathEntry* entry, size_t from)
{
    // With the cursor inside "usr" of "/usr/local/bin", the first "/" from there is byte 4, so the
    // text becomes "/usr/" and is activated as if by Enter.
    const std::string text = text_of(entry);
    size_t cut = text.find('/', from);
    if (cut == std::string::npos)
        return;
    // A cut at the leading "/" means the root, whose name is that "/" itself.
    if (cut == 0)
        cut = 1;
    if (cut >= text.size() || text.find_first_not_of('/', cut + 1) == std::string::npos)
        return;
    std::string ancestor = text.substr(0, cut);
    if (!ancestor.ends_with('/'))
        ancestor += '/';
    gtk_entry_set_text(GTK_ENTRY(entry), ancestor.c_str());
    gtk_editable_set_position(editable_of(entry), -1);
    gtk_widget_activate(GTK_WIDGET(entry));
}

static gboolean button_press_event(GtkWidget* widget, GdkEventButton* event)
{
    // The parent class goes first because it moves the cursor to the place clicked, which is read
    // below.
    const gboolean handled =
        GTK_WIDGET_CLASS(parent_class<KorvelPathEntry>)->button_press_event(widget, event);
    KorvelPathEntry* entry = KORVEL_PATH_ENTRY(widget);
    if (event->type == GDK_BUTTON_PRESS && event->button == 1 && (event->state & GDK_CONTROL_MASK) &&
        event->window == gtk_entry_get_text_window(GTK_ENTRY(widget))) {
        const std::string text = text_of(entry);
        open_ancestor(entry, bytes_at(text, gtk_editable_get_position(editable_of(entry))));
        return TRUE;
    }
    return handled;
}

// Control+click on the icon starts at the front of the text, where an absolute path has the root.
static void icon_press(KorvelPathEntry* entry, GtkEntryIconPosition position, GdkEventButton* event)
{
    if (position == GTK_ENTRY_ICON_PRIMARY && event->button == 1 && (event->state & GDK_CONTROL_MASK))
        open_ancestor(entry, 0);
}

static void icon_release(KorvelPathEntry* entry, GtkEntryIconPosition position, GdkEventButton* event)
{
    if (position == GTK_ENTRY_ICON_PRIMARY && event->button == 3 && !(event->state & GDK_CONTROL_MASK))
        g_signal_emit(entry, signals[POPUP_FOLDER_MENU], 0);
}

// The entry is also the source when selected text is dragged; the handlers below leave that to the
// parent class.
static bool dragging_icon(GtkWidget* widget)
{
    return gtk_entry_get_current_icon_drag_source(GTK_ENTRY(widget)) == GTK_ENTRY_ICON_PRIMARY;
}

static void drag_begin(GtkWidget* widget, GdkDragContext* context)
{
    GTK_WIDGET_CLASS(parent_class<KorvelPathEntry>)->drag_begin(widget, context);
    KorvelPathEntry* entry = KORVEL_PATH_ENTRY(widget);
    if (!dragging_icon(widget) || !entry->state.current_file)
        return;
    const int size = std::max(icon_size(entry), least_drag_icon_size);
    if (const Ref<GdkPixbuf> icon =
            korvel_file_load_icon(entry->state.current_file.get(), gtk_widget_get_screen(widget), size))
        gtk_drag_set_icon_pixbuf(context, icon.get(), 0, 0);
}

static void drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
                          guint time)
{
    KorvelPathEntry* entry = KORVEL_PATH_ENTRY(widget);
    if (!dragging_icon(widget)) {
        GTK_WIDGET_CLASS(parent_class<KorvelPathEntry>)->drag_data_get(widget, context, data, info, time);
        return;
    }
    if (entry->state.current_file)
        korvel_uri_list_set_selection(data, {retain(korvel_file_get_path(entry->state.current_file.get()))});
}

// A new theme or icon size draws another icon.
static void style_set(GtkWidget* widget, GtkStyle* previous)
{
    GTK_WIDGET_CLASS(parent_class<KorvelPathEntry>)->style_set(widget, previous);
    update_icon(KORVEL_PATH_ENTRY(widget));
}

// ---- The class

static void dispose(GObject* object)
{
    // Idle calls would run on a destroyed entry, and the file, which others may hold, would go on
    // signalling to it.
    KorvelPathEntry::State& state = KORVEL_PATH_ENTRY(object)->state;
    state.completion_idle.cancel();
    state.matches_idle.cancel();
    state.current_file_changed.disconnect();
    G_OBJECT_CLASS(parent_class<KorvelPathEntry>)->dispose(object);
}

static KorvelFile* get_current_file(KorvelPathEntry* entry)
{
    return entry->state.current_file.get();
}

// One name serves for the signal and its key binding. The offset finds the class slot whose
// function runs last, unless a connected handler returns TRUE before it.
static void add_deletion_signal(KorvelPathEntryClass* klass, Signal signal, const char* name, glong offset,
                                guint key, GdkModifierType modifiers)
{
    signals[signal] = add_signal(klass, name, {},
                                 {.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_ACTION,
                                  .class_offset = offset,
                                  .returns = G_TYPE_BOOLEAN,
                                  .accumulator = g_signal_accumulator_true_handled});
    gtk_binding_entry_add_signal(gtk_binding_set_by_class(klass), key, modifiers, name, 0);
}

static void korvel_path_entry_class_init(KorvelPathEntryClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;
    GtkWidgetClass* widget_class = GTK_WIDGET_CLASS(klass);
    widget_class->key_press_event = key_press_event;
    widget_class->button_press_event = button_press_event;
    widget_class->focus = focus;
    widget_class->drag_begin = drag_begin;
    widget_class->drag_data_get = drag_data_get;
    widget_class->style_set = style_set;
    GTK_ENTRY_CLASS(klass)->activate = activate;
    klass->delete_slash_word = delete_slash_word;
    klass->delete_atom = delete_atom;
    klass->delete_line_to = delete_line_to;

    install_properties<KorvelPathEntry>(
        klass, {property<get_current_file, korvel_path_entry_set_current_file>(g_param_spec_object(
                   "current-file", "current-file", "current-file", KORVEL_TYPE_FILE, G_PARAM_READWRITE))});
    gtk_widget_class_install_style_property(
        widget_class, g_param_spec_int("icon-size", "Icon size", "The icon size for the path entry", 1,
                                       G_MAXINT, 16, G_PARAM_READABLE));

    add_deletion_signal(klass, DELETE_SLASH_WORD, "delete-slash-word",
                        G_STRUCT_OFFSET(KorvelPathEntryClass, delete_slash_word), GDK_w, GDK_CONTROL_MASK);
    add_deletion_signal(klass, DELETE_ATOM, "delete-atom", G_STRUCT_OFFSET(KorvelPathEntryClass, delete_atom),
                        GDK_BackSpace, GdkModifierType(0));
    add_deletion_signal(klass, DELETE_LINE_TO, "delete-line-to",
                        G_STRUCT_OFFSET(KorvelPathEntryClass, delete_line_to), GDK_u, GDK_CONTROL_MASK);
    signals[POPUP_FOLDER_MENU] = add_signal(klass, "popup-folder-menu");
}

static void korvel_path_entry_init(KorvelPathEntry* entry)
{
    set_up_completion(entry);
    // Both are watched because an inline completion leaves the cursor at the end already: moving
    // it there changes nothing but the selection bound.
    for (const char* property : {"notify::cursor-position", "notify::selection-bound"})
        connect_object(
            entry, property, +[](KorvelPathEntry* self, GParamSpec*) { cursor_moved(self); }, entry);
    connect_object(entry, "icon-press", icon_press, entry);
    connect_object(entry, "icon-release", icon_release, entry);
    update_drag_source(entry);
    update_icon(entry);
}

GtkWidget* korvel_path_entry_new()
{
    return GTK_WIDGET(g_object_new(KORVEL_TYPE_PATH_ENTRY, nullptr));
}

KorvelFile* korvel_path_entry_get_current_file(KorvelPathEntry* entry)
{
    g_return_val_if_fail(KORVEL_IS_PATH_ENTRY(entry), nullptr);
    // Borrowed, and dropped when a change of the text names another file, so a caller that is
    // about to change the text retains it first.
    return entry->state.current_file.get();
}

// The text that names the file: its local path where that is UTF-8, else its URI.
static std::string text_for(KorvelFile* file)
{
    KorvelVfsPath* path = file ? korvel_file_get_path(file) : nullptr;
    if (!path)
        return "";
    if (korvel_vfs_path_get_scheme(path) == KORVEL_VFS_PATH_SCHEME_TRASH)
        return korvel_vfs_path_dup_uri(path);
    std::string local = korvel_vfs_path_dup_string(path);
    // The entry holds UTF-8 text, while a file name may be other bytes; the URI escapes them.
    if (!g_utf8_validate(local.c_str(), gssize(local.size()), nullptr))
        return korvel_vfs_path_dup_uri(path);
    // With the final "/", parse_text takes the directory itself as the folder, so its entries are
    // offered next.
    if (!local.ends_with('/') && g_file_test(local.c_str(), G_FILE_TEST_IS_DIR))
        local += '/';
    return local;
}

void korvel_path_entry_set_current_file(KorvelPathEntry* entry, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_PATH_ENTRY(entry));
    g_return_if_fail(file == nullptr || KORVEL_IS_FILE(file));
    // Does not touch current_file itself: writing the text runs changed, and parse finds the file
    // from it. No file writes an empty text.
    gtk_entry_set_text(GTK_ENTRY(entry), text_for(file).c_str());
    gtk_editable_set_position(editable_of(entry), -1);
    gtk_widget_queue_draw(GTK_WIDGET(entry));
}
