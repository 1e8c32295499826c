/*
 * Gives the tests a private X display and drives it like a user. start_toolkit() starts Xvfb, then
 * openbox on it, and then GTK, each needing the one before. Keys, clicks and pointer moves go
 * through xdotool as real input events, and settle() follows each command so that the widgets have
 * handled the input when the helper returns.
 */
#include "support/display.h"

#include "base/ref.h"
#include "base/text.h"
#include "support/files.h"
#include "support/process.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

static bool toolkit_started = false;

// The toolkit never frees its caches, so leaks are looked for only in the tests that do without it.
extern "C" int __lsan_is_turned_off()
{
    return toolkit_started;
}

static void wait_for_start(Process& process, const std::function<bool()>& ready)
{
    // The wait also ends when the process dies, so a failed start is reported at once with its
    // error output. A process that was ready but has ended counts as failed too.
    if (!wait_until([&] { return ready() || !process.running(); }) || !process.running())
        throw std::runtime_error("The display did not start: " + process.errors());
}

// The server and the window manager end with the process, after the toolkit has last used them.
static bool start_server()
{
    // With -displayfd 1 the server picks a free display number and writes it to its standard
    // output. Waiting for the newline ensures that the number is complete: "12\n" becomes
    // DISPLAY=":12".
    static auto* server =
        new Process({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                     strprintf("%dx%dx24", screen_width, screen_height), "-extension", "GLX"});
    wait_for_start(*server, [] { return server->output().ends_with('\n'); });
    setenv("DISPLAY", (":" + std::string(trim(server->output()))).c_str(), true);

    // Without a configuration of its own, the window manager would take some of the keys and buttons.
    const std::string configuration =
        write_file(scratch_path("openbox.xml"), R"(<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <mouse><context name="Client">
    <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
  </context></mouse>
</openbox_config>)");
    // Started after DISPLAY is set, which it inherits. It runs the startup command once it is up,
    // so "ready" in its output is the signal to go on.
    static auto* manager = new Process({"env", "HOME=" + scratch_path("openbox"), "openbox", "--sm-disable",
                                        "--config-file", configuration, "--startup", "echo ready"});
    wait_for_start(*manager, [] { return manager->output().find("ready") != std::string::npos; });
    return true;
}

void start_display()
{
    // A static local is initialized once, so later calls find the display running.
    [[maybe_unused]] static const bool started = start_server();
}

void start_toolkit()
{
    start_display();
    toolkit_started = true;
    gtk_init(nullptr, nullptr);
}

void show_and_focus(GtkWidget* window)
{
    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    EXPECT_TRUE(wait_until([&] { return gtk_window_is_active(GTK_WINDOW(window)); }));
    settle();
}

void settle()
{
    if (!toolkit_started)
        return;
    // The round trip makes the server work through all requests sent so far, so the events they
    // cause have arrived before the main loop handles them.
    gdk_display_sync(gdk_display_get_default());
    run_pending();
}

ScreenPoint screen_point(GtkWidget* widget, int x, int y)
{
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
    // Goes through the toplevel, whose window must be realized to have a place on the screen.
    gtk_widget_translate_coordinates(widget, toplevel, x, y, &x, &y);
    gdk_window_get_root_coords(gtk_widget_get_window(toplevel), x, y, &x, &y);
    return {x, y};
}

ScreenPoint center_of(GtkWidget* widget)
{
    return screen_point(widget, widget->allocation.width / 2, widget->allocation.height / 2);
}

std::string xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    const Outcome outcome = run_command(arguments);
    settle();
    return std::string(trim(outcome.output));
}

void press_keys(const std::string& keys)
{
    // Splitting at spaces makes each key its own argument, so "alt+t ctrl+a" is two strokes, one
    // after the other.
    xdotool(split("key " + keys, " "));
}

void type_text(const std::string& text)
{
    // The "--" keeps a text that starts with a dash from being read as an option.
    xdotool({"type", "--", text});
}

void move_pointer(ScreenPoint point)
{
    xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y)});
}

void click(ScreenPoint point, int button, int times)
{
    move_pointer(point);
    xdotool({"click", "--repeat", std::to_string(times), "--delay", "10", std::to_string(button)});
}

void drag_pointer(ScreenPoint from, ScreenPoint to, int button)
{
    constexpr int steps = 8;
    move_pointer(from);
    xdotool({"mousedown", std::to_string(button)});
    // Moves in steps, because a drag begins only after motion with the button held. Multiplying
    // before dividing makes the last step land exactly on the target: from 0 to 100, step 3 is at
    // 37 and step 8 at 100. The button stays down until release_button().
    for (int step = 1; step <= steps; ++step)
        move_pointer({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
}

void release_button(int button)
{
    xdotool({"mouseup", std::to_string(button)});
}

void save_screenshot(const std::string& name)
{
    // Without the variable nothing happens, and the toolkit is not started either.
    const char* folder = getenv("BRAVOLEN_SCREENSHOTS");
    if (!folder)
        return;
    start_toolkit();
    settle();
    const Ref<GdkPixbuf> image = adopt(gdk_pixbuf_get_from_drawable(
        nullptr, gdk_get_default_root_window(), nullptr, 0, 0, 0, 0, screen_width, screen_height));
    const std::string path = join_path(make_folder(folder), name + ".png");
    EXPECT_TRUE(gdk_pixbuf_save(image.get(), path.c_str(), "png", nullptr, nullptr));
}
