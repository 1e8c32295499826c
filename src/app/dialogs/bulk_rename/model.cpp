/*
 * Keeps the files to rename as a flat GtkTreeModel and works out each row's new name and whether
 * it clashes with another row. Edits of the list, a new mode or renamer, and news from the file
 * monitor compute nothing themselves: they mark rows dirty and schedule one idle update. That
 * update walks the rows from a cursor in short slices, asks the renamer for names, finds clashes
 * through a table of resulting names and emits row-changed for rows that look different.
 * "can-rename" is false while an update is pending, so the counts behind it are settled when it
 * turns true.
 */
#include "app/dialogs/bulk_rename/model.h"

#include "app/core/model/file_monitor.h"
#include "app/core/toolkit.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// Where a computed row's resulting name lands: its folder and the name. Rows that share one clash.
struct NameKey {
    Ref<KorvelVfsPath> folder;
    std::string name;

    bool operator==(const NameKey& other) const
    {
        // The names are compared first, so the paths are compared only for rows whose names
        // already agree.
        return name == other.name && korvel_vfs_path_equal(folder.get(), other.folder.get());
    }
};

// Not noexcept, so that the table keeps each entry's hash: a lookup then never hashes the neighbours that it
// passes, nor reads their keys.
struct NameKeyHash {
    // Must read the same two fields as the equality above: keys that compare equal have to give
    // the same hash, or clashing rows would land in different entries.
    std::size_t operator()(const NameKey& key) const
    {
        return korvel_vfs_path_hash(key.folder.get()) * 31 + std::hash<std::string>()(key.name);
    }
};

// One row. It is allocated on its own and owned by Rows, so its address stays the same while the
// row moves; the lookup tables and the tree iterators point straight at it.
struct Item {
    Ref<KorvelFile> file;
    // The record and the name as last seen, to tell a change of the file from a mere refresh.
    Ref<KorvelVfsInfo> info;
    std::string seen_name;
    // The new name, or none when the file keeps the one it has. Change it through set_name, which
    // keeps the count of named rows right.
    std::optional<std::string> name;
    // Where the row stands in its Rows.
    std::size_t slot = 0;
    // The file itself has changed since the last computation, so the row has to be redrawn even if
    // its new name and its conflict come out as before.
    bool changed = false;
    // Keeps its last value while the row waits to be computed again. Change it through
    // set_conflict, which keeps the count of conflicts right.
    bool conflict = false;
    // The row waits to be computed. Marking it also takes it out of the table of names, so that
    // other rows are not judged against an outdated result.
    bool dirty = false;
    // Present while the row is computed and stands in the table of resulting names.
    std::optional<NameKey> key;
};

// The rows in the user's order. The empty slots stand together where the last row came or went, so that a
// run of insertions or removals at one place moves each row at most once.
class Rows {
public:
    std::size_t size() const { return slots_.size() - gap_size_; }
    bool empty() const { return size() == 0; }
    // Skips the gap. With five rows and a gap of three slots at slot 2, the rows stand in slots 0,
    // 1, 5, 6 and 7: row 3 is not before the gap and is found in slot 3 + 3 = 6, and index_of
    // turns slot 6 back into 3.
    Item* at(std::size_t index) const { return slots_[index < gap_begin_ ? index : index + gap_size_].get(); }
    std::size_t index_of(const Item* item) const
    {
        return item->slot < gap_begin_ ? item->slot : item->slot - gap_size_;
    }

    void insert(std::size_t index, std::unique_ptr<Item> item)
    {
        // A full array gets a new gap at its end, as large as the array itself but at least 16
        // slots. Doubling keeps the cost of growing constant per insertion on average.
        if (gap_size_ == 0) {
            gap_begin_ = slots_.size();
            gap_size_ = std::max<std::size_t>(slots_.size(), 16);
            slots_.resize(slots_.size() + gap_size_);
        }
        move_gap(index);
        // With the gap starting at `index`, nothing empty lies before the new row, so its slot and
        // its index are the same number here.
        item->slot = index;
        slots_[index] = std::move(item);
        ++gap_begin_;
        --gap_size_;
    }

    // Takes the row out; the rest of the list closes up behind it.
    std::unique_ptr<Item> take(std::size_t index)
    {
        // With the gap right behind the row, the row stands in slot `index`, and moving the start
        // of the gap back by one takes that slot in. Removing from the last row to the first
        // therefore finds the gap already in place for neighbouring rows.
        move_gap(index + 1);
        --gap_begin_;
        ++gap_size_;
        return std::move(slots_[index]);
    }

    // All rows in their order, leaving none.
    std::vector<std::unique_ptr<Item>> release()
    {
        // Moves the gap to the end, where the resize can cut it off without touching a row.
        move_gap(size());
        slots_.resize(size());
        gap_begin_ = gap_size_ = 0;
        return std::exchange(slots_, {});
    }

    // Takes over rows in a new order, with no gap. Each slot number has to be written again,
    // because index_of relies on it.
    void assign(std::vector<std::unique_ptr<Item>> items)
    {
        slots_ = std::move(items);
        gap_begin_ = gap_size_ = 0;
        for (std::size_t slot = 0; slot < slots_.size(); ++slot)
            slots_[slot]->slot = slot;
    }

private:
    // Puts the gap before the row now at `index`, moving the rows between across it.
    void move_gap(std::size_t index)
    {
        // An empty gap can start anywhere, so no row has to move and the loops below do nothing.
        if (gap_size_ == 0)
            gap_begin_ = index;
        for (; gap_begin_ > index; --gap_begin_)
            put(gap_begin_ - 1, gap_begin_ - 1 + gap_size_);
        for (; gap_begin_ < index; ++gap_begin_)
            put(gap_begin_ + gap_size_, gap_begin_);
    }

    // Moves a row within the array and keeps its own note of its slot in step with it.
    void put(std::size_t from, std::size_t to)
    {
        slots_[to] = std::move(slots_[from]);
        slots_[to]->slot = to;
    }

    std::vector<std::unique_ptr<Item>> slots_;
    std::size_t gap_begin_ = 0;
    std::size_t gap_size_ = 0;
};

// How long one idle call may compute before it lets the window draw and answer.
constexpr auto update_slice = std::chrono::milliseconds(8);
// In GLib a larger number means a lower priority, so the update waits behind GTK's redraws and
// ordinary idle work.
constexpr int update_priority = G_PRIORITY_DEFAULT_IDLE + 100;

} // namespace

struct KorvelRenamerModel {
    GObject parent;

    struct State {
        KorvelRenamerMode mode = KORVEL_RENAMER_MODE_NAME;
        Ref<KorvelFileMonitor> monitor;
        Connection file_changed;
        Connection file_destroyed;
        Ref<KorvelxRenamer> renamer;
        Connection renamer_changed;
        // Owns the items. The two tables below hold plain pointers to them, so a row has to leave
        // both before it is destroyed.
        Rows rows;
        std::unordered_map<KorvelFile*, Item*> by_file;
        // The computed rows by the folder and name they will end up with; an entry with several
        // rows is where clashes are found. It is out of date while all_marked is set.
        std::unordered_map<NameKey, std::vector<Item*>, NameKeyHash> by_name;
        // No row before it is dirty.
        std::size_t cursor = 0;
        // Every row is to be marked before the next look at marks: marking them at once would cost each
        // insertion into the list a pass over all of it.
        bool all_marked = false;
        // How many rows clash and, below, how many have a new name. They are kept up to date by
        // set_conflict and set_name, so that "can-rename" needs no pass over the list.
        std::size_t conflicts = 0;
        std::size_t named = 0;
        bool frozen = false;
        // Set from the scheduling of an update until its last slice has run, or until the model is
        // frozen or disposed of. It keeps a second idle call from being added.
        bool update_pending = false;
        Source update;
        int stamp = g_random_int();
    } state;
};

struct KorvelRenamerModelClass {
    GObjectClass parent;
};

static void tree_model_init(GtkTreeModelIface* iface);

DEFINE_TYPE(KorvelRenamerModel, korvel_renamer_model, G_TYPE_OBJECT,
            implements(GTK_TYPE_TREE_MODEL, tree_model_init))

static void schedule_update(KorvelRenamerModel* model);

// Rows and iterators.

static Item* item_of(GtkTreeIter* iter)
{
    return static_cast<Item*>(iter->user_data);
}

static void set_iter(KorvelRenamerModel* model, GtkTreeIter* iter, Item* item)
{
    iter->stamp = model->state.stamp;
    iter->user_data = item;
}

static void emit_row_changed(KorvelRenamerModel* model, Item* item)
{
    GtkTreeIter iter;
    set_iter(model, &iter, item);
    const TreePath path(gtk_tree_path_new_from_indices(int(model->state.rows.index_of(item)), -1));
    gtk_tree_model_row_changed(GTK_TREE_MODEL(model), path.get(), &iter);
}

static void set_conflict(KorvelRenamerModel* model, Item* item, bool conflict)
{
    if (item->conflict == conflict)
        return;
    item->conflict = conflict;
    // Adding the largest size_t wraps around and so subtracts one.
    model->state.conflicts += conflict ? 1 : std::size_t(-1);
}

static void set_name(KorvelRenamerModel* model, Item* item, std::optional<std::string> name)
{
    // The difference is 1, 0 or -1. Added to the unsigned count, -1 wraps around to a subtraction,
    // so replacing one name by another leaves the count alone.
    model->state.named += (name ? 1 : 0) - (item->name ? 1 : 0);
    item->name = std::move(name);
}

// Marking rows.

static void mark(KorvelRenamerModel* model, Item* item);

// Takes the row out of the table of resulting names. A row that clashed with it is judged again, since the
// clash may be gone.
static void leave_names(KorvelRenamerModel* model, Item* item)
{
    if (!item->key)
        return;
    const auto bucket = model->state.by_name.find(*item->key);
    item->key.reset();
    std::vector<Item*>& rows = bucket->second;
    std::erase(rows, item);
    // A copy, because marking a partner brings it back into this function, which shrinks the same
    // entry and may erase it. If A, B and C clash and A leaves, marking B takes out B and, through
    // B, C as well.
    const std::vector<Item*> partners = rows;
    if (rows.empty())
        model->state.by_name.erase(bucket);
    for (Item* partner : partners) {
        if (partner->conflict)
            mark(model, partner);
    }
}

// Carries out a postponed mark_all. The table is cleared as a whole and the keys are dropped with
// it, since leave_names expects a row that has a key to be in the table.
static void apply_marks(KorvelRenamerModel* model)
{
    auto& state = model->state;
    if (!std::exchange(state.all_marked, false))
        return;
    state.by_name.clear();
    for (std::size_t index = 0; index < state.rows.size(); ++index) {
        Item* item = state.rows.at(index);
        item->dirty = true;
        item->key.reset();
    }
}

static void mark(KorvelRenamerModel* model, Item* item)
{
    // Has to come first: while all rows are still to be marked, keys may refer to entries that the
    // table no longer has, and leave_names would look them up.
    apply_marks(model);
    if (!item->dirty) {
        item->dirty = true;
        leave_names(model, item);
    }
    // An update under way continues from the cursor, so moving it back is enough to have this row
    // computed, even if the update had already passed it.
    model->state.cursor = std::min(model->state.cursor, model->state.rows.index_of(item));
    schedule_update(model);
}

// Costs the same for a list of any length; the pass over the rows is left to apply_marks. Also
// runs when the renamer emits "changed".
static void mark_all(KorvelRenamerModel* model)
{
    model->state.all_marked = true;
    model->state.cursor = 0;
    schedule_update(model);
}

// Computing new names.

std::optional<KorvelRenamerNameParts> korvel_renamer_split_name(const std::string& name,
                                                                KorvelRenamerMode mode)
{
    // The last dot counts: "archive.tar.gz" splits into "archive.tar" and "gz". A dot at the very
    // start or end makes no suffix, so ".profile" and "notes." have none. Without a suffix, the
    // name mode takes the whole name, while the suffix mode has nothing to change and gives none.
    const std::size_t dot = name.rfind('.');
    const bool has_suffix = dot != std::string::npos && dot != 0 && dot + 1 != name.size();
    if (mode == KORVEL_RENAMER_MODE_BOTH || (mode == KORVEL_RENAMER_MODE_NAME && !has_suffix))
        return KorvelRenamerNameParts{"", name, ""};
    if (!has_suffix)
        return std::nullopt;
    if (mode == KORVEL_RENAMER_MODE_NAME)
        return KorvelRenamerNameParts{"", name.substr(0, dot), name.substr(dot)};
    // The dot stays outside the text to change in both modes. For "photo.jpg" the renamer gets
    // "jpg" here, with "photo." put back in front; in the name mode it gets "photo", with ".jpg"
    // put back behind.
    return KorvelRenamerNameParts{name.substr(0, dot + 1), name.substr(dot + 1), ""};
}

// None when the renamer leaves the name as it is, or gives nothing.
static std::optional<std::string> new_name_of(KorvelRenamerModel* model, Item* item)
{
    KorvelxRenamer* renamer = model->state.renamer.get();
    if (!renamer)
        return std::nullopt;
    const std::string name = korvel_file_get_display_name(item->file.get());
    const auto parts = korvel_renamer_split_name(name, model->state.mode);
    if (!parts)
        return std::nullopt;
    // The renamer is also given the row's place in the list, which is why moving a row means
    // computing it again.
    const auto text = korvelx_renamer_process(renamer, KORVELX_FILE_INFO(item->file.get()),
                                              parts->text.c_str(), model->state.rows.index_of(item));
    if (!text || text->empty())
        return std::nullopt;
    std::string result = parts->before + *text + parts->after;
    if (result == name)
        return std::nullopt;
    return result;
}

// Enters the row in the table of resulting names, marks the rows it clashes with, and tells whether it
// clashes itself.
static bool enter_names(KorvelRenamerModel* model, Item* item)
{
    // Without a parent folder there is no place to clash in, so the row stays out of the table and
    // has no key.
    KorvelVfsPath* folder = korvel_vfs_path_get_parent(korvel_file_get_path(item->file.get()));
    if (!folder)
        return false;
    // A row that keeps its name is entered under that name, so that another row renamed to it is
    // found to clash.
    NameKey key{retain(folder), item->name.value_or(item->seen_name)};
    std::vector<Item*>& rows = model->state.by_name[key];
    bool conflict = false;
    for (Item* other : rows) {
        // Two rows that both keep their names do not clash, even if the names are the same; at
        // least one of them has to be renamed.
        if (!other->name && !item->name)
            continue;
        conflict = true;
        // The earlier row was computed before this one existed in the table, so it has to be
        // flagged from here. If a.txt and b.txt both become x.txt, the first enters alone without
        // a clash; the second then flags the first and returns true for itself, and the count
        // reaches 2.
        if (!other->conflict) {
            set_conflict(model, other, true);
            emit_row_changed(model, other);
        }
    }
    rows.push_back(item);
    item->key = std::move(key);
    return conflict;
}

// Whether the row looks different now.
static bool compute(KorvelRenamerModel* model, Item* item)
{
    bool changed = std::exchange(item->changed, false);
    item->dirty = false;
    // Has to be fresh before enter_names, which uses it as the resulting name of a row that is not
    // renamed.
    item->seen_name = korvel_file_get_display_name(item->file.get());
    // The name is settled before the clash is judged, because enter_names reads it from the item.
    if (auto name = new_name_of(model, item); name != item->name) {
        set_name(model, item, std::move(name));
        changed = true;
    }
    if (const bool conflict = enter_names(model, item); conflict != item->conflict) {
        set_conflict(model, item, conflict);
        changed = true;
    }
    return changed;
}

static void end_update(KorvelRenamerModel* model)
{
    // Cleared before the notification, so that a handler reading "can-rename" gets the final
    // answer.
    model->state.update_pending = false;
    g_object_notify(G_OBJECT(model), "can-rename");
}

// Computes dirty rows from the cursor on until none is left or the slice is used up.
static bool update(KorvelRenamerModel* model)
{
    auto& state = model->state;
    const auto deadline = std::chrono::steady_clock::now() + update_slice;
    // Every row may enter the table of names: growing it step by step would hash all of them again each time.
    state.by_name.reserve(state.rows.size());
    // Freezing the model from within a row's computation ends the loop too. The cursor is read
    // again each time, since a signal handler may have moved it back.
    while (!state.frozen && state.cursor < state.rows.size()) {
        // A row's computation may have marked every row meanwhile.
        apply_marks(model);
        Item* item = state.rows.at(state.cursor);
        // Has to move on before the row is computed. If the computation marks all rows, the cursor
        // goes back to 0; moving on afterwards would make that 1 and skip the first row.
        ++state.cursor;
        if (!item->dirty)
            continue;
        if (compute(model, item))
            emit_row_changed(model, item);
        // Checked after a computed row, so each slice makes some progress however slow the renamer
        // is. Returning true keeps the idle source for the next slice, and update_pending stays
        // set.
        if (std::chrono::steady_clock::now() >= deadline && state.cursor < state.rows.size())
            return true;
    }
    end_update(model);
    return false;
}

static void schedule_update(KorvelRenamerModel* model)
{
    auto& state = model->state;
    // While an update is pending, later marks only move its cursor, so a burst of changes leads to
    // one update. While frozen nothing is scheduled; unfreezing marks every row anyway.
    if (state.frozen || state.update_pending)
        return;
    state.update_pending = true;
    state.update = Source::idle([model] { return update(model); }, update_priority);
    // The pending update alone makes "can-rename" false, before any name has been computed.
    g_object_notify(G_OBJECT(model), "can-rename");
}

// Following the files.

static void on_file_changed(KorvelRenamerModel* model, KorvelFile* file)
{
    // Files that are not in the list are ignored.
    const auto found = model->state.by_file.find(file);
    if (found == model->state.by_file.end())
        return;
    Item* item = found->second;
    KorvelVfsInfo* info = korvel_file_get_info(file);
    const bool news = !korvel_vfs_info_matches(item->info.get(), info) ||
                      item->seen_name != korvel_file_get_display_name(file);
    if (news)
        item->info = retain(info);
    // A mere refresh only redraws the row, because computing it again would give nothing new.
    // While frozen, a real change is also only redrawn, and the names are computed once the model
    // is unfrozen.
    if (news && !model->state.frozen) {
        item->changed = true;
        mark(model, item);
    } else {
        emit_row_changed(model, item);
    }
}

static void remove_items(KorvelRenamerModel* model, std::vector<std::size_t> indices);

static void on_file_destroyed(KorvelRenamerModel* model, KorvelFile* file)
{
    if (const auto found = model->state.by_file.find(file); found != model->state.by_file.end())
        remove_items(model, {model->state.rows.index_of(found->second)});
}

// Changing the list.

void korvel_renamer_model_insert(KorvelRenamerModel* model, KorvelFile* file, int position)
{
    g_return_if_fail(KORVEL_IS_RENAMER_MODEL(model));
    g_return_if_fail(KORVEL_IS_FILE(file));
    auto& state = model->state;
    // A file can be in the list once; adding it again does nothing, not even move it.
    if (state.by_file.contains(file))
        return;
    const std::size_t size = state.rows.size();
    // A negative position or one past the end appends.
    const std::size_t index = position < 0 || std::size_t(position) > size ? size : std::size_t(position);
    auto item = std::make_unique<Item>();
    item->file = retain(file);
    item->info = retain(korvel_file_get_info(file));
    item->seen_name = korvel_file_get_display_name(file);
    Item* row = item.get();
    state.rows.insert(index, std::move(item));
    state.by_file.emplace(file, row);

    GtkTreeIter iter;
    set_iter(model, &iter, row);
    const TreePath path(gtk_tree_path_new_from_indices(int(index), -1));
    // Sent before the row is marked, so that the views know the row before they can be told of
    // changes to it.
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(model), path.get(), &iter);
    // The rows after an insertion have moved, and a renamer may number them by their place.
    if (index + 1 < state.rows.size())
        mark_all(model);
    else
        mark(model, row);
}

// Removes the rows at the indices, from the last to the first, so that each row moves at most once and the
// rows of a cleared list never move, and computes the rest again.
static void remove_items(KorvelRenamerModel* model, std::vector<std::size_t> indices)
{
    auto& state = model->state;
    // Sorting puts equal indices side by side, which unique needs: 1, 4, 1 becomes 4, 1. Going
    // downwards, a removal does not shift the indices still to come, and each path below fits the
    // list as it stands at that moment.
    std::ranges::sort(indices, std::greater());
    const auto [first, last] = std::ranges::unique(indices);
    indices.erase(first, last);
    if (indices.empty())
        return;
    // The table of names must not keep the rows that go, nor the others their entries in it.
    state.by_name.clear();
    // Set before the signals below: a handler that marks a row then has the remaining keys dropped
    // first, instead of looking them up in the cleared table.
    state.all_marked = true;
    for (const std::size_t index : indices) {
        const std::unique_ptr<Item> item = state.rows.take(index);
        // Resetting the name and the conflict takes the row out of both counts before it is
        // destroyed at the end of this pass.
        set_name(model, item.get(), std::nullopt);
        set_conflict(model, item.get(), false);
        state.by_file.erase(item->file.get());
        const TreePath path(gtk_tree_path_new_from_indices(int(index), -1));
        gtk_tree_model_row_deleted(GTK_TREE_MODEL(model), path.get());
    }
    mark_all(model);
}

// Leaves out paths that are not those of a present top-level row, so callers may pass outdated
// ones. The depth is checked first because an empty path has no index to read.
static std::vector<std::size_t> indices_of(KorvelRenamerModel* model, std::span<GtkTreePath* const> paths)
{
    std::vector<std::size_t> indices;
    for (GtkTreePath* path : paths) {
        const int index = gtk_tree_path_get_depth(path) == 1 ? gtk_tree_path_get_indices(path)[0] : -1;
        if (index >= 0 && std::size_t(index) < model->state.rows.size())
            indices.push_back(std::size_t(index));
    }
    return indices;
}

void korvel_renamer_model_remove(KorvelRenamerModel* model, GtkTreePath* path)
{
    g_return_if_fail(KORVEL_IS_RENAMER_MODEL(model));
    g_return_if_fail(path != nullptr);
    remove_items(model, indices_of(model, std::span(&path, 1)));
}

void korvel_renamer_model_remove_paths(KorvelRenamerModel* model, std::span<GtkTreePath* const> paths)
{
    g_return_if_fail(KORVEL_IS_RENAMER_MODEL(model));
    remove_items(model, indices_of(model, paths));
}

void korvel_renamer_model_clear(KorvelRenamerModel* model)
{
    g_return_if_fail(KORVEL_IS_RENAMER_MODEL(model));
    std::vector<std::size_t> all(model->state.rows.size());
    std::iota(all.begin(), all.end(), 0);
    g_object_freeze_notify(G_OBJECT(model));
    remove_items(model, std::move(all));
    g_object_thaw_notify(G_OBJECT(model));
}

// Moves the rows at the paths together in front of the row now at `position`, keeping their order
// in the list, not that of the paths. A negative position or one past the end means the end. Each
// path needs at least one index; an index out of range is taken as the nearest row.
void korvel_renamer_model_reorder(KorvelRenamerModel* model, std::span<GtkTreePath* const> paths,
                                  int position)
{
    g_return_if_fail(KORVEL_IS_RENAMER_MODEL(model));
    Rows& rows = model->state.rows;
    const std::size_t n = rows.size();
    if (n < 2)
        return;
    const std::size_t target = position < 0 || std::size_t(position) > n ? n : std::size_t(position);
    // The rows from the target on get keys one higher, which leaves the key `target` free for the
    // moved ones. Moving rows 0 and 3 of five to position 2 gives the keys 2, 1, 3, 2, 5, and the
    // stable sort turns them into the order 1, 0, 3, 2, 4.
    std::vector<std::size_t> keys(n);
    for (std::size_t index = 0; index < n; ++index)
        keys[index] = index < target ? index : index + 1;
    for (GtkTreePath* path : paths) {
        const int index = gtk_tree_path_get_indices(path)[0];
        keys[std::size_t(std::clamp(index, 0, int(n) - 1))] = target;
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order,
                             [&](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });

    std::vector<std::unique_ptr<Item>> items = rows.release();
    std::vector<std::unique_ptr<Item>> moved(n);
    for (std::size_t index = 0; index < n; ++index)
        moved[index] = std::move(items[std::size_t(order[index])]);
    rows.assign(std::move(moved));
    const TreePath root(gtk_tree_path_new());
    // `order` holds the old index for each new place, which is the form GTK expects. The empty
    // path and the null iterator stand for the top level.
    gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), root.get(), nullptr, order.data());
    mark_all(model);
}

// Properties.

bool korvel_renamer_model_get_can_rename(KorvelRenamerModel* model)
{
    g_return_val_if_fail(KORVEL_IS_RENAMER_MODEL(model), false);
    const auto& state = model->state;
    // The counts describe the whole list only when no update is pending, so that has to be ruled
    // out before they mean anything.
    return state.renamer && !state.frozen && !state.update_pending && !state.rows.empty() &&
           state.conflicts == 0 && state.named > 0;
}

bool korvel_renamer_model_get_frozen(KorvelRenamerModel* model)
{
    g_return_val_if_fail(KORVEL_IS_RENAMER_MODEL(model), false);
    return model->state.frozen;
}

void korvel_renamer_model_set_frozen(KorvelRenamerModel* model, bool frozen)
{
    g_return_if_fail(KORVEL_IS_RENAMER_MODEL(model));
    auto& state = model->state;
    if (state.frozen == frozen)
        return;
    // Holds the notifications back until the end, so that "can-rename" is announced once, although
    // mark_all below may announce it as well.
    g_object_freeze_notify(G_OBJECT(model));
    state.frozen = frozen;
    if (frozen) {
        state.update.cancel();
        // Without this, unfreezing would take the cancelled update for a pending one and schedule
        // nothing.
        state.update_pending = false;
    } else {
        mark_all(model);
    }
    g_object_notify(G_OBJECT(model), "can-rename");
    g_object_notify(G_OBJECT(model), "frozen");
    g_object_thaw_notify(G_OBJECT(model));
}

KorvelRenamerMode korvel_renamer_model_get_mode(KorvelRenamerModel* model)
{
    g_return_val_if_fail(KORVEL_IS_RENAMER_MODEL(model), KORVEL_RENAMER_MODE_NAME);
    return model->state.mode;
}

void korvel_renamer_model_set_mode(KorvelRenamerModel* model, KorvelRenamerMode mode)
{
    g_return_if_fail(KORVEL_IS_RENAMER_MODEL(model));
    if (model->state.mode == mode)
        return;
    model->state.mode = mode;
    mark_all(model);
    g_object_notify(G_OBJECT(model), "mode");
}

KorvelxRenamer* korvel_renamer_model_get_renamer(KorvelRenamerModel* model)
{
    g_return_val_if_fail(KORVEL_IS_RENAMER_MODEL(model), nullptr);
    return model->state.renamer.get();
}

void korvel_renamer_model_set_renamer(KorvelRenamerModel* model, KorvelxRenamer* renamer)
{
    g_return_if_fail(KORVEL_IS_RENAMER_MODEL(model));
    g_return_if_fail(renamer == nullptr || KORVELX_IS_RENAMER(renamer));
    auto& state = model->state;
    if (state.renamer == renamer)
        return;
    // The old renamer is cut off before it is replaced, so its later changes no longer mark the
    // rows. With a null renamer the update that follows takes all new names away.
    state.renamer_changed.disconnect();
    state.renamer = retain(renamer);
    if (renamer)
        state.renamer_changed = connect_signal(renamer, "changed", mark_all, model);
    mark_all(model);
    g_object_notify(G_OBJECT(model), "renamer");
}

// The tree model.

static GType column_type(GtkTreeModel*, gint column)
{
    switch (column) {
    case KORVEL_RENAMER_MODEL_COLUMN_CONFLICT:
        return G_TYPE_BOOLEAN;
    case KORVEL_RENAMER_MODEL_COLUMN_FILE:
        return KORVEL_TYPE_FILE;
    case KORVEL_RENAMER_MODEL_COLUMN_NEWNAME:
    case KORVEL_RENAMER_MODEL_COLUMN_OLDNAME:
        return G_TYPE_STRING;
    default:
        g_return_val_if_reached(G_TYPE_INVALID);
    }
}

static void get_value(GtkTreeModel* tree_model, GtkTreeIter* iter, gint column, GValue* value)
{
    const Item* item = item_of(iter);
    g_value_init(value, column_type(tree_model, column));
    switch (column) {
    case KORVEL_RENAMER_MODEL_COLUMN_CONFLICT:
        g_value_set_boolean(value, item->conflict);
        break;
    case KORVEL_RENAMER_MODEL_COLUMN_FILE:
        g_value_set_object(value, item->file.get());
        break;
    case KORVEL_RENAMER_MODEL_COLUMN_NEWNAME:
        // A row that keeps its name shows an empty text, except when another row is to be renamed
        // to it; it then shows its own name, so that the user can see what clashes.
        if (item->name)
            g_value_set_string(value, item->name->c_str());
        else
            g_value_set_string(value, item->conflict ? korvel_file_get_display_name(item->file.get()) : "");
        break;
    case KORVEL_RENAMER_MODEL_COLUMN_OLDNAME:
        g_value_set_string(value, korvel_file_get_display_name(item->file.get()));
        break;
    default:
        break;
    }
}

static gboolean nth_row(GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreeIter* parent, gint n)
{
    auto* model = KORVEL_RENAMER_MODEL(tree_model);
    // Rows have no children, so any parent gives no row. An `n` equal to the number of rows fails
    // too, which is how iter_next finds the end of the list.
    if (parent || n < 0 || std::size_t(n) >= model->state.rows.size())
        return FALSE;
    set_iter(model, iter, model->state.rows.at(std::size_t(n)));
    return TRUE;
}

static void tree_model_init(GtkTreeModelIface* iface)
{
    iface->get_flags = [](GtkTreeModel*) {
        // Iterators persist because they hold the item's address, which insertions and reordering
        // leave alone. An iterator is valid until its row is removed.
        return GtkTreeModelFlags(GTK_TREE_MODEL_ITERS_PERSIST | GTK_TREE_MODEL_LIST_ONLY);
    };
    iface->get_n_columns = [](GtkTreeModel*) { return gint(KORVEL_RENAMER_MODEL_N_COLUMNS); };
    iface->get_column_type = column_type;
    iface->get_iter = [](GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreePath* path) -> gboolean {
        return gtk_tree_path_get_depth(path) == 1 &&
               nth_row(tree_model, iter, nullptr, gtk_tree_path_get_indices(path)[0]);
    };
    iface->get_path = [](GtkTreeModel* tree_model, GtkTreeIter* iter) {
        return gtk_tree_path_new_from_indices(
            int(KORVEL_RENAMER_MODEL(tree_model)->state.rows.index_of(item_of(iter))), -1);
    };
    iface->get_value = get_value;
    iface->iter_next = [](GtkTreeModel* tree_model, GtkTreeIter* iter) {
        return nth_row(tree_model, iter, nullptr,
                       int(KORVEL_RENAMER_MODEL(tree_model)->state.rows.index_of(item_of(iter))) + 1);
    };
    iface->iter_children = [](GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreeIter* parent) {
        return nth_row(tree_model, iter, parent, 0);
    };
    iface->iter_has_child = [](GtkTreeModel*, GtkTreeIter*) { return FALSE; };
    iface->iter_n_children = [](GtkTreeModel* tree_model, GtkTreeIter* iter) {
        // A null iterator asks for the top level, which is the only one with rows.
        return iter ? 0 : gint(KORVEL_RENAMER_MODEL(tree_model)->state.rows.size());
    };
    iface->iter_nth_child = nth_row;
    iface->iter_parent = [](GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) { return FALSE; };
}

// The class.

static gboolean get_can_rename(KorvelRenamerModel* model)
{
    return korvel_renamer_model_get_can_rename(model);
}

static gboolean get_frozen(KorvelRenamerModel* model)
{
    return korvel_renamer_model_get_frozen(model);
}

static void set_frozen(KorvelRenamerModel* model, gboolean frozen)
{
    korvel_renamer_model_set_frozen(model, frozen);
}

static void korvel_renamer_model_dispose(GObject* object)
{
    auto& state = KORVEL_RENAMER_MODEL(object)->state;
    // Cuts off all that could call back into the model: the idle update, which holds a plain
    // pointer to it, the renamer's signal and the two of the file monitor.
    state.update.cancel();
    state.update_pending = false;
    state.renamer_changed.disconnect();
    state.renamer.reset();
    state.file_changed.disconnect();
    state.file_destroyed.disconnect();
    G_OBJECT_CLASS(parent_class<KorvelRenamerModel>)->dispose(object);
}

static void korvel_renamer_model_class_init(KorvelRenamerModelClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_renamer_model_dispose;
    const auto flags = G_PARAM_STATIC_STRINGS;
    install_properties<KorvelRenamerModel>(
        klass,
        {
            property<get_can_rename>(g_param_spec_boolean("can-rename", "can-rename", "can-rename", FALSE,
                                                          GParamFlags(G_PARAM_READABLE | flags))),
            property<get_frozen, set_frozen>(g_param_spec_boolean("frozen", "frozen", "frozen", FALSE,
                                                                  GParamFlags(G_PARAM_READWRITE | flags))),
            property<korvel_renamer_model_get_mode, korvel_renamer_model_set_mode>(
                g_param_spec_enum("mode", "mode", "mode", KORVEL_TYPE_RENAMER_MODE, KORVEL_RENAMER_MODE_NAME,
                                  GParamFlags(G_PARAM_READWRITE | flags))),
            property<korvel_renamer_model_get_renamer, korvel_renamer_model_set_renamer>(
                g_param_spec_object("renamer", "renamer", "renamer", KORVELX_TYPE_RENAMER,
                                    GParamFlags(G_PARAM_READWRITE | flags))),
        });
}

static void korvel_renamer_model_init(KorvelRenamerModel* model)
{
    auto& state = model->state;
    state.monitor = korvel_file_monitor_get_default();
    state.file_changed = connect_signal(state.monitor.get(), "file-changed", on_file_changed, model);
    state.file_destroyed = connect_signal(state.monitor.get(), "file-destroyed", on_file_destroyed, model);
}

Ref<KorvelRenamerModel> korvel_renamer_model_new()
{
    return adopt(KORVEL_RENAMER_MODEL(g_object_new(KORVEL_TYPE_RENAMER_MODEL, nullptr)));
}
