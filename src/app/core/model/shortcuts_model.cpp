/*
 * Presents the places of a side pane as a flat GTK tree model: system folders, removable volumes,
 * a separator and the user's bookmarks. Signals from files and volumes, edits through the public
 * operations and other programs' writes to the bookmarks file all end in inserting, removing or
 * announcing rows, and edits are saved as they are made. Rows are heap objects that iterators
 * point to and that know their own index, so indexes are renumbered before GTK hears of a change.
 * Each bookmark carries the unknown lines that follow it in the file, so that a save writes them
 * back.
 */
#include "app/core/model/shortcuts_model.h"

#include "app/core/model/user_dirs.h"
#include "app/core/toolkit.h"
#include "base/fd.h"
#include "base/list.h"
#include "base/replace_file.h"
#include "base/signal.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "util/folders.h"
#include "vfs/files/monitor.h"

#include <glib/gi18n.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

// The model is built as system rows, shown volumes, the separator and then bookmarks, and
// show_volume relies on that order. Bookmarks alone are written to the file, can be dragged and
// can be removed through korvel_shortcuts_model_remove.
enum class Kind { separator, system, volume, bookmark };

// A system row or bookmark has a file, a volume row has a volume, and the separator has neither.
// The list owns rows through pointers, so a row keeps its address when the list grows or is
// reordered.
struct Row {
    Kind kind;
    // The user's name of a bookmark, or the desktop folder's translated name.
    std::optional<std::string> name;
    Ref<KorvelFile> file;
    Ref<KorvelVfsVolume> volume;
    Connection file_changed;
    Connection file_renamed;
    Connection file_destroyed;
    Connection volume_changed;
    // The row's place in the list, kept current so that paths and iteration cost nothing.
    size_t index = 0;
    // The lines of other programs that followed this bookmark in the file. They are written back after it.
    std::vector<std::string> foreign_lines;

    Row(Kind kind, Ref<KorvelFile> file, std::optional<std::string> name = std::nullopt)
        : kind(kind), name(std::move(name)), file(std::move(file))
    {}
    // A copy would end the same file watch a second time when it is destroyed.
    Row(const Row&) = delete;

    // Ends the korvel_file_watch that insert_row began, so a row with a file has to go through
    // insert_row before it is destroyed. The signals are disconnected first, so that ending the
    // watch cannot call back for a row that is going away.
    ~Row()
    {
        file_changed.disconnect();
        file_renamed.disconnect();
        file_destroyed.disconnect();
        if (file)
            korvel_file_unwatch(file.get());
    }
};

// A hidden volume is still followed, because its "changed" signal is what turns it into a row, for
// instance when a medium is put in.
struct HiddenVolume {
    Ref<KorvelVfsVolume> volume;
    Connection changed;
};

// The standard folders that a new bookmarks file lists, by their English names.
struct DefaultBookmark {
    // N_ only marks the names for translation; the translated text is looked up when the bookmark
    // is made.
    GUserDirectory directory;
    const char* name;
};

constexpr DefaultBookmark default_bookmarks[] = {
    {G_USER_DIRECTORY_DOCUMENTS, N_("Documents")}, {G_USER_DIRECTORY_DOWNLOAD, N_("Download")},
    {G_USER_DIRECTORY_MUSIC, N_("Music")},         {G_USER_DIRECTORY_PICTURES, N_("Pictures")},
    {G_USER_DIRECTORY_VIDEOS, N_("Videos")},
};

// Iterators hold the row, and stay valid while it lives.
constexpr gint iter_stamp = 0x5c0a7c75;

} // namespace

struct KorvelShortcutsModel {
    GObject parent;

    struct State {
        // In display order.
        std::vector<std::unique_ptr<Row>> rows;
        // Volumes that are known but not shown, because they are absent or not removable.
        std::vector<HiddenVolume> hidden_volumes;
        Ref<KorvelVfsVolumeManager> volume_manager;
        Connection volumes_added;
        Connection volumes_removed;

        std::string bookmarks_path;
        // The same file as bookmarks_path, in the form that monitor events are compared with.
        Ref<KorvelVfsPath> bookmarks_file;
        Ref<KorvelVfsMonitor> monitor;
        // On the home folder, for the name: a program that replaces the file by a rename leaves a watch on
        // the file itself behind on the old one.
        KorvelVfsMonitorHandle* watch = nullptr;
        // What the file held when it was last read or written, so that a change that is no news, such as our
        // own save, reads nothing again.
        std::optional<std::string> known_content;
        // Why an existing file could not be read. Until it can, saving would destroy what it holds.
        int read_errno = 0;
        // Other programs' lines before the first bookmark.
        std::vector<std::string> leading_lines;
    } state;
};

struct KorvelShortcutsModelClass {
    GObjectClass parent;
};

static void tree_model_init(GtkTreeModelIface* iface);
static void drag_source_init(GtkTreeDragSourceIface* iface);

DEFINE_TYPE(KorvelShortcutsModel, korvel_shortcuts_model, G_TYPE_OBJECT,
            implements(GTK_TYPE_TREE_MODEL, tree_model_init),
            implements(GTK_TYPE_TREE_DRAG_SOURCE, drag_source_init))

using Rows = std::vector<std::unique_ptr<Row>>;

// --- Rows

static Row* row_of(GtkTreeIter* iter)
{
    // Valid only for iterators that carry iter_stamp. The stamp is the same for all rows, so it
    // tells a foreign iterator but not one whose row has since been removed.
    return static_cast<Row*>(iter->user_data);
}

static GtkTreeIter iter_of(Row* row)
{
    return GtkTreeIter{.stamp = iter_stamp, .user_data = row, .user_data2 = nullptr, .user_data3 = nullptr};
}

static TreePath path_of(size_t index)
{
    return TreePath(gtk_tree_path_new_from_indices(gint(index), -1));
}

// The index that a path names at the top level, or none.
static std::optional<size_t> index_of(GtkTreePath* path)
{
    // Does not check the upper end: a path just past the last row is a valid place to append, so
    // callers compare with the number of rows where they need an existing one.
    if (!path || gtk_tree_path_get_depth(path) != 1 || gtk_tree_path_get_indices(path)[0] < 0)
        return std::nullopt;
    return size_t(gtk_tree_path_get_indices(path)[0]);
}

// To be called after each insertion or removal with the first index that shifted; paths and
// iter_next go wrong while an index is stale.
static void renumber(Rows& rows, size_t from)
{
    for (size_t index = from; index < rows.size(); ++index)
        rows[index]->index = index;
}

static void emit_row_changed(KorvelShortcutsModel* model, Row* row)
{
    GtkTreeIter iter = iter_of(row);
    gtk_tree_model_row_changed(GTK_TREE_MODEL(model), path_of(row->index).get(), &iter);
}

// Other programs' lines that come before the row at `index` in the file: those of the bookmark before it,
// or those before all bookmarks.
static std::vector<std::string>& lines_before(KorvelShortcutsModel* model, size_t index)
{
    auto& rows = model->state.rows;
    // The condition tests before it decrements: index 3 visits rows 2, 1 and 0, and index 0 visits
    // none and falls through to the leading lines.
    for (size_t before = index; before-- > 0;) {
        if (rows[before]->kind == Kind::bookmark)
            return rows[before]->foreign_lines;
    }
    return model->state.leading_lines;
}

// Takes the row out, so that the lines that follow it in the file stay where they are.
static std::unique_ptr<Row> take_row(KorvelShortcutsModel* model, size_t index)
{
    // With bookmark A, line x, bookmark B and line y in the file, taking B out hands y to A, and
    // the file then reads A, x, y. The row leaves without its lines, so a bookmark that is moved
    // does not drag them along.
    auto& rows = model->state.rows;
    std::unique_ptr<Row> row = std::move(rows[index]);
    rows.erase(rows.begin() + std::ptrdiff_t(index));
    if (!row->foreign_lines.empty()) {
        // The row is already erased, so `index` now names its successor and the search covers just
        // the rows that stood before it.
        std::vector<std::string>& lines = lines_before(model, index);
        std::ranges::move(row->foreign_lines, std::back_inserter(lines));
        row->foreign_lines.clear();
    }
    renumber(rows, index);
    return row;
}

static void save_bookmarks(KorvelShortcutsModel* model);
static void on_file_changed(KorvelShortcutsModel* model, KorvelFile* file);
static void on_file_renamed(KorvelShortcutsModel* model, KorvelFile* file);
static void on_file_destroyed(KorvelShortcutsModel* model, KorvelFile* file);

static Row* insert_row(KorvelShortcutsModel* model, size_t index, std::unique_ptr<Row> owned)
{
    auto& rows = model->state.rows;
    Row* row = owned.get();
    // The watch and the signals belong to the row from here on; its destructor undoes them.
    if (KorvelFile* file = row->file.get()) {
        korvel_file_watch(file);
        row->file_changed = connect_signal(file, "changed", on_file_changed, model);
        row->file_renamed = connect_signal(file, "renamed", on_file_renamed, model);
        row->file_destroyed = connect_signal(file, "destroy", on_file_destroyed, model);
    }
    // A place past the end appends: index 9 in a list of 5 rows becomes 5.
    index = std::min(index, rows.size());
    rows.insert(rows.begin() + std::ptrdiff_t(index), std::move(owned));
    // Indexes have to be right before the signal below, because a listener may ask for paths or
    // neighbours at once.
    renumber(rows, index);

    GtkTreeIter iter = iter_of(row);
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(model), path_of(index).get(), &iter);
    return row;
}

// `save` is false where the rows follow the file, so that reading it never writes it.
static void remove_row(KorvelShortcutsModel* model, size_t index, bool save = true)
{
    // GTK wants the row gone from the model when row-deleted is emitted, but the row itself lives
    // until this function ends, since its file or volume may be the sender of the signal being
    // handled.
    const std::unique_ptr<Row> row = take_row(model, index);
    gtk_tree_model_row_deleted(GTK_TREE_MODEL(model), path_of(index).get());
    // Rows other than bookmarks are not part of the file's content, so removing one writes the
    // file only if the content already differed from what is known to be there.
    if (save)
        save_bookmarks(model);
}

static std::optional<size_t> find_row(KorvelShortcutsModel* model, auto matches)
{
    const auto& rows = model->state.rows;
    const auto found =
        std::ranges::find_if(rows, [&](const std::unique_ptr<Row>& row) { return matches(*row); });
    if (found == rows.end())
        return std::nullopt;
    return size_t(found - rows.begin());
}

static std::optional<size_t> row_of_file(KorvelShortcutsModel* model, KorvelFile* file)
{
    // Compares the objects, not their paths. Volume rows have no file and are never found for one;
    // korvel_shortcuts_model_iter_for_file covers them by mount point.
    return find_row(model, [file](const Row& row) { return row.file == file; });
}

static void on_file_changed(KorvelShortcutsModel* model, KorvelFile* file)
{
    const std::optional<size_t> index = row_of_file(model, file);
    if (!index)
        return;
    // A place that has stopped being a folder, for instance because it was deleted or replaced by
    // a plain file, loses its row, and a bookmark its line as well.
    if (korvel_file_is_directory(file))
        emit_row_changed(model, model->state.rows[*index].get());
    else
        remove_row(model, *index);
}

// A bookmark follows its folder to the new name at once: left to a later save, the old name would be read
// at the next start as a folder that has gone, and the bookmark dropped.
static void on_file_renamed(KorvelShortcutsModel* model, KorvelFile* file)
{
    const std::optional<size_t> index = row_of_file(model, file);
    // bookmark_line asks the file for its path at the time of the save, so saving again is enough
    // to bring the new name into the file.
    if (index && model->state.rows[*index]->kind == Kind::bookmark)
        save_bookmarks(model);
}

static void on_file_destroyed(KorvelShortcutsModel* model, KorvelFile* file)
{
    if (const std::optional<size_t> index = row_of_file(model, file))
        remove_row(model, *index);
}

// --- The bookmarks file

static std::string bookmark_line(const Row& row)
{
    // The format is the URI, then a space and the name if there is one. Blanks are escaped in a
    // URI, so parse_line can split at the first blank: the folder "My Files" named "Old Work" ends
    // in "My%20Files Old Work".
    std::string line = korvel_vfs_path_dup_uri(korvel_file_get_path(row.file.get()));
    if (row.name)
        line += " " + *row.name;
    return line;
}

static std::string bookmarks_content(KorvelShortcutsModel* model)
{
    // Leading lines come first, then each bookmark with the lines that followed it, so that other
    // programs' lines keep their places. Blank lines are not kept, because add_bookmarks skips
    // them.
    std::string content;
    const auto add = [&content](const std::string& line) { content += line + "\n"; };
    std::ranges::for_each(model->state.leading_lines, add);
    for (const std::unique_ptr<Row>& row : model->state.rows) {
        if (row->kind != Kind::bookmark)
            continue;
        add(bookmark_line(*row));
        std::ranges::for_each(row->foreign_lines, add);
    }
    return content;
}

static void save_bookmarks(KorvelShortcutsModel* model)
{
    auto& state = model->state;
    // Set when the first read failed for a reason other than a missing file; reload_bookmarks
    // clears it once the file can be read, and saving works again.
    if (state.read_errno != 0) {
        g_warning("Failed to write `%s': %s", state.bookmarks_path.c_str(), g_strerror(state.read_errno));
        return;
    }
    std::string content = bookmarks_content(model);
    // Before the first successful read or write the known content is unset and equals no text, so
    // a new file is written even when there are no bookmarks to put in it.
    if (content == state.known_content)
        return;
    // On failure the known content stays as it was, so the next save sees a difference and tries
    // again.
    if (const std::optional<ReplaceFailure> failure = replace_file(state.bookmarks_path, content)) {
        if (failure->step == ReplaceFailure::Step::create)
            g_warning("Failed to open `%s' for writing: %s", failure->temporary.c_str(),
                      g_strerror(failure->errnum));
        else
            g_warning("Failed to write `%s': %s", state.bookmarks_path.c_str(), g_strerror(failure->errnum));
        return;
    }
    state.known_content = std::move(content);
}

// The bookmark that a line names, or none when it names no place of ours.
struct BookmarkLine {
    Ref<KorvelVfsPath> path;
    std::optional<std::string> name;
};

static std::optional<BookmarkLine> parse_line(std::string_view line)
{
    const auto blank = [](char c) { return g_ascii_isspace(c); };
    const std::string_view text = trim(line);
    // Without a blank the search stops at the end of the text, the whole text is the URI and the
    // name is empty. An empty name becomes none, and the row then shows the folder's display name.
    const auto end_of_uri = std::ranges::find_if(text, blank);
    const std::string uri(text.begin(), end_of_uri);
    Ref<KorvelVfsPath> path = korvel_vfs_path_new(uri.c_str(), nullptr);
    if (!path)
        return std::nullopt;
    const std::string_view name = trim(text.substr(size_t(end_of_uri - text.begin())));
    return BookmarkLine{std::move(path), name.empty() ? std::nullopt : std::optional<std::string>(name)};
}

// Appends the rows of the file's lines. A line that names a local place that is gone, or no folder, gives
// none, and goes with the next save; one in the trash that cannot be examined is kept like another
// program's.
static void add_bookmarks(KorvelShortcutsModel* model, const std::string& content)
{
    auto& state = model->state;
    // Points to where unknown lines go: to the leading lines until a bookmark gets a row, then to
    // the latest such row. Lines x, A, y, B give x to the model and y to A. The pointer survives
    // further insertions because rows do not move in memory.
    std::vector<std::string>* foreign = &state.leading_lines;
    for (const std::string& line : split(content, "\n")) {
        if (trim(line).empty())
            continue;
        std::optional<BookmarkLine> bookmark = parse_line(line);
        if (!bookmark) {
            foreign->push_back(line);
            continue;
        }
        // No file means that the place could not be examined. For a scheme other than FILE the
        // line is kept as foreign, and the check after it then passes over both cases.
        Ref<KorvelFile> file = korvel_file_get_for_path(bookmark->path.get(), nullptr);
        if (!file && korvel_vfs_path_get_scheme(bookmark->path.get()) != KORVEL_VFS_PATH_SCHEME_FILE)
            foreign->push_back(line);
        if (!file || !korvel_file_is_directory(file.get()))
            continue;
        auto row = std::make_unique<Row>(Kind::bookmark, std::move(file), std::move(bookmark->name));
        foreign = &insert_row(model, state.rows.size(), std::move(row))->foreign_lines;
    }
}

static void add_default_bookmarks(KorvelShortcutsModel* model)
{
    const std::string home = yolm_get_homedir();
    for (const DefaultBookmark& bookmark : default_bookmarks) {
        const char* folder = g_get_user_special_dir(bookmark.directory);
        // In the user directories convention, a folder that points to the home folder is switched
        // off; an unset one gives null. Both sides are canonicalized so that different spellings
        // of the same path still match.
        if (!folder ||
            korvel_vfs_canonicalize_filename(folder) == korvel_vfs_canonicalize_filename(home.c_str()))
            continue;
        const Ref<KorvelVfsPath> path = korvel_vfs_path_new(folder, nullptr);
        Ref<KorvelFile> file = path ? korvel_file_get_for_path(path.get(), nullptr) : nullptr;
        if (!file || !korvel_file_is_directory(file.get()))
            continue;
        // The translated name becomes the bookmark's own name and is written to the file like one
        // that the user gave.
        insert_row(model, model->state.rows.size(),
                   std::make_unique<Row>(Kind::bookmark, std::move(file),
                                         korvel_user_dirs_translate(bookmark.name)));
    }
}

static void load_bookmarks(KorvelShortcutsModel* model)
{
    auto& state = model->state;
    std::optional<std::string> content = read_regular_file(state.bookmarks_path.c_str());
    // errno belongs to the read just above, so no other call may come between them. A missing file
    // means a first start: the defaults are shown and written, so that later starts find a file.
    if (!content && errno == ENOENT) {
        add_default_bookmarks(model);
        save_bookmarks(model);
        return;
    }
    if (!content) {
        // Any other failure, such as a lack of permission, shows no bookmarks and blocks saving,
        // because an almost empty list would replace the user's file.
        state.read_errno = errno;
        g_warning("Failed to read `%s': %s", state.bookmarks_path.c_str(), g_strerror(errno));
        return;
    }
    add_bookmarks(model, *content);
    // Keeps the text as it was read, not as the rows would write it. If lines were dropped on
    // reading, the two differ and the next save writes the shorter file.
    state.known_content = std::move(content);
}

// Shows what another program has written. A file that is gone or cannot be read leaves the rows as they
// are; the next change writes them.
static void reload_bookmarks(KorvelShortcutsModel* model)
{
    auto& state = model->state;
    std::optional<std::string> content = read_regular_file(state.bookmarks_path.c_str());
    // Our own save raises an event too; its content equals the known one and ends here, without
    // rebuilding the rows.
    if (!content || (content == state.known_content && state.read_errno == 0))
        return;

    // The signals below run listeners, one of which may release the last other reference to the
    // model.
    const Ref<KorvelShortcutsModel> alive = retain(model);
    // Runs from the end so that a removal does not shift the rows still to be visited. System
    // rows, volumes and the separator stay.
    for (size_t index = state.rows.size(); index-- > 0;) {
        if (state.rows[index]->kind == Kind::bookmark)
            remove_row(model, index, false);
    }
    // Has to follow the removals: take_row hands the lines of each removed bookmark to the one
    // before it and at last to the leading lines, which would otherwise appear twice after the new
    // content is read.
    state.leading_lines.clear();
    state.read_errno = 0;
    add_bookmarks(model, *content);
    state.known_content = std::move(content);
}

static void on_home_event(KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent event,
                          KorvelVfsPath*, KorvelVfsPath* event_path, gpointer data)
{
    auto* model = static_cast<KorvelShortcutsModel*>(data);
    // The whole home folder is watched, so most checks here turn away events of other files. A
    // deletion is ignored because the rows are to stay as they are.
    if (event != KORVEL_VFS_MONITOR_EVENT_DELETED &&
        korvel_vfs_path_equal(event_path, model->state.bookmarks_file.get()))
        reload_bookmarks(model);
}

// --- Volumes

static bool is_shown(KorvelVfsVolume* volume)
{
    // Both must hold: a fixed disk never gets a row, and a card reader without a card waits among
    // the hidden volumes.
    return korvel_vfs_volume_is_removable(volume) && korvel_vfs_volume_is_present(volume);
}

static std::optional<size_t> row_of_volume(KorvelShortcutsModel* model, KorvelVfsVolume* volume)
{
    return find_row(model, [volume](const Row& row) { return row.volume == volume; });
}

static auto hidden_volume(KorvelShortcutsModel* model, KorvelVfsVolume* volume)
{
    auto& hidden = model->state.hidden_volumes;
    // Gives the end of the list when the volume is not hidden. The iterator is good only until the
    // list of hidden volumes changes.
    return std::ranges::find(hidden, volume, [](const HiddenVolume& entry) { return entry.volume.get(); });
}

static void on_volume_changed(KorvelShortcutsModel* model, KorvelVfsVolume* volume);

// A known volume is either in this list or has a row. Callers that turn a row into a hidden volume
// remove the row themselves.
static void hide_volume(KorvelShortcutsModel* model, KorvelVfsVolume* volume)
{
    model->state.hidden_volumes.push_back(
        {retain(volume), connect_signal(volume, "changed", on_volume_changed, model)});
}

static void show_volume(KorvelShortcutsModel* model, KorvelVfsVolume* volume)
{
    // The row gets no file, because the mount point comes and goes while the row stays; row_file
    // looks it up when asked.
    auto row = std::make_unique<Row>(Kind::volume, nullptr);
    row->volume = retain(volume);
    row->volume_changed = connect_signal(volume, "changed", on_volume_changed, model);
    // Places the row after the system rows and earlier volumes. During construction there is no
    // separator yet, so nothing is found and the row is appended.
    const std::optional<size_t> before = find_row(
        model, [](const Row& row) { return row.kind == Kind::separator || row.kind == Kind::bookmark; });
    insert_row(model, before.value_or(model->state.rows.size()), std::move(row));
}

static void on_volume_changed(KorvelShortcutsModel* model, KorvelVfsVolume* volume)
{
    // Erasing the hidden entry or the row releases the model's reference to the volume whose
    // signal is being handled.
    const Ref<KorvelVfsVolume> alive = retain(volume);
    auto& hidden = model->state.hidden_volumes;
    if (const auto entry = hidden_volume(model, volume); entry != hidden.end()) {
        if (is_shown(volume)) {
            hidden.erase(entry);
            show_volume(model, volume);
        }
    } else if (const std::optional<size_t> index = row_of_volume(model, volume)) {
        if (is_shown(volume)) {
            emit_row_changed(model, model->state.rows[*index].get());
        } else {
            // This changes only the hidden list, so the index found above still names the right
            // row in the next step.
            hide_volume(model, volume);
            remove_row(model, *index);
        }
    }
}

static void on_volumes_added(KorvelShortcutsModel* model, GList* volumes)
{
    for (KorvelVfsVolume* volume : list_items<KorvelVfsVolume>(volumes)) {
        // Each new volume enters as hidden, and the change handler then gives it a row if it is to
        // be shown, so both cases take the same path.
        hide_volume(model, volume);
        on_volume_changed(model, volume);
    }
}

static void on_volumes_removed(KorvelShortcutsModel* model, GList* volumes)
{
    for (KorvelVfsVolume* volume : list_items<KorvelVfsVolume>(volumes)) {
        // A volume that goes away may be in either place. Dropping a hidden one changes no row, so
        // GTK is told nothing.
        auto& hidden = model->state.hidden_volumes;
        if (const auto entry = hidden_volume(model, volume); entry != hidden.end())
            hidden.erase(entry);
        else if (const std::optional<size_t> index = row_of_volume(model, volume))
            remove_row(model, *index);
    }
}

// --- Construction

static void add_system_row(KorvelShortcutsModel* model, Ref<KorvelVfsPath> path,
                           std::optional<std::string> name = std::nullopt)
{
    // A place without a path, or whose file cannot be had, simply gets no row. Rows without a name
    // of their own show the file's display name.
    if (Ref<KorvelFile> file = path ? korvel_file_get_for_path(path.get(), nullptr) : nullptr)
        insert_row(model, model->state.rows.size(),
                   std::make_unique<Row>(Kind::system, std::move(file), std::move(name)));
}

static void add_desktop_row(KorvelShortcutsModel* model)
{
    const std::string home = yolm_get_homedir();
    const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
    // Falls back to "Desktop" in the home folder when the user directories name none.
    const std::string desktop = special ? std::string(special) : join_path(home, "Desktop");
    // A desktop that is the home folder itself would repeat the home row.
    if (korvel_vfs_canonicalize_filename(desktop.c_str()) == korvel_vfs_canonicalize_filename(home.c_str()))
        return;
    add_system_row(model, korvel_vfs_path_new(desktop.c_str(), nullptr),
                   korvel_user_dirs_translate("Desktop"));
}

static void korvel_shortcuts_model_init(KorvelShortcutsModel* model)
{
    auto& state = model->state;
    state.volume_manager = korvel_vfs_volume_manager_get_default();
    state.volumes_added =
        connect_signal(state.volume_manager.get(), "volumes-added", on_volumes_added, model);
    state.volumes_removed =
        connect_signal(state.volume_manager.get(), "volumes-removed", on_volumes_removed, model);

    // These calls append, so their order is the display order. The volumes, the separator and the
    // bookmarks have to follow in that sequence, because the code up to the end of this function
    // appends as well.
    add_system_row(model, korvel_vfs_path_get_for_home());
    add_system_row(model, korvel_vfs_path_get_for_trash());
    add_desktop_row(model);
    add_system_row(model, korvel_vfs_path_get_for_root());

    for (const Ref<KorvelVfsVolume>& volume :
         korvel_vfs_volume_manager_get_volumes(state.volume_manager.get())) {
        if (is_shown(volume.get()))
            show_volume(model, volume.get());
        else
            hide_volume(model, volume.get());
    }
    // Added even when no volume is shown: a volume that appears later takes its place in front of
    // it.
    insert_row(model, state.rows.size(), std::make_unique<Row>(Kind::separator, nullptr));

    state.bookmarks_path = join_path(yolm_get_homedir(), ".gtk-bookmarks");
    state.bookmarks_file = korvel_vfs_path_new(state.bookmarks_path.c_str(), nullptr);
    state.monitor = korvel_vfs_monitor_get_default();
    // Watching first, so that a change made while we read is not missed.
    if (state.monitor && state.bookmarks_file)
        state.watch = korvel_vfs_monitor_add_directory(state.monitor.get(),
                                                       korvel_vfs_path_get_parent(state.bookmarks_file.get()),
                                                       on_home_event, model);
    load_bookmarks(model);
}

static void korvel_shortcuts_model_dispose(GObject* object)
{
    auto& state = KORVEL_SHORTCUTS_MODEL(object)->state;
    // The watch callback and the volume signals hold a plain pointer to the model, so they end
    // before the state they use is cleared. The handle is set to null, which makes a second
    // dispose harmless.
    if (state.watch)
        korvel_vfs_monitor_remove(state.monitor.get(), std::exchange(state.watch, nullptr));
    state.monitor.reset();
    state.volumes_added.disconnect();
    state.volumes_removed.disconnect();
    // Clearing the list sends no row-deleted signals and saves nothing; edits were saved when they
    // were made.
    state.rows.clear();
    state.hidden_volumes.clear();
    state.volume_manager.reset();
    G_OBJECT_CLASS(parent_class<KorvelShortcutsModel>)->dispose(object);
}

static void korvel_shortcuts_model_class_init(KorvelShortcutsModelClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_shortcuts_model_dispose;
}

Ref<KorvelShortcutsModel> korvel_shortcuts_model_get_default()
{
    // A weak reference, so that this variable does not keep the model alive once the last user has
    // let go of it.
    static WeakRef<KorvelShortcutsModel> instance;
    return shared_instance(instance, [] {
        return adopt(KORVEL_SHORTCUTS_MODEL(g_object_new(KORVEL_TYPE_SHORTCUTS_MODEL, nullptr)));
    });
}

// --- The tree model

static GType column_types[KORVEL_SHORTCUTS_MODEL_N_COLUMNS];

static GtkTreeModelFlags get_flags(GtkTreeModel*)
{
    // Iterators may be called persistent because they point to the row object, whose address
    // survives insertions and moves of other rows. Being a plain list spares GTK from asking for
    // children.
    return GtkTreeModelFlags(GTK_TREE_MODEL_ITERS_PERSIST | GTK_TREE_MODEL_LIST_ONLY);
}

static gint get_n_columns(GtkTreeModel*)
{
    return KORVEL_SHORTCUTS_MODEL_N_COLUMNS;
}

static GType get_column_type(GtkTreeModel*, gint column)
{
    g_return_val_if_fail(column >= 0 && column < KORVEL_SHORTCUTS_MODEL_N_COLUMNS, G_TYPE_INVALID);
    return column_types[column];
}

static gboolean nth_row(GtkTreeModel* model, GtkTreeIter* iter, size_t index)
{
    const auto& rows = KORVEL_SHORTCUTS_MODEL(model)->state.rows;
    // The bound for all iterators made from a position is checked here, so callers such as
    // iter_next may pass an index one past the end.
    if (index >= rows.size())
        return false;
    *iter = iter_of(rows[index].get());
    return true;
}

static gboolean get_iter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path)
{
    const std::optional<size_t> index = index_of(path);
    return index && nth_row(model, iter, *index);
}

static GtkTreePath* get_path(GtkTreeModel*, GtkTreeIter* iter)
{
    g_return_val_if_fail(iter->stamp == iter_stamp, nullptr);
    // The path is handed over to the caller, who frees it. The stored index saves a search through
    // the rows.
    return path_of(row_of(iter)->index).release();
}

static std::string row_name(const Row& row)
{
    // A volume's own name comes first, then the name kept in the row, then the file's display
    // name. The separator has none of these and gives an empty text.
    if (row.volume) {
        if (const char* name = korvel_vfs_volume_get_name(row.volume.get()))
            return name;
    }
    if (row.name)
        return *row.name;
    return row.file ? korvel_file_get_display_name(row.file.get()) : "";
}

static Ref<KorvelFile> row_file(const Row& row)
{
    // A volume's folder is looked up through its mount point each time, so it follows mounting and
    // unmounting; without a mount point there is no file.
    if (row.file || !row.volume)
        return row.file;
    KorvelVfsPath* mount_point = korvel_vfs_volume_get_mount_point(row.volume.get());
    return mount_point ? korvel_file_get_for_path(mount_point, nullptr) : nullptr;
}

static void get_value(GtkTreeModel*, GtkTreeIter* iter, gint column, GValue* value)
{
    g_return_if_fail(iter->stamp == iter_stamp);
    g_return_if_fail(column >= 0 && column < KORVEL_SHORTCUTS_MODEL_N_COLUMNS);
    const Row& row = *row_of(iter);
    g_value_init(value, column_types[column]);
    switch (KorvelShortcutsModelColumn(column)) {
    case KORVEL_SHORTCUTS_MODEL_COLUMN_NAME:
        g_value_set_string(value, row_name(row).c_str());
        break;
    case KORVEL_SHORTCUTS_MODEL_COLUMN_FILE:
        // The GValue takes its own reference, so the temporary one from row_file may go at the end
        // of this statement.
        g_value_set_object(value, row_file(row).get());
        break;
    case KORVEL_SHORTCUTS_MODEL_COLUMN_VOLUME:
        g_value_set_object(value, row.volume.get());
        break;
    case KORVEL_SHORTCUTS_MODEL_COLUMN_MUTABLE:
        g_value_set_boolean(value, row.kind == Kind::bookmark);
        break;
    case KORVEL_SHORTCUTS_MODEL_COLUMN_SEPARATOR:
        g_value_set_boolean(value, row.kind == Kind::separator);
        break;
    // Excluded by the check above; the case is listed so that the switch names each value of the
    // enumeration.
    case KORVEL_SHORTCUTS_MODEL_N_COLUMNS:
        break;
    }
}

static gboolean iter_next(GtkTreeModel* model, GtkTreeIter* iter)
{
    g_return_val_if_fail(iter->stamp == iter_stamp, false);
    // Continues from the row's present index, so an iterator goes on correctly after rows before
    // it were inserted or removed.
    return nth_row(model, iter, row_of(iter)->index + 1);
}

static gboolean iter_nth_child(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n)
{
    // A null parent stands for the top level, the only one with rows; asking for the children of a
    // row gives none.
    return !parent && n >= 0 && nth_row(model, iter, size_t(n));
}

static gboolean iter_children(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent)
{
    return iter_nth_child(model, iter, parent, 0);
}

static gboolean iter_has_child(GtkTreeModel*, GtkTreeIter*)
{
    return false;
}

static gint iter_n_children(GtkTreeModel* model, GtkTreeIter* iter)
{
    // GTK asks with a null iterator for the number of rows at the top level.
    return iter ? 0 : gint(KORVEL_SHORTCUTS_MODEL(model)->state.rows.size());
}

static gboolean iter_parent(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*)
{
    return false;
}

static void tree_model_init(GtkTreeModelIface* iface)
{
    // GObject type ids exist only at run time, so the table is filled here, when the interface is
    // set up and before an instance can be asked for a column.
    column_types[KORVEL_SHORTCUTS_MODEL_COLUMN_NAME] = G_TYPE_STRING;
    column_types[KORVEL_SHORTCUTS_MODEL_COLUMN_FILE] = KORVEL_TYPE_FILE;
    column_types[KORVEL_SHORTCUTS_MODEL_COLUMN_VOLUME] = KORVEL_VFS_TYPE_VOLUME;
    column_types[KORVEL_SHORTCUTS_MODEL_COLUMN_MUTABLE] = G_TYPE_BOOLEAN;
    column_types[KORVEL_SHORTCUTS_MODEL_COLUMN_SEPARATOR] = G_TYPE_BOOLEAN;

    iface->get_flags = get_flags;
    iface->get_n_columns = get_n_columns;
    iface->get_column_type = get_column_type;
    iface->get_iter = get_iter;
    iface->get_path = get_path;
    iface->get_value = get_value;
    iface->iter_next = iter_next;
    iface->iter_children = iter_children;
    iface->iter_has_child = iter_has_child;
    iface->iter_n_children = iter_n_children;
    iface->iter_nth_child = iter_nth_child;
    iface->iter_parent = iter_parent;
}

// Dragging a bookmark moves it within the pane, which the pane does itself: no data leaves the model.
static gboolean row_draggable(GtkTreeDragSource* source, GtkTreePath* path)
{
    const std::optional<size_t> index = index_of(path);
    const auto& rows = KORVEL_SHORTCUTS_MODEL(source)->state.rows;
    return index && *index < rows.size() && rows[*index]->kind == Kind::bookmark;
}

static gboolean drag_data_get(GtkTreeDragSource*, GtkTreePath*, GtkSelectionData*)
{
    return false;
}

static gboolean drag_data_delete(GtkTreeDragSource*, GtkTreePath*)
{
    return false;
}

static void drag_source_init(GtkTreeDragSourceIface* iface)
{
    iface->row_draggable = row_draggable;
    iface->drag_data_get = drag_data_get;
    iface->drag_data_delete = drag_data_delete;
}

// --- Public operations

bool korvel_shortcuts_model_iter_for_file(KorvelShortcutsModel* model, KorvelFile* file, GtkTreeIter* iter)
{
    g_return_val_if_fail(KORVEL_IS_SHORTCUTS_MODEL(model), false);
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    g_return_val_if_fail(iter != NULL, false);
    KorvelVfsPath* path = korvel_file_get_path(file);
    // Rows with a file are matched by the object. A volume row counts only while mounted and is
    // matched by the path of its mount point, so that opening a mounted stick finds its row. The
    // first match wins, which puts a system row before a bookmark of the same file.
    const std::optional<size_t> index = find_row(model, [&](const Row& row) {
        if (row.file)
            return row.file == file;
        if (!row.volume || !korvel_vfs_volume_is_mounted(row.volume.get()))
            return false;
        KorvelVfsPath* mount_point = korvel_vfs_volume_get_mount_point(row.volume.get());
        return mount_point && korvel_vfs_path_equal(mount_point, path);
    });
    return index && nth_row(GTK_TREE_MODEL(model), iter, *index);
}

bool korvel_shortcuts_model_drop_possible(KorvelShortcutsModel* model, GtkTreePath* path)
{
    g_return_val_if_fail(KORVEL_IS_SHORTCUTS_MODEL(model), false);
    g_return_val_if_fail(path != NULL, false);
    const std::optional<size_t> index = index_of(path);
    const auto& rows = model->state.rows;
    // A drop on a bookmark or past the end is accepted. Places at system folders, volumes and the
    // separator are refused, which keeps bookmarks below the separator.
    return index && (*index >= rows.size() || rows[*index]->kind == Kind::bookmark);
}

void korvel_shortcuts_model_add(KorvelShortcutsModel* model, GtkTreePath* path, KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_SHORTCUTS_MODEL(model));
    g_return_if_fail(index_of(path).has_value());
    g_return_if_fail(KORVEL_IS_FILE(file));
    // A folder that already has a row, as a bookmark or as a system folder, is not added again.
    if (row_of_file(model, file))
        return;
    // The row goes in at the path's place without a look at what kind of row is there;
    // korvel_shortcuts_model_drop_possible answers that.
    insert_row(model, *index_of(path), std::make_unique<Row>(Kind::bookmark, retain(file)));
    save_bookmarks(model);
}

void korvel_shortcuts_model_move(KorvelShortcutsModel* model, GtkTreePath* from, GtkTreePath* to)
{
    g_return_if_fail(KORVEL_IS_SHORTCUTS_MODEL(model));
    auto& rows = model->state.rows;
    const std::optional<size_t> source = index_of(from);
    const std::optional<size_t> target = index_of(to);
    g_return_if_fail(source && *source < rows.size());
    g_return_if_fail(target && *target < rows.size());
    if (*source == *target)
        return;

    // `to` is the row's final index, so it needs no correction for the gap. Moving 0 to 2 in A, B,
    // C, D leaves B, C, D, and inserting at 2 gives B, C, A, D. insert_row is not used here, since
    // it would watch the file and connect the signals again and announce a new row.
    std::unique_ptr<Row> row = take_row(model, *source);
    rows.insert(rows.begin() + std::ptrdiff_t(*target), std::move(row));
    // Rows below the smaller of the two places have not shifted; from there on all are numbered
    // anew.
    renumber(rows, std::min(*source, *target));

    // For each new place, the old place of the row that is there now.
    std::vector<gint> new_order(rows.size());
    // Repeats the move on the numbers 0, 1, 2 and so on. Moving 0 to 2 among four rows gives 1, 2,
    // 0, 3, and moving 3 to 1 gives 0, 3, 1, 2.
    std::iota(new_order.begin(), new_order.end(), 0);
    if (*source < *target)
        std::rotate(new_order.begin() + std::ptrdiff_t(*source),
                    new_order.begin() + std::ptrdiff_t(*source) + 1,
                    new_order.begin() + std::ptrdiff_t(*target) + 1);
    else
        std::rotate(new_order.begin() + std::ptrdiff_t(*target), new_order.begin() + std::ptrdiff_t(*source),
                    new_order.begin() + std::ptrdiff_t(*source) + 1);
    // The empty path together with the null iterator tells GTK that the top level was reordered.
    const TreePath top(gtk_tree_path_new());
    gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), top.get(), nullptr, new_order.data());
    save_bookmarks(model);
}

void korvel_shortcuts_model_remove(KorvelShortcutsModel* model, GtkTreePath* path)
{
    g_return_if_fail(KORVEL_IS_SHORTCUTS_MODEL(model));
    const std::optional<size_t> index = index_of(path);
    g_return_if_fail(index && *index < model->state.rows.size());
    // A request for another kind of row is passed over silently, as volumes and system rows come
    // and go with what they stand for.
    if (model->state.rows[*index]->kind == Kind::bookmark)
        remove_row(model, *index);
}

void korvel_shortcuts_model_rename(KorvelShortcutsModel* model, GtkTreeIter* iter, const char* name)
{
    g_return_if_fail(KORVEL_IS_SHORTCUTS_MODEL(model));
    g_return_if_fail(iter != NULL && iter->stamp == iter_stamp);
    Row* row = row_of(iter);
    // A null or empty name takes the user's name away: the row shows the folder's display name
    // again, and its line in the file holds the URI alone.
    if (name && *name) {
        // A bookmark is one line of the file.
        std::string text = name;
        // "Work", a line break and "Old" become "Work Old"; unchanged, "Old" would be read back as
        // a line of its own.
        std::ranges::replace_if(
            text, [](char c) { return c == '\n' || c == '\r'; }, ' ');
        row->name = std::move(text);
    } else {
        row->name.reset();
    }
    emit_row_changed(model, row);
    save_bookmarks(model);
}
