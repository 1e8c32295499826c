#include "app/views/column_model.h"

#include "app/core/model/preferences.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/weak_ref.h"

#include <algorithm>
#include <numeric>
#include <string>

struct KorvelColumnModel {
    GObject parent;

    struct State {
        Ref<KorvelPreferences> preferences;
        std::array<KorvelColumn, KORVEL_COLUMN_MODEL_N_COLUMNS> order{};
        std::array<bool, KORVEL_COLUMN_MODEL_N_COLUMNS> visible{};
        std::array<int, KORVEL_COLUMN_MODEL_N_COLUMNS> width{};
        // Set while the model writes a preference, so that it does not read its own change back.
        bool storing = false;
        int stamp = g_random_int();
        std::vector<Connection> preference_handlers;
    } state;
};

struct KorvelColumnModelClass {
    GObjectClass parent;

    void (*columns_changed)(KorvelColumnModel* model);
};

static void tree_model_init(GtkTreeModelIface* iface);

DEFINE_TYPE(KorvelColumnModel, korvel_column_model, G_TYPE_OBJECT,
            implements(GTK_TYPE_TREE_MODEL, tree_model_init))

static guint columns_changed_signal;

static constexpr int n_columns = KORVEL_COLUMN_MODEL_N_COLUMNS;

// ---- Reading and writing the preferences

// The list column of a value name such as "KORVEL_COLUMN_NAME", if it is one.
static std::optional<KorvelColumn> column_of_name(const std::string& name)
{
    GEnumClass* klass = G_ENUM_CLASS(g_type_class_ref(KORVEL_TYPE_COLUMN));
    const GEnumValue* value = g_enum_get_value_by_name(klass, name.c_str());
    g_type_class_unref(klass);
    if (!value || value->value < 0 || value->value >= n_columns)
        return std::nullopt;
    return static_cast<KorvelColumn>(value->value);
}

static std::string name_of_column(KorvelColumn column)
{
    GEnumClass* klass = G_ENUM_CLASS(g_type_class_ref(KORVEL_TYPE_COLUMN));
    std::string name = g_enum_get_value(klass, column)->value_name;
    g_type_class_unref(klass);
    return name;
}

static std::vector<std::string> preference_items(KorvelColumnModel* model, const char* name)
{
    const std::string text = get_property<std::string>(model->state.preferences.get(), name);
    std::vector<std::string> items;
    const Owned<char*, g_strfreev> parts(g_strsplit(text.c_str(), ",", -1));
    for (char** part = parts.get(); part && *part; ++part)
        if (**part)
            items.emplace_back(*part);
    return items;
}

static void store_preference(KorvelColumnModel* model, const char* name, const std::string& text)
{
    model->state.storing = true;
    g_object_set(model->state.preferences.get(), name, text.c_str(), nullptr);
    model->state.storing = false;
}

// The listed columns come first in the listed order, and the others follow.
static void load_order(KorvelColumnModel* model)
{
    auto& order = model->state.order;
    for (int position = 0; position < n_columns; ++position)
        order[position] = static_cast<KorvelColumn>(position);
    const std::vector<std::string> names = preference_items(model, "last-details-view-column-order");
    for (int position = 0; position < std::min<int>(names.size(), n_columns); ++position) {
        const std::optional<KorvelColumn> column = column_of_name(names[position]);
        if (column && order[position] != *column)
            std::iter_swap(order.begin() + position, std::find(order.begin(), order.end(), *column));
    }
}

static void load_visible(KorvelColumnModel* model)
{
    auto& visible = model->state.visible;
    visible.fill(false);
    for (const std::string& name : preference_items(model, "last-details-view-visible-columns"))
        if (const std::optional<KorvelColumn> column = column_of_name(name))
            visible[*column] = true;
    visible[KORVEL_COLUMN_NAME] = true;
}

static void load_widths(KorvelColumnModel* model)
{
    auto& width = model->state.width;
    width.fill(50);
    width[KORVEL_COLUMN_NAME] = 200;
    const std::vector<std::string> numbers = preference_items(model, "last-details-view-column-widths");
    for (int column = 0; column < std::min<int>(numbers.size(), n_columns); ++column) {
        const int number = atoi(numbers[column].c_str());
        if (number >= 0)
            width[column] = number;
    }
}

static void store_order(KorvelColumnModel* model)
{
    std::string text;
    for (KorvelColumn column : model->state.order)
        text += (text.empty() ? "" : ",") + name_of_column(column);
    store_preference(model, "last-details-view-column-order", text);
}

static void store_visible(KorvelColumnModel* model)
{
    std::string text;
    for (int column = 0; column < n_columns; ++column)
        if (model->state.visible[column])
            text += (text.empty() ? "" : ",") + name_of_column(static_cast<KorvelColumn>(column));
    store_preference(model, "last-details-view-visible-columns", text);
}

static void store_widths(KorvelColumnModel* model)
{
    std::string text;
    for (int width : model->state.width)
        text += (text.empty() ? "" : ",") + std::to_string(width);
    store_preference(model, "last-details-view-column-widths", text);
}

// ---- Tree model

static GtkTreeIter iter_at(KorvelColumnModel* model, int position)
{
    GtkTreeIter iter{};
    iter.stamp = model->state.stamp;
    iter.user_data = GINT_TO_POINTER(position);
    return iter;
}

static int position_of(GtkTreeIter* iter)
{
    return GPOINTER_TO_INT(iter->user_data);
}

static void all_rows_changed(KorvelColumnModel* model)
{
    for (int position = 0; position < n_columns; ++position) {
        GtkTreePath* path = gtk_tree_path_new_from_indices(position, -1);
        GtkTreeIter iter = iter_at(model, position);
        gtk_tree_model_row_changed(GTK_TREE_MODEL(model), path, &iter);
        gtk_tree_path_free(path);
    }
}

static void tree_model_init(GtkTreeModelIface* iface)
{
    iface->get_flags = [](GtkTreeModel*) {
        return GtkTreeModelFlags(GTK_TREE_MODEL_ITERS_PERSIST | GTK_TREE_MODEL_LIST_ONLY);
    };
    iface->get_n_columns = [](GtkTreeModel*) { return 3; };
    iface->get_column_type = [](GtkTreeModel*, gint column) {
        return column == KORVEL_COLUMN_MODEL_COLUMN_NAME ? G_TYPE_STRING : G_TYPE_BOOLEAN;
    };
    iface->get_iter = [](GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreePath* path) -> gboolean {
        const int position = gtk_tree_path_get_indices(path)[0];
        if (gtk_tree_path_get_depth(path) != 1 || position < 0 || position >= n_columns)
            return FALSE;
        *iter = iter_at(KORVEL_COLUMN_MODEL(tree_model), position);
        return TRUE;
    };
    iface->get_path = [](GtkTreeModel*, GtkTreeIter* iter) {
        return gtk_tree_path_new_from_indices(position_of(iter), -1);
    };
    iface->get_value = [](GtkTreeModel* tree_model, GtkTreeIter* iter, gint column, GValue* value) {
        KorvelColumnModel* model = KORVEL_COLUMN_MODEL(tree_model);
        const KorvelColumn shown = model->state.order[position_of(iter)];
        switch (column) {
        case KORVEL_COLUMN_MODEL_COLUMN_NAME:
            g_value_init(value, G_TYPE_STRING);
            g_value_set_string(value, korvel_column_model_get_column_name(model, shown));
            break;
        case KORVEL_COLUMN_MODEL_COLUMN_MUTABLE:
            g_value_init(value, G_TYPE_BOOLEAN);
            g_value_set_boolean(value, shown != KORVEL_COLUMN_NAME);
            break;
        default:
            g_value_init(value, G_TYPE_BOOLEAN);
            g_value_set_boolean(value, model->state.visible[shown]);
        }
    };
    iface->iter_next = [](GtkTreeModel*, GtkTreeIter* iter) -> gboolean {
        iter->user_data = GINT_TO_POINTER(position_of(iter) + 1);
        return position_of(iter) < n_columns;
    };
    iface->iter_children = [](GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreeIter* parent) -> gboolean {
        if (parent)
            return FALSE;
        *iter = iter_at(KORVEL_COLUMN_MODEL(tree_model), 0);
        return TRUE;
    };
    iface->iter_has_child = [](GtkTreeModel*, GtkTreeIter*) -> gboolean { return FALSE; };
    iface->iter_n_children = [](GtkTreeModel*, GtkTreeIter* iter) { return iter ? 0 : n_columns; };
    iface->iter_nth_child = [](GtkTreeModel* tree_model, GtkTreeIter* iter, GtkTreeIter* parent,
                               gint n) -> gboolean {
        if (parent || n < 0 || n >= n_columns)
            return FALSE;
        *iter = iter_at(KORVEL_COLUMN_MODEL(tree_model), n);
        return TRUE;
    };
    iface->iter_parent = [](GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) -> gboolean { return FALSE; };
}

// ---- The model

static void order_preference_changed(KorvelColumnModel* model)
{
    if (model->state.storing)
        return;
    load_order(model);
    all_rows_changed(model);
    g_signal_emit(model, columns_changed_signal, 0);
}

static void visible_preference_changed(KorvelColumnModel* model)
{
    if (model->state.storing)
        return;
    load_visible(model);
    all_rows_changed(model);
    g_signal_emit(model, columns_changed_signal, 0);
}

static void widths_preference_changed(KorvelColumnModel* model)
{
    if (!model->state.storing)
        load_widths(model);
}

static void korvel_column_model_init(KorvelColumnModel* model)
{
    auto& state = model->state;
    state.preferences = korvel_preferences_get();
    load_order(model);
    load_visible(model);
    load_widths(model);
    KorvelPreferences* preferences = state.preferences.get();
    state.preference_handlers.push_back(connect_signal(preferences, "notify::last-details-view-column-order",
                                                       order_preference_changed, model));
    state.preference_handlers.push_back(connect_signal(
        preferences, "notify::last-details-view-visible-columns", visible_preference_changed, model));
    state.preference_handlers.push_back(connect_signal(preferences, "notify::last-details-view-column-widths",
                                                       widths_preference_changed, model));
}

static void korvel_column_model_class_init(KorvelColumnModelClass* klass)
{
    columns_changed_signal =
        add_signal(klass, "columns-changed", {},
                   {.class_offset = G_STRUCT_OFFSET(KorvelColumnModelClass, columns_changed)});
}

Ref<KorvelColumnModel> korvel_column_model_get_default()
{
    static WeakRef<KorvelColumnModel> shared;
    return shared_instance(
        shared, [] { return adopt(KORVEL_COLUMN_MODEL(g_object_new(KORVEL_TYPE_COLUMN_MODEL, nullptr))); });
}

void korvel_column_model_exchange(KorvelColumnModel* model, GtkTreeIter* first, GtkTreeIter* second)
{
    const int a = position_of(first);
    const int b = position_of(second);
    std::swap(model->state.order[a], model->state.order[b]);
    std::array<int, n_columns> new_order{};
    std::iota(new_order.begin(), new_order.end(), 0);
    std::swap(new_order[a], new_order[b]);
    GtkTreePath* path = gtk_tree_path_new();
    gtk_tree_model_rows_reordered(GTK_TREE_MODEL(model), path, nullptr, new_order.data());
    gtk_tree_path_free(path);
    g_signal_emit(model, columns_changed_signal, 0);
    store_order(model);
}

KorvelColumn korvel_column_model_get_column_for_iter(KorvelColumnModel* model, GtkTreeIter* iter)
{
    return model->state.order[position_of(iter)];
}

const std::array<KorvelColumn, KORVEL_COLUMN_MODEL_N_COLUMNS>&
korvel_column_model_get_column_order(KorvelColumnModel* model)
{
    return model->state.order;
}

const char* korvel_column_model_get_column_name(KorvelColumnModel*, KorvelColumn column)
{
    GEnumClass* klass = G_ENUM_CLASS(g_type_class_ref(KORVEL_TYPE_COLUMN));
    const GEnumValue* value = g_enum_get_value(klass, column);
    g_type_class_unref(klass);
    return value ? _(value->value_nick) : _("Unknown");
}

bool korvel_column_model_get_column_visible(KorvelColumnModel* model, KorvelColumn column)
{
    return model->state.visible[column];
}

void korvel_column_model_set_column_visible(KorvelColumnModel* model, KorvelColumn column, bool visible)
{
    auto& state = model->state;
    if (column == KORVEL_COLUMN_NAME || state.visible[column] == visible)
        return;
    state.visible[column] = visible;
    const int position = std::find(state.order.begin(), state.order.end(), column) - state.order.begin();
    GtkTreePath* path = gtk_tree_path_new_from_indices(position, -1);
    GtkTreeIter iter = iter_at(model, position);
    gtk_tree_model_row_changed(GTK_TREE_MODEL(model), path, &iter);
    gtk_tree_path_free(path);
    g_signal_emit(model, columns_changed_signal, 0);
    store_visible(model);
}

int korvel_column_model_get_column_width(KorvelColumnModel* model, KorvelColumn column)
{
    return model->state.width[column];
}

void korvel_column_model_set_column_width(KorvelColumnModel* model, KorvelColumn column, int width)
{
    if (model->state.width[column] == width)
        return;
    model->state.width[column] = width;
    store_widths(model);
}
