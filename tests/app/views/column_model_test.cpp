/*
 * Checks how the column model and the preferences mirror each other. One way, a preference is set
 * and the model's rows, order and widths are read; the other way, the model is changed and the
 * stored text is compared. Text with unknown names or bad numbers is fed in as well, and a last
 * step builds a second model from what the first one stored.
 */
#include "app/views/column_model.h"

#include "app/core/model/preferences.h"
#include "base/property.h"
#include "base/signal.h"
#include "support/display.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

class ColumnModel : public testing::Test {
protected:
    ColumnModel() : preferences(korvel_preferences_get()), model(korvel_column_model_get_default()) {}

    // The closing null ends the list of name and value pairs that `g_object_set` reads.
    void set(const char* name, const char* text) { g_object_set(preferences.get(), name, text, nullptr); }
    std::string get(const char* name) { return get_property<std::string>(preferences.get(), name); }

    // Walks the model in row order and marks hidden columns, so that one comparison covers both
    // the order and the visibility, as in "Owner (hidden)".
    std::vector<std::string> rows()
    {
        std::vector<std::string> names;
        GtkTreeModel* tree = GTK_TREE_MODEL(model.get());
        GtkTreeIter iter;
        for (bool valid = gtk_tree_model_get_iter_first(tree, &iter); valid;
             valid = gtk_tree_model_iter_next(tree, &iter)) {
            char* name = nullptr;
            gboolean visible = FALSE;
            gtk_tree_model_get(tree, &iter, KORVEL_COLUMN_MODEL_COLUMN_NAME, &name,
                               KORVEL_COLUMN_MODEL_COLUMN_VISIBLE, &visible, -1);
            names.push_back(std::string(name) + (visible ? "" : " (hidden)"));
            // The tree model hands out a copy of the text, which is freed once the string has been
            // built from it.
            g_free(name);
        }
        return names;
    }

    // The preferences need the file system's layer.
    struct Setup {
        Setup()
        {
            start_toolkit();
            korvel_vfs_init();
        }
    } setup;
    // Declared after `setup` on purpose: members are built in the order of their declaration, so
    // the toolkit and the file layer are up before these two are fetched.
    Ref<KorvelPreferences> preferences;
    Ref<KorvelColumnModel> model;
};

TEST_F(ColumnModel, DefaultsShowNameSizeTypeAndDateFirst)
{
    EXPECT_THAT(rows(), ElementsAre("Name", "Size", "Type", "Date Modified", "Date Accessed (hidden)",
                                    "Owner (hidden)", "Permissions (hidden)", "MIME Type (hidden)",
                                    "Group (hidden)", "Natural Order (hidden)"));
    EXPECT_EQ(korvel_column_model_get_column_width(model.get(), KORVEL_COLUMN_NAME), 200);
    EXPECT_EQ(korvel_column_model_get_column_width(model.get(), KORVEL_COLUMN_SIZE), 50);
}

TEST_F(ColumnModel, PreferencesAreReadWithTheirFaultsPassedOver)
{
    // Counts the signal, so that the test sees which preferences raise it: the visible columns and
    // the order do, once apiece, and the widths do not.
    int changes = 0;
    const Connection counter = connect_signal(model.get(), "columns-changed", [&] { ++changes; });
    set("last-details-view-visible-columns", "KORVEL_COLUMN_METAINFO,KORVEL_COLUMN_OWNER,bogus");
    EXPECT_TRUE(korvel_column_model_get_column_visible(model.get(), KORVEL_COLUMN_OWNER));
    // The name stays visible although the preference does not list it, while the size, which is
    // not listed either, is hidden.
    EXPECT_TRUE(korvel_column_model_get_column_visible(model.get(), KORVEL_COLUMN_NAME));
    EXPECT_FALSE(korvel_column_model_get_column_visible(model.get(), KORVEL_COLUMN_SIZE));

    // A name that is no column leaves its place to the columns not listed; an eleventh name is not read.
    set("last-details-view-column-order",
        "KORVEL_COLUMN_NONE,KORVEL_COLUMN_TYPE,KORVEL_COLUMN_SIZE,KORVEL_COLUMN_PERMISSIONS,KORVEL_COLUMN_FILE,"
        "KORVEL_COLUMN_NAME,KORVEL_COLUMN_MIME_TYPE,KORVEL_COLUMN_GROUP,KORVEL_COLUMN_DATE_MODIFIED,"
        "KORVEL_COLUMN_DATE_ACCESSED,KORVEL_COLUMN_OWNER");
    // Index 4 was given to a name that is no column here. The owner stands eleventh, so it is not
    // read and is the one column left over, which puts it at index 4.
    EXPECT_THAT(korvel_column_model_get_column_order(model.get()),
                ElementsAre(KORVEL_COLUMN_NONE, KORVEL_COLUMN_TYPE, KORVEL_COLUMN_SIZE,
                            KORVEL_COLUMN_PERMISSIONS, KORVEL_COLUMN_OWNER, KORVEL_COLUMN_NAME,
                            KORVEL_COLUMN_MIME_TYPE, KORVEL_COLUMN_GROUP, KORVEL_COLUMN_DATE_MODIFIED,
                            KORVEL_COLUMN_DATE_ACCESSED));
    EXPECT_EQ(changes, 2);

    set("last-details-view-column-widths", "100,-1,80");
    // Widths are matched to columns by the columns' own values, not by the order shown. The first
    // number goes to the date accessed, the refused -1 leaves the date modified at 50, and the
    // third goes to the group.
    EXPECT_EQ(korvel_column_model_get_column_width(model.get(), KORVEL_COLUMN_DATE_ACCESSED), 100);
    EXPECT_EQ(korvel_column_model_get_column_width(model.get(), KORVEL_COLUMN_DATE_MODIFIED), 50);
    EXPECT_EQ(korvel_column_model_get_column_width(model.get(), KORVEL_COLUMN_GROUP), 80);
    EXPECT_EQ(changes, 2);
}

TEST_F(ColumnModel, ChangesAreStoredByValueNames)
{
    korvel_column_model_set_column_visible(model.get(), KORVEL_COLUMN_SIZE, false);
    EXPECT_EQ(get("last-details-view-visible-columns"),
              "KORVEL_COLUMN_DATE_MODIFIED,KORVEL_COLUMN_NAME,KORVEL_COLUMN_TYPE");
    korvel_column_model_set_column_visible(model.get(), KORVEL_COLUMN_NONE, true);
    // Hiding the name has no effect: it is still in the stored list afterwards, next to the column
    // just added.
    korvel_column_model_set_column_visible(model.get(), KORVEL_COLUMN_NAME, false);
    EXPECT_EQ(get("last-details-view-visible-columns"),
              "KORVEL_COLUMN_DATE_MODIFIED,KORVEL_COLUMN_NAME,KORVEL_COLUMN_TYPE,KORVEL_COLUMN_NONE");

    GtkTreeIter first;
    GtkTreeIter second;
    gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(model.get()), &first, nullptr, 0);
    gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(model.get()), &second, nullptr, 1);
    // Swaps the first two rows, so Name, Size becomes Size, Name and the other eight places stay
    // as they were.
    korvel_column_model_exchange(model.get(), &first, &second);
    EXPECT_EQ(
        get("last-details-view-column-order"),
        "KORVEL_COLUMN_SIZE,KORVEL_COLUMN_NAME,KORVEL_COLUMN_TYPE,KORVEL_COLUMN_DATE_MODIFIED,"
        "KORVEL_COLUMN_DATE_ACCESSED,KORVEL_COLUMN_OWNER,KORVEL_COLUMN_PERMISSIONS,KORVEL_COLUMN_MIME_TYPE,"
        "KORVEL_COLUMN_GROUP,KORVEL_COLUMN_NONE");

    korvel_column_model_set_column_width(model.get(), KORVEL_COLUMN_GROUP, 120);
    // One number for each of the ten columns. The group is at index 2 and the name, with its
    // default of 200, at index 4, although the size now comes first in the rows.
    EXPECT_EQ(get("last-details-view-column-widths"), "50,50,120,50,200,50,50,50,50,50");

    // A model made afresh reads what was stored.
    model.reset();
    // The old reference is dropped first, since the model is shared while someone holds it and
    // asking again would return the same object.
    model = korvel_column_model_get_default();
    EXPECT_TRUE(korvel_column_model_get_column_visible(model.get(), KORVEL_COLUMN_NONE));
    EXPECT_EQ(korvel_column_model_get_column_order(model.get())[0], KORVEL_COLUMN_SIZE);
    EXPECT_EQ(korvel_column_model_get_column_width(model.get(), KORVEL_COLUMN_GROUP), 120);
}

} // namespace
