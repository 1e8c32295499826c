#include "app/dialogs/properties/size_label.h"

#include "app/core/icons/throbber.h"
#include "properties_fixture.h"
#include "support/files.h"
#include "support/unprivileged.h"
#include "vfs/jobs/deep_count_job.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Holds each count at its totals, with the main loop running, until `release` holds: as a count of a slow
// disk would stay.
class SlowCount {
public:
    explicit SlowCount(std::function<bool()> release)
        : klass_(static_cast<KorvelVfsDeepCountJobClass*>(g_type_class_ref(KORVEL_VFS_TYPE_DEEP_COUNT_JOB)))
    {
        release_ = std::move(release);
        original_ = std::exchange(klass_->status_ready, hold);
    }
    SlowCount(const SlowCount&) = delete;
    ~SlowCount()
    {
        klass_->status_ready = original_;
        g_type_class_unref(klass_);
    }

private:
    static void hold(KorvelVfsDeepCountJob*, guint64, guint, guint, guint)
    {
        EXPECT_TRUE(wait_until(release_));
    }

    static inline std::function<bool()> release_;
    KorvelVfsDeepCountJobClass* klass_;
    decltype(KorvelVfsDeepCountJobClass::status_ready) original_;
};

} // namespace

static GtkWidget* indicator_of(GtkWidget* size_label)
{
    return find_widgets(size_label, KORVEL_TYPE_THROBBER).at(0);
}

TEST_F(PropertiesTest, ACountThatLastsShowsTheIndicatorWhichStopsItWhenClicked)
{
    write_file("slow/a.txt", "1");
    write_file("quick/b/c.txt", "22");
    write_file("first.txt", "3");
    // Shown first for a file, so that the count starts from the test's own main loop.
    GtkWidget* window = show_dialog(file_of(home_path("first.txt")).get());
    GtkWidget* indicator = indicator_of(find_widgets(window, KORVEL_TYPE_SIZE_LABEL).front());
    {
        bool clicked = false;
        const SlowCount slow([&] {
            // Shown, and given its place, in a window that has the focus.
            GtkAllocation place;
            gtk_widget_get_allocation(indicator, &place);
            if (!gtk_widget_get_mapped(indicator) || place.width <= 1 ||
                !gtk_window_is_active(GTK_WINDOW(window)))
                return false;
            if (!clicked) {
                clicked = true;
                // The event box's window has to be in its place on the server before the pointer comes.
                settle();
                save_screenshot("properties-counting");
                click(center_of(gtk_widget_get_parent(indicator)));
            }
            return row_text(window, "Size:") == "Calculation aborted";
        });
        korvel_properties_dialog_set_file(KORVEL_PROPERTIES_DIALOG(window), file_of(home_path("slow")).get());
        EXPECT_TRUE(wait_until([&] { return row_text(window, "Size:") == "Calculation aborted"; }));
    }
    EXPECT_FALSE(gtk_widget_get_visible(indicator));

    // Another folder is counted anew, and a count that ends within a second never shows the indicator.
    korvel_properties_dialog_set_file(KORVEL_PROPERTIES_DIALOG(window), file_of(home_path("quick")).get());
    EXPECT_TRUE(wait_until([&] { return row_text(window, "Size:").starts_with("2 items, totalling "); }))
        << row_text(window, "Size:");
    EXPECT_FALSE(gtk_widget_get_visible(indicator));
}

TEST_F(PropertiesTest, AFolderThatCannotBeCountedSaysWhy)
{
    make_folder("closed/inner");
    const Ref<KorvelFile> folder = file_of(home_path("closed"));
    ASSERT_EQ(chmod(home_path("closed").c_str(), 0), 0);
    const Unprivileged nobody;
    GtkWidget* window = show_dialog(folder.get());
    EXPECT_TRUE(wait_until([&] { return row_text(window, "Size:") == "Failed to read folder contents"; }))
        << row_text(window, "Size:");
}
