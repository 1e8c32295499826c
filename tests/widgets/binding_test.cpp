/*
 * Binds pairs of GObject properties and checks what a change on one side does to the other. A
 * binding copies the source's value once when it is made and again at later changes, and a mutual
 * binding does so in both directions. The widgets and adjustments serve only as holders of
 * properties. Their Ref handles decide how long they live, so resetting a handle is how a test
 * makes one side of a binding go away. A destroy callback that increments an int shows when, and
 * how often, a binding has ended.
 */
#include "widgets/binding.h"

#include "base/property.h"
#include "base/ref.h"
#include "support/display.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>

namespace {

// Counts the notifications of one property.
struct NotifyCounter {
    // The connected object keeps the address of count, so a counter has to stay in place for as
    // long as the property can still change.
    NotifyCounter(gpointer object, const char* property)
    {
        // With a swapped connection the handler gets the user data, here the address of count, as
        // its first argument. The temporary string lasts until the call returns, which is long
        // enough because GLib parses the signal name during it.
        g_signal_connect_swapped(object, (std::string("notify::") + property).c_str(),
                                 G_CALLBACK(+[](int* count) { ++*count; }), &count);
    }
    int count = 0;
};

} // namespace

TEST(Binding, NegationKeepsAWidgetInsensitiveWhileTheSourceIsActive)
{
    start_toolkit();
    const Ref<GtkWidget> toggle = sink(gtk_toggle_button_new());
    const Ref<GtkWidget> label = sink(gtk_label_new("x"));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle.get()), TRUE);

    // The toggle is already active here, so it is the copy made at creation, with no signal
    // involved, that has to turn the label off.
    vek_binding_new_with_negation(toggle.get(), "active", label.get(), "sensitive");
    EXPECT_FALSE(gtk_widget_get_sensitive(label.get()));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(toggle.get()), FALSE);
    EXPECT_TRUE(gtk_widget_get_sensitive(label.get()));

    // One way only.
    gtk_widget_set_sensitive(label.get(), FALSE);
    // The toggle was switched off above. A copy back would negate the label's FALSE and switch it
    // on again.
    EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle.get())));
}

TEST(Binding, ValuesOutOfRangeAreBroughtIntoIt)
{
    start_toolkit();
    const Ref<GtkWidget> entry = sink(gtk_entry_new());
    gtk_entry_set_max_length(GTK_ENTRY(entry.get()), 200);
    // The renderer's "value" is a percentage.
    const Ref<GtkCellRenderer> progress = sink(gtk_cell_renderer_progress_new());
    // The length of 200 is set before binding, so the first copy is already out of range and ends
    // at 100. The later 42 lies within 0 to 100 and passes unchanged.
    vek_binding_new(entry.get(), "max-length", progress.get(), "value");
    EXPECT_EQ(get_property<int>(progress.get(), "value"), 100);
    gtk_entry_set_max_length(GTK_ENTRY(entry.get()), 42);
    EXPECT_EQ(get_property<int>(progress.get(), "value"), 42);
}

TEST(Binding, ATwoWayBindingNeverEchoes)
{
    const Ref<GtkObject> first = sink(gtk_adjustment_new(1, 0, 100, 1, 10, 0));
    const Ref<GtkObject> second = sink(gtk_adjustment_new(50, 0, 100, 1, 10, 0));
    int ended = 0;
    vek_mutual_binding_new_full(
        first.get(), "value", second.get(), "value", nullptr, nullptr,
        [](gpointer count) { ++*static_cast<int*>(count); }, &ended);
    // The first object wins at the start: the second one's 50 gives way to 1.
    EXPECT_EQ(gtk_adjustment_get_value(GTK_ADJUSTMENT(second.get())), 1);

    // The counters are connected after the initial copy, which therefore does not count.
    NotifyCounter first_notified(first.get(), "value");
    NotifyCounter second_notified(second.get(), "value");
    gtk_adjustment_set_value(GTK_ADJUSTMENT(second.get()), 30);
    EXPECT_EQ(gtk_adjustment_get_value(GTK_ADJUSTMENT(first.get())), 30);
    // Setting the second value notifies once there and once here for the copy. An echo would show
    // as a count of 2 on the second object.
    EXPECT_EQ(first_notified.count, 1);
    EXPECT_EQ(second_notified.count, 1);
    gtk_adjustment_set_value(GTK_ADJUSTMENT(first.get()), 40);
    EXPECT_EQ(gtk_adjustment_get_value(GTK_ADJUSTMENT(second.get())), 40);
    EXPECT_EQ(second_notified.count, 2);
    EXPECT_EQ(first_notified.count, 2);
    EXPECT_EQ(ended, 0);
}

TEST(Binding, EndsOnceWhenEitherObjectGoes)
{
    for (const bool source_goes_first : {true, false}) {
        Ref<GtkObject> source = sink(gtk_adjustment_new(1, 0, 100, 1, 10, 0));
        Ref<GtkObject> target = sink(gtk_adjustment_new(0, 0, 100, 1, 10, 0));
        int ended = 0;
        // The address of ended is the callback's user data, and each round starts with a fresh 0.
        vek_binding_new_full(
            source.get(), "value", target.get(), "value", nullptr,
            [](gpointer count) { ++*static_cast<int*>(count); }, &ended);
        (source_goes_first ? source : target).reset();
        // The handle held the last reference, so this also shows that a binding does not keep its
        // objects alive.
        EXPECT_EQ(ended, 1);
        // If the target went first, the source can still change, which must neither reach the dead
        // target nor run the callback again. If the source went, its handle is empty.
        if (source)
            gtk_adjustment_set_value(GTK_ADJUSTMENT(source.get()), 5);
        EXPECT_EQ(ended, 1);
    }

    int ended = 0;
    Ref<GtkObject> first = sink(gtk_adjustment_new(1, 0, 100, 1, 10, 0));
    Ref<GtkObject> second = sink(gtk_adjustment_new(0, 0, 100, 1, 10, 0));
    vek_mutual_binding_new_full(
        first.get(), "value", second.get(), "value", nullptr, nullptr,
        [](gpointer count) { ++*static_cast<int*>(count); }, &ended);
    second.reset();
    // The first object outlives the binding, so its change to 7 must find no handler that still
    // leads to the second.
    gtk_adjustment_set_value(GTK_ADJUSTMENT(first.get()), 7);
    EXPECT_EQ(ended, 1);
}

TEST(Binding, UnbindingStopsTheCopies)
{
    const Ref<GtkObject> source = sink(gtk_adjustment_new(1, 0, 100, 1, 10, 0));
    const Ref<GtkObject> target = sink(gtk_adjustment_new(0, 0, 100, 1, 10, 0));
    VekBinding* binding = vek_binding_new(source.get(), "value", target.get(), "value");
    vek_binding_unbind(binding);
    gtk_adjustment_set_value(GTK_ADJUSTMENT(source.get()), 9);
    // The 1 comes from the copy at creation; the 9 set after unbinding did not arrive.
    EXPECT_EQ(gtk_adjustment_get_value(GTK_ADJUSTMENT(target.get())), 1);

    // Creation copies the source's 9 to the target. After unbinding, the target's 3 must not
    // travel back, so the source still has 9.
    VekMutualBinding* mutual = vek_mutual_binding_new(source.get(), "value", target.get(), "value");
    vek_mutual_binding_unbind(mutual);
    gtk_adjustment_set_value(GTK_ADJUSTMENT(target.get()), 3);
    EXPECT_EQ(gtk_adjustment_get_value(GTK_ADJUSTMENT(source.get())), 9);
}
