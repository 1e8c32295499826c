/*
 * Keeps the icon names of a theme as a flat GtkTreeModel, one model per theme object. The theme
 * carries a plain pointer to the model while the model holds a reference to the theme, so users of
 * one theme share the rows and the model ends with its last user. Loading lists all names, marks
 * each with its context and announces every row removed or added, and it runs again on the theme's
 * "changed" signal. Iterators point straight at the icon records, whose serial numbers give their
 * row positions without a search.
 */
#include "widgets/icon_chooser_model.h"

#include "base/list.h"
#include "base/signal.h"
#include "base/text.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>

// The key under which the theme object carries the pointer to its model.
static constexpr const char* model_key = "vek-icon-chooser-default-model";

// The theme's names of the contexts, indexed by VekIconChooserContext.
static constexpr const char* context_names[] = {
    "Actions", "Animations",    "Applications", "Categories", "Devices", "Emblems",
    "Emotes",  "International", "MimeTypes",    "Places",     "Status",
};

namespace {

// One row. Each is allocated on its own, so its address holds while the list around it grows or
// shrinks, and iterators can point to it.
struct Icon {
    guint context = VEK_ICON_CHOOSER_CONTEXT_OTHER;
    std::string name;
    // Empty until a view first asks for it; see display_name.
    std::optional<std::string> display_name;
    // The place in the list, counted so that rows can come and go at the front without renumbering.
    long serial = 0;
};

} // namespace

struct VekIconChooserModel {
    GObject parent;

    struct State {
        Ref<GtkIconTheme> icon_theme;
        Connection theme_changed;
        std::deque<std::unique_ptr<Icon>> icons;
        // The serial of the first row. It goes up by one when the front row leaves and down by one
        // when a row is put before it.
        long front_serial = 0;
        // Marks the iterators made by this model, and stays the same for its life, since reloading
        // leaves no old row behind.
        gint stamp = g_random_int();
    } state;
};

struct VekIconChooserModelClass {
    GObjectClass parent;
};

static void tree_model_init(GtkTreeModelIface* iface);

DEFINE_TYPE(VekIconChooserModel, vek_icon_chooser_model, G_TYPE_OBJECT,
            implements(GTK_TYPE_TREE_MODEL, tree_model_init))

using State = VekIconChooserModel::State;

static State& state_of(GtkTreeModel* model)
{
    return VEK_ICON_CHOOSER_MODEL(model)->state;
}

// Good only until the row is deleted, as the record is freed with it.
static Icon* icon_of(const GtkTreeIter* iter)
{
    return static_cast<Icon*>(iter->user_data);
}

// The one place where iterators are filled. An index outside the list, such as -1 or the size
// itself, gives false and leaves the iterator untouched.
static bool make_iter(GtkTreeModel* model, GtkTreeIter* iter, long index)
{
    State& s = state_of(model);
    if (index < 0 || index >= long(s.icons.size()))
        return false;
    iter->stamp = s.stamp;
    iter->user_data = s.icons[index].get();
    return true;
}

// With three icons loaded into an empty list the serials from front to back are -3, -2 and -1 and
// front_serial is -3, so the last row is at -1 - -3 = 2.
static long index_of(GtkTreeModel* model, const GtkTreeIter* iter)
{
    return icon_of(iter)->serial - state_of(model).front_serial;
}

// The tree model

static GtkTreeModelFlags get_flags(GtkTreeModel*)
{
    // Iterators persist because they hold the address of a record, not its position.
    return GtkTreeModelFlags(GTK_TREE_MODEL_ITERS_PERSIST | GTK_TREE_MODEL_LIST_ONLY);
}

static gint get_n_columns(GtkTreeModel*)
{
    return VEK_ICON_CHOOSER_MODEL_N_COLUMNS;
}

static GType get_column_type(GtkTreeModel*, gint column)
{
    switch (column) {
    case VEK_ICON_CHOOSER_MODEL_COLUMN_CONTEXT:
        return G_TYPE_UINT;
    case VEK_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME:
    case VEK_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME:
        return G_TYPE_STRING;
    default:
        return G_TYPE_INVALID;
    }
}

static gboolean get_iter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path)
{
    // The depth is tested first, because an empty path has no index to read.
    return gtk_tree_path_get_depth(path) == 1 && make_iter(model, iter, gtk_tree_path_get_indices(path)[0]);
}

static GtkTreePath* get_path(GtkTreeModel* model, GtkTreeIter* iter)
{
    return gtk_tree_path_new_from_indices(int(index_of(model, iter)), -1);
}

// Looks the icon up in the theme on first use and keeps the text with the record, so loading does
// not pay for a lookup per icon. A reload makes new records and so forgets the old texts.
static const std::string& display_name(VekIconChooserModel* model, Icon* icon)
{
    if (!icon->display_name) {
        GtkIconInfo* info = gtk_icon_theme_lookup_icon(model->state.icon_theme.get(), icon->name.c_str(), 48,
                                                       GtkIconLookupFlags(0));
        const char* name = info ? gtk_icon_info_get_display_name(info) : nullptr;
        // The text belongs to the icon information and has to be copied before that is freed. It
        // may be null even when the icon was found.
        icon->display_name = name ? name : icon->name;
        if (info)
            gtk_icon_info_free(info);
    }
    return *icon->display_name;
}

// The value arrives uninitialized and takes the column's type here. Strings are copied into it.
static void get_value(GtkTreeModel* model, GtkTreeIter* iter, gint column, GValue* value)
{
    Icon* icon = icon_of(iter);
    g_value_init(value, get_column_type(model, column));
    switch (column) {
    case VEK_ICON_CHOOSER_MODEL_COLUMN_CONTEXT:
        g_value_set_uint(value, icon->context);
        break;
    case VEK_ICON_CHOOSER_MODEL_COLUMN_ICON_NAME:
        g_value_set_string(value, icon->name.c_str());
        break;
    case VEK_ICON_CHOOSER_MODEL_COLUMN_DISPLAY_NAME:
        g_value_set_string(value, display_name(VEK_ICON_CHOOSER_MODEL(model), icon).c_str());
        break;
    default:
        break;
    }
}

static gboolean iter_next(GtkTreeModel* model, GtkTreeIter* iter)
{
    // Past the last row the index equals the size, so make_iter ends the walk with false.
    return make_iter(model, iter, index_of(model, iter) + 1);
}

static gboolean iter_children(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent)
{
    // A null parent stands for the root, the only level that has rows.
    return !parent && make_iter(model, iter, 0);
}

static gboolean iter_has_child(GtkTreeModel*, GtkTreeIter*)
{
    return FALSE;
}

static gint iter_n_children(GtkTreeModel* model, GtkTreeIter* iter)
{
    // A null iterator asks for the number of top rows; a row itself has no children.
    return iter ? 0 : int(state_of(model).icons.size());
}

static gboolean iter_nth_child(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n)
{
    return !parent && make_iter(model, iter, n);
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

// Loading

static bool before_ignoring_case(const std::string& a, const std::string& b)
{
    return g_ascii_strcasecmp(a.c_str(), b.c_str()) < 0;
}

// A null context lists the names of all contexts. The strings are taken over one by one, so only
// the links of the list remain to be freed.
static std::vector<std::string> icon_names(GtkIconTheme* theme, const char* context)
{
    GList* names = gtk_icon_theme_list_icons(theme, context);
    std::vector<std::string> result;
    for (GList* link = names; link; link = link->next)
        result.push_back(take_string(static_cast<gchar*>(link->data)));
    g_list_free(names);
    std::ranges::sort(result, before_ignoring_case);
    return result;
}

// Every icon starts in the context for the rest and keeps it when no named context lists it.
static std::vector<std::unique_ptr<Icon>> list_icons(GtkIconTheme* theme)
{
    std::vector<std::unique_ptr<Icon>> icons;
    for (std::string& name : icon_names(theme, nullptr))
        icons.push_back(std::make_unique<Icon>(Icon{.name = std::move(name)}));

    // Both lists are sorted alike, so they are walked side by side. A name in several contexts keeps the
    // last.
    for (guint context = 0; context < std::size(context_names); ++context) {
        const std::vector<std::string> names = icon_names(theme, context_names[context]);
        auto name = names.begin();
        // With icons a, b, c and the context's names b, d: a is passed over, b matches and is
        // marked, c is passed over as it comes before d, and the icons run out. One pass per
        // context is enough.
        for (auto icon = icons.begin(); icon != icons.end() && name != names.end();) {
            if ((*icon)->name == *name) {
                (*icon)->context = context;
                ++icon;
                ++name;
            } else if (before_ignoring_case(*name, (*icon)->name)) {
                ++name;
            } else {
                ++icon;
            }
        }
    }
    return icons;
}

// Serves both the first load and each later change of the theme. All rows go and come at the
// front, so one path, 0, fits every signal.
static void load(VekIconChooserModel* model)
{
    State& s = model->state;
    GtkTreeModel* tree = GTK_TREE_MODEL(model);
    const Owned<GtkTreePath, gtk_tree_path_free> front(gtk_tree_path_new_from_indices(0, -1));
    while (!s.icons.empty()) {
        // The row has to be gone and front_serial adjusted before the signal, because handlers may
        // query the model during it.
        s.icons.pop_front();
        ++s.front_serial;
        gtk_tree_model_row_deleted(tree, front.get());
    }

    std::vector<std::unique_ptr<Icon>> icons = list_icons(s.icon_theme.get());
    // Walking from back to front while inserting at the front leaves the rows in sorted order.
    for (auto icon = icons.rbegin(); icon != icons.rend(); ++icon) {
        (*icon)->serial = --s.front_serial;
        s.icons.push_front(std::move(*icon));
        GtkTreeIter iter;
        make_iter(tree, &iter, 0);
        gtk_tree_model_row_inserted(tree, front.get(), &iter);
    }
}

static void finalize(GObject* object)
{
    State& s = VEK_ICON_CHOOSER_MODEL(object)->state;
    // The theme may outlive the model, and its signal must not call load on a dead one.
    s.theme_changed.disconnect();
    if (s.icon_theme)
        g_object_set_data(G_OBJECT(s.icon_theme.get()), model_key, nullptr);
    finalize_instance<VekIconChooserModel>(object);
}

static void vek_icon_chooser_model_class_init(VekIconChooserModelClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = finalize;
}

static void vek_icon_chooser_model_init(VekIconChooserModel*) {}

Ref<VekIconChooserModel> vek_icon_chooser_model_get_for_icon_theme(GtkIconTheme* icon_theme)
{
    g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
    // The pointer on the theme carries no reference, so the caller gets a new one.
    if (auto* model = static_cast<VekIconChooserModel*>(g_object_get_data(G_OBJECT(icon_theme), model_key)))
        return retain(model);

    Ref<VekIconChooserModel> model =
        adopt(VEK_ICON_CHOOSER_MODEL(g_object_new(VEK_TYPE_ICON_CHOOSER_MODEL, nullptr)));
    // The theme only points at its model, which goes with its last user.
    g_object_set_data(G_OBJECT(icon_theme), model_key, model.get());
    // Has to be set before loading, which reads the names from it.
    model->state.icon_theme = retain(icon_theme);
    load(model.get());
    model->state.theme_changed = connect_signal(icon_theme, "changed", load, model.get());
    return model;
}

Ref<VekIconChooserModel> vek_icon_chooser_model_get_for_widget(GtkWidget* widget)
{
    g_return_val_if_fail(GTK_IS_WIDGET(widget), nullptr);
    return vek_icon_chooser_model_get_for_icon_theme(
        gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)));
}

bool vek_icon_chooser_model_get_iter_for_icon_name(VekIconChooserModel* model, GtkTreeIter* iter,
                                                   const char* icon_name)
{
    g_return_val_if_fail(VEK_IS_ICON_CHOOSER_MODEL(model), false);
    g_return_val_if_fail(icon_name != NULL, false);
    const auto& icons = model->state.icons;
    // The comparison heeds case, unlike the sorting, so the list is walked from the front.
    const auto found = std::ranges::find_if(icons, [&](const auto& icon) { return icon->name == icon_name; });
    return found != icons.end() && make_iter(GTK_TREE_MODEL(model), iter, found - icons.begin());
}
