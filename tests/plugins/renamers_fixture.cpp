/*
 * Gives the renamer tests their renamers, test files and widget lookups. Renamers come through the
 * provider factory from the real module, which is registered on the first request. The file type
 * answers from a VFS path and makes its record anew whenever it is asked. The lookups find a
 * control by what the user reads, and report a test failure before they return null.
 */
#include "renamers_fixture.h"

#include "app/core/model/value_transforms.h"
#include "base/text.h"
#include "extensions/provider_factory.h"
#include "plugins/renamers/extension.h"
#include "support/display.h"
#include "support/widgets.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

#include <dirent.h>

// Static storage keeps the entry points alive for as long as the process runs, beyond the one call
// that registers them.
static const KorvelxModuleEntryPoints modules[] = {
    {korvel_sbr_extension_initialize, korvel_sbr_extension_shutdown, korvel_sbr_extension_list_types},
};

RenamerList make_renamers()
{
    // A static initialiser runs once per process, so later calls go straight to the provider and
    // the module is not registered twice.
    static const bool started = [] {
        korvel_g_value_register_transforms();
        korvelx_provider_factory_set_builtin_modules(modules);
        return true;
    }();
    EXPECT_TRUE(started);
    const auto providers = korvelx_provider_factory_list<KorvelxRenamerProvider>(
        korvelx_provider_factory_get_default().get(), KORVELX_TYPE_RENAMER_PROVIDER);
    EXPECT_EQ(providers.size(), 1);
    return providers.empty() ? RenamerList() : korvelx_renamer_provider_get_renamers(providers[0].get());
}

Ref<KorvelxRenamer> make_renamer(const char* type_name)
{
    // Each call builds a whole set and keeps one. The returned reference is a copy; the rest of
    // the set is released with the temporary list.
    for (Ref<KorvelxRenamer>& renamer : make_renamers()) {
        if (g_str_equal(G_OBJECT_TYPE_NAME(renamer.get()), type_name))
            return renamer;
    }
    // The failure is recorded but does not stop the test, so the caller goes on with a null
    // reference.
    ADD_FAILURE() << "no renamer " << type_name;
    return nullptr;
}

struct TestDiskFile {
    GObject parent;

    struct State {
        Ref<KorvelVfsPath> path;
        // Chooses between the two ways of making the record in get_vfs_info.
        bool from_listing = false;
    } state;
};

struct TestDiskFileClass {
    GObjectClass parent;
};

static void test_disk_file_info_init(KorvelxFileInfoInterface* iface);

DEFINE_TYPE(TestDiskFile, test_disk_file, G_TYPE_OBJECT,
            implements(KORVELX_TYPE_FILE_INFO, test_disk_file_info_init))

static void test_disk_file_class_init(TestDiskFileClass*) {}
static void test_disk_file_init(TestDiskFile*) {}

// The path is borrowed from the file and valid as long as the file holds it.
static KorvelVfsPath* path_of(KorvelxFileInfo* file)
{
    return TEST_DISK_FILE(file)->state.path.get();
}

static void test_disk_file_info_init(KorvelxFileInfoInterface* iface)
{
    iface->get_name = [](KorvelxFileInfo* file) {
        return std::string(korvel_vfs_path_get_name(path_of(file)));
    };
    iface->get_uri = [](KorvelxFileInfo* file) { return korvel_vfs_path_dup_uri(path_of(file)); };
    iface->get_parent_uri = [](KorvelxFileInfo* file) -> std::optional<std::string> {
        return korvel_vfs_path_dup_uri(korvel_vfs_path_get_parent(path_of(file)));
    };
    iface->get_uri_scheme = [](KorvelxFileInfo*) { return std::string("file"); };
    // These answers are fixed and do not look at the disk: no MIME type, and not a directory even
    // if the path is one.
    iface->get_mime_type = [](KorvelxFileInfo*) -> std::optional<std::string> { return std::nullopt; };
    iface->has_mime_type = [](KorvelxFileInfo*, const char*) { return false; };
    iface->is_directory = [](KorvelxFileInfo*) { return false; };
    // Nothing is cached, so a full record shows the file as it is at the time of the call.
    iface->get_vfs_info = [](KorvelxFileInfo* file) {
        if (TEST_DISK_FILE(file)->state.from_listing)
            return korvel_vfs_info_new_for_path_fast(path_of(file), nullptr);
        return korvel_vfs_info_new_for_path(path_of(file), nullptr);
    };
}

Ref<TestDiskFile> make_disk_file(const std::string& path, bool from_listing)
{
    korvel_vfs_init();
    auto file = adopt(TEST_DISK_FILE(g_object_new(TEST_TYPE_DISK_FILE, nullptr)));
    file->state.path = korvel_vfs_path_new(path.c_str(), nullptr);
    file->state.from_listing = from_listing;
    // The fast record takes the file's type from this hint, so it has to be set beforehand. DT_REG
    // says regular file, as reading a directory would.
    if (from_listing)
        _korvel_vfs_path_set_type_hint(file->state.path.get(), DT_REG);
    return file;
}

std::string process(KorvelxRenamer* renamer, const std::string& text, guint index)
{
    // One file shared by all calls. Its path is meant not to exist, so a renamer that depends on
    // the file's record has nothing to work with.
    static const Ref<TestDiskFile> nowhere = make_disk_file("/nonexistent");
    // The marker keeps "no result" apart from an empty name and from an unchanged one.
    return korvelx_renamer_process(renamer, KORVELX_FILE_INFO(nowhere.get()), text.c_str(), index)
        .value_or("<none>");
}

Ref<GtkWidget> show_renamer(KorvelxRenamer* renamer)
{
    Ref<GtkWidget> window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(GTK_WINDOW(window.get()), korvelx_renamer_get_name(renamer));
    // The renamer is itself the widget. GTK gives a widget one parent at most, so a renamer can be
    // in one such window at a time.
    gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(renamer));
    gtk_window_set_default_size(GTK_WINDOW(window.get()), 560, -1);
    show_and_focus(window.get());
    return window;
}

bool marked_invalid(GtkWidget* control)
{
    // The modifier style holds what was set on this very widget, so a theme's colours do not count
    // as a mark.
    const GtkRcStyle* modified = gtk_widget_get_modifier_style(control);
    const int flags = modified->color_flags[GTK_STATE_NORMAL];
    const GdkColor& base = modified->base[GTK_STATE_NORMAL];
    const bool colored = (flags & GTK_RC_BASE) && (flags & GTK_RC_TEXT);
    // Once both colours are overridden, the background has to be this light red. Another one fails
    // the test, though the control is still reported as marked.
    EXPECT_TRUE(!colored || (base.red == 0xffff && base.green == 0x6666 && base.blue == 0x6666));
    return colored;
}

GtkWidget* labelled(GtkWidget* root, const std::string& label)
{
    for (GtkWidget* widget : find_widgets(root, GTK_TYPE_LABEL)) {
        if (gtk_label_get_text(GTK_LABEL(widget)) == label)
            return gtk_label_get_mnemonic_widget(GTK_LABEL(widget));
    }
    ADD_FAILURE() << "no label " << label;
    return nullptr;
}

GtkComboBox* combo_box_offering(GtkWidget* root, const std::string& choice)
{
    for (GtkWidget* widget : find_widgets(root, GTK_TYPE_COMBO_BOX)) {
        GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
        GtkTreeIter iter;
        // Column 0 has to hold the text of the choice. The model hands out a new copy for each
        // row, which take_string frees.
        for (bool valid = gtk_tree_model_get_iter_first(model, &iter); valid;
             valid = gtk_tree_model_iter_next(model, &iter)) {
            gchar* text = nullptr;
            gtk_tree_model_get(model, &iter, 0, &text, -1);
            if (take_string(text) == choice)
                return GTK_COMBO_BOX(widget);
        }
    }
    ADD_FAILURE() << "no combo box offers " << choice;
    return nullptr;
}
