#include "app/views/list_model.h"

#include "app/core/model/file_monitor.h"
#include "app/views/list_model_order.h"
#include "app/views/row_store.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "vfs/files/utils.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>

// The rows are the files in a row store, which finds a row's position, the row at a position and a sorted
// place each in logarithmic time while reading only a few contiguous blocks. A file has at most one row, so
// the file is what a row's iterator holds: it stays valid while others come, go or move. The iterator also
// remembers the row's position for as long as the rows do not change, so that a walk needs no lookups.

namespace {

// Each row holds a reference to its file.
struct FileRows : RowStore<KorvelFile> {
    FileRows() = default;
    FileRows(const FileRows&) = delete;
    FileRows& operator=(const FileRows&) = delete;
    ~FileRows() { release_all(); }

    // Empties the rows without signals. The references go last, since dropping one may run code that looks
    // at the rows.
    void release_all()
    {
        const std::vector<KorvelFile*> files = items();
        clear();
        for (KorvelFile* file : files)
            g_object_unref(file);
    }
};

// The hidden files that are not rows, in the order in which they left the rows, so that showing them again
// rarely needs to sort them. The table of their places is made when it is first asked for, so that hiding
// and showing them again never builds it.
class HiddenFiles {
public:
    bool contains(KorvelFile* file) const { return slots().contains(file); }
    // The file must be neither here nor a row.
    void add(KorvelFile* file)
    {
        if (slots_)
            slots_->set(file, files_.size());
        files_.push_back(retain(file));
    }
    // False when it is not there.
    bool remove(KorvelFile* file)
    {
        const size_t* slot = slots().find(file);
        if (!slot)
            return false;
        // Let go once the list is whole again: the last reference may run code that looks here.
        const Ref<KorvelFile> gone = std::move(files_[*slot]);
        slots_->erase(file);
        // The emptied places go once they are most of the list.
        if (files_.size() > 64 && slots_->size() < files_.size() / 4)
            compact();
        return true;
    }
    void clear()
    {
        slots_.reset();
        const std::vector<Ref<KorvelFile>> gone = std::exchange(files_, {});
    }

    // All of them, in the order in which they came, and none left here; the caller takes over the references.
    std::vector<Ref<KorvelFile>> take()
    {
        std::erase(files_, nullptr);
        slots_.reset();
        return std::exchange(files_, {});
    }

private:
    const PointerMap<KorvelFile, size_t>& slots() const
    {
        if (!slots_) {
            slots_.emplace();
            index();
        }
        return *slots_;
    }
    void index() const
    {
        slots_->clear();
        slots_->reserve(files_.size());
        for (size_t slot = 0; slot < files_.size(); ++slot) {
            if (files_[slot])
                slots_->set(files_[slot].get(), slot);
        }
    }
    void compact()
    {
        std::erase(files_, nullptr);
        index();
    }

    std::vector<Ref<KorvelFile>> files_;
    // The place of each in the list, once asked for.
    mutable std::optional<PointerMap<KorvelFile, size_t>> slots_;
};

// The sum of the rows' sizes, gathered in idle time a slice at a time, so that showing the status text never
// waits for every file to be read. Any change of the rows starts it again.
struct TotalSize {
    std::optional<guint64> total;
    // While gathering: the rows as they were when it began.
    std::vector<KorvelFile*> files;
    size_t next = 0;
    guint64 sum = 0;
    Source gathering;
};

} // namespace

struct KorvelListModel {
    GObject parent;

    struct State {
        FileRows rows;
        // The hidden files while they are not shown.
        HiddenFiles hidden;

        Ref<KorvelFolder> folder;
        std::vector<Connection> folder_handlers;
        Ref<KorvelFileMonitor> file_monitor;
        Connection files_changed;
        WeakRef<GtkScrolledWindow> view;
        TotalSize total_size;

        ListModelOrder order;
        KorvelDateStyle date_style = KORVEL_DATE_STYLE_SIMPLE;
        bool show_hidden = false;
        // While "row-deleted" is emitted: the file whose row went, which may be gone itself.
        KorvelFile* deleted_file = nullptr;
        // Tells our iterators from those of other models, and from those that walked past the last row.
        gint stamp = static_cast<gint>(g_random_int() | 1);
    } state;
};

static void tree_model_init(GtkTreeModelIface* iface);
static void drag_dest_init(GtkTreeDragDestIface* iface);
static void sortable_init(GtkTreeSortableIface* iface);

DEFINE_TYPE(KorvelListModel, korvel_list_model, G_TYPE_OBJECT,
            implements(GTK_TYPE_TREE_MODEL, tree_model_init),
            implements(GTK_TYPE_TREE_DRAG_DEST, drag_dest_init),
            implements(GTK_TYPE_TREE_SORTABLE, sortable_init))

static guint error_signal;
static guint row_inserted_signal;
static guint row_deleted_signal;

static constexpr int column_count = KORVEL_COLUMN_METAINFO + 1;

// Rows

static size_t row_count(KorvelListModel* model)
{
    return model->state.rows.size();
}

static GtkTreeIter iter_of(KorvelListModel* model, KorvelFile* file, size_t position)
{
    GtkTreeIter iter{};
    iter.stamp = model->state.stamp;
    iter.user_data = file;
    iter.user_data2 = GSIZE_TO_POINTER(position);
    iter.user_data3 = GSIZE_TO_POINTER(model->state.rows.version());
    return iter;
}

static KorvelFile* file_of(KorvelListModel* model, const GtkTreeIter* iter)
{
    g_return_val_if_fail(iter && iter->stamp == model->state.stamp, nullptr);
    return static_cast<KorvelFile*>(iter->user_data);
}

// The position that the iterator remembers, unless the rows changed since.
static size_t position_of(KorvelListModel* model, const GtkTreeIter* iter)
{
    const FileRows& rows = model->state.rows;
    if (GPOINTER_TO_SIZE(iter->user_data3) == gsize(rows.version()))
        return GPOINTER_TO_SIZE(iter->user_data2);
    return rows.position_of(static_cast<KorvelFile*>(iter->user_data));
}

static TreePath path_at(size_t position)
{
    return TreePath(gtk_tree_path_new_from_indices(static_cast<int>(position), -1));
}

static bool is_natural(KorvelListModel* model)
{
    return model->state.order.column == KORVEL_COLUMN_NONE;
}

// The records that the order reads must be read with stat first: a listing leaves placeholders. With
// folders first, so must those of the few links and files of unknown type, since only stat tells whether
// they are folders; otherwise the first look at such a row would move it without the model knowing.
static void prepare_for_order(KorvelListModel* model, KorvelFile* file)
{
    const ListModelOrder& order = model->state.order;
    if (list_model_column_needs_stat(order.column))
        korvel_file_refresh(file);
    else if (order.folders_first)
        korvel_file_is_directory(file);
}

static bool sorts_before(KorvelListModel* model, KorvelFile* a, KorvelFile* b)
{
    return list_model_compare(model->state.order, a, b) < 0;
}

static void emit_row_inserted(KorvelListModel* model, KorvelFile* file, size_t position)
{
    GtkTreeIter iter = iter_of(model, file, position);
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(model), path_at(position).get(), &iter);
}

static void emit_row_changed(KorvelListModel* model, KorvelFile* file, size_t position)
{
    GtkTreeIter iter = iter_of(model, file, position);
    gtk_tree_model_row_changed(GTK_TREE_MODEL(model), path_at(position).get(), &iter);
}

// Announces the rows of these files as changed, those that are rows still: a listener may change the rows.
static void emit_rows_changed(KorvelListModel* model, std::span<KorvelFile* const> files)
{
    for (KorvelFile* file : files) {
        if (model->state.rows.contains(file))
            emit_row_changed(model, file, model->state.rows.position_of(file));
    }
}

// The position after the rows that sort before the file or equal to it.
static size_t sorted_place(KorvelListModel* model, KorvelFile* file)
{
    const ListModelOrder& order = model->state.order;
    const ListModelSortKey key = list_model_sort_key(file);
    return model->state.rows.partition_point(
        [&](KorvelFile* row) { return list_model_compare(order, list_model_sort_key(row), key) <= 0; });
}

// Adds a row without a signal, with the model's reference to its file, and returns its position.
static size_t add_row(KorvelListModel* model, size_t position, KorvelFile* file)
{
    model->state.rows.insert(position, KORVEL_FILE(g_object_ref(file)));
    return position;
}

// After the rows that sort equal to it, and after all of them in the folder's own order.
static size_t insert_sorted(KorvelListModel* model, KorvelFile* file)
{
    if (is_natural(model))
        return add_row(model, row_count(model), file);
    prepare_for_order(model, file);
    return add_row(model, sorted_place(model, file), file);
}

static void insert_row(KorvelListModel* model, KorvelFile* file)
{
    emit_row_inserted(model, file, insert_sorted(model, file));
}

// How many files ahead of a walk their memory is asked for. In a large folder the files and their records
// lie far apart, and waiting for each in turn would take most of the walk; each stage asks for what the
// stage before it has made reachable: the file, then its record, then its name.
static constexpr size_t read_ahead_distance = 16;

// Asks for what comparing the files from `next` on will read. Every file of the span must be alive.
static void read_ahead(std::span<KorvelFile* const> files, size_t next)
{
    constexpr size_t distance = read_ahead_distance;
    // The objects span more than one cache line each.
    const auto prefetch_object = [](const void* start, size_t size) {
        for (size_t offset = 0; offset < size; offset += 64)
            __builtin_prefetch(static_cast<const char*>(start) + offset);
        __builtin_prefetch(static_cast<const char*>(start) + size - 1);
    };
    if (next + 3 * distance < files.size())
        prefetch_object(files[next + 3 * distance], 2 * 64);
    if (next + 2 * distance < files.size())
        prefetch_object(korvel_file_get_info(files[next + 2 * distance]), sizeof(KorvelVfsInfo));
    if (next + distance < files.size())
        __builtin_prefetch(korvel_file_get_info(files[next + distance])->display_name.c_str());
}

// The keys of the files, sorted.
static std::vector<ListModelSortKey> sorted_keys(KorvelListModel* model, std::span<KorvelFile* const> files)
{
    const ListModelOrder& order = model->state.order;
    const auto less = [&](const ListModelSortKey& a, const ListModelSortKey& b) {
        return list_model_compare(order, a, b) < 0;
    };
    std::vector<ListModelSortKey> keys;
    keys.reserve(files.size());
    // Hidden files come back in the order in which they left, which is seen while their records are at hand.
    bool sorted = true;
    for (size_t index = 0; index < files.size(); ++index) {
        read_ahead(files, index);
        prepare_for_order(model, files[index]);
        keys.push_back(list_model_sort_key(files[index]));
        sorted = sorted && (index == 0 || is_natural(model) || !less(keys[index], keys[index - 1]));
    }
    if (!is_natural(model) && !sorted)
        merge_sort(keys, less);
    return keys;
}

// New rows at their sorted places, each announced. A few are searched for; many are sorted and merged with
// the rows in one walk, which reads each row once instead of every file a search passes.
static void insert_rows(KorvelListModel* model, std::span<KorvelFile* const> files, bool announce = true)
{
    const double rows = row_count(model);
    if (!is_natural(model) && files.size() * std::log2(rows + 2) < rows) {
        for (KorvelFile* file : files)
            insert_row(model, file);
        return;
    }
    const ListModelOrder& order = model->state.order;
    const FileRows& rows_now = model->state.rows;
    const std::vector<ListModelSortKey> keys = sorted_keys(model, files);
    std::vector<KorvelFile*> sorted;
    sorted.reserve(keys.size());
    for (const ListModelSortKey& key : keys)
        sorted.push_back(key.file);
    // The rows as they were, to read ahead of the walk while the rows have changed only by its insertions:
    // a listener may drop rows, and then their files.
    const std::vector<KorvelFile*> before = is_natural(model) ? std::vector<KorvelFile*>() : rows_now.items();
    const guint64 version = rows_now.version();
    size_t passed = 0;

    // In the folder's own order new rows go after all others.
    size_t position = is_natural(model) ? row_count(model) : 0;
    for (size_t index = 0; index < sorted.size(); ++index) {
        read_ahead(sorted, index);
        if (index + read_ahead_distance < sorted.size())
            rows_now.prefetch(sorted[index + read_ahead_distance]);
        // Taken again: a listener of the rows inserted so far may have had the file read anew.
        const ListModelSortKey key = list_model_sort_key(sorted[index]);
        // After the rows that sort equal.
        while (position < rows_now.size()) {
            if (rows_now.version() == version + index)
                read_ahead(before, passed);
            if (list_model_compare(order, list_model_sort_key(rows_now.at(position)), key) > 0)
                break;
            ++position;
            ++passed;
        }
        add_row(model, position, key.file);
        if (announce)
            emit_row_inserted(model, key.file, position);
        ++position;
    }
}

// The row is out of the model when listeners hear of it, so they are told whose row it was.
static void emit_row_deleted(KorvelListModel* model, KorvelFile* file, size_t position)
{
    KorvelFile* outer = std::exchange(model->state.deleted_file, file);
    gtk_tree_model_row_deleted(GTK_TREE_MODEL(model), path_at(position).get());
    model->state.deleted_file = outer;
}

static void remove_row_at(KorvelListModel* model, size_t position)
{
    KorvelFile* file = model->state.rows.erase_at(position);
    g_object_unref(file);
    emit_row_deleted(model, file, position);
}

static void remove_row(KorvelListModel* model, KorvelFile* file)
{
    remove_row_at(model, model->state.rows.position_of(file));
}

// Tells the listeners of the order that `new_order` gives by the old positions, unless nothing moved.
static void announce_order(KorvelListModel* model, std::vector<int>& new_order)
{
    for (size_t position = 0; position < new_order.size(); ++position) {
        if (new_order[position] != static_cast<int>(position)) {
            gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), TreePath(gtk_tree_path_new()).get(), nullptr,
                                          new_order.data());
            return;
        }
    }
}

// Puts the rows into the order that `new_order` gives by their old positions, and tells the listeners.
static void apply_order(KorvelListModel* model, std::span<KorvelFile* const> files,
                        std::vector<int>& new_order)
{
    std::vector<KorvelFile*> reordered;
    reordered.reserve(new_order.size());
    for (int old_position : new_order)
        reordered.push_back(files[old_position]);
    if (std::ranges::equal(reordered, files))
        return;
    model->state.rows.assign(reordered);
    announce_order(model, new_order);
}

static void resort(KorvelListModel* model)
{
    if (row_count(model) < 2 || is_natural(model))
        return;
    const std::vector<KorvelFile*> files = model->state.rows.items();
    struct Placed {
        ListModelSortKey key;
        int old_position;
    };
    std::vector<Placed> placed;
    placed.reserve(files.size());
    for (KorvelFile* file : files) {
        prepare_for_order(model, file);
        placed.push_back({list_model_sort_key(file), static_cast<int>(placed.size())});
    }
    const ListModelOrder& order = model->state.order;
    merge_sort(placed,
               [&](const Placed& a, const Placed& b) { return list_model_compare(order, a.key, b.key) < 0; });
    std::vector<int> new_order;
    new_order.reserve(placed.size());
    for (const Placed& row : placed)
        new_order.push_back(row.old_position);
    apply_order(model, files, new_order);
}

// The order of a model that has just been given the folder: the folder's own. Rows that the folder does not
// hold, if any, keep their order after the others.
static void restore_folder_order(KorvelListModel* model)
{
    const FileRows& rows = model->state.rows;
    const std::vector<KorvelFile*> files = rows.items();
    std::vector<bool> placed(files.size());
    std::vector<int> new_order;
    new_order.reserve(files.size());
    if (KorvelFolder* folder = model->state.folder.get()) {
        for (const auto& [file, reference] : korvel_folder_get_files(folder)) {
            if (rows.contains(file)) {
                const size_t position = rows.position_of(file);
                new_order.push_back(static_cast<int>(position));
                placed[position] = true;
            }
        }
    }
    for (size_t position = 0; position < files.size(); ++position) {
        if (!placed[position])
            new_order.push_back(static_cast<int>(position));
    }
    apply_order(model, files, new_order);
}

// The view's child need not follow every row of a folder-sized reordering: it takes the model back after.
static void switch_to_folder_order(KorvelListModel* model)
{
    GtkScrolledWindow* view = model->state.view.get();
    GtkWidget* child = view ? gtk_bin_get_child(GTK_BIN(view)) : nullptr;
    const Ref<GtkWidget> held = retain(child);
    if (child)
        g_object_set(child, "model", nullptr, nullptr);
    restore_folder_order(model);
    if (child)
        g_object_set(child, "model", model, nullptr);
}

static bool is_out_of_order(KorvelListModel* model, KorvelFile* file)
{
    const FileRows& rows = model->state.rows;
    const size_t position = rows.position_of(file);
    if (position > 0 && sorts_before(model, file, rows.at(position - 1)))
        return true;
    return position + 1 < rows.size() && sorts_before(model, rows.at(position + 1), file);
}

// Takes the changed rows out and puts them back at their sorted places, in one reordering. The rows that
// did not change are still in order among themselves.
static void reposition_rows(KorvelListModel* model, std::span<KorvelFile* const> changed)
{
    FileRows& rows = model->state.rows;
    const std::vector<KorvelFile*> old_files = rows.items();
    PointerMap<KorvelFile, int> moved_from;
    for (KorvelFile* file : changed)
        moved_from.set(file, static_cast<int>(rows.position_of(file)));
    for (KorvelFile* file : changed)
        rows.erase(file);
    for (KorvelFile* file : changed)
        rows.insert(sorted_place(model, file), file);

    // The rows that stayed keep their order, so the next of them in the new order is the next in the old.
    std::vector<int> new_order;
    new_order.reserve(old_files.size());
    size_t stayed = 0;
    rows.for_each([&](KorvelFile* file) {
        if (const int* moved = moved_from.find(file)) {
            new_order.push_back(*moved);
            return;
        }
        while (moved_from.contains(old_files[stayed]))
            ++stayed;
        new_order.push_back(static_cast<int>(stayed++));
    });
    announce_order(model, new_order);
}

// Only the size, without the rest of a full read: a listed file's record does not know it.
static guint64 size_of(KorvelFile* file)
{
    const KorvelVfsInfo* info = korvel_file_get_info(file);
    if (!(info->flags & KORVEL_VFS_FILE_FLAGS_TYPE_HINT))
        return info->size;
    const std::optional<std::string> local =
        _korvel_vfs_path_translate_dup_string(info->path.get(), KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
    struct stat status;
    if (!local || (stat(local->c_str(), &status) != 0 && lstat(local->c_str(), &status) != 0))
        return 0;
    return status.st_size;
}

static constexpr size_t sizes_per_slice = 1000;
static constexpr int total_size_priority = 300;

static bool gather_total_size(KorvelListModel* model)
{
    TotalSize& total = model->state.total_size;
    if (total.files.empty() && total.next == 0) {
        total.files = model->state.rows.items();
    }
    const size_t end = std::min(total.files.size(), total.next + sizes_per_slice);
    for (; total.next < end; ++total.next)
        total.sum += size_of(total.files[total.next]);
    if (total.next < total.files.size())
        return true;

    total.total = total.sum;
    total.files = {};
    // Those who show the status text ask for it again when the rows change.
    g_object_notify(G_OBJECT(model), "num-files");
    return false;
}

static void forget_total_size(KorvelListModel* model)
{
    TotalSize& total = model->state.total_size;
    total.total.reset();
    total.files = {};
    total.next = 0;
    total.sum = 0;
    // A pending gathering starts again from the rows as they will be then.
    if (!model->state.folder)
        total.gathering.cancel();
    else if (!total.gathering.pending())
        total.gathering = Source::idle([model] { return gather_total_size(model); }, total_size_priority);
}

static void notify_num_files(KorvelListModel* model)
{
    forget_total_size(model);
    g_object_notify(G_OBJECT(model), "num-files");
}

// Folder

static void clear_rows(KorvelListModel* model)
{
    const bool announce = g_signal_has_handler_pending(model, row_deleted_signal, 0, FALSE);
    FileRows& rows = model->state.rows;
    if (!announce)
        rows.release_all();
    while (!rows.empty())
        remove_row_at(model, 0);
    model->state.hidden.clear();
}

static void fill_rows(KorvelListModel* model, KorvelFolder* folder)
{
    std::vector<KorvelFile*> shown;
    for (const auto& [file, reference] : korvel_folder_get_files(folder)) {
        if (!model->state.show_hidden && korvel_file_is_hidden(file))
            model->state.hidden.add(file);
        else
            shown.push_back(file);
    }
    insert_rows(model, shown, g_signal_has_handler_pending(model, row_inserted_signal, 0, FALSE));
}

static void drop_folder(KorvelListModel* model)
{
    model->state.folder_handlers.clear();
    model->state.folder.reset();
}

static void on_folder_destroyed(KorvelListModel* model)
{
    korvel_list_model_set_folder(model, nullptr);
}

static void on_folder_error(KorvelListModel* model, const GError* error)
{
    const Ref<KorvelListModel> held = retain(model);
    g_signal_emit(model, error_signal, 0, error);
    korvel_list_model_set_folder(model, nullptr);
}

static void on_files_added(KorvelListModel* model, GList* files)
{
    const Ref<KorvelListModel> held = retain(model);
    std::vector<KorvelFile*> shown;
    for (KorvelFile* file : list_items<KorvelFile>(files)) {
        if (model->state.rows.contains(file) || model->state.hidden.contains(file))
            continue;
        if (!model->state.show_hidden && korvel_file_is_hidden(file))
            model->state.hidden.add(file);
        else
            shown.push_back(file);
    }
    // A file that the folder announces twice in one batch gets one row.
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    if (!shown.empty()) {
        insert_rows(model, shown);
        notify_num_files(model);
    }
}

static void on_files_removed(KorvelListModel* model, GList* files)
{
    const Ref<KorvelListModel> held = retain(model);
    for (KorvelFile* file : list_items<KorvelFile>(files)) {
        if (model->state.rows.contains(file)) {
            remove_row(model, file);
            notify_num_files(model);
        } else {
            model->state.hidden.remove(file);
        }
    }
}

// A changed file may have been renamed into or out of hiding, or out of its row's place.
static void on_files_changed(KorvelListModel* model, GList* files)
{
    const Ref<KorvelListModel> held = retain(model);
    std::vector<KorvelFile*> changed;
    for (KorvelFile* file : list_items<KorvelFile>(files)) {
        const bool hide = !model->state.show_hidden && korvel_file_is_hidden(file);
        if (model->state.rows.contains(file)) {
            if (!hide) {
                changed.push_back(file);
                continue;
            }
            model->state.hidden.add(file);
            remove_row(model, file);
            notify_num_files(model);
        } else if (!hide) {
            const Ref<KorvelFile> kept = retain(file);
            if (model->state.hidden.remove(file)) {
                insert_row(model, file);
                notify_num_files(model);
            }
        }
    }
    if (changed.empty())
        return;

    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (KorvelFile* file : changed)
        prepare_for_order(model, file);
    if (!is_natural(model) && std::any_of(changed.begin(), changed.end(),
                                          [&](KorvelFile* file) { return is_out_of_order(model, file); }))
        reposition_rows(model, changed);
    emit_rows_changed(model, changed);
    forget_total_size(model);
}

static void take_folder(KorvelListModel* model, KorvelFolder* folder)
{
    model->state.folder = retain(folder);
    fill_rows(model, folder);
    auto& handlers = model->state.folder_handlers;
    handlers.push_back(connect_signal(folder, "destroy", on_folder_destroyed, model));
    handlers.push_back(connect_signal(folder, "error", on_folder_error, model));
    handlers.push_back(connect_signal(folder, "files-added", on_files_added, model));
    handlers.push_back(connect_signal(folder, "files-removed", on_files_removed, model));
}

// The tree model

static GtkTreeModelFlags get_flags(GtkTreeModel*)
{
    return GtkTreeModelFlags(GTK_TREE_MODEL_ITERS_PERSIST | GTK_TREE_MODEL_LIST_ONLY);
}

static gint get_n_columns(GtkTreeModel*)
{
    return column_count;
}

static GType get_column_type(GtkTreeModel*, gint column)
{
    g_return_val_if_fail(column >= 0 && column < column_count, G_TYPE_INVALID);
    return column == KORVEL_COLUMN_FILE ? KORVEL_TYPE_FILE : G_TYPE_STRING;
}

static gboolean iter_at(KorvelListModel* model, int position, GtkTreeIter* iter)
{
    if (position < 0 || size_t(position) >= row_count(model))
        return FALSE;
    *iter = iter_of(model, model->state.rows.at(position), position);
    return TRUE;
}

static gboolean get_iter(GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreePath* path)
{
    if (gtk_tree_path_get_depth(path) != 1)
        return FALSE;
    return iter_at(KORVEL_LIST_MODEL(tree_model), gtk_tree_path_get_indices(path)[0], iter);
}

static GtkTreePath* get_path(GtkTreeModel* tree_model, GtkTreeIter* iter)
{
    KorvelListModel* model = KORVEL_LIST_MODEL(tree_model);
    g_return_val_if_fail(file_of(model, iter), nullptr);
    return path_at(position_of(model, iter)).release();
}

static std::string user_text(KorvelFile* file)
{
    const Ref<KorvelVfsUser> user = korvel_file_get_user(file);
    if (!user)
        return _("Unknown");
    const char* name = korvel_vfs_user_get_name(user.get());
    if (const char* real_name = korvel_vfs_user_get_real_name(user.get()))
        return strprintf(_("%s (%s)"), real_name, name);
    return name;
}

static std::string group_text(KorvelFile* file)
{
    const Ref<KorvelVfsGroup> group = korvel_file_get_group(file);
    return group ? korvel_vfs_group_get_name(group.get()) : _("Unknown");
}

static std::string type_text(KorvelFile* file)
{
    KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(file);
    if (!mime_info)
        return "";
    if (std::string_view(korvel_vfs_mime_info_get_name(mime_info)) == "inode/symlink")
        return _("broken link");
    const char* comment = korvel_vfs_mime_info_get_comment(mime_info);
    if (korvel_file_get_info(file)->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK)
        return strprintf(_("link to %s"), comment);
    return comment;
}

static std::string file_name_text(KorvelFile* file)
{
    return take_string(g_filename_display_name(korvel_vfs_path_get_name(korvel_file_get_path(file))));
}

static std::string mode_text(KorvelFile* file)
{
    return korvel_file_get_mode_string(file);
}

static std::string column_text(KorvelListModel* model, KorvelFile* file, KorvelColumn column)
{
    // The queries below that need more than a listing knows read the record with stat first.
    switch (column) {
    case KORVEL_COLUMN_DATE_ACCESSED:
        return korvel_file_get_date_string(file, KORVEL_FILE_DATE_ACCESSED, model->state.date_style);
    case KORVEL_COLUMN_DATE_MODIFIED:
        return korvel_file_get_date_string(file, KORVEL_FILE_DATE_MODIFIED, model->state.date_style);
    case KORVEL_COLUMN_GROUP:
        return group_text(file);
    case KORVEL_COLUMN_MIME_TYPE: {
        KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(file);
        return mime_info ? korvel_vfs_mime_info_get_name(mime_info) : "";
    }
    case KORVEL_COLUMN_NAME:
        return korvel_file_get_display_name(file);
    case KORVEL_COLUMN_OWNER:
        return user_text(file);
    case KORVEL_COLUMN_PERMISSIONS:
        return mode_text(file);
    case KORVEL_COLUMN_SIZE:
        return korvel_file_get_size_string(file);
    case KORVEL_COLUMN_TYPE:
        return type_text(file);
    case KORVEL_COLUMN_METAINFO:
        return korvel_file_get_meta_info_string(file);
    default:
        return file_name_text(file);
    }
}

static void get_value(GtkTreeModel* tree_model, GtkTreeIter* iter, gint column, GValue* value)
{
    KorvelListModel* model = KORVEL_LIST_MODEL(tree_model);
    KorvelFile* file = file_of(model, iter);
    g_return_if_fail(file && column >= 0 && column < column_count);
    g_value_init(value, get_column_type(tree_model, column));
    if (column == KORVEL_COLUMN_FILE)
        g_value_set_object(value, file);
    else
        g_value_set_string(value, column_text(model, file, KorvelColumn(column)).c_str());
}

static gboolean iter_next(GtkTreeModel* tree_model, GtkTreeIter* iter)
{
    KorvelListModel* model = KORVEL_LIST_MODEL(tree_model);
    g_return_val_if_fail(file_of(model, iter), FALSE);
    const size_t next = position_of(model, iter) + 1;
    if (next >= row_count(model)) {
        iter->stamp = 0;
        return FALSE;
    }
    *iter = iter_of(model, model->state.rows.at(next), next);
    return TRUE;
}

static gboolean iter_nth_child(GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreeIter* parent, gint n)
{
    return !parent && iter_at(KORVEL_LIST_MODEL(tree_model), n, iter);
}

static gboolean iter_children(GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreeIter* parent)
{
    return iter_nth_child(tree_model, iter, parent, 0);
}

static gboolean iter_has_child(GtkTreeModel*, GtkTreeIter*)
{
    return FALSE;
}

static gint iter_n_children(GtkTreeModel* tree_model, GtkTreeIter* iter)
{
    return iter ? 0 : row_count(KORVEL_LIST_MODEL(tree_model));
}

static gboolean iter_parent(GtkTreeModel*, GtkTreeIter*, GtkTreeIter*)
{
    return FALSE;
}

static void tree_model_init(GtkTreeModelIface* iface)
{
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

// Rows are never dropped on the model: the views handle drops on files themselves.
static void drag_dest_init(GtkTreeDragDestIface* iface)
{
    iface->drag_data_received = [](GtkTreeDragDest*, GtkTreePath*, GtkSelectionData*) -> gboolean {
        return FALSE;
    };
    iface->row_drop_possible = [](GtkTreeDragDest*, GtkTreePath*, GtkSelectionData*) -> gboolean {
        return FALSE;
    };
}

// Sorting

static gboolean get_sort_column_id(GtkTreeSortable* sortable, gint* column, GtkSortType* order)
{
    const ListModelOrder& current = KORVEL_LIST_MODEL(sortable)->state.order;
    if (column)
        *column = current.column;
    if (order)
        *order = current.sign < 0 ? GTK_SORT_DESCENDING : GTK_SORT_ASCENDING;
    return TRUE;
}

static void set_sort_column_id(GtkTreeSortable* sortable, gint column, GtkSortType sort_type)
{
    KorvelListModel* model = KORVEL_LIST_MODEL(sortable);
    ListModelOrder order = model->state.order;
    if (list_model_column_sorts(KorvelColumn(column)))
        order.column = KorvelColumn(column);
    order.sign = sort_type == GTK_SORT_DESCENDING ? -1 : 1;
    if (order.column == model->state.order.column && order.sign == model->state.order.sign)
        return;

    const bool to_folder_order = order.column == KORVEL_COLUMN_NONE;
    model->state.order = order;
    if (to_folder_order)
        switch_to_folder_order(model);
    else
        resort(model);
    gtk_tree_sortable_sort_column_changed(sortable);
}

[[noreturn]] static void refuse_sort_function()
{
    g_error("KorvelListModel has sorting facilities built-in!");
}

static void sortable_init(GtkTreeSortableIface* iface)
{
    iface->get_sort_column_id = get_sort_column_id;
    iface->set_sort_column_id = set_sort_column_id;
    iface->set_sort_func = [](GtkTreeSortable*, gint, GtkTreeIterCompareFunc, gpointer, GDestroyNotify) {
        refuse_sort_function();
    };
    iface->set_default_sort_func = [](GtkTreeSortable*, GtkTreeIterCompareFunc, gpointer, GDestroyNotify) {
        refuse_sort_function();
    };
    iface->has_default_sort_func = [](GtkTreeSortable*) -> gboolean { return FALSE; };
}

// The object

static void dispose(GObject* object)
{
    KorvelListModel* model = KORVEL_LIST_MODEL(object);
    drop_folder(model);
    model->state.files_changed.disconnect();
    model->state.total_size.gathering.cancel();
    G_OBJECT_CLASS(parent_class<KorvelListModel>)->dispose(object);
}

static guint get_num_files(KorvelListModel* model)
{
    return korvel_list_model_get_num_files(model);
}

static void korvel_list_model_class_init(KorvelListModelClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = dispose;

    install_properties<KorvelListModel>(
        klass,
        {
            property<korvel_list_model_get_case_sensitive, korvel_list_model_set_case_sensitive>(
                g_param_spec_boolean("case-sensitive", "case-sensitive", "case-sensitive", TRUE,
                                     G_PARAM_READWRITE)),
            property<korvel_list_model_get_date_style, korvel_list_model_set_date_style>(
                g_param_spec_enum("date-style", "date-style", "date-style", KORVEL_TYPE_DATE_STYLE,
                                  KORVEL_DATE_STYLE_SIMPLE, G_PARAM_READWRITE)),
            property<korvel_list_model_get_folder, korvel_list_model_set_folder>(
                g_param_spec_object("folder", "folder", "folder", KORVEL_TYPE_FOLDER, G_PARAM_READWRITE)),
            property<korvel_list_model_get_folders_first, korvel_list_model_set_folders_first>(
                g_param_spec_boolean("folders-first", "folders-first", "folders-first", TRUE,
                                     G_PARAM_READWRITE)),
            property<get_num_files>(
                g_param_spec_uint("num-files", "num-files", "num-files", 0, G_MAXUINT, 0, G_PARAM_READABLE)),
            property<korvel_list_model_get_show_hidden, korvel_list_model_set_show_hidden>(
                g_param_spec_boolean("show-hidden", "show-hidden", "show-hidden", FALSE, G_PARAM_READWRITE)),
        });

    error_signal = add_signal(klass, "error", {G_TYPE_POINTER},
                              {.class_offset = G_STRUCT_OFFSET(KorvelListModelClass, error)});
    row_inserted_signal = g_signal_lookup("row-inserted", GTK_TYPE_TREE_MODEL);
    row_deleted_signal = g_signal_lookup("row-deleted", GTK_TYPE_TREE_MODEL);
}

static void korvel_list_model_init(KorvelListModel* model)
{
    model->state.file_monitor = korvel_file_monitor_get_default();
    model->state.files_changed =
        connect_signal(model->state.file_monitor.get(), "files-changed", on_files_changed, model);
}

// Public functions

Ref<KorvelListModel> korvel_list_model_new()
{
    return adopt(KORVEL_LIST_MODEL(g_object_new(KORVEL_TYPE_LIST_MODEL, nullptr)));
}

Ref<KorvelListModel> korvel_list_model_new_with_folder(KorvelFolder* folder)
{
    return adopt(KORVEL_LIST_MODEL(g_object_new(KORVEL_TYPE_LIST_MODEL, "folder", folder, nullptr)));
}

KorvelFolder* korvel_list_model_get_folder(KorvelListModel* model)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), nullptr);
    return model->state.folder.get();
}

void korvel_list_model_set_folder(KorvelListModel* model, KorvelFolder* folder)
{
    g_return_if_fail(KORVEL_IS_LIST_MODEL(model));
    g_return_if_fail(!folder || KORVEL_IS_FOLDER(folder));
    if (model->state.folder == folder)
        return;

    const Ref<KorvelListModel> held = retain(model);
    g_object_freeze_notify(G_OBJECT(model));
    if (model->state.folder) {
        clear_rows(model);
        drop_folder(model);
    }
    if (folder)
        take_folder(model, folder);
    g_object_notify(G_OBJECT(model), "folder");
    notify_num_files(model);
    g_object_thaw_notify(G_OBJECT(model));
}

bool korvel_list_model_get_case_sensitive(KorvelListModel* model)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), false);
    return model->state.order.case_sensitive;
}

void korvel_list_model_set_case_sensitive(KorvelListModel* model, bool case_sensitive)
{
    g_return_if_fail(KORVEL_IS_LIST_MODEL(model));
    if (model->state.order.case_sensitive == case_sensitive)
        return;
    model->state.order.case_sensitive = case_sensitive;
    resort(model);
    g_object_notify(G_OBJECT(model), "case-sensitive");
}

KorvelDateStyle korvel_list_model_get_date_style(KorvelListModel* model)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), KORVEL_DATE_STYLE_SIMPLE);
    return model->state.date_style;
}

void korvel_list_model_set_date_style(KorvelListModel* model, KorvelDateStyle date_style)
{
    g_return_if_fail(KORVEL_IS_LIST_MODEL(model));
    if (!update_property(model, "date-style", model->state.date_style, date_style))
        return;
    const FileRows& rows = model->state.rows;
    const guint64 version = rows.version();
    const std::vector<KorvelFile*> files = rows.items();
    for (size_t position = 0; position < files.size(); ++position) {
        // Unless a listener changed the rows, each is where it was.
        if (rows.version() == version)
            emit_row_changed(model, files[position], position);
        else
            emit_rows_changed(model, std::span(files).subspan(position, 1));
    }
}

bool korvel_list_model_get_folders_first(KorvelListModel* model)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), false);
    return model->state.order.folders_first;
}

void korvel_list_model_set_folders_first(KorvelListModel* model, bool folders_first)
{
    g_return_if_fail(KORVEL_IS_LIST_MODEL(model));
    if (update_property(model, "folders-first", model->state.order.folders_first, folders_first))
        resort(model);
}

bool korvel_list_model_get_show_hidden(KorvelListModel* model)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), false);
    return model->state.show_hidden;
}

static void show_hidden_files(KorvelListModel* model)
{
    const std::vector<Ref<KorvelFile>> hidden = model->state.hidden.take();
    std::vector<KorvelFile*> files;
    files.reserve(hidden.size());
    for (const Ref<KorvelFile>& file : hidden)
        files.push_back(file.get());
    insert_rows(model, files);
}

static void hide_hidden_files(KorvelListModel* model)
{
    // In order, so that they come back in order; then removed the last first, so that each position stays
    // what the walk found.
    std::vector<size_t> positions;
    const std::vector<KorvelFile*> files = model->state.rows.items();
    for (size_t position = 0; position < files.size(); ++position) {
        read_ahead(files, position);
        KorvelFile* file = files[position];
        if (korvel_file_is_hidden(file)) {
            model->state.hidden.add(file);
            positions.push_back(position);
        }
    }
    for (size_t place = positions.size(); place-- > 0;) {
        // Dropping the row reads its place in the table of blocks, and dropping its reference the file.
        if (place >= read_ahead_distance) {
            __builtin_prefetch(files[positions[place - read_ahead_distance]]);
            model->state.rows.prefetch(files[positions[place - read_ahead_distance]]);
        }
        remove_row_at(model, positions[place]);
        notify_num_files(model);
    }
}

void korvel_list_model_set_show_hidden(KorvelListModel* model, bool show_hidden)
{
    g_return_if_fail(KORVEL_IS_LIST_MODEL(model));
    if (model->state.show_hidden == show_hidden)
        return;
    const Ref<KorvelListModel> held = retain(model);
    model->state.show_hidden = show_hidden;
    if (show_hidden)
        show_hidden_files(model);
    else
        hide_hidden_files(model);
    g_object_freeze_notify(G_OBJECT(model));
    notify_num_files(model);
    g_object_notify(G_OBJECT(model), "show-hidden");
    g_object_thaw_notify(G_OBJECT(model));
}

Ref<KorvelFile> korvel_list_model_get_file(KorvelListModel* model, GtkTreeIter* iter)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), nullptr);
    return retain(file_of(model, iter));
}

KorvelFile* korvel_list_model_get_deleted_file(KorvelListModel* model)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), nullptr);
    return model->state.deleted_file;
}

guint korvel_list_model_get_num_files(KorvelListModel* model)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), 0);
    return row_count(model);
}

static std::vector<TreePath> paths_last_first(std::vector<int>& positions)
{
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::vector<TreePath> paths;
    paths.reserve(positions.size());
    for (int position : positions)
        paths.push_back(path_at(position));
    return paths;
}

std::vector<TreePath> korvel_list_model_get_paths_for_files(KorvelListModel* model, RefSpan<KorvelFile> files)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), std::vector<TreePath>());
    std::vector<int> positions;
    for (const Ref<KorvelFile>& file : files) {
        if (model->state.rows.contains(file.get()))
            positions.push_back(static_cast<int>(model->state.rows.position_of(file.get())));
    }
    return paths_last_first(positions);
}

std::vector<TreePath> korvel_list_model_get_paths_for_pattern(KorvelListModel* model, const char* pattern)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), std::vector<TreePath>());
    g_return_val_if_fail(pattern, std::vector<TreePath>());
    const Owned<GPatternSpec, g_pattern_spec_free> spec(g_pattern_spec_new(pattern));
    std::vector<int> positions;
    int position = 0;
    model->state.rows.for_each([&](KorvelFile* file) {
        if (g_pattern_spec_match_string(spec.get(), korvel_file_get_display_name(file)))
            positions.push_back(position);
        ++position;
    });
    return paths_last_first(positions);
}

// The status bar

static std::string folder_text(KorvelListModel* model)
{
    const int count = row_count(model);
    guint64 free_space = 0;
    KorvelFolder* folder = model->state.folder.get();
    if (folder && korvel_vfs_info_get_free_space(
                      korvel_file_get_info(korvel_folder_get_corresponding_file(folder)), &free_space)) {
        const std::string free = korvel_vfs_humanize_size(static_cast<gint64>(free_space));
        if (const std::optional<guint64> total = model->state.total_size.total; total && count > 0)
            return strprintf(P_("%d item (%s), Free space: %s", "%d items (%s), Free space: %s", count),
                             count, korvel_vfs_humanize_size(static_cast<gint64>(*total)).c_str(),
                             free.c_str());
        // Until the total is in.
        return strprintf(P_("%d item, Free space: %s", "%d items, Free space: %s", count), count,
                         free.c_str());
    }
    return strprintf(P_("%d item", "%d items", count), count);
}

// The width and height that the header of a regular local file gives.
static std::optional<std::pair<int, int>> image_size(KorvelFile* file)
{
    const KorvelVfsInfo* info = korvel_file_get_info(file);
    if (info->type != KORVEL_VFS_FILE_TYPE_REGULAR ||
        korvel_vfs_path_get_scheme(info->path.get()) != KORVEL_VFS_PATH_SCHEME_FILE)
        return std::nullopt;
    int width = 0;
    int height = 0;
    if (!gdk_pixbuf_get_file_info(korvel_vfs_path_dup_string(info->path.get()).c_str(), &width, &height))
        return std::nullopt;
    return std::pair(width, height);
}

static std::string one_file_text(KorvelFile* file)
{
    korvel_file_refresh(file);
    const char* name = korvel_file_get_display_name(file);
    KorvelVfsMimeInfo* mime_info = korvel_file_get_mime_info(file);
    if (mime_info && std::string_view(korvel_vfs_mime_info_get_name(mime_info)) == "inode/symlink")
        return strprintf(_("\"%s\" broken link"), name);

    const char* comment = mime_info ? korvel_vfs_mime_info_get_comment(mime_info) : "";
    const std::string size = korvel_file_get_size_string(file);
    std::string text = (korvel_file_get_info(file)->flags & KORVEL_VFS_FILE_FLAGS_SYMLINK)
                           ? strprintf(_("\"%s\" (%s) link to %s"), name, size.c_str(), comment)
                           : strprintf(_("\"%s\" (%s) %s"), name, size.c_str(), comment);
    if (const std::optional<std::string> original = korvel_file_get_original_path(file)) {
        const std::string shown = take_string(g_filename_display_name(original->c_str()));
        return strprintf(_("%s, %s %s"), text.c_str(), _("Original Path:"), shown.c_str());
    }
    if (const std::optional<std::pair<int, int>> size = image_size(file))
        return strprintf(_("%s, %s %dx%d"), text.c_str(), _("Image Size:"), size->first, size->second);
    return text;
}

static std::string selection_text(int count, guint64 total)
{
    if (total == 0)
        return strprintf(P_("%d item selected", "%d items selected", count), count);
    return strprintf(P_("%d item selected (%s)", "%d items selected (%s)", count), count,
                     korvel_vfs_humanize_size(static_cast<gint64>(total)).c_str());
}

// Whether the paths name every row once, so that their sizes add up to the folder's total.
static bool names_every_row(KorvelListModel* model, std::span<GtkTreePath* const> paths)
{
    const size_t rows = row_count(model);
    if (paths.size() != rows || rows < 2)
        return false;
    std::vector<bool> seen(rows);
    for (GtkTreePath* path : paths) {
        const int position = gtk_tree_path_get_depth(path) == 1 ? gtk_tree_path_get_indices(path)[0] : -1;
        if (position < 0 || size_t(position) >= rows || seen[position])
            return false;
        seen[position] = true;
    }
    return true;
}

std::string korvel_list_model_get_statusbar_text(KorvelListModel* model,
                                                 std::span<GtkTreePath* const> selected_paths)
{
    g_return_val_if_fail(KORVEL_IS_LIST_MODEL(model), "");
    // All rows selected: the total gathered for the folder is their sum, and reading every record again
    // would cost as much as the listing.
    if (const std::optional<guint64> total = model->state.total_size.total;
        total && names_every_row(model, selected_paths))
        return selection_text(int(selected_paths.size()), *total);
    std::vector<KorvelFile*> files;
    for (GtkTreePath* path : selected_paths) {
        GtkTreeIter iter;
        if (get_iter(GTK_TREE_MODEL(model), &iter, path))
            files.push_back(file_of(model, &iter));
    }
    if (files.empty())
        return folder_text(model);
    if (files.size() == 1)
        return one_file_text(files.front());
    guint64 total = 0;
    for (KorvelFile* file : files) {
        korvel_file_refresh(file);
        total += korvel_file_get_info(file)->size;
    }
    return selection_text(int(files.size()), total);
}

void korvel_list_model_set_view(KorvelListModel* model, GtkScrolledWindow* view)
{
    g_return_if_fail(KORVEL_IS_LIST_MODEL(model));
    g_return_if_fail(!view || GTK_IS_SCROLLED_WINDOW(view));
    model->state.view.reset(view);
}
