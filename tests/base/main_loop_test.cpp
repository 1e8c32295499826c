/*
 * Checks how long main-loop callbacks and signal handlers outlast the objects tied to them. The
 * Source tests turn the loop until a counter or flag shows that the callback ran; the Connection
 * test needs no loop, because GObject emits value-changed inside the setter.
 */
#include "base/signal.h"
#include "base/source.h"
#include "support/wait.h"

#include <gmock/gmock.h>
#include <gtk/gtk.h>

TEST(Source, RunsUntilItsOwnerGoesAndMayRescheduleItself)
{
    int runs = 0;
    {
        // The callback asks to run again until its 100th run, so after a wait for three it is the
        // end of the scope that should stop it.
        const Source repeating = Source::idle([&] { return ++runs < 100; });
        EXPECT_TRUE(wait_until([&] { return runs >= 3; }));
    }
    const int after = runs;
    run_pending();
    EXPECT_EQ(runs, after);

    Source again;
    int once = 0;
    again = Source::idle_once([&] {
        EXPECT_FALSE(again.pending());
        if (++once < 3)
            again = Source::idle_once([&] { ++once; });
    });
    EXPECT_TRUE(wait_until([&] { return once == 2; }));
    EXPECT_FALSE(again.pending());
}

TEST(Source, ACallbackMayDestroyItsOwnSource)
{
    auto owner = std::make_unique<Source>();
    bool ran = false;
    *owner = Source::timeout(1, [&] {
        // The lambda still writes ran through its captures after this, so the callable must
        // outlive the Source that held it.
        owner.reset();
        ran = true;
        return true;
    });
    EXPECT_TRUE(wait_until([&] { return ran; }));
    EXPECT_EQ(owner, nullptr);
}

TEST(Connection, EndsWithItsOwnerOrItsEmitter)
{
    GObject* emitter = G_OBJECT(g_object_ref_sink(gtk_adjustment_new(0, 0, 10, 1, 1, 0)));
    int calls = 0;
    {
        const Connection connection = connect_signal(emitter, "value-changed", [&] { ++calls; });
        gtk_adjustment_set_value(GTK_ADJUSTMENT(emitter), 1);
        {
            const SignalBlock blocked(connection);
            gtk_adjustment_set_value(GTK_ADJUSTMENT(emitter), 2);
        }
        gtk_adjustment_set_value(GTK_ADJUSTMENT(emitter), 3);
    }
    gtk_adjustment_set_value(GTK_ADJUSTMENT(emitter), 4);
    // Values 1 and 3 count; 2 was blocked and 4 came after the connection's scope.
    EXPECT_EQ(calls, 2);

    Connection outlived = connect_signal(emitter, "value-changed", [&] { ++calls; });
    EXPECT_TRUE(outlived);
    g_object_unref(emitter);
    EXPECT_FALSE(outlived);
    outlived.disconnect();
}
