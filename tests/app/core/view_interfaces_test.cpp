/*
 * Puts a small widget behind the navigator, component and view interfaces and checks that calls
 * made through their public functions reach it. The interface tables filled in below forward to
 * plain accessors or append to a log in the widget's state, and the tests read that state back
 * directly, through the interface getters or through GObject properties. The last test looks at
 * the view interface itself, without an instance, for the limits and access of its properties.
 */
#include "app/core/model/view.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/text.h"
#include "model_fixture.h"
#include "support/display.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// A view that remembers what it was told, as the folder views would act on it.
struct TestView {
    // The parent instance has to be the first member, because GObject treats a pointer to the
    // object as a pointer to each of its parent types.
    GtkEventBox parent;

    struct State {
        Ref<KorvelFile> directory;
        // A raw pointer to a copy made by set_selection, so nothing frees it by itself. A test
        // that sets a selection sets it back to null before it ends.
        GList* selection = nullptr;
        Ref<GtkUIManager> ui_manager;
        bool show_hidden = false;
        KorvelZoomLevel zoom_level = KORVEL_ZOOM_LEVEL_NORMAL;
        // Starts at the same value as the default that ViewDeclaresItsProperties expects of
        // "view-flags".
        int view_flags = 3;
        std::vector<std::string> calls;
        // Borrowed pointers, kept only to be compared. The test that reads them holds its own
        // reference to the file meanwhile.
        std::vector<KorvelFile*> change_requests;
    } state;
};

struct TestViewClass {
    GtkEventBoxClass parent;
};

// A plain cast without GObject's runtime type check. It works for the interface pointers too,
// since they are the address of the same instance.
#define TEST_VIEW(object) reinterpret_cast<TestView*>(object)

KorvelFile* get_directory(TestView* view)
{
    return view->state.directory.get();
}

void set_directory(TestView* view, KorvelFile* directory)
{
    view->state.directory = retain(directory);
}

GList* get_selection(TestView* view)
{
    return view->state.selection;
}

void set_selection(TestView* view, GList* files)
{
    // The list held so far is given back before the new one is copied. The caller keeps its own
    // list, which may even be a node on the stack that could never be freed here.
    korvelx_file_info_list_free(view->state.selection);
    view->state.selection = korvelx_file_info_list_copy(files);
}

GtkUIManager* get_ui_manager(TestView* view)
{
    return view->state.ui_manager.get();
}

void set_ui_manager(TestView* view, GtkUIManager* manager)
{
    view->state.ui_manager = retain(manager);
}

void navigator_init(KorvelNavigatorInterface* iface)
{
    iface->get_current_directory = [](KorvelNavigator* view) { return get_directory(TEST_VIEW(view)); };
    iface->set_current_directory = [](KorvelNavigator* view, KorvelFile* file) {
        set_directory(TEST_VIEW(view), file);
    };
    // Only notes the request and leaves the current directory alone: a navigator asks for the
    // change, and whoever listens to it decides.
    iface->change_directory = [](KorvelNavigator* view, KorvelFile* file) {
        TEST_VIEW(view)->state.change_requests.push_back(file);
    };
}

void component_init(KorvelComponentInterface* iface)
{
    iface->get_selected_files = [](KorvelComponent* view) { return get_selection(TEST_VIEW(view)); };
    iface->set_selected_files = [](KorvelComponent* view, GList* files) {
        set_selection(TEST_VIEW(view), files);
    };
    iface->get_ui_manager = [](KorvelComponent* view) { return get_ui_manager(TEST_VIEW(view)); };
    iface->set_ui_manager = [](KorvelComponent* view, GtkUIManager* manager) {
        set_ui_manager(TEST_VIEW(view), manager);
    };
}

void call(KorvelView* view, const std::string& name)
{
    TEST_VIEW(view)->state.calls.push_back(name);
}

void view_init(KorvelViewInterface* iface)
{
    // Fixed answers that no setter touches, so a test that reads them back knows they came through
    // this table.
    iface->get_loading = [](KorvelView*) { return true; };
    iface->get_statusbar_text = [](KorvelView*) { return "3 items"; };
    iface->get_show_hidden = [](KorvelView* view) { return TEST_VIEW(view)->state.show_hidden; };
    iface->set_show_hidden = [](KorvelView* view, bool show) { TEST_VIEW(view)->state.show_hidden = show; };
    iface->get_zoom_level = [](KorvelView* view) { return TEST_VIEW(view)->state.zoom_level; };
    iface->set_zoom_level = [](KorvelView* view, KorvelZoomLevel level) {
        TEST_VIEW(view)->state.zoom_level = level;
    };
    iface->reset_zoom_level = [](KorvelView* view) { call(view, "reset_zoom_level"); };
    iface->reload = [](KorvelView* view) { call(view, "reload"); };
    // Both ends of the range are the current directory itself. Without a directory both stay empty
    // and the result is false, which gives the test both outcomes.
    iface->get_visible_range = [](KorvelView* view, Ref<KorvelFile>* first, Ref<KorvelFile>* last) {
        *first = TEST_VIEW(view)->state.directory;
        *last = TEST_VIEW(view)->state.directory;
        return bool(*first);
    };
    iface->scroll_to_file = [](KorvelView* view, KorvelFile*, bool select, bool use_align, float row,
                               float column) {
        // The flags print as 1 or 0 and the alignments with one decimal, so select true, use_align
        // false, 0.5 and 1.0 become "scroll 1 0 0.5 1.0". The file is not part of the entry.
        call(view, strprintf("scroll %d %d %.1f %.1f", select, use_align, row, column));
    };
}

} // namespace

static void test_view_class_init(TestViewClass* klass)
{
    // GObject expects a class to supply the properties its interfaces declare, under the same
    // names. "loading" and "statusbar-text" have a getter only and read through the public view
    // functions, so they pass through the interface table; the others go to the state directly.
    install_properties<TestView>(klass, {
                                            property<get_directory, set_directory>("current-directory"),
                                            property<get_selection, set_selection>("selected-files"),
                                            property<get_ui_manager, set_ui_manager>("ui-manager"),
                                            property<korvel_view_get_loading>("loading"),
                                            property<korvel_view_get_statusbar_text>("statusbar-text"),
                                            field<TestView, &TestView::State::show_hidden>("show-hidden"),
                                            field<TestView, &TestView::State::zoom_level>("zoom-level"),
                                            field<TestView, &TestView::State::view_flags>("view-flags"),
                                        });
}

static void test_view_init(TestView*) {}

// The base is a widget and the component interface is listed before the view, because the view
// requires both and GObject refuses an interface whose prerequisites a type does not yet meet.
DEFINE_TYPE(TestView, test_view, GTK_TYPE_EVENT_BOX,
            implements<KorvelNavigatorInterface>(KORVEL_TYPE_NAVIGATOR, navigator_init),
            implements<KorvelComponentInterface>(KORVEL_TYPE_COMPONENT, component_init),
            implements<KorvelViewInterface>(KORVEL_TYPE_VIEW, view_init))

namespace {

class ViewInterfaces : public ModelTest {
protected:
    ViewInterfaces() { start_toolkit(); }

    // A new widget starts with a floating reference, which sink turns into one that this member
    // owns. The next member borrows the same instance, so it has to be declared after this one.
    Ref<GtkWidget> widget = sink(GTK_WIDGET(g_object_new(test_view_get_type(), nullptr)));
    KorvelView* view = KORVEL_VIEW(widget.get());
};

} // namespace

TEST_F(ViewInterfaces, NavigatorAsksItsOwnerToChangeDirectory)
{
    const Ref<KorvelFile> home = file_of(home_path());
    KorvelNavigator* navigator = KORVEL_NAVIGATOR(view);
    korvel_navigator_set_current_directory(navigator, home.get());
    EXPECT_EQ(korvel_navigator_get_current_directory(navigator), home.get());
    EXPECT_EQ(get_property<Ref<KorvelFile>>(navigator, "current-directory"), home);

    std::vector<KorvelFile*> heard;
    const Connection handler =
        connect_signal(navigator, "change-directory", [&](KorvelFile* file) { heard.push_back(file); });
    // One call has to reach both the connected handler and the table's change_directory, each
    // exactly once, which shows that the table entry also serves as the signal's class handler.
    korvel_navigator_change_directory(navigator, home.get());
    EXPECT_THAT(heard, ElementsAre(home.get()));
    EXPECT_THAT(TEST_VIEW(view)->state.change_requests, ElementsAre(home.get())) << "the class handler";

    int popups = 0;
    const Connection popup = connect_signal(navigator, "popup-folder-menu", [&] { ++popups; });
    korvel_navigator_popup_folder_menu(navigator);
    EXPECT_EQ(popups, 1);
    // The query confirms that the signal carries no arguments besides the instance, which is what
    // the handler above, with its empty parameter list, relies on.
    GSignalQuery query;
    g_signal_query(g_signal_lookup("popup-folder-menu", KORVEL_TYPE_NAVIGATOR), &query);
    EXPECT_EQ(query.n_params, 0u);
}

TEST_F(ViewInterfaces, ComponentHoldsSelectionAndUiManager)
{
    const Ref<KorvelFile> file = file_of(write_file("chosen"));
    KorvelComponent* component = KORVEL_COMPONENT(view);
    // A single node on the stack is enough, as the view stores a copy and never takes over this
    // one.
    GList selection{.data = file.get(), .next = nullptr, .prev = nullptr};
    korvel_component_set_selected_files(component, &selection);
    GList* selected = korvel_component_get_selected_files(component);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->data, file.get());

    const Ref<GtkUIManager> manager = adopt(gtk_ui_manager_new());
    korvel_component_set_ui_manager(component, manager.get());
    EXPECT_EQ(korvel_component_get_ui_manager(component), manager.get());
    korvel_component_set_ui_manager(component, nullptr);
    EXPECT_EQ(korvel_component_get_ui_manager(component), nullptr);
    // Makes the view free its copy of the list, which nothing else in this test would do.
    korvel_component_set_selected_files(component, nullptr);
}

TEST_F(ViewInterfaces, ViewPassesEachCallToItsImplementation)
{
    const Ref<KorvelFile> home = file_of(home_path());
    EXPECT_TRUE(korvel_view_get_loading(view));
    EXPECT_STREQ(korvel_view_get_statusbar_text(view), "3 items");
    korvel_view_set_show_hidden(view, true);
    EXPECT_TRUE(korvel_view_get_show_hidden(view));
    korvel_view_set_zoom_level(view, KORVEL_ZOOM_LEVEL_LARGER);
    EXPECT_EQ(korvel_view_get_zoom_level(view), KORVEL_ZOOM_LEVEL_LARGER);
    korvel_view_reset_zoom_level(view);
    korvel_view_reload(view);
    korvel_view_scroll_to_file(view, home.get(), true, false, 0.5, 1.0);
    EXPECT_THAT(TEST_VIEW(view)->state.calls,
                ElementsAre("reset_zoom_level", "reload", "scroll 1 0 0.5 1.0"));

    Ref<KorvelFile> first;
    Ref<KorvelFile> last;
    // No directory has been set yet, so the range is empty. Setting one through the navigator
    // interface then shows up here, since the interfaces share one state.
    EXPECT_FALSE(korvel_view_get_visible_range(view, &first, &last));
    korvel_navigator_set_current_directory(KORVEL_NAVIGATOR(view), home.get());
    EXPECT_TRUE(korvel_view_get_visible_range(view, &first, &last));
    EXPECT_EQ(first, home);
}

TEST_F(ViewInterfaces, ViewDeclaresItsProperties)
{
    // Holding the default interface makes sure that it is initialised, and with it its properties.
    // It is released only after the last look at their specifications.
    gpointer iface = g_type_default_interface_ref(KORVEL_TYPE_VIEW);
    const auto* zoom = G_PARAM_SPEC_ENUM(g_object_interface_find_property(iface, "zoom-level"));
    EXPECT_EQ(zoom->default_value, KORVEL_ZOOM_LEVEL_NORMAL);
    const auto* flags = G_PARAM_SPEC_INT(g_object_interface_find_property(iface, "view-flags"));
    EXPECT_EQ(flags->minimum, 0);
    EXPECT_EQ(flags->maximum, 16);
    EXPECT_EQ(flags->default_value, 3);
    EXPECT_FALSE(g_object_interface_find_property(iface, "loading")->flags & G_PARAM_WRITABLE);
    EXPECT_FALSE(g_object_interface_find_property(iface, "statusbar-text")->flags & G_PARAM_WRITABLE);
    g_type_default_interface_unref(iface);
    // For an interface type this asks about its prerequisites: whatever implements the view has to
    // be a widget and a component.
    EXPECT_TRUE(g_type_is_a(KORVEL_TYPE_VIEW, GTK_TYPE_WIDGET));
    EXPECT_TRUE(g_type_is_a(KORVEL_TYPE_VIEW, KORVEL_TYPE_COMPONENT));
}
