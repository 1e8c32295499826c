/*
 * Exercises the custom actions model through its public functions and its tree-model columns:
 * reading uca.xml, writing it back, and editing rows. Several tests write a file, make a model
 * from it, then compare the rows or the bytes that a save leaves. read_model() gives a separate
 * model at each call, while korvel_uca_model_get_default() shares one for as long as somebody
 * holds it. The module has to be loaded first, by the CustomActionsTest fixture or, in the two
 * plain TESTs, by the body.
 */
#include "base/error.h"
#include "custom_actions_fixture.h"
#include "extensions/provider_factory.h"
#include "support/display.h"
#include "support/files.h"
#include "support/locale.h"
#include "support/logs.h"
#include "support/mounts.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

#include <cstdlib>

using testing::ElementsAre;

// Making a model reads the user's actions file, so the file and the message locale must be in
// place before the call.
static Ref<KorvelUcaModel> read_model()
{
    return adopt(KORVEL_UCA_MODEL(g_object_new(KORVEL_UCA_TYPE_MODEL, nullptr)));
}

// Mind the order of the arguments: here description and icon come last, while
// korvel_uca_model_update takes them before the command.
static GtkTreeIter append(KorvelUcaModel* model, const char* name, const char* command, const char* patterns,
                          guint types, const char* description = nullptr, const char* icon = nullptr)
{
    GtkTreeIter iter;
    korvel_uca_model_append(model, &iter);
    korvel_uca_model_update(model, &iter, name, description, icon, command, patterns, types);
    return iter;
}

static std::string column_text(KorvelUcaModel* model, int row, int column)
{
    GtkTreeIter iter;
    EXPECT_TRUE(gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(model), &iter, nullptr, row));
    gchar* text = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(model), &iter, column, &text, -1);
    const std::string result = text ? text : "<none>";
    g_free(text);
    return result;
}

// The names are laid out so that position cannot decide: French stands first, Austrian German
// last, and the best match for de_DE between them. The description has no de_DE form, only de.
static const char* const localised_file =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<actions>\n"
    "  <action>\n"
    "    <name xml:lang=\"fr\">Ouvrir</name>\n"
    "    <name>Open</name>\n"
    "    <name xml:lang=\"de\">Öffnen</name>\n"
    "    <name xml:lang=\"de_DE\">Öffnen hier</name>\n"
    "    <name xml:lang=\"de_AT\">Aufmachen</name>\n"
    "    <description>Opens it</description>\n"
    "    <description xml:lang=\"de\">Öffnet es</description>\n"
    "    <command>open %f</command>\n"
    "    <text-files/><image-files/>\n"
    "  </action>\n"
    "  <action><name>No patterns</name><command>a</command><directories/></action>\n"
    "  <action><name>Empty patterns</name><patterns>;;</patterns><command>b</command></action>\n"
    "  <action><name>Blanks</name><patterns> *.c ; ;*.h </patterns><command>c %F</command></action>\n"
    "</actions>\n";

// Under de_DE the exact tag beats the bare "de" for the name, and the description falls back to
// "de". Under "C" the untagged text is taken, though a French one stands before it.
TEST_F(CustomActionsTest, TheBestFittingLocalisedTextWinsWhereverItStands)
{
    write_file(user_actions_path(), localised_file);
    ASSERT_TRUE(use_message_locale("de_DE.UTF-8"));
    Ref<KorvelUcaModel> german = read_model();
    EXPECT_EQ(column_text(german.get(), 0, KORVEL_UCA_MODEL_COLUMN_NAME), "Öffnen hier");
    EXPECT_EQ(column_text(german.get(), 0, KORVEL_UCA_MODEL_COLUMN_DESCRIPTION), "Öffnet es");

    setlocale(LC_MESSAGES, "C");
    Ref<KorvelUcaModel> plain = read_model();
    // Absent patterns count as "*", but patterns of separators alone become an empty list, which
    // fits no file. Blanks are cut from each piece and the empty piece between two others stays: "
    // *.c ; ;*.h " gives "*.c;;*.h".
    EXPECT_THAT(summarise(plain.get()),
                ElementsAre(RowSummary{"Open", "open %f", "*",
                                       KORVEL_UCA_TYPE_TEXT_FILES | KORVEL_UCA_TYPE_IMAGE_FILES},
                            RowSummary{"No patterns", "a", "*", KORVEL_UCA_TYPE_DIRECTORIES},
                            RowSummary{"Empty patterns", "b", "", 0},
                            RowSummary{"Blanks", "c %F", "*.c;;*.h", 0}));
    EXPECT_EQ(column_text(plain.get(), 0, KORVEL_UCA_MODEL_COLUMN_DESCRIPTION), "Opens it");
    EXPECT_EQ(column_text(plain.get(), 1, KORVEL_UCA_MODEL_COLUMN_DESCRIPTION), "<none>");
    EXPECT_EQ(column_text(plain.get(), 1, KORVEL_UCA_MODEL_COLUMN_STOCK_LABEL), "<b>No patterns</b>\n");
}

TEST_F(CustomActionsTest, SavingWritesTheFileByteForByteAndReadsBackTheSame)
{
    Ref<KorvelUcaModel> model = korvel_uca_model_get_default();
    // Between them the name and the command hold the five characters that XML escapes. The blank
    // after the semicolon in the patterns is dropped.
    append(model.get(), "Grep <&> \"it\"", "grep -n 'x' %F", "*.txt; *.c",
           KORVEL_UCA_TYPE_VIDEO_FILES | KORVEL_UCA_TYPE_DIRECTORIES | KORVEL_UCA_TYPE_TEXT_FILES, "Finds",
           "gtk-find");
    // Empty patterns given to an update turn into "*", unlike the ";;" of a file, which stays
    // empty. Without type flags the saved action has no type element.
    append(model.get(), "", "", "", 0);
    // 63 sets all six type flags, as the six elements in the saved row show.
    append(model.get(), "All kinds", "x", "*", 63);

    Error error;
    ASSERT_TRUE(korvel_uca_model_save(model.get(), error.out())) << error.message();
    EXPECT_EQ(read_file(user_actions_path()),
              "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n"
              "<actions><action><icon>gtk-find</icon><name>Grep &lt;&amp;&gt; &quot;it&quot;</name>"
              "<command>grep -n &apos;x&apos; %F</command><description>Finds</description>"
              "<patterns>*.txt;*.c</patterns><directories/><text-files/><video-files/></action>"
              "<action><icon></icon><name></name><command></command><description></description>"
              "<patterns>*</patterns></action>"
              "<action><icon></icon><name>All kinds</name><command>x</command><description></description>"
              "<patterns>*</patterns><directories/><audio-files/><image-files/><other-files/><text-files/>"
              "<video-files/></action></actions>\n");
    EXPECT_EQ(permissions_of(user_actions_path()), 0600);

    Ref<KorvelUcaModel> again = read_model();
    EXPECT_EQ(summarise(again.get()), summarise(model.get()));
    EXPECT_EQ(column_text(again.get(), 0, KORVEL_UCA_MODEL_COLUMN_DESCRIPTION), "Finds");
    EXPECT_EQ(column_text(again.get(), 0, KORVEL_UCA_MODEL_COLUMN_ICON), "gtk-find");
}

TEST_F(CustomActionsTest, SavingKeepsOnlyTheChosenTranslation)
{
    write_file(user_actions_path(), localised_file);
    ASSERT_TRUE(use_message_locale("de_DE.UTF-8"));
    Ref<KorvelUcaModel> model = read_model();
    ASSERT_TRUE(korvel_uca_model_save(model.get(), nullptr));
    const std::string saved = read_file(user_actions_path());
    EXPECT_THAT(saved, testing::HasSubstr("<name>Öffnen hier</name>"));
    EXPECT_THAT(saved, testing::Not(testing::HasSubstr("xml:lang")));
    EXPECT_THAT(saved, testing::Not(testing::HasSubstr("Ouvrir")));
}

TEST_F(CustomActionsTest, GarbledFilesWarnKeepTheRowsReadSoFarAndSurviveTheNextSave)
{
    const std::string good = "<actions><action><name>One</name><command>a</command></action>"
                             "<action><name>Two</name><command>b</command></action>";
    // An empty message stands for a case where only the general "Failed to load" warning with the
    // file's path is checked: text that ends too early, and a byte that is not UTF-8.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {good + "<action><name>Three</name><tooltip>x</tooltip></action></actions>",
         "Unknown element <tooltip>"},
        {good + "<action><name>Three</name></command></action></actions>",
         "was closed, but the currently open element is"},
        {good + "<action><name>Three</name>", ""},
        {good + "<action><name>Thr\xff</name></action></actions>", ""},
        {good + "<actions/></actions>", "Unknown element <actions>"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(message);
        write_file(user_actions_path(), text);
        Ref<KorvelUcaModel> model;
        {
            const ExpectLog warning(message.empty() ? "Failed to load `" + user_actions_path() + "': "
                                                    : message);
            model = read_model();
        }
        // A row counts only once its action is closed properly: the name "Three" has been read by
        // the time some cases fail, yet it does not appear.
        EXPECT_THAT(summarise(model.get()),
                    ElementsAre(RowSummary{"One", "a", "*", 0}, RowSummary{"Two", "b", "*", 0}));

        // The model remembers that its load failed: the first save leaves the unreadable text byte
        // for byte in uca.xml.bak, and writes the surviving rows to uca.xml.
        ASSERT_TRUE(korvel_uca_model_save(model.get(), nullptr));
        EXPECT_EQ(read_file(user_actions_path() + ".bak"), text);
        EXPECT_THAT(read_file(user_actions_path()), testing::HasSubstr("<name>Two</name>"));
        // Only the first save keeps the unreadable file.
        write_file(user_actions_path() + ".bak", "older");
        ASSERT_TRUE(korvel_uca_model_save(model.get(), nullptr));
        EXPECT_EQ(read_file(user_actions_path() + ".bak"), "older");
    }
}

// A plain TEST, because the small disk has to be mounted over the configuration folder before the
// layer and the module start, and the fixture starts both before the body runs.
TEST(CustomActionsDisk, AFullDiskKeepsTheOldFileAndReportsTheError)
{
    SKIP_WITHOUT_MOUNTS();
    const Mount disk = Mount::small_disk(home_path(".config"), 64);
    const std::string old = "<actions><action><name>Kept</name><command>k</command></action></actions>\n";
    write_file(disk.path("Korvel/uca.xml"), old);

    korvel_vfs_init();
    Ref<KorvelUcaProvider> provider = load_custom_actions();
    Ref<KorvelUcaModel> model = korvel_uca_model_get_default();
    ASSERT_EQ(summarise(model.get()).size(), 1);
    append(model.get(), "Large", std::string(4096, 'x').c_str(), "*", 0);
    disk.fill();

    Error error;
    EXPECT_FALSE(korvel_uca_model_save(model.get(), error.out()));
    EXPECT_TRUE(error.matches(G_FILE_ERROR, G_FILE_ERROR_NOSPC)) << error.message();
    EXPECT_EQ(read_file(disk.path("Korvel/uca.xml")), old);
    // No partial or temporary file may be left beside uca.xml.
    EXPECT_EQ(list_folder(disk.path("Korvel")), std::vector<std::string>{"uca.xml"});
    // Taken down in reverse: the objects from the module first, then the factory, then the
    // file-system layer.
    provider.reset();
    model.reset();
    korvelx_provider_factory_release_default();
    korvel_vfs_shutdown();
}

TEST_F(CustomActionsTest, StockIdsFollowTheirRowsAndNeverCollide)
{
    start_toolkit();
    const std::string red = write_icon("red.png", 0xff0000ff);
    const std::string blue = write_icon("blue.png", 0x0000ffff);
    Ref<KorvelUcaModel> model = korvel_uca_model_get_default();
    GtkTreeIter first = append(model.get(), "A", "a", "*", 0, nullptr, red.c_str());
    GtkTreeIter second = append(model.get(), "B", "b", "*", 0, nullptr, blue.c_str());
    append(model.get(), "C", "c", "*", 0);
    const std::string id_a = column_text(model.get(), 0, KORVEL_UCA_MODEL_COLUMN_STOCK_ID);
    const std::string id_b = column_text(model.get(), 1, KORVEL_UCA_MODEL_COLUMN_STOCK_ID);
    EXPECT_NE(id_a, id_b);
    EXPECT_EQ(column_text(model.get(), 2, KORVEL_UCA_MODEL_COLUMN_STOCK_ID), "<none>");
    EXPECT_TRUE(gtk_icon_factory_lookup_default(id_a.c_str()));
    {
        const ExpectLog warning("Failed to load icon file /nowhere.png");
        GtkTreeIter broken = append(model.get(), "D", "d", "*", 0, nullptr, "/nowhere.png");
        EXPECT_EQ(column_text(model.get(), 3, KORVEL_UCA_MODEL_COLUMN_STOCK_ID), "<none>");
        // A broken icon is tried once, not on every redraw.
        EXPECT_EQ(column_text(model.get(), 3, KORVEL_UCA_MODEL_COLUMN_STOCK_ID), "<none>");
        korvel_uca_model_remove(model.get(), &broken);
    }

    std::vector<int> order;
    // The signal passes a bare array without a length, so the handler copies three entries, one
    // for each row left in the model.
    g_signal_connect(model.get(), "rows-reordered",
                     G_CALLBACK(+[](GtkTreeModel*, GtkTreePath*, GtkTreeIter*, gint* new_order,
                                    std::vector<int>* out) { out->assign(new_order, new_order + 3); }),
                     &order);
    // Each entry of the order gives the old place of the row now standing there, so a swap of the
    // first two gives 1, 0, 2. Afterwards "first" stands for place 0, now B, and "second" for
    // place 1, now A.
    korvel_uca_model_exchange(model.get(), &first, &second);
    EXPECT_THAT(order, ElementsAre(1, 0, 2));
    EXPECT_EQ(column_text(model.get(), 0, KORVEL_UCA_MODEL_COLUMN_NAME), "B");
    EXPECT_EQ(column_text(model.get(), 0, KORVEL_UCA_MODEL_COLUMN_STOCK_ID), id_b);
    EXPECT_EQ(column_text(model.get(), 1, KORVEL_UCA_MODEL_COLUMN_STOCK_ID), id_a);

    // The row in the first place gets a new icon: its id must not take over the other row's.
    korvel_uca_model_update(model.get(), &first, "B", nullptr, write_icon("green.png", 0x00ff00ff).c_str(),
                            "b", "*", 0);
    // id_a was read while A stood in place 0, so an id built from the place alone would come out
    // equal to it here.
    const std::string renewed = column_text(model.get(), 0, KORVEL_UCA_MODEL_COLUMN_STOCK_ID);
    EXPECT_NE(renewed, id_a);
    EXPECT_NE(renewed, id_b);
    EXPECT_EQ(column_text(model.get(), 1, KORVEL_UCA_MODEL_COLUMN_STOCK_ID), id_a);

    korvel_uca_model_remove(model.get(), &second);
    EXPECT_THAT(summarise(model.get()),
                ElementsAre(RowSummary{"B", "b", "*", 0}, RowSummary{"C", "c", "*", 0}));
}

TEST(CustomActionsModel, TheSharedModelIsReadAgainOnceNobodyHoldsIt)
{
    load_custom_actions_module();
    Ref<KorvelUcaModel> model = korvel_uca_model_get_default();
    EXPECT_EQ(korvel_uca_model_get_default(), model);
    EXPECT_TRUE(summarise(model.get()).empty());
    write_file(user_actions_path(), "<actions><action><name>New</name></action></actions>");
    EXPECT_TRUE(summarise(korvel_uca_model_get_default().get()).empty());

    // Dropping the last reference ends the shared model, so the next request makes one that reads
    // the new file. The action without a command gets an empty one.
    model.reset();
    EXPECT_THAT(summarise(korvel_uca_model_get_default().get()), ElementsAre(RowSummary{"New", "", "*", 0}));
}

TEST_F(CustomActionsTest, BadIteratorsAreRefused)
{
    Ref<KorvelUcaModel> model = korvel_uca_model_get_default();
    GtkTreeIter iter = append(model.get(), "A", "a", "*", 0);
    // A tree iterator carries its model's stamp. With one bit flipped it no longer belongs to this
    // model, and the call must return before it touches the row.
    iter.stamp ^= 1;
    const ExpectLog critical("iter->stamp == uca_model->stamp");
    korvel_uca_model_remove(model.get(), &iter);
    EXPECT_EQ(summarise(model.get()).size(), 1);
}
