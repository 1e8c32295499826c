// Drives the real program from outside, as its user would.
#pragma once

#include "support/display.h"
#include "support/files.h"
#include "support/process.h"

#include <optional>

// The built executable, running on the test's display and in its home. When this goes, a crash, a warning,
// a critical or a sanitizer's report fails the test.
class Program : public Process {
public:
    // An unprivileged test may be unable to reach the build tree: it runs what copy_installation() gave it.
    explicit Program(std::vector<std::string> arguments = {}, const std::string& folder = "",
                     const std::string& executable = build_path("bin/Bravolen"));
    ~Program();
};

// A toplevel window of any program on the test's display.
class ScreenWindow {
public:
    // Waits for a visible window with exactly this title. Throws when none comes.
    static ScreenWindow find(const std::string& title);
    static bool is_shown(const std::string& title);

    const std::string& id() const { return id_; }
    std::string title() const;
    [[nodiscard]] bool wait_for_title(const std::string& expected) const;

    // The content without the frame, in screen coordinates.
    GdkRectangle area() const;
    ScreenPoint point(int x, int y) const;
    void place(const GdkRectangle& frame) const;

    // Raises the window and waits until keys go to it.
    void focus() const;
    // Closes it as its close button would.
    void close() const;

private:
    explicit ScreenWindow(std::string id) : id_(std::move(id)) {}

    std::string id_;
};

// Starts the program in `program` on a folder below the home and waits for the folder's window, which it
// places where a test sees all of it and gives the focus.
ScreenWindow start_on_folder(std::optional<Program>& program, const std::string& folder);
