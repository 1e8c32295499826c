// A private X server with a window manager, and a keyboard and pointer to work it with.
// Each test process has its own, so tests that run side by side never share a focus or a clipboard.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

inline constexpr int screen_width = 1280;
inline constexpr int screen_height = 1024;

// Starts the server, once, and points DISPLAY at it.
void start_display();

// The same, and initialises the toolkit on it: for tests that make widgets themselves.
void start_toolkit();

// Shows a toplevel window with all that is in it, and waits until it is on the screen and has the focus.
void show_and_focus(GtkWidget* window);

// Handles all the events that the server has produced so far, and the redraws that they cause.
void settle();

struct ScreenPoint {
    int x;
    int y;
};

// Where a point of a widget's allocation lies on the screen.
ScreenPoint screen_point(GtkWidget* widget, int x, int y);
ScreenPoint center_of(GtkWidget* widget);

// Real input, made by xdotool. In a test that has started the toolkit, it is handled when these return.
std::string xdotool(std::vector<std::string> arguments);
// Key names with blanks between them, such as "ctrl+a Down Return".
void press_keys(const std::string& keys);
void type_text(const std::string& text);
void move_pointer(ScreenPoint point);
void click(ScreenPoint point, int button = 1, int times = 1);
// Presses at `from` and moves to `to` in steps. The button stays down until release_button().
void drag_pointer(ScreenPoint from, ScreenPoint to, int button = 1);
void release_button(int button = 1);

// Saves the screen as NAME.png in the folder that BRAVOLEN_SCREENSHOTS names; does nothing when it is unset.
void save_screenshot(const std::string& name);
