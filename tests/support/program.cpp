/*
 * Runs the built program as a child process and works its windows through xdotool and xwininfo. A
 * ScreenWindow holds just a window id, so each question about title or area asks the X server
 * anew. Actions take effect some time after the tool returns, which is why placing and focusing
 * poll until the result shows.
 */
#include "support/program.h"

#include "base/text.h"
#include "support/files.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <stdexcept>

static std::vector<std::string> program_command(const std::string& executable,
                                                std::vector<std::string> arguments)
{
    // Runs before the base class spawns the child, which inherits DISPLAY from this process.
    start_display();
    arguments.insert(arguments.begin(), executable);
    return arguments;
}

Program::Program(std::vector<std::string> arguments, const std::string& folder, const std::string& executable)
    : Process(program_command(executable, std::move(arguments)), folder)
{}

Program::~Program()
{
    // Only a program that ended by itself is checked for a crash; the SIGTERM from stop() below
    // would also give a status of 128 or more.
    if (!running()) {
        EXPECT_LT(wait(), 128) << "The program crashed. " << errors();
    }
    stop();
    // Read after the program has ended, so that messages from its shutdown count too.
    EXPECT_THAT(errors(), testing::Not(testing::ContainsRegex("WARNING|CRITICAL|Sanitizer|runtime error")));
}

static std::string search_window(const std::string& title)
{
    // xdotool takes a regular expression. Escaped and anchored, "a.b" becomes "^a\.b$" and matches
    // neither "axb" nor "a.b.c".
    const std::string pattern = "^" + take_string(g_regex_escape_string(title.c_str(), -1)) + "$";
    return xdotool({"search", "--onlyvisible", "--limit", "1", "--name", pattern});
}

ScreenWindow ScreenWindow::find(const std::string& title)
{
    std::string id;
    if (!wait_until([&] { return !(id = search_window(title)).empty(); }))
        throw std::runtime_error("No window has the title: " + title);
    return ScreenWindow(id);
}

bool ScreenWindow::is_shown(const std::string& title)
{
    return !search_window(title).empty();
}

std::string ScreenWindow::title() const
{
    return xdotool({"getwindowname", id_});
}

bool ScreenWindow::wait_for_title(const std::string& expected) const
{
    return wait_until([&] { return title() == expected; });
}

GdkRectangle ScreenWindow::area() const
{
    const std::string report = run_command({"xwininfo", "-id", id_}).output;
    const auto number_after = [&](const std::string& label) {
        // The conversion skips blanks after the label: "Width: 900" gives 900.
        return std::stoi(report.substr(report.find(label) + label.size()));
    };
    return {number_after("Absolute upper-left X:"), number_after("Absolute upper-left Y:"),
            number_after("Width:"), number_after("Height:")};
}

ScreenPoint ScreenWindow::point(int x, int y) const
{
    const GdkRectangle content = area();
    return {content.x + x, content.y + y};
}

void ScreenWindow::place(const GdkRectangle& frame) const
{
    using std::to_string;
    xdotool({"windowmove", id_, to_string(frame.x), to_string(frame.y), "windowsize", id_,
             to_string(frame.width), to_string(frame.height)});
    // Only the size is compared; point() reads the position afresh at each call.
    EXPECT_TRUE(wait_until([&] {
        const GdkRectangle content = area();
        return content.width == frame.width && content.height == frame.height;
    }));
}

void ScreenWindow::focus() const
{
    xdotool({"windowactivate", id_});
    EXPECT_TRUE(wait_until([&] { return xdotool({"getwindowfocus"}) == id_; }));
}

void ScreenWindow::close() const
{
    // The key press goes to whichever window has the focus, so this one must have it first.
    focus();
    press_keys("alt+F4");
}

ScreenWindow start_on_folder(std::optional<Program>& program, const std::string& folder)
{
    // A program already held here is destroyed first, with the checks of its destructor.
    program.emplace(std::vector<std::string>{home_path(folder)});
    const ScreenWindow window = ScreenWindow::find(path_basename(folder) + " - File Manager");
    window.place({100, 100, 900, 700});
    window.focus();
    return window;
}
