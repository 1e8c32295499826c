/*
 * Sets up the application, the file system layer and the built-in renamers for the bulk rename
 * tests, and supplies their helpers for files, renamers and model rows. The constructor and
 * destructor bracket each test, while registrations that concern the whole process are made once.
 * The answering helper works from a timer, so that it can click a button while a message dialog
 * blocks the test in a main loop of its own.
 */
#include "bulk_rename_fixture.h"

#include "app/core/model/value_transforms.h"
#include "base/text.h"
#include "extensions/provider_factory.h"
#include "plugins/renamers/extension.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

static const KorvelxModuleEntryPoints modules[] = {
    {korvel_sbr_extension_initialize, korvel_sbr_extension_shutdown, korvel_sbr_extension_list_types},
};

BulkRenameTest::BulkRenameTest()
{
    // The fixture is constructed for every test, but a static local is initialised once, so the
    // transforms and the module table are registered a single time per process.
    static const bool started = [] {
        korvel_g_value_register_transforms();
        korvelx_provider_factory_set_builtin_modules(modules);
        return true;
    }();
    EXPECT_TRUE(started);
    // The renamers are widgets.
    start_toolkit();
    korvel_vfs_init();
    program = korvel_application_get();
}

BulkRenameTest::~BulkRenameTest()
{
    // Teardown goes in the reverse order of the constructor: the application is let go before the
    // file system layer shuts down.
    program.reset();
    korvel_vfs_shutdown();
}

RenamerList BulkRenameTest::all_renamers()
{
    RenamerList renamers;
    for (const auto& provider : korvelx_provider_factory_list<KorvelxRenamerProvider>(
             korvelx_provider_factory_get_default().get(), KORVELX_TYPE_RENAMER_PROVIDER)) {
        for (Ref<KorvelxRenamer>& renamer : korvelx_renamer_provider_get_renamers(provider.get()))
            renamers.push_back(std::move(renamer));
    }
    return renamers;
}

Ref<KorvelxRenamer> BulkRenameTest::renamer(const char* type_name)
{
    for (Ref<KorvelxRenamer>& renamer : all_renamers()) {
        if (g_str_equal(G_OBJECT_TYPE_NAME(renamer.get()), type_name))
            return renamer;
    }
    ADD_FAILURE() << "no renamer " << type_name;
    return nullptr;
}

Ref<KorvelxRenamer> BulkRenameTest::replacing(const char* pattern, const char* replacement)
{
    Ref<KorvelxRenamer> replace = renamer("KorvelSbrReplaceRenamer");
    g_object_set(replace.get(), "pattern", pattern, "replacement", replacement, nullptr);
    return replace;
}

Ref<KorvelFile> BulkRenameTest::file_of(const std::string& path)
{
    // The content is the last part of the path, so "files/a1" holds "a1". Without a slash, rfind
    // gives npos, adding 1 wraps to 0, and the whole path is used.
    const std::string written = write_file(path, path.substr(path.rfind('/') + 1));
    Ref<KorvelFile> file = korvel_file_get_for_uri(written.c_str(), nullptr);
    EXPECT_TRUE(file) << path;
    return file;
}

std::vector<BulkRenameTest::Row> BulkRenameTest::rows_of(GtkTreeModel* model)
{
    std::vector<Row> rows;
    GtkTreeIter iter;
    for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
         valid = gtk_tree_model_iter_next(model, &iter)) {
        gchar* old_name = nullptr;
        gchar* new_name = nullptr;
        gboolean conflict = FALSE;
        // The model hands out newly allocated strings, which take_string takes over below. The
        // list of columns ends with -1.
        gtk_tree_model_get(model, &iter, KORVEL_RENAMER_MODEL_COLUMN_OLDNAME, &old_name,
                           KORVEL_RENAMER_MODEL_COLUMN_NEWNAME, &new_name,
                           KORVEL_RENAMER_MODEL_COLUMN_CONFLICT, &conflict, -1);
        rows.push_back({take_string(old_name), take_string(new_name), conflict != FALSE});
    }
    return rows;
}

void BulkRenameTest::expect_rows(KorvelRenamerModel* model, const std::vector<Row>& expected)
{
    GtkTreeModel* tree_model = GTK_TREE_MODEL(model);
    // The preview is worked out in the main loop, so the rows are polled. Only after ten seconds
    // without a match are they compared once more, to print both lists in the failure.
    if (!wait_until([&] { return rows_of(tree_model) == expected; }, std::chrono::seconds(10))) {
        EXPECT_THAT(rows_of(tree_model), testing::ElementsAreArray(expected));
    }
}

std::ostream& operator<<(std::ostream& stream, const RenameRow& row)
{
    return stream << "{" << row.old_name << " -> " << row.new_name << (row.conflict ? " (conflict)}" : "}");
}

static GtkWidget* shown_message_dialog()
{
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* link = toplevels; link; link = link->next) {
        if (GTK_IS_MESSAGE_DIALOG(link->data) && gtk_widget_get_mapped(GTK_WIDGET(link->data)))
            found = GTK_WIDGET(link->data);
    }
    g_list_free(toplevels);
    return found;
}

Answer::Answer(std::string button) : button_(std::move(button))
{
    // A question runs a loop of its own, in which this looks for it.
    timer_ = g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* answer = static_cast<Answer*>(data);
            GtkWidget* dialog = shown_message_dialog();
            // The dialog has to be the active window before it is clicked. The mark skips one that
            // was already answered but has not yet gone, since the timer returns every 20
            // milliseconds.
            if (!dialog || !gtk_window_is_active(GTK_WINDOW(dialog)) ||
                g_object_get_data(G_OBJECT(dialog), "answered"))
                return TRUE;
            // Set before the click, so that a further run of the timer during the click does not
            // answer again.
            g_object_set_data(G_OBJECT(dialog), "answered", dialog);
            // Only the first question gets the wanted button and has its texts recorded. Later
            // ones are cancelled, which keeps an unexpected question from blocking the test.
            const bool first = answer->questions_++ == 0;
            if (first) {
                answer->texts_ = label_texts(dialog);
                for (GtkWidget* button :
                     find_widgets(gtk_dialog_get_action_area(GTK_DIALOG(dialog)), GTK_TYPE_BUTTON))
                    answer->buttons_.insert(answer->buttons_.begin(), label_texts(button).at(0));
            }
            click(center_of(GTK_WIDGET(find_button(dialog, first ? answer->button_ : "Cancel"))));
            return TRUE;
        },
        this);
}

Answer::~Answer()
{
    // The timer holds a pointer to this object and its callback keeps it running, so it has to be
    // removed before the object goes.
    if (timer_)
        g_source_remove(timer_);
}
