// The real program worked for a long while from outside, in a home of its own and, when started by root, as
// an unprivileged user, while another process keeps changing its folders: random keys, view changes, zooms,
// file operations, new and closed windows. It must not crash, warn or hang, and at the end each window shows
// what is on the disk. A second run visits the same folders again and again and watches the program's memory
// level off.
//
// SOAK_STEPS sets the number of random steps (default 2000), SOAK_SEED the random seed.

#include "base/text.h"
#include "support/files.h"
#include "support/program.h"
#include "support/unprivileged.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr int folder_count = 6;

// Folders a, b, c, ... below the home, each with a file that stays, some files and a subfolder.
std::vector<std::string> make_tree()
{
    std::vector<std::string> folders;
    for (int index = 0; index < folder_count; ++index) {
        const std::string folder = make_folder(home_path(std::string(1, char('a' + index))));
        write_file(join_path(folder, "keep"), "stays");
        for (int file = 0; file < 20; ++file)
            write_file(join_path(folder, strprintf("file %d.txt", file)), "text");
        make_folder(join_path(folder, "sub"));
        folders.push_back(folder);
    }
    return folders;
}

// A shell loop that makes, renames and removes files in the folders, but never "keep".
std::string churn_script(const std::vector<std::string>& folders)
{
    std::string list;
    for (const std::string& folder : folders)
        list += shell_quote(folder) + " ";
    // Each round makes a file in each folder, renames it, and removes the one of three rounds before.
    return "i=0\nwhile :; do\n  i=$((i+1))\n  for d in " + list +
           "; do\n    : > \"$d/churn $i\"\n    mv \"$d/churn $i\" \"$d/moved $i\"\n"
           "    rm -f \"$d/moved $((i-3))\"\n  done\n  sleep 0.05\ndone\n";
}

// The names in the folder, as the disk has them.
std::set<std::string> names_on_disk(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (!name.starts_with("."))
            names.insert(name);
    }
    return names;
}

// The folders below the home and one level further that are there now: the random work renames, moves and
// deletes them too.
std::vector<std::string> existing_folders()
{
    std::vector<std::string> folders;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(home_path(), ignored)) {
        const std::string name = entry.path().filename();
        if (name.starts_with(".") || !entry.is_directory(ignored))
            continue;
        folders.push_back(entry.path());
        for (const auto& inner : fs::directory_iterator(entry.path(), ignored)) {
            if (inner.is_directory(ignored) && !inner.path().filename().string().starts_with("."))
                folders.push_back(inner.path());
        }
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// What the focused window shows, read as a user would: select all, copy, and read the clipboard.
std::set<std::string> names_in_view(std::string& folder)
{
    run_command({"xclip", "-selection", "clipboard", "-i", "/dev/null"});
    // A new view takes the focus from the location entry.
    press_keys("ctrl+alt+i ctrl+alt+d ctrl+a ctrl+c");
    std::string text;
    EXPECT_TRUE(wait_until([&] {
        text = run_command({"xclip", "-selection", "clipboard", "-o"}).output;
        return !text.empty();
    }));
    std::set<std::string> names;
    for (const std::string& line : split(text, "\n")) {
        const size_t slash = line.rfind('/');
        folder = line.substr(0, slash);
        names.insert(line.substr(slash + 1));
    }
    return names;
}

// The windows that the window manager manages, oldest first.
std::vector<std::string> client_windows()
{
    const std::string list = run_command({"xprop", "-root", "_NET_CLIENT_LIST"}).output;
    std::vector<std::string> ids;
    for (size_t at = list.find("0x"); at != std::string::npos; at = list.find("0x", at + 2))
        ids.push_back(std::to_string(std::stoul(list.substr(at), nullptr, 16)));
    return ids;
}

bool is_browser(const std::string& id)
{
    return xdotool({"getwindowname", id}).ends_with(" - File Manager");
}

// Closes the dialogs that a step left open, as their Escape key does.
void close_dialogs()
{
    for (const std::string& id : client_windows()) {
        if (is_browser(id))
            continue;
        xdotool({"windowactivate", id});
        if (wait_until([&] { return xdotool({"getwindowfocus"}) == id; }, std::chrono::seconds(2)))
            press_keys("Escape");
    }
}

// The names that the windows of the home and of the folders below it have in their titles.
std::set<std::string> titles_below_home()
{
    std::set<std::string> titles = {fs::path(home_path()).filename().string() + " - File Manager"};
    std::error_code ignored;
    for (auto entry = fs::recursive_directory_iterator(home_path(), ignored);
         entry != fs::recursive_directory_iterator(); entry.increment(ignored)) {
        if (entry->is_directory(ignored))
            titles.insert(entry->path().filename().string() + " - File Manager");
    }
    return titles;
}

class Soak : public testing::Test {
protected:
    Soak() : folders(make_tree())
    {
        write_file(".config/Korvel/korvelrc", "[Configuration]\nMiscShowThumbnails=FALSE\n");
    }

    static std::vector<std::string> browser_windows()
    {
        std::vector<std::string> ids;
        for (const std::string& id : client_windows()) {
            if (is_browser(id))
                ids.push_back(id);
        }
        return ids;
    }

    // Goes to a folder through the location entry of a browser window, and waits until that window shows
    // it: the program is not hung as long as this works.
    static void go_to(const std::string& folder)
    {
        close_dialogs();
        const std::vector<std::string> browsers = browser_windows();
        ASSERT_FALSE(browsers.empty());
        std::string id = xdotool({"getwindowfocus"});
        if (std::find(browsers.begin(), browsers.end(), id) == browsers.end()) {
            id = browsers.front();
            xdotool({"windowactivate", id});
            ASSERT_TRUE(wait_until([&] { return xdotool({"getwindowfocus"}) == id; }));
        }
        press_keys("Escape ctrl+l ctrl+a");
        type_text(folder);
        press_keys("Return");
        const std::string title = fs::path(folder).filename().string() + " - File Manager";
        ASSERT_TRUE(wait_until([&] {
            return xdotool({"getwindowname", id}) == title;
        })) << "going to "
            << folder;
    }

    // Alt+Up and BackSpace climb above the home, where the random keys would rename, move and delete what
    // belongs to the system: a window that has left the home goes back before the next key.
    void keep_below_home()
    {
        const std::set<std::string> allowed = titles_below_home();
        for (const std::string& id : browser_windows()) {
            if (allowed.contains(xdotool({"getwindowname", id})))
                continue;
            xdotool({"windowactivate", id});
            ASSERT_TRUE(wait_until([&] { return xdotool({"getwindowfocus"}) == id; }));
            go_to(home_path());
        }
    }

    std::vector<std::string> folders;
};

} // namespace

TEST_F(Soak, RandomWorkWhileAnotherProcessChangesTheFolders)
{
    const int steps = getenv("SOAK_STEPS") ? atoi(getenv("SOAK_STEPS")) : 2000;
    const unsigned seed = getenv("SOAK_SEED") ? unsigned(atoi(getenv("SOAK_SEED"))) : std::random_device()();
    std::printf("seed %u\n", seed);
    std::mt19937 random(seed);
    static const std::vector<std::string> keys = {
        "Down",       "Up",        "Right",        "Left",       "Home",       "End",        "Return",
        "BackSpace",  "alt+Left",  "alt+Right",    "alt+Up",     "ctrl+alt+i", "ctrl+alt+d", "ctrl+alt+l",
        "ctrl+alt+t", "ctrl+plus", "ctrl+minus",   "ctrl+equal", "ctrl+h",     "F5",         "F9",
        "ctrl+b",     "ctrl+t",    "ctrl+a",       "ctrl+c",     "ctrl+x",     "ctrl+v",     "ctrl+k",
        "Delete",     "F2",        "ctrl+shift+n", "Escape",     "shift+Down", "ctrl+s",
    };

    // Root may rename and delete anything: the program, and the process that churns, run as a user who
    // owns the home and nothing else.
    const Unprivileged unprivileged;
    Program program({folders[0]});
    ScreenWindow::find("a - File Manager");
    Process churn({"sh", "-c", churn_script(folders)});

    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
        const size_t pick = random() % (keys.size() + 4);
        const std::vector<std::string> browsers = browser_windows();
        if (pick < keys.size()) {
            press_keys(keys[pick]);
            // A dialog that the step opened gets a name or an answer.
            if (keys[pick] == "F2" || keys[pick] == "ctrl+shift+n") {
                type_text(strprintf("step %d", step));
                press_keys("Return");
            }
        } else if (pick == keys.size() && browsers.size() < 3) {
            press_keys("ctrl+n");
        } else if (pick == keys.size() + 1 && browsers.size() > 1) {
            const std::string& id = browsers.back();
            xdotool({"windowactivate", id});
            if (wait_until([&] { return xdotool({"getwindowfocus"}) == id; }, std::chrono::seconds(2)))
                press_keys("alt+F4");
        } else {
            if (const auto there = existing_folders(); !there.empty())
                go_to(there[random() % there.size()]);
        }
        keep_below_home();
        if (step % 50 == 49) {
            ASSERT_TRUE(program.running()) << "at step " << step;
            if (const auto there = existing_folders(); !there.empty())
                go_to(there[random() % there.size()]);
        }
    }

    // Once the other process has stopped and the program has caught up, the window shows the disk, in each
    // folder that is left.
    churn.stop();
    for (const std::string& folder : existing_folders()) {
        // An empty folder puts nothing on the clipboard.
        if (names_on_disk(folder).empty())
            continue;
        go_to(folder);
        std::string shown_folder;
        std::set<std::string> shown;
        const bool same =
            wait_until([&] { return (shown = names_in_view(shown_folder)) == names_on_disk(folder); });
        if (!same) {
            // Read again after a reload, to tell a view that missed a change from one that the keys missed.
            press_keys("F5");
            std::string reloaded_folder;
            const std::set<std::string> reloaded = names_in_view(reloaded_folder);
            ADD_FAILURE() << folder << ": the view shows " << testing::PrintToString(shown)
                          << ", after a reload " << testing::PrintToString(reloaded) << ", the disk holds "
                          << testing::PrintToString(names_on_disk(folder));
            return;
        }
        EXPECT_EQ(shown_folder, folder);
    }
}

TEST_F(Soak, MemoryLevelsOffOverRepeatedVisits)
{
    Program program({folders[0]});
    ScreenWindow::find("a - File Manager");
    std::vector<long> after_round;
    for (int round = 0; round < 12; ++round) {
        for (const std::string& folder : folders) {
            go_to(folder);
            for (const char* view : {"ctrl+alt+d", "ctrl+alt+l", "ctrl+alt+t", "ctrl+alt+i"})
                press_keys(view);
        }
        go_to(folders[0]);
        after_round.push_back(process_status_kib(program.pid(), "VmRSS"));
    }
    // The first rounds fill the caches; after that a round may not add more than a little.
    const long early = after_round[5];
    const long late = after_round.back();
    std::printf("resident memory after each round (KiB): %s\n", testing::PrintToString(after_round).c_str());
    EXPECT_LT(late - early, 2048) << "memory grows by " << (late - early) << " KiB over six rounds";
}
