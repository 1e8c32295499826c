// The application's browser windows, made by the real window: which of its windows it counts as such.

#include "app/core/model/value_transforms.h"
#include "app/core/model_fixture.h"
#include "app/core/operations/application.h"
#include "app/window/window.h"
#include "support/display.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class ApplicationWindows : public ModelTest {
protected:
    ApplicationWindows()
    {
        start_toolkit();
        korvel_g_value_register_transforms();
        korvel_application_set_openers(
            {.browser_window = korvel_window_new, .show_folder = korvel_window_show_folder});
        application = korvel_application_get();
    }

    ~ApplicationWindows() override
    {
        application.reset();
        korvel_application_set_openers({});
    }

    Ref<KorvelApplication> application;
};

} // namespace

TEST_F(ApplicationWindows, OnlyBrowserWindowsAreListedOldestFirst)
{
    const Ref<KorvelFile> folder = file_of(make_folder("shown"));
    GtkWidget* first = korvel_application_open_window(application.get(), folder.get(), nullptr);
    GtkWidget* dialog = gtk_dialog_new();
    korvel_application_take_window(application.get(), GTK_WINDOW(dialog));
    GtkWidget* second = korvel_application_open_window(application.get(), folder.get(), nullptr);
    ASSERT_TRUE(KORVEL_IS_WINDOW(first) && KORVEL_IS_WINDOW(second));
    EXPECT_EQ(korvel_window_get_current_directory(KORVEL_WINDOW(first)), folder.get());
    EXPECT_THAT(korvel_application_get_windows(application.get()),
                ElementsAre(GTK_WINDOW(first), GTK_WINDOW(second)));

    gtk_widget_destroy(first);
    EXPECT_THAT(korvel_application_get_windows(application.get()), ElementsAre(GTK_WINDOW(second)));
    EXPECT_TRUE(korvel_application_has_windows(application.get()));
}
