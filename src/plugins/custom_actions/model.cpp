#include "base/error.h"
#include "base/fd.h"
#include "base/replace_file.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "extensions/dynamic_type.h"
#include "plugins/custom_actions/model_private.h"
#include "util/resource.h"
#include "vfs/install/prefix.h"
#include "widgets/toolkit.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>

namespace {

struct KorvelUcaModelClass {
    GObjectClass parent;
};

} // namespace

static void korvel_uca_model_tree_model_init(GtkTreeModelIface* iface);

DEFINE_DYNAMIC_TYPE(KorvelUcaModel, korvel_uca_model, G_TYPE_OBJECT,
                    implements(GTK_TYPE_TREE_MODEL, korvel_uca_model_tree_model_init))

static constexpr const char* file_name = "Korvel/uca.xml";

static void load(KorvelUcaModel* uca_model);

static void korvel_uca_model_finalize(GObject* object)
{
    auto* uca_model = KORVEL_UCA_MODEL(object);
    gtk_icon_factory_remove_default(uca_model->state.icon_factory.get());
    finalize_instance<KorvelUcaModel>(object);
}

static void korvel_uca_model_class_init(KorvelUcaModelClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = korvel_uca_model_finalize;
}

static void korvel_uca_model_init(KorvelUcaModel* uca_model)
{
    uca_model->stamp = gint(g_random_int());
    uca_model->state.icon_factory = adopt(gtk_icon_factory_new());
    gtk_icon_factory_add_default(uca_model->state.icon_factory.get());
    load(uca_model);
}

Ref<KorvelUcaModel> korvel_uca_model_get_default()
{
    static WeakRef<KorvelUcaModel> shared;
    return shared_instance(
        shared, [] { return adopt(KORVEL_UCA_MODEL(g_object_new(KORVEL_UCA_TYPE_MODEL, nullptr))); });
}

// Rows and iterators.

static void set_iter(KorvelUcaModel* uca_model, GtkTreeIter* iter, size_t index)
{
    iter->stamp = uca_model->stamp;
    iter->user_data = uca_model->state.rows[index].get();
}

static size_t index_of(KorvelUcaModel* uca_model, GtkTreeIter* iter)
{
    const auto& rows = uca_model->state.rows;
    return size_t(std::ranges::find(rows, uca_row(iter), &std::unique_ptr<UcaRow>::get) - rows.begin());
}

static TreePath path_at(size_t index)
{
    return TreePath(gtk_tree_path_new_from_indices(gint(index), -1));
}

// Stores the row of a file as the model keeps it.
static void update_row(UcaRow& row, const char* name, const char* description, const char* icon,
                       const char* command, const char* patterns, guint types)
{
    const auto given = [](const char* text) {
        return text && *text ? std::optional<std::string>(text) : std::nullopt;
    };
    row = UcaRow{given(name), given(description), given(icon), given(command)};
    row.types = types;
    for (const std::string& piece : split(patterns && *patterns ? patterns : "*", ";")) {
        if (!piece.empty())
            row.patterns.emplace_back(trim(piece));
    }
    row.multiple_selection = row.command && std::ranges::any_of(std::string_view("FDNU"), [&](char code) {
                                 return row.command->find({'%', code}) != std::string::npos;
                             });
}

void korvel_uca_model_append(KorvelUcaModel* uca_model, GtkTreeIter* iter)
{
    g_return_if_fail(KORVEL_UCA_IS_MODEL(uca_model));
    g_return_if_fail(iter != NULL);

    auto& rows = uca_model->state.rows;
    rows.push_back(std::make_unique<UcaRow>());
    set_iter(uca_model, iter, rows.size() - 1);
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(uca_model), path_at(rows.size() - 1).get(), iter);
}

void korvel_uca_model_update(KorvelUcaModel* uca_model, GtkTreeIter* iter, const char* name,
                             const char* description, const char* icon, const char* command,
                             const char* patterns, guint types)
{
    g_return_if_fail(KORVEL_UCA_IS_MODEL(uca_model));
    g_return_if_fail(iter->stamp == uca_model->stamp);

    update_row(*uca_row(iter), name, description, icon, command, patterns, types);
    gtk_tree_model_row_changed(GTK_TREE_MODEL(uca_model), path_at(index_of(uca_model, iter)).get(), iter);
}

void korvel_uca_model_remove(KorvelUcaModel* uca_model, GtkTreeIter* iter)
{
    g_return_if_fail(KORVEL_UCA_IS_MODEL(uca_model));
    g_return_if_fail(iter->stamp == uca_model->stamp);

    const size_t index = index_of(uca_model, iter);
    g_return_if_fail(index < uca_model->state.rows.size());
    uca_model->state.rows.erase(uca_model->state.rows.begin() + gssize(index));
    gtk_tree_model_row_deleted(GTK_TREE_MODEL(uca_model), path_at(index).get());
}

void korvel_uca_model_exchange(KorvelUcaModel* uca_model, GtkTreeIter* iter_a, GtkTreeIter* iter_b)
{
    g_return_if_fail(KORVEL_UCA_IS_MODEL(uca_model));
    g_return_if_fail(iter_a->stamp == uca_model->stamp);
    g_return_if_fail(iter_b->stamp == uca_model->stamp);

    const size_t a = index_of(uca_model, iter_a);
    const size_t b = index_of(uca_model, iter_b);
    const size_t count = uca_model->state.rows.size();
    g_return_if_fail(a < count && b < count);

    // A stock id names the icon of the contents, so it moves with them and never stands for two rows.
    std::swap(*uca_row(iter_a), *uca_row(iter_b));
    std::vector<gint> new_order(count);
    for (size_t index = 0; index < count; ++index)
        new_order[index] = gint(index);
    std::swap(new_order[a], new_order[b]);
    const TreePath root(gtk_tree_path_new());
    gtk_tree_model_rows_reordered(GTK_TREE_MODEL(uca_model), root.get(), nullptr, new_order.data());
}

// The columns.

static const char* stock_id_of(KorvelUcaModel* uca_model, UcaRow& row)
{
    if (row.stock_id || !row.icon || row.icon_failed)
        return c_str_or_null(row.stock_id);
    if (!vek_gtk_icon_is_loadable(row.icon->c_str())) {
        row.icon_failed = true;
        return nullptr;
    }
    GtkIconSource* source = gtk_icon_source_new();
    if (g_path_is_absolute(row.icon->c_str()))
        gtk_icon_source_set_filename(source, row.icon->c_str());
    else
        gtk_icon_source_set_icon_name(source, row.icon->c_str());
    GtkIconSet* icon_set = gtk_icon_set_new();
    gtk_icon_set_add_source(icon_set, source);
    gtk_icon_source_free(source);

    row.stock_id = strprintf("korvel-uca-%u", ++uca_model->state.stock_ids);
    gtk_icon_factory_add(uca_model->state.icon_factory.get(), row.stock_id->c_str(), icon_set);
    gtk_icon_set_unref(icon_set);
    return row.stock_id->c_str();
}

static std::string stock_label_of(const UcaRow& row)
{
    return take_string(g_markup_printf_escaped("<b>%s</b>\n%s", row.name.value_or("").c_str(),
                                               row.description.value_or("").c_str()));
}

static GType column_type(GtkTreeModel*, gint column)
{
    return column == KORVEL_UCA_MODEL_COLUMN_TYPES ? G_TYPE_UINT : G_TYPE_STRING;
}

static void get_value(GtkTreeModel* model, GtkTreeIter* iter, gint column, GValue* value)
{
    auto* uca_model = KORVEL_UCA_MODEL(model);
    g_return_if_fail(iter->stamp == uca_model->stamp);
    g_return_if_fail(column >= 0 && column < KORVEL_UCA_MODEL_N_COLUMNS);

    UcaRow& row = *uca_row(iter);
    g_value_init(value, column_type(model, column));
    switch (column) {
    case KORVEL_UCA_MODEL_COLUMN_NAME:
        g_value_set_string(value, row.name.value_or("").c_str());
        break;
    case KORVEL_UCA_MODEL_COLUMN_DESCRIPTION:
        g_value_set_string(value, c_str_or_null(row.description));
        break;
    case KORVEL_UCA_MODEL_COLUMN_ICON:
        g_value_set_string(value, c_str_or_null(row.icon));
        break;
    case KORVEL_UCA_MODEL_COLUMN_COMMAND:
        g_value_set_string(value, c_str_or_null(row.command));
        break;
    case KORVEL_UCA_MODEL_COLUMN_PATTERNS:
        g_value_set_string(value, join(row.patterns, ";").c_str());
        break;
    case KORVEL_UCA_MODEL_COLUMN_TYPES:
        g_value_set_uint(value, row.types);
        break;
    case KORVEL_UCA_MODEL_COLUMN_STOCK_ID:
        g_value_set_string(value, stock_id_of(uca_model, row));
        break;
    default:
        g_value_set_string(value, stock_label_of(row).c_str());
        break;
    }
}

static gboolean nth_row(KorvelUcaModel* uca_model, GtkTreeIter* iter, size_t index)
{
    if (index >= uca_model->state.rows.size())
        return false;
    set_iter(uca_model, iter, index);
    return true;
}

static void korvel_uca_model_tree_model_init(GtkTreeModelIface* iface)
{
    iface->get_flags = [](GtkTreeModel*) { return GTK_TREE_MODEL_LIST_ONLY; };
    iface->get_n_columns = [](GtkTreeModel*) { return gint(KORVEL_UCA_MODEL_N_COLUMNS); };
    iface->get_column_type = column_type;
    iface->get_iter = [](GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
        if (gtk_tree_path_get_depth(path) != 1)
            return gboolean(false);
        return nth_row(KORVEL_UCA_MODEL(model), iter, size_t(gtk_tree_path_get_indices(path)[0]));
    };
    iface->get_path = [](GtkTreeModel* model, GtkTreeIter* iter) {
        auto* uca_model = KORVEL_UCA_MODEL(model);
        g_return_val_if_fail(iter->stamp == uca_model->stamp, (GtkTreePath*)nullptr);
        return path_at(index_of(uca_model, iter)).release();
    };
    iface->get_value = get_value;
    iface->iter_next = [](GtkTreeModel* model, GtkTreeIter* iter) {
        auto* uca_model = KORVEL_UCA_MODEL(model);
        g_return_val_if_fail(iter->stamp == uca_model->stamp, FALSE);
        return nth_row(uca_model, iter, index_of(uca_model, iter) + 1);
    };
    iface->iter_children = [](GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
        return gboolean(!parent && nth_row(KORVEL_UCA_MODEL(model), iter, 0));
    };
    iface->iter_has_child = [](GtkTreeModel*, GtkTreeIter*) { return gboolean(false); };
    iface->iter_n_children = [](GtkTreeModel* model, GtkTreeIter* iter) {
        return iter ? 0 : gint(KORVEL_UCA_MODEL(model)->state.rows.size());
    };
    iface->iter_nth_child = [](GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
        return gboolean(!parent && n >= 0 && nth_row(KORVEL_UCA_MODEL(model), iter, size_t(n)));
    };
    iface->iter_parent = [](GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) { return gboolean(false); };
}

// The file.

static void load(KorvelUcaModel* uca_model)
{
    const std::optional<std::string> path = extra_resource_lookup(YOLM_RESOURCE_CONFIG, file_name);
    if (!path)
        return;

    Error error;
    std::vector<UcaRecord> records;
    if (const std::optional<std::string> text = read_regular_file(path->c_str()))
        uca_parse(*text, setlocale(LC_MESSAGES, nullptr), records, error.out());
    else
        set_errno_error(error.out(), errno);

    for (const UcaRecord& record : records) {
        GtkTreeIter iter;
        korvel_uca_model_append(uca_model, &iter);
        korvel_uca_model_update(uca_model, &iter, record.name.c_str(), record.description.c_str(),
                                record.icon.c_str(), record.command.c_str(), record.patterns.c_str(),
                                record.types);
    }
    if (error) {
        g_warning("Failed to load `%s': %s", path->c_str(), error.message());
        uca_model->state.unreadable_file = path;
    }
}

static UcaRecord record_of(const UcaRow& row)
{
    return {row.name.value_or(""),    row.description.value_or(""), row.icon.value_or(""),
            row.command.value_or(""), join(row.patterns, ";"),      row.types};
}

// Keeps the user's file that could not be read as "uca.xml.bak", before a save replaces it.
static bool keep_unreadable_file(const std::string& path, GError** error)
{
    const std::string backup = path + ".bak";
    if (const std::optional<std::string> content = read_regular_file(path.c_str())) {
        if (const std::optional<ReplaceFailure> failure = replace_file(backup, *content, {.mode = 0600})) {
            set_errno_error(error, failure->errnum);
            return false;
        }
    } else if (errno != ENOENT && rename(path.c_str(), backup.c_str()) != 0) {
        set_errno_error(error, errno);
        return false;
    }
    return true;
}

bool korvel_uca_model_save(KorvelUcaModel* uca_model, GError** error)
{
    g_return_val_if_fail(KORVEL_UCA_IS_MODEL(uca_model), false);

    const std::optional<std::string> target =
        yolm_resource_save_location(YOLM_RESOURCE_CONFIG, file_name, true);
    if (!target) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO,
                            "Failed to determine save location for uca.xml");
        return false;
    }
    if (uca_model->state.unreadable_file == target && !keep_unreadable_file(*target, error))
        return false;

    std::vector<UcaRecord> records;
    for (const auto& row : uca_model->state.rows)
        records.push_back(record_of(*row));
    if (const std::optional<ReplaceFailure> failure =
            replace_file(*target, uca_format(records), {.mode = 0600})) {
        set_errno_error(error, failure->errnum);
        return false;
    }
    uca_model->state.unreadable_file.reset();
    return true;
}
