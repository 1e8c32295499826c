/*
 * Prepares the surroundings of the properties tests and reads the window back as text. The
 * constructor starts the toolkit before anything else, then registers the value transforms and the
 * built-in extension module and switches GTK to a small icon theme written into the home folder.
 * show_dialog stores its window in `dialog`, which tabs, show_page and close_dialog then work on,
 * so it has to come before the first two. The free functions search the widget tree below a given
 * root and skip what is hidden there.
 */
#include "properties_fixture.h"

#include "base/list.h"
#include "base/text.h"
#include "support/files.h"

#include <stdexcept>

static constexpr const char* theme_name = "bravolen-emblems";

static void write_square(const std::string& path, guint32 rgb)
{
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 48));
    // gdk_pixbuf_fill takes red, green, blue and alpha from the highest byte down. Shifting
    // 0xff0000 by eight bits and adding 0xff gives 0xff0000ff, an opaque red.
    gdk_pixbuf_fill(image.get(), rgb << 8 | 0xff);
    // Saving a pixbuf does not create folders, so the parent has to be there first.
    make_folder(path_dirname(path));
    if (!gdk_pixbuf_save(image.get(), path.c_str(), "png", nullptr, nullptr))
        throw std::runtime_error("Cannot write " + path);
}

// Emblems of people and the program's own, and a symbolic twin; files and folders for the General page.
static void use_emblem_theme()
{
    const std::string folder = home_path(std::string(".icons/") + theme_name);
    // GTK looks only in the folders named under Directories, so an icon placed in another folder
    // needs an entry and a section here too.
    write_file(folder + "/index.theme", R"([Icon Theme]
Name=Emblems
Directories=48x48/emblems,48x48/mimetypes

[48x48/emblems]
Size=48
Context=Emblems
Type=Threshold

[48x48/mimetypes]
Size=48
Context=MimeTypes
Type=Threshold
)");
    // The names begin with the folder below 48x48. Beta and alpha differ in case on purpose of
    // order: by byte value Beta comes first, and with case ignored alpha does.
    const struct {
        const char* name;
        guint32 rgb;
    } icons[] = {
        {"emblems/emblem-Beta", 0xff0000},
        {"emblems/emblem-alpha", 0x0000ff},
        {"emblems/emblem-gamma", 0x00ff00},
        {"emblems/emblem-gamma-symbolic", 0x00ff00},
        {"emblems/emblem-symbolic-link", 0x808080},
        {"emblems/emblem-nowrite", 0x808080},
        {"mimetypes/text-x-generic", 0xc0c0c0},
        {"mimetypes/inode-directory", 0xc0a000},
        {"mimetypes/folder", 0xc0a000},
    };
    for (const auto& icon : icons)
        write_square(folder + "/48x48/" + icon.name + ".png", icon.rgb);
    // The theme is selected after its files are written, so that GTK finds them when it loads it.
    g_object_set(gtk_settings_get_default(), "gtk-icon-theme-name", theme_name, nullptr);
}

PropertiesTest::PropertiesTest()
{
    start_toolkit();
    korvel_g_value_register_transforms();
    // Static storage keeps the table valid after the constructor returns, however long the factory
    // holds the pointer.
    static const KorvelxModuleEntryPoints modules[] = {
        {korvel_apr_extension_initialize, korvel_apr_extension_shutdown, korvel_apr_extension_list_types}};
    korvelx_provider_factory_set_builtin_modules(modules);
    use_emblem_theme();
}

PropertiesTest::~PropertiesTest()
{
    close_dialog();
    // Work queued by closing the window runs here, while the base fixture still stands; its
    // destructor follows this one.
    run_pending();
}

GtkWidget* PropertiesTest::show_dialog(KorvelFile* file)
{
    GtkWidget* window = korvel_properties_dialog_new();
    // The reference is set before the file is, so it also turns null if the window goes away by
    // itself later. The window is focused last, so that typed keys reach it.
    dialog.reset(window);
    korvel_properties_dialog_set_file(KORVEL_PROPERTIES_DIALOG(window), file);
    show_and_focus(window);
    return window;
}

void PropertiesTest::close_dialog()
{
    // Does nothing when the window has already closed itself, so the destructor can call this
    // after any test.
    if (GtkWidget* window = dialog.get())
        gtk_widget_destroy(window);
}

static GtkNotebook* notebook_of(GtkWidget* dialog)
{
    return GTK_NOTEBOOK(find_widgets(dialog, GTK_TYPE_NOTEBOOK).front());
}

std::vector<std::string> PropertiesTest::tabs()
{
    GtkNotebook* notebook = notebook_of(dialog.get());
    std::vector<std::string> texts;
    for (int index = 0; index < gtk_notebook_get_n_pages(notebook); ++index) {
        GtkWidget* page = gtk_notebook_get_nth_page(notebook, index);
        // The notebook counts hidden pages as well, so they have to be filtered out here.
        if (gtk_widget_get_visible(page))
            texts.push_back(label_texts(gtk_notebook_get_tab_label(notebook, page)).front());
    }
    return texts;
}

GtkWidget* PropertiesTest::show_page(const std::string& tab)
{
    GtkNotebook* notebook = notebook_of(dialog.get());
    for (int index = 0; index < gtk_notebook_get_n_pages(notebook); ++index) {
        GtkWidget* page = gtk_notebook_get_nth_page(notebook, index);
        if (label_texts(gtk_notebook_get_tab_label(notebook, page)).front() == tab) {
            // A tab that was just added has its place once the notebook has been laid out again.
            settle();
            click(center_of(gtk_notebook_get_tab_label(notebook, page)));
            // The click takes effect through the main loop. Once the page is current, settling
            // again lets it be laid out before a caller takes a screenshot or clicks in it.
            EXPECT_TRUE(wait_until([&] { return gtk_notebook_get_current_page(notebook) == index; })) << tab;
            settle();
            return page;
        }
    }
    throw std::runtime_error("No page " + tab);
}

void PropertiesTest::set_preference(const char* name, int value)
{
    // An enum value such as KORVEL_DATE_STYLE_ISO travels as an int through the variable
    // arguments, so one setter serves both kinds of property.
    g_object_set(korvel_preferences_get().get(), name, value, nullptr);
}

static bool is_shown(GtkWidget* widget, GtkWidget* root)
{
    // gtk_widget_get_visible reports only a widget's own flag, so a label in a hidden box would
    // pass without the walk up. The root's own flag is not looked at. Pages behind the current tab
    // keep their flag and count as shown.
    for (; widget && widget != root; widget = gtk_widget_get_parent(widget)) {
        if (!gtk_widget_get_visible(widget))
            return false;
    }
    return true;
}

std::vector<std::string> shown_texts(GtkWidget* root)
{
    std::vector<std::string> texts;
    for (GtkWidget* label : find_widgets(root, GTK_TYPE_LABEL)) {
        if (is_shown(label, root))
            texts.emplace_back(gtk_label_get_text(GTK_LABEL(label)));
    }
    return texts;
}

GtkWidget* shown_widget(GtkWidget* root, GType type, size_t index)
{
    for (GtkWidget* widget : find_widgets(root, type)) {
        // The index is lowered only for shown widgets, because && stops at a hidden one. Index 1
        // therefore means the second shown widget, however many hidden ones lie before it.
        if (is_shown(widget, root) && index-- == 0)
            return widget;
    }
    throw std::runtime_error(std::string("Nothing shown of type ") + g_type_name(type));
}

GtkWidget* widget_beside(GtkWidget* root, const std::string& caption)
{
    GtkWidget* table = find_widgets(root, GTK_TYPE_TABLE).front();
    for (GtkWidget* label : find_widgets(table, GTK_TYPE_LABEL)) {
        if (!is_shown(label, table) || gtk_label_get_text(GTK_LABEL(label)) != caption)
            continue;
        guint row = 0;
        GtkWidget* cell = label;
        // "top-attach" belongs to direct children of the table, so a caption nested in a box is
        // first traced up to the child that holds it.
        while (gtk_widget_get_parent(cell) != table)
            cell = gtk_widget_get_parent(cell);
        gtk_container_child_get(GTK_CONTAINER(table), cell, "top-attach", &row, nullptr);
        for (GtkWidget* child :
             take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(table)))) {
            guint top = 0, left = 0;
            gtk_container_child_get(GTK_CONTAINER(table), child, "top-attach", &top, "left-attach", &left,
                                    nullptr);
            // Columns count from 0, so 1 is the one right of the captions. If nothing is shown
            // there, the search goes on with the next label of the same text, and ends in null.
            if (top == row && left == 1 && is_shown(child, table))
                return child;
        }
    }
    return nullptr;
}

std::string row_text(GtkWidget* dialog, const std::string& caption)
{
    GtkWidget* value = widget_beside(dialog, caption);
    // A value made of several labels is joined with spaces. A hidden row gives an empty string,
    // the same as a value without text.
    return value ? join(shown_texts(value), " ") : "";
}
