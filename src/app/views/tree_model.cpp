/*
 * Serves the folder tree to GTK views: fixed places and the shown volumes at the top, subfolders
 * below. When a view references a row, its parent's folder is listed from an idle, and the
 * folder's signals then add and remove rows; until then a placeholder child keeps the folder
 * expandable. Rows are nodes with stable addresses, which the iterators carry, and a row is in
 * place and numbered before views hear of it. Cleaning up releases folders whose rows are out of
 * use and puts placeholders back. Callbacks share the node tree, the map of listed folders and the
 * hidden volumes.
 */
#include "app/views/tree_model.h"

#include "app/core/model/file_monitor.h"
#include "app/core/model/folder.h"
#include "app/core/model/preferences.h"
#include "app/core/toolkit.h"
#include "base/i18n.h"
#include "base/list.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/source.h"
#include "base/weak_ref.h"
#include "vfs/files/volume.h"
#include "widgets/binding.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

// What a row shows. A node without one is a placeholder.
struct Item {
    // Null for a volume that is not mounted; load or on_volume_changed fills it in later.
    Ref<KorvelFile> file;
    // Once the subfolders are listed.
    Ref<KorvelFolder> folder;
    Ref<KorvelVfsVolume> volume;
    Source load_idle;
    Connection files_added;
    Connection files_removed;
    Connection loading_changed;
    Connection volume_changed;
    // Subfolders that the visibility test rejected.
    KorvelFolderFiles invisible;
    // The trash root is watched while its row exists, so that its item count stays current.
    bool watched = false;

    Item(const Item&) = delete;
    explicit Item(Ref<KorvelFile> file) : file(std::move(file)) {}
    ~Item() { unwatch(); }

    // Needs the file, so it must run before the file is reset; the destructor runs it while the
    // members still live. The flag is cleared first, so watch and unwatch stay paired however
    // often this is called.
    void unwatch()
    {
        if (std::exchange(watched, false))
            korvel_file_unwatch(file.get());
    }
};

// A row. The parent's children own it through a pointer, so its address stays the same when
// siblings are added, removed or sorted, and an iterator that carries it holds as long as the row
// exists. A placeholder is the only child of its parent: the first folder takes its place, or it
// is removed when listing finds none.
struct Node {
    Node* parent = nullptr;
    // The place among the siblings, kept current so that paths cost nothing.
    size_t index = 0;
    std::unique_ptr<Item> item;
    // How often views have referenced the row. On the node, so that the uses of a placeholder stay with the
    // item that takes its place.
    int use_count = 0;
    std::vector<std::unique_ptr<Node>> children;
    // The children by file: two folders whose names differ in case alone are two rows.
    std::unordered_map<KorvelFile*, Node*> by_file;

    KorvelFile* file() const { return item ? item->file.get() : nullptr; }
};

struct HiddenVolume {
    Ref<KorvelVfsVolume> volume;
    Connection changed;
};

// Marks iterators as made here. It is one constant for all models and never changes, as iterators
// persist; an iterator must not be used after its row is deleted.
constexpr gint iter_stamp = 0x7ee3a0d1;
// Below redraws.
constexpr int cleanup_priority = 300;
constexpr guint cleanup_delay = 500;

gboolean accept_all(KorvelTreeModel*, KorvelFile*, gpointer)
{
    return true;
}

} // namespace

struct KorvelTreeModel {
    GObject parent;

    struct State {
        // Never shown itself: it has no item, its path is empty, and its children are the top
        // level.
        Node root;
        bool case_sensitive = true;
        KorvelTreeModelVisibleFunc visible = accept_all;
        gpointer visible_data = nullptr;
        // The nodes whose folder is listed, by the folder's file: one folder may show in several rows, as
        // below Home and below the file system root.
        std::unordered_multimap<KorvelFile*, Node*> listed;

        Ref<KorvelFileMonitor> file_monitor;
        Connection files_changed;
        Ref<KorvelVfsVolumeManager> volume_manager;
        Connection volumes_added;
        Connection volumes_removed;
        Connection volume_pre_unmount;
        // Volumes that are known but not shown, because they are absent or not removable.
        std::vector<HiddenVolume> hidden_volumes;
        Source cleanup_timer;
    } state;
};

struct KorvelTreeModelClass {
    GObjectClass parent;
};

static void tree_model_init(GtkTreeModelIface* iface);

DEFINE_TYPE(KorvelTreeModel, korvel_tree_model, G_TYPE_OBJECT,
            implements(GTK_TYPE_TREE_MODEL, tree_model_init))

// --- Nodes and their signals

static GtkTreeIter iter_of(Node* node)
{
    return GtkTreeIter{.stamp = iter_stamp, .user_data = node, .user_data2 = nullptr, .user_data3 = nullptr};
}

static Node* node_of(GtkTreeIter* iter)
{
    return static_cast<Node*>(iter->user_data);
}

static TreePath path_of(const Node* node)
{
    // Walks up to the root and puts each index in front: the second child of the third entry gives
    // 1, then 2:1. The root gives the empty path.
    TreePath path(gtk_tree_path_new());
    for (; node->parent; node = node->parent)
        gtk_tree_path_prepend_index(path.get(), gint(node->index));
    return path;
}

static bool is_top_level(const KorvelTreeModel* model, const Node* node)
{
    return node->parent == &model->state.root;
}

static void renumber(Node* parent, size_t from)
{
    // path_of reads these indices, so every insertion, removal or move must renumber before a
    // signal goes out.
    for (size_t index = from; index < parent->children.size(); ++index)
        parent->children[index]->index = index;
}

static void emit_row_changed(KorvelTreeModel* model, Node* node)
{
    GtkTreeIter iter = iter_of(node);
    gtk_tree_model_row_changed(GTK_TREE_MODEL(model), path_of(node).get(), &iter);
}

static void emit_has_child_toggled(KorvelTreeModel* model, Node* node)
{
    if (node == &model->state.root)
        return;
    GtkTreeIter iter = iter_of(node);
    gtk_tree_model_row_has_child_toggled(GTK_TREE_MODEL(model), path_of(node).get(), &iter);
}

static int compare(KorvelTreeModel* model, KorvelFile* a, KorvelFile* b)
{
    return korvel_file_compare_by_name(a, b, model->state.case_sensitive);
}

// Takes over the node and links it: parent, file map, children and indices are all set before the
// view hears of the row, since the view may ask for its path or siblings at once. The first child
// also makes the parent expandable, which needs a signal of its own. The index may equal the
// number of children, to append.
static Node* insert_node(KorvelTreeModel* model, Node* parent, size_t index, std::unique_ptr<Node> owned)
{
    Node* node = owned.get();
    node->parent = parent;
    if (KorvelFile* file = node->file())
        parent->by_file[file] = node;
    parent->children.insert(parent->children.begin() + std::ptrdiff_t(index), std::move(owned));
    renumber(parent, index);
    GtkTreeIter iter = iter_of(node);
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(model), path_of(node).get(), &iter);
    if (parent->children.size() == 1)
        emit_has_child_toggled(model, parent);
    return node;
}

static void add_placeholder(KorvelTreeModel* model, Node* node)
{
    insert_node(model, node, node->children.size(), std::make_unique<Node>());
}

static bool has_only_placeholder(const Node* node)
{
    // A lone child without an item means that nothing has been listed yet, or that the folder is
    // still loading without a subfolder to show.
    return node->children.size() == 1 && !node->children[0]->item;
}

// Forgets the listing of the node's folder; the rows stay.
static void release_folder(KorvelTreeModel* model, Node* node)
{
    Item* item = node->item.get();
    if (!item)
        return;
    // The idle goes too: it was given this node's pointer, and load would otherwise list the
    // folder again after it was let go.
    item->load_idle.cancel();
    item->files_added.disconnect();
    item->files_removed.disconnect();
    item->loading_changed.disconnect();
    if (item->folder) {
        // The map is keyed by file and may hold several nodes for one, so only this node's pair is
        // erased. The file must still be set here, which is why reset_entry drops it afterwards.
        auto [first, last] = model->state.listed.equal_range(item->file.get());
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second == node) {
                model->state.listed.erase(entry);
                break;
            }
        }
    }
    item->folder.reset();
    item->invisible.clear();
}

static void remove_children(KorvelTreeModel* model, Node* node);

// Deletes the row with its subtree, the deepest rows first.
static void remove_node(KorvelTreeModel* model, Node* node)
{
    // The children go while this row still has its place, so that their paths are right when the
    // views hear of them.
    remove_children(model, node);
    release_folder(model, node);
    Node* parent = node->parent;
    // Taken before the row leaves its parent, because views expect the path the row had. The node
    // itself is owned until the function returns, past the signals, and the caller's pointer is
    // dead after that.
    const TreePath path = path_of(node);
    if (KorvelFile* file = node->file())
        parent->by_file.erase(file);
    const size_t index = node->index;
    const std::unique_ptr<Node> owned = std::move(parent->children[index]);
    parent->children.erase(parent->children.begin() + std::ptrdiff_t(index));
    renumber(parent, index);
    gtk_tree_model_row_deleted(GTK_TREE_MODEL(model), path.get());
    if (parent->children.empty())
        emit_has_child_toggled(model, parent);
}

static void remove_children(KorvelTreeModel* model, Node* node)
{
    // From the back, so that no sibling needs a new index.
    while (!node->children.empty())
        remove_node(model, node->children.back().get());
}

static void replace_children_with_placeholder(KorvelTreeModel* model, Node* node)
{
    if (has_only_placeholder(node))
        return;
    remove_children(model, node);
    add_placeholder(model, node);
}

// --- Listing

static bool is_visible(KorvelTreeModel* model, KorvelFile* file)
{
    return model->state.visible(model, file, model->state.visible_data);
}

// A row for the folder at `index` below `parent`, with its placeholder. A placeholder that is the only child
// takes the folder's place. Returns the row's index.
static size_t insert_folder(KorvelTreeModel* model, Node* parent, size_t index, KorvelFile* file)
{
    korvel_file_assume_directory(file);
    Node* node;
    // The placeholder node turns into the folder's row instead of being removed, so the parent
    // never looks empty and the views' use count stays with it. by_file is filled by hand here, as
    // insert_node is not involved.
    if (has_only_placeholder(parent)) {
        node = parent->children[0].get();
        node->item = std::make_unique<Item>(retain(file));
        parent->by_file[file] = node;
        emit_row_changed(model, node);
    } else {
        auto owned = std::make_unique<Node>();
        owned->item = std::make_unique<Item>(retain(file));
        node = insert_node(model, parent, index, std::move(owned));
    }
    // The new row looks expandable before anyone knows whether it has subfolders; listing settles
    // that.
    add_placeholder(model, node);
    return node->index;
}

// Gives rows, in their sorted places, to those of the files that are folders, pass the test and have none.
static void add_folders(KorvelTreeModel* model, Node* node, std::span<KorvelFile* const> files)
{
    Item* item = node->item.get();
    std::vector<KorvelFile*> fresh;
    for (KorvelFile* file : files) {
        if (!korvel_file_is_directory_cached(file) || node->by_file.contains(file))
            continue;
        // Remembered with a reference, so that refilter can offer it again once the test lets it
        // through.
        if (!is_visible(model, file)) {
            item->invisible.try_emplace(file, retain(file));
            continue;
        }
        item->invisible.erase(file);
        fresh.push_back(file);
    }
    std::ranges::stable_sort(fresh,
                             [model](KorvelFile* a, KorvelFile* b) { return compare(model, a, b) < 0; });
    // by_file knows only rows already made, so a file named twice in this call got through the
    // test above; neighbours that repeat are dropped.
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());

    // One walk over the children, which are sorted too.
    size_t index = 0;
    // The index only moves forward, because the new files are sorted as well. With rows a, d and
    // new files b, e, b goes to 1 and the walk goes on at 2, passes d and puts e at 3. On a lone
    // placeholder the walk steps past it, insert_folder returns 0 for the place taken over, and
    // the next file is tried from 1.
    for (KorvelFile* file : fresh) {
        const auto& children = node->children;
        while (index < children.size() &&
               (!children[index]->item || compare(model, children[index]->file(), file) <= 0))
            ++index;
        index = insert_folder(model, node, index, file) + 1;
    }
}

static void on_loading_changed(KorvelTreeModel* model, Node* node)
{
    KorvelFolder* folder = node->item->folder.get();
    // Listing is done and no subfolder came, so the placeholder goes and the row loses its
    // expander. While the folder still loads, the placeholder stays and says so.
    if (folder && !korvel_folder_get_loading(folder) && has_only_placeholder(node))
        remove_node(model, node->children[0].get());
}

static void on_files_removed(KorvelTreeModel* model, Node* node, GList* files)
{
    for (KorvelFile* file : list_items<KorvelFile>(files)) {
        node->item->invisible.erase(file);
        if (const auto child = node->by_file.find(file); child != node->by_file.end())
            remove_node(model, child->second);
    }
}

static Ref<KorvelFile> mount_point_file(KorvelVfsVolume* volume)
{
    KorvelVfsPath* mount_point =
        korvel_vfs_volume_is_mounted(volume) ? korvel_vfs_volume_get_mount_point(volume) : nullptr;
    return mount_point ? korvel_file_get_for_path(mount_point, nullptr) : nullptr;
}

static void load(KorvelTreeModel* model, Node* node)
{
    Item* item = node->item.get();
    if (item->folder)
        return;
    // A volume mounted since its row was made gets its file now; one that is not mounted stays
    // unlisted, with its placeholder.
    if (!item->file && item->volume)
        item->file = mount_point_file(item->volume.get());
    if (!item->file)
        return;

    item->folder = korvel_folder_get_for_file(item->file.get());
    KorvelFolder* folder = item->folder.get();
    // Every entry must be matched by the erasure in release_folder, or on_files_changed would find
    // a node without a folder.
    model->state.listed.emplace(item->file.get(), node);
    item->files_added = connect_signal(folder, "files-added", [model, node](GList* files) {
        const std::vector<KorvelFile*> added = list_items<KorvelFile>(files);
        add_folders(model, node, added);
    });
    item->files_removed = connect_signal(
        folder, "files-removed", [model, node](GList* files) { on_files_removed(model, node, files); });
    item->loading_changed = connect_signal(folder, "notify::loading",
                                           [model, node](GParamSpec*) { on_loading_changed(model, node); });

    // The folder may hold files already, for which no signal comes. The same goes for the loading
    // property, so its handler is called once by hand, after the rows are in: called earlier, it
    // would remove the placeholder of a folder that has subfolders.
    std::vector<KorvelFile*> present;
    for (const auto& [file, reference] : korvel_folder_get_files(folder))
        present.push_back(file);
    add_folders(model, node, present);
    on_loading_changed(model, node);
}

static void schedule_load(KorvelTreeModel* model, Node* node)
{
    Item* item = node->item.get();
    // The root and placeholders have no item and nothing to list. A listed folder or a waiting
    // idle makes the call void, so views may reference many siblings and cause one load.
    if (!item || item->folder || item->load_idle.pending())
        return;
    // From an idle, because views reference rows in the midst of their own work, and load adds and
    // deletes rows.
    item->load_idle = Source::idle_once([model, node] { load(model, node); }, G_PRIORITY_HIGH);
}

// Moves a row whose name changed to its sorted place among its siblings.
static void move_into_place(KorvelTreeModel* model, Node* node)
{
    Node* parent = node->parent;
    auto& children = parent->children;
    const size_t from = node->index;
    const auto before = [&](size_t index) { return compare(model, children[index]->file(), node->file()); };
    // Still in order between its neighbours, as when something other than the name changed:
    // nothing moves and no signal is sent.
    if ((from == 0 || before(from - 1) <= 0) && (from + 1 == children.size() || before(from + 1) >= 0))
        return;

    // The row must be out of the list for the search, since its new name would break the order the
    // search relies on. The place found is then also the final index, with no correction for the
    // gap.
    std::unique_ptr<Node> owned = std::move(children[from]);
    children.erase(children.begin() + std::ptrdiff_t(from));
    const auto place = std::ranges::upper_bound(
        children, node->file(), [model](KorvelFile* a, KorvelFile* b) { return compare(model, a, b) < 0; },
        [](const std::unique_ptr<Node>& child) { return child->file(); });
    const size_t to = size_t(place - children.begin());
    children.insert(place, std::move(owned));
    renumber(parent, std::min(from, to));

    // For each new place, the old place of the row that is there now.
    std::vector<gint> new_order(children.size());
    // Built by rotating the identity. Moving row 1 to 3 among five gives 0 2 3 1 4, and moving row
    // 3 to 1 gives 0 3 1 2 4.
    std::iota(new_order.begin(), new_order.end(), 0);
    if (from < to)
        std::rotate(new_order.begin() + std::ptrdiff_t(from), new_order.begin() + std::ptrdiff_t(from) + 1,
                    new_order.begin() + std::ptrdiff_t(to) + 1);
    else
        std::rotate(new_order.begin() + std::ptrdiff_t(to), new_order.begin() + std::ptrdiff_t(from),
                    new_order.begin() + std::ptrdiff_t(from) + 1);
    GtkTreeIter iter = iter_of(parent);
    gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), path_of(parent).get(),
                                  parent->parent ? &iter : nullptr, new_order.data());
}

// Where a changed folder has a row, its name may have changed, and with it its place; where it has none in a
// listed folder that holds it, it may have become a folder.
static void on_files_changed(KorvelTreeModel* model, GList* files)
{
    for (KorvelFile* file : list_items<KorvelFile>(files)) {
        if (!korvel_file_is_directory_cached(file))
            continue;
        // The parent is only looked up, not made: only a folder listed in a row is of interest,
        // and such a row holds its file.
        KorvelVfsPath* parent_path = korvel_vfs_path_get_parent(korvel_file_get_path(file));
        KorvelFile* parent = parent_path ? korvel_file_cache_lookup(parent_path) : nullptr;
        if (!parent)
            continue;
        std::vector<Node*> nodes;
        auto [first, last] = model->state.listed.equal_range(parent);
        for (auto entry = first; entry != last; ++entry)
            nodes.push_back(entry->second);
        for (Node* node : nodes) {
            if (const auto child = node->by_file.find(file); child != node->by_file.end()) {
                emit_row_changed(model, child->second);
                move_into_place(model, child->second);
            } else if (korvel_folder_get_files(node->item->folder.get()).contains(file)) {
                KorvelFile* const changed[] = {file};
                add_folders(model, node, changed);
            }
        }
    }
}

// --- Sorting, filtering and clean-up

static void sort_children(KorvelTreeModel* model, Node* node)
{
    auto& children = node->children;
    if (children.size() >= 2) {
        std::vector<gint> new_order(children.size());
        std::iota(new_order.begin(), new_order.end(), 0);
        // Sorts old indices rather than rows, which is just the form GTK wants: at each new place,
        // the old one. Stable, so rows that compare equal keep their order.
        std::ranges::stable_sort(new_order, [&](gint a, gint b) {
            return compare(model, children[size_t(a)]->file(), children[size_t(b)]->file()) < 0;
        });
        if (!std::ranges::is_sorted(new_order)) {
            std::vector<std::unique_ptr<Node>> sorted;
            for (const gint old : new_order)
                sorted.push_back(std::move(children[size_t(old)]));
            children = std::move(sorted);
            renumber(node, 0);
            GtkTreeIter iter = iter_of(node);
            gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), path_of(node).get(), &iter,
                                          new_order.data());
        }
    }
    for (const std::unique_ptr<Node>& child : children)
        sort_children(model, child.get());
}

// A copy, for walks that may add or remove rows on the way; each step removes at most the child it
// is at, so the remaining pointers stay good.
static std::vector<Node*> children_of(const Node* node)
{
    std::vector<Node*> children;
    for (const std::unique_ptr<Node>& child : node->children)
        children.push_back(child.get());
    return children;
}

static bool children_listed(const Node* node)
{
    return node->children.empty() || node->children[0]->item || node->children.size() > 1;
}

static void refilter(KorvelTreeModel* model, Node* node)
{
    Item* item = node->item.get();
    if (!item || !item->file)
        return;
    // The top level is fixed: a rejected entry would have nowhere to come back from.
    if (!is_top_level(model, node) && !is_visible(model, item->file.get())) {
        // Remembered by the parent before the row and its reference go, so that a later refilter
        // can bring it back. The node is gone after remove_node, hence the return.
        Item* parent = node->parent->item.get();
        if (parent)
            parent->invisible.try_emplace(item->file.get(), item->file);
        remove_node(model, node);
        return;
    }
    if (item->folder && children_listed(node) && !item->invisible.empty()) {
        std::vector<KorvelFile*> remembered;
        for (const auto& [file, reference] : item->invisible)
            remembered.push_back(file);
        // The rows may hold the last references.
        const KorvelFolderFiles keep = item->invisible;
        add_folders(model, node, remembered);
    }
    for (Node* child : children_of(node))
        refilter(model, child);
}

// Drops the listing of each folder whose own row no view references, and its whole subtree with
// it, so there is no need to go deeper. Otherwise the children are looked at, as one may be out of
// use though its parent is not. The placeholder left behind makes the folder load again when a
// view next references it.
static void clean_up(KorvelTreeModel* model, Node* node)
{
    if (node->item && node->item->folder && node->use_count == 0) {
        release_folder(model, node);
        replace_children_with_placeholder(model, node);
        return;
    }
    for (Node* child : children_of(node))
        clean_up(model, child);
}

// --- Volumes and the top level

static bool is_shown(KorvelVfsVolume* volume)
{
    return korvel_vfs_volume_is_removable(volume) && korvel_vfs_volume_is_present(volume);
}

static Node* node_of_volume(KorvelTreeModel* model, KorvelVfsVolume* volume)
{
    for (const std::unique_ptr<Node>& node : model->state.root.children) {
        if (node->item && node->item->volume == volume)
            return node.get();
    }
    return nullptr;
}

static Node* add_entry(KorvelTreeModel* model, size_t index, std::unique_ptr<Item> item)
{
    auto owned = std::make_unique<Node>();
    owned->item = std::move(item);
    Node* node = insert_node(model, &model->state.root, index, std::move(owned));
    add_placeholder(model, node);
    return node;
}

// Forgets the volume's folder and mount point, so that nothing of it stays open.
static void reset_entry(KorvelTreeModel* model, Node* node)
{
    // The order matters: release_folder finds the listing by the file, and unwatch needs it too,
    // so the file is reset only after both. The row itself stays.
    release_folder(model, node);
    node->item->unwatch();
    node->item->file.reset();
    replace_children_with_placeholder(model, node);
}

static void on_volume_changed(KorvelTreeModel* model, KorvelVfsVolume* volume);

static void hide_volume(KorvelTreeModel* model, KorvelVfsVolume* volume)
{
    model->state.hidden_volumes.push_back(
        {retain(volume), connect_signal(volume, "changed", on_volume_changed, model)});
}

static void show_volume(KorvelTreeModel* model, KorvelVfsVolume* volume)
{
    auto item = std::make_unique<Item>(mount_point_file(volume));
    item->volume = retain(volume);
    item->volume_changed = connect_signal(volume, "changed", on_volume_changed, model);
    // Volumes go before the last entry, which korvel_tree_model_init makes the file system root:
    // with Home, trash and root there, the first volume gets index 2 and the root moves to 3.
    const size_t entries = model->state.root.children.size();
    add_entry(model, entries > 0 ? entries - 1 : 0, std::move(item));
}

static auto hidden_volume(KorvelTreeModel* model, KorvelVfsVolume* volume)
{
    return std::ranges::find(model->state.hidden_volumes, volume,
                             [](const HiddenVolume& entry) { return entry.volume.get(); });
}

static void on_volume_changed(KorvelTreeModel* model, KorvelVfsVolume* volume)
{
    // Erasing a hidden entry or removing a row drops a reference to the volume, perhaps the last;
    // this one lasts until the function is done with it.
    const Ref<KorvelVfsVolume> alive = retain(volume);
    auto& hidden = model->state.hidden_volumes;
    // A volume is kept either here or as a row, and each place has its own connection to this
    // handler. A hidden one that still does not qualify just waits.
    if (const auto entry = hidden_volume(model, volume); entry != hidden.end()) {
        if (is_shown(volume)) {
            hidden.erase(entry);
            show_volume(model, volume);
        }
        return;
    }
    Node* node = node_of_volume(model, volume);
    if (!node)
        return;
    if (!is_shown(volume)) {
        remove_node(model, node);
        hide_volume(model, volume);
        return;
    }
    Item* item = node->item.get();
    const bool mounted = korvel_vfs_volume_is_mounted(volume);
    // Mounting supplies the file and starts the listing, even if no view has asked; unmounting
    // takes both away. Otherwise only the row's look may have changed.
    if (mounted && !item->file) {
        item->file = mount_point_file(volume);
        schedule_load(model, node);
    } else if (!mounted && item->file) {
        reset_entry(model, node);
    }
    emit_row_changed(model, node);
}

static void on_volumes_added(KorvelTreeModel* model, GList* volumes)
{
    for (KorvelVfsVolume* volume : list_items<KorvelVfsVolume>(volumes)) {
        hide_volume(model, volume);
        on_volume_changed(model, volume);
    }
}

static void on_volumes_removed(KorvelTreeModel* model, GList* volumes)
{
    for (KorvelVfsVolume* volume : list_items<KorvelVfsVolume>(volumes)) {
        auto& hidden = model->state.hidden_volumes;
        if (const auto entry = hidden_volume(model, volume); entry != hidden.end())
            hidden.erase(entry);
        else if (Node* node = node_of_volume(model, volume))
            remove_node(model, node);
    }
}

static void on_volume_pre_unmount(KorvelTreeModel* model, KorvelVfsVolume* volume)
{
    if (Node* node = node_of_volume(model, volume))
        reset_entry(model, node);
}

static void add_fixed_entry(KorvelTreeModel* model, Ref<KorvelVfsPath> path, bool watch)
{
    Ref<KorvelFile> file = path ? korvel_file_get_for_path(path.get(), nullptr) : nullptr;
    if (!file)
        return;
    auto item = std::make_unique<Item>(std::move(file));
    // The flag makes Item end the watch when the row goes; it is set only after the watch has
    // begun.
    if (watch) {
        korvel_file_watch(item->file.get());
        item->watched = true;
    }
    add_entry(model, model->state.root.children.size(), std::move(item));
}

// --- The object

static void korvel_tree_model_init(KorvelTreeModel* model)
{
    auto& state = model->state;
    state.file_monitor = korvel_file_monitor_get_default();
    state.files_changed = connect_signal(state.file_monitor.get(), "files-changed", on_files_changed, model);
    state.volume_manager = korvel_vfs_volume_manager_get_default();
    KorvelVfsVolumeManager* manager = state.volume_manager.get();
    state.volumes_added = connect_signal(manager, "volumes-added", on_volumes_added, model);
    state.volumes_removed = connect_signal(manager, "volumes-removed", on_volumes_removed, model);
    state.volume_pre_unmount = connect_signal(manager, "volume-pre-unmount", on_volume_pre_unmount, model);

    // The order of these calls is the order of the top level, which is never sorted. The root
    // comes last, and the volumes below are put in before it.
    add_fixed_entry(model, korvel_vfs_path_get_for_home(), false);
    add_fixed_entry(model, korvel_vfs_path_get_for_trash(), true);
    add_fixed_entry(model, korvel_vfs_path_get_for_root(), false);
    for (const Ref<KorvelVfsVolume>& volume : korvel_vfs_volume_manager_get_volumes(manager)) {
        if (is_shown(volume.get()))
            show_volume(model, volume.get());
        else
            hide_volume(model, volume.get());
    }
}

static void korvel_tree_model_dispose(GObject* object)
{
    auto& state = KORVEL_TREE_MODEL(object)->state;
    // The timer holds the bare model pointer, so it must not outlive the rows.
    state.cleanup_timer.cancel();
    state.files_changed.disconnect();
    state.file_monitor.reset();
    state.volumes_added.disconnect();
    state.volumes_removed.disconnect();
    state.volume_pre_unmount.disconnect();
    state.hidden_volumes.clear();
    // No view holds the model any more, so the rows go without notice.
    state.listed.clear();
    state.root.by_file.clear();
    state.root.children.clear();
    state.volume_manager.reset();
    G_OBJECT_CLASS(parent_class<KorvelTreeModel>)->dispose(object);
}

static void korvel_tree_model_class_init(KorvelTreeModelClass* klass)
{
    G_OBJECT_CLASS(klass)->dispose = korvel_tree_model_dispose;
    install_properties<KorvelTreeModel>(
        klass, {
                   property<korvel_tree_model_get_case_sensitive, korvel_tree_model_set_case_sensitive>(
                       g_param_spec_boolean("case-sensitive", "case-sensitive", "case-sensitive", TRUE,
                                            GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS))),
               });
}

Ref<KorvelTreeModel> korvel_tree_model_get_default()
{
    // The weak reference does not keep the model alive: it lasts as long as its users hold it.
    static WeakRef<KorvelTreeModel> instance;
    return shared_instance(instance, [] {
        Ref<KorvelTreeModel> model = adopt(KORVEL_TREE_MODEL(g_object_new(KORVEL_TYPE_TREE_MODEL, nullptr)));
        Ref<KorvelPreferences> preferences = korvel_preferences_get();
        vek_binding_new(preferences.get(), "misc-case-sensitive", model.get(), "case-sensitive");
        // The model owns the preferences from here on, so the source of the binding lives as long
        // as its target.
        g_object_set_data_full(G_OBJECT(model.get()), "korvel-preferences", preferences.release(),
                               g_object_unref);
        return model;
    });
}

void korvel_tree_model_set_visible_func(KorvelTreeModel* model, KorvelTreeModelVisibleFunc func,
                                        gpointer data)
{
    g_return_if_fail(KORVEL_IS_TREE_MODEL(model));
    // Null brings back the test that accepts all, and the data goes with it. Existing rows do not
    // change until korvel_tree_model_refilter is called.
    model->state.visible = func ? func : accept_all;
    model->state.visible_data = func ? data : nullptr;
}

void korvel_tree_model_refilter(KorvelTreeModel* model)
{
    g_return_if_fail(KORVEL_IS_TREE_MODEL(model));
    const Ref<KorvelTreeModel> alive = retain(model);
    for (Node* entry : children_of(&model->state.root))
        refilter(model, entry);
}

void korvel_tree_model_cleanup(KorvelTreeModel* model)
{
    g_return_if_fail(KORVEL_IS_TREE_MODEL(model));
    // A call while the timer runs is absorbed and does not push it back, so calls in a row lead to
    // one clean-up, 500 milliseconds after the first.
    if (model->state.cleanup_timer.pending())
        return;
    model->state.cleanup_timer = Source::timeout_once(
        cleanup_delay,
        [model] {
            const Ref<KorvelTreeModel> alive = retain(model);
            clean_up(model, &model->state.root);
        },
        cleanup_priority);
}

bool korvel_tree_model_get_case_sensitive(KorvelTreeModel* model)
{
    g_return_val_if_fail(KORVEL_IS_TREE_MODEL(model), true);
    return model->state.case_sensitive;
}

void korvel_tree_model_set_case_sensitive(KorvelTreeModel* model, bool case_sensitive)
{
    g_return_if_fail(KORVEL_IS_TREE_MODEL(model));
    if (model->state.case_sensitive == case_sensitive)
        return;
    model->state.case_sensitive = case_sensitive;
    // The top level keeps its order.
    for (Node* entry : children_of(&model->state.root))
        sort_children(model, entry);
    g_object_notify(G_OBJECT(model), "case-sensitive");
}

// --- The tree model

static GType column_types[KORVEL_TREE_MODEL_N_COLUMNS];

static GtkTreeModelFlags get_flags(GtkTreeModel*)
{
    return GTK_TREE_MODEL_ITERS_PERSIST;
}

static gint get_n_columns(GtkTreeModel*)
{
    return KORVEL_TREE_MODEL_N_COLUMNS;
}

static GType get_column_type(GtkTreeModel*, gint column)
{
    g_return_val_if_fail(column >= 0 && column < KORVEL_TREE_MODEL_N_COLUMNS, G_TYPE_INVALID);
    return column_types[column];
}

// The iterator is written only on success. A negative or too large index gives false, which is
// also how iter_next finds the end.
static gboolean nth_child(GtkTreeIter* iter, const Node* parent, gint n)
{
    if (n < 0 || size_t(n) >= parent->children.size())
        return false;
    *iter = iter_of(parent->children[size_t(n)].get());
    return true;
}

static const Node* parent_node(GtkTreeModel* model, GtkTreeIter* parent)
{
    return parent ? node_of(parent) : &KORVEL_TREE_MODEL(model)->state.root;
}

static gboolean get_iter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path)
{
    const gint depth = gtk_tree_path_get_depth(path);
    const gint* indices = gtk_tree_path_get_indices(path);
    const Node* node = &KORVEL_TREE_MODEL(model)->state.root;
    // Goes down one level for each index: 2:1 takes the third entry, then its second child. An
    // index out of range ends it with false, and so does the empty path, which names no row.
    for (gint level = 0; level < depth; ++level) {
        if (!nth_child(iter, node, indices[level]))
            return false;
        node = node_of(iter);
    }
    return depth > 0;
}

static GtkTreePath* get_path(GtkTreeModel*, GtkTreeIter* iter)
{
    g_return_val_if_fail(iter->stamp == iter_stamp, nullptr);
    return path_of(node_of(iter)).release();
}

static std::string name_of(const Node& node)
{
    if (!node.item)
        return _("Loading...");
    // A volume's own name comes before that of its mount point, so an unmounted volume can show
    // one as well.
    if (node.item->volume) {
        if (const char* name = korvel_vfs_volume_get_name(node.item->volume.get()))
            return name;
    }
    return node.item->file ? korvel_file_get_display_name(node.item->file.get()) : "";
}

static void get_value(GtkTreeModel* model, GtkTreeIter* iter, gint column, GValue* value)
{
    g_return_if_fail(iter->stamp == iter_stamp);
    g_return_if_fail(column >= 0 && column < KORVEL_TREE_MODEL_N_COLUMNS);
    const Node& node = *node_of(iter);
    g_value_init(value, column_types[column]);
    switch (KorvelTreeModelColumn(column)) {
    case KORVEL_TREE_MODEL_COLUMN_FILE:
        g_value_set_object(value, node.file());
        break;
    case KORVEL_TREE_MODEL_COLUMN_NAME:
        g_value_set_string(value, name_of(node).c_str());
        break;
    case KORVEL_TREE_MODEL_COLUMN_ATTR:
        // Top-level rows are bold and placeholders italic; for the others the value stays null,
        // which means no attributes.
        if (is_top_level(KORVEL_TREE_MODEL(model), &node))
            g_value_set_boxed(value, korvel_pango_attr_list_bold());
        else if (!node.item)
            g_value_set_boxed(value, korvel_pango_attr_list_italic());
        break;
    case KORVEL_TREE_MODEL_COLUMN_VOLUME:
        g_value_set_object(value, node.item ? node.item->volume.get() : nullptr);
        break;
    case KORVEL_TREE_MODEL_N_COLUMNS:
        break;
    }
}

static gboolean iter_next(GtkTreeModel*, GtkTreeIter* iter)
{
    g_return_val_if_fail(iter->stamp == iter_stamp, false);
    const Node* node = node_of(iter);
    return nth_child(iter, node->parent, gint(node->index + 1));
}

static gboolean iter_nth_child(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n)
{
    return nth_child(iter, parent_node(model, parent), n);
}

static gboolean iter_children(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent)
{
    return iter_nth_child(model, iter, parent, 0);
}

static gboolean iter_has_child(GtkTreeModel*, GtkTreeIter* iter)
{
    g_return_val_if_fail(iter->stamp == iter_stamp, false);
    return !node_of(iter)->children.empty();
}

static gint iter_n_children(GtkTreeModel* model, GtkTreeIter* iter)
{
    return gint(parent_node(model, iter)->children.size());
}

static gboolean iter_parent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* child)
{
    g_return_val_if_fail(child->stamp == iter_stamp, false);
    Node* parent = node_of(child)->parent;
    if (parent == &KORVEL_TREE_MODEL(model)->state.root)
        return false;
    *iter = iter_of(parent);
    return true;
}

// A row that a view shows has its siblings listed; a placeholder that it shows has them listed too.
static void ref_node(GtkTreeModel* model, GtkTreeIter* iter)
{
    g_return_if_fail(iter->stamp == iter_stamp);
    Node* node = node_of(iter);
    ++node->use_count;
    // For a top-level row the parent is the root, which has no item, and schedule_load does
    // nothing. The load comes later from an idle, so the row tree stays as it is during this call.
    schedule_load(KORVEL_TREE_MODEL(model), node->parent);
}

static void unref_node(GtkTreeModel*, GtkTreeIter* iter)
{
    g_return_if_fail(iter->stamp == iter_stamp);
    Node* node = node_of(iter);
    if (node->use_count > 0)
        --node->use_count;
}

static void tree_model_init(GtkTreeModelIface* iface)
{
    // Filled here because some of these types are known only at run time; get_value and
    // get_column_type read the table, and it is in place before a model exists, as GObject sets up
    // interfaces with the class.
    column_types[KORVEL_TREE_MODEL_COLUMN_FILE] = KORVEL_TYPE_FILE;
    column_types[KORVEL_TREE_MODEL_COLUMN_NAME] = G_TYPE_STRING;
    column_types[KORVEL_TREE_MODEL_COLUMN_ATTR] = PANGO_TYPE_ATTR_LIST;
    column_types[KORVEL_TREE_MODEL_COLUMN_VOLUME] = KORVEL_VFS_TYPE_VOLUME;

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
    iface->ref_node = ref_node;
    iface->unref_node = unref_node;
}
