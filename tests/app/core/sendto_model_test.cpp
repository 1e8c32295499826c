/*
 * Checks which "send to" targets are offered for a selection of files, by writing desktop files
 * into the user's sendto folder and comparing the ids that come back, in order. The model is
 * created inside each test, after the folder is set up, since what exists by then decides what it
 * loads and watches.
 */
#include "app/core/operations/sendto_model.h"

#include "base/list.h"
#include "model_fixture.h"
#include "support/wait.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class SendtoModel : public ModelTest {
protected:
    static void target(const std::string& name, const std::string& exec, const std::string& types = "")
    {
        write_file(".local/share/Korvel/sendto/" + name,
                   "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" +
                       (types.empty() ? "" : "MimeType=" + types + "\n"));
    }

    // The list holds bare pointers, so the vector keeps the files alive until the lookup is over;
    // g_list_free releases just the nodes.
    std::vector<std::string> matching(std::initializer_list<std::string> paths)
    {
        std::vector<Ref<KorvelFile>> files;
        GList* list = nullptr;
        for (const std::string& path : paths) {
            files.push_back(file_of(path));
            list = g_list_append(list, files.back().get());
        }
        std::vector<std::string> ids;
        for (const auto& handler : korvel_sendto_model_get_matching(model.get(), list))
            ids.push_back(korvel_vfs_mime_application_get_desktop_id(handler.get()));
        g_list_free(list);
        return ids;
    }

    Ref<KorvelSendtoModel> model;
};

} // namespace

TEST_F(SendtoModel, OffersOnlyTheMailRecipientWithoutSendtoFolders)
{
    model = korvel_sendto_model_get_default();
    EXPECT_EQ(model, korvel_sendto_model_get_default());
    const std::string text = write_file("notes.txt", "text\n");
    EXPECT_THAT(matching({text}), ElementsAre("bravolen-sendto-email.desktop"));
    // An empty selection gets no target, not even the mail recipient.
    EXPECT_THAT(matching({}), ElementsAre());
}

TEST_F(SendtoModel, TargetsMatchByCountAndTypeInOrderOfTheirIds)
{
    // This id is expected in none of the lists below, although its command would take any number
    // of files.
    target("korvel-sendto-email.desktop", "true %F");
    target("b-images.desktop", "true %F", "image/png;");
    target("a-single.desktop", "true %f");
    target("c-local.desktop", "true %F");
    target("d-uris.desktop", "true %U");
    model = korvel_sendto_model_get_default();

    const std::string text = write_file("notes.txt", "text\n");
    const std::string picture = write_file("dot.png", "\x89PNG\r\n\x1a\n");
    EXPECT_THAT(matching({picture}),
                ElementsAre("a-single.desktop", "b-images.desktop", "bravolen-sendto-email.desktop",
                            "c-local.desktop", "d-uris.desktop"));
    EXPECT_THAT(matching({text}), ElementsAre("a-single.desktop", "bravolen-sendto-email.desktop",
                                              "c-local.desktop", "d-uris.desktop"));
    // With two files the %f target drops out because it takes one, and the image target because
    // the text file is not of its type.
    EXPECT_THAT(matching({picture, text}),
                ElementsAre("bravolen-sendto-email.desktop", "c-local.desktop", "d-uris.desktop"));
}

TEST_F(SendtoModel, ADesktopFileAddedToAWatchedFolderIsOffered)
{
    // The folder has to exist before the model is made, or there would be nothing to watch.
    make_folder(".local/share/Korvel/sendto");
    model = korvel_sendto_model_get_default();
    const std::string text = write_file("notes.txt", "text\n");
    EXPECT_THAT(matching({text}), ElementsAre("bravolen-sendto-email.desktop"));

    target("archiver.desktop", "true %F");
    EXPECT_TRUE(wait_until([&] { return matching({text}).size() == 2; }));
    EXPECT_THAT(matching({text}), ElementsAre("archiver.desktop", "bravolen-sendto-email.desktop"));
}
