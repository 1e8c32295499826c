/*
 * Opens the menu of the templates action with real clicks and checks its entries and the signals
 * it sends. The fixture puts the action's item in a menu bar; open_menu clicks an item and returns
 * its submenu, labels turns a menu into comparable strings, and item_labelled finds the entry to
 * click next. Template files and the folder setting are written before the menu is opened, since
 * the entries reflect what is found there.
 */
#include "app/views/templates_action.h"

#include "app/core/model/value_transforms.h"
#include "base/list.h"
#include "base/signal.h"
#include "support/display.h"
#include "support/files.h"
#include "support/wait.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// A menu bar that holds the action's menu item, opened by a real click.
class TemplatesMenu : public testing::Test {
protected:
    TemplatesMenu()
    {
        start_toolkit();
        korvel_vfs_init();
        korvel_g_value_register_transforms();
        action = adopt(korvel_templates_action_new("create-document", "Create _Document"));
        window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        GtkWidget* bar = gtk_menu_bar_new();
        // Owned by the menu bar once appended, so the fixture keeps a bare pointer that is good
        // until the window is destroyed.
        item = gtk_action_create_menu_item(action.get());
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
        gtk_container_add(GTK_CONTAINER(window.get()), bar);
        gtk_window_set_default_size(GTK_WINDOW(window.get()), 300, 40);
        show_and_focus(window.get());
    }
    ~TemplatesMenu() override
    {
        gtk_widget_destroy(window.get());
        korvel_vfs_shutdown();
    }

    // Writes the user's folder set-up with the templates folder, before anything reads it.
    static void set_templates_folder(const std::string& value)
    {
        // GLib remembers the special folders after the first lookup, so the new setting counts
        // only after the reload below.
        write_file(".config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"" + value + "\"\n");
        g_reload_user_special_dirs_cache();
    }

    GtkWidget* open_menu(GtkWidget* menu_item)
    {
        click(center_of(menu_item));
        // Fetched after the click, and checked for null in the wait, as an item may have no
        // submenu.
        GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menu_item));
        EXPECT_TRUE(wait_until([&] { return submenu && gtk_widget_get_mapped(submenu); }));
        // Lets the menu take its final place, because the next click is aimed at the position of
        // one of its items.
        settle();
        return submenu;
    }

    // The items' labels, "-" for a separator and "(off)" after an insensitive one.
    static std::vector<std::string> labels(GtkWidget* menu)
    {
        std::vector<std::string> texts;
        // The caller owns the list of children but not the children, so the pointers stay good
        // while the menu holds them.
        for (GtkWidget* child : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
            if (GTK_IS_SEPARATOR_MENU_ITEM(child)) {
                texts.emplace_back("-");
                continue;
            }
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(child));
            std::string text = gtk_label_get_text(GTK_LABEL(label));
            if (!gtk_widget_is_sensitive(child))
                text += " (off)";
            texts.push_back(text);
        }
        return texts;
    }

    static GtkWidget* item_labelled(GtkWidget* menu, const std::string& text)
    {
        for (GtkWidget* child : take_list_items<GtkWidget>(gtk_container_get_children(GTK_CONTAINER(menu)))) {
            // Separators have no label to compare and are passed over. When nothing matches, the
            // failure is recorded and null is returned.
            GtkWidget* label =
                GTK_IS_SEPARATOR_MENU_ITEM(child) ? nullptr : gtk_bin_get_child(GTK_BIN(child));
            if (label && gtk_label_get_text(GTK_LABEL(label)) == text)
                return child;
        }
        ADD_FAILURE() << "no item " << text;
        return nullptr;
    }

    Ref<GtkAction> action;
    Ref<GtkWidget> window;
    GtkWidget* item = nullptr;
};

TEST_F(TemplatesMenu, TemplatesAreListedFoldersFirstWithoutTheirLastExtension)
{
    // Expected below: Archive.tar.gz loses just .gz, .hidden is left out, and so are Empty and
    // Nested, which hold no template at any depth. The order is not that of the bytes, which would
    // put Archive before _mnemonic.
    write_file("Templates/letter.odt", "letter");
    write_file("Templates/Archive.tar.gz");
    write_file("Templates/_mnemonic");
    write_file("Templates/.hidden");
    write_file("Templates/Web/page.html");
    make_folder("Templates/Empty");
    make_folder("Templates/Nested/Deeper");
    // A link back up the tree must not make the menu endless.
    make_link("Templates/Web/loop", home_path("Templates"));
    GtkWidget* menu = open_menu(item);
    EXPECT_THAT(labels(menu), ElementsAre("Web", "_mnemonic", "Archive.tar", "letter", "-", "Empty File"));
    // The label of a template shows an underscore as it is.
    GtkWidget* plain = item_labelled(menu, "_mnemonic");
    EXPECT_FALSE(gtk_label_get_use_underline(GTK_LABEL(gtk_bin_get_child(GTK_BIN(plain)))));

    GtkWidget* web = open_menu(item_labelled(menu, "Web"));
    // The link back to Templates is not offered as a folder here.
    EXPECT_THAT(labels(web), ElementsAre("page"));

    std::vector<std::string> chosen;
    // The signal hands over the chosen template's info; its full path shows that page came from
    // the folder Web.
    const Connection handler = connect_signal(action.get(), "create-template", [&](KorvelVfsInfo* info) {
        chosen.push_back(korvel_vfs_path_dup_string(info->path.get()));
    });
    click(center_of(item_labelled(web, "page")));
    EXPECT_TRUE(wait_until([&] { return !chosen.empty(); }));
    EXPECT_THAT(chosen, ElementsAre(home_path("Templates/Web/page.html")));
}

TEST_F(TemplatesMenu, WithoutTemplatesOnlyTheEmptyFileIsOffered)
{
    // In the first case the folder exists but holds just an empty folder. In the second the
    // setting names the home folder itself, which by the convention for user folders means that
    // there is none; the file in Templates must then not be offered.
    const struct {
        const char* setup;
        const char* folder;
    } cases[] = {{"$HOME/Vorlagen", "Vorlagen/Empty"}, {"$HOME/", "Templates/skipped.txt"}};
    for (const auto& example : cases) {
        set_templates_folder(example.setup);
        // A name ending in .txt makes a file, another a folder. The casts give both branches the
        // same type.
        std::string(example.folder).ends_with(".txt") ? (void)write_file(example.folder)
                                                      : (void)make_folder(example.folder);
        GtkWidget* menu = open_menu(item);
        EXPECT_THAT(labels(menu), ElementsAre("No Templates installed (off)", "-", "Empty File"))
            << example.setup;
        int empty_files = 0;
        const Connection handler = connect_signal(action.get(), "create-empty-file", [&] { ++empty_files; });
        // Choosing the entry also closes the menu, so the next case can open it again with a
        // click.
        click(center_of(item_labelled(menu, "Empty File")));
        EXPECT_TRUE(wait_until([&] { return empty_files == 1; }));
    }
}

} // namespace
