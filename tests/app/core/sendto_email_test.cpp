/*
 * Follows files on their way to a mail reader on three levels: the functions that choose packing,
 * archive name and mailto address are called directly, the executable is run as a child process,
 * and its main function is run inside the test with its dialogs answered by a timer. The last two
 * share a fixture whose stub mail reader appends its arguments to the file "composed" in the
 * test's home. The tests poll for that record, because the program may end before the reader has
 * written it.
 */
#include "app/core/operations/sendto_email.h"

#include "base/list.h"
#include "base/source.h"
#include "base/text.h"
#include "support/display.h"
#include "support/files.h"
#include "support/program.h"
#include "support/wait.h"
#include "support/widgets.h"
#include "vfs/files/init.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class SendtoEmail : public testing::Test {
protected:
    void SetUp() override { korvel_vfs_init(); }
    void TearDown() override { korvel_vfs_shutdown(); }

    static std::vector<Ref<KorvelVfsInfo>> infos_of(std::initializer_list<std::string> paths)
    {
        std::vector<Ref<KorvelVfsInfo>> infos;
        for (const std::string& path : paths)
            infos.push_back(
                korvel_vfs_info_new_for_path(korvel_vfs_path_new(path.c_str(), nullptr).get(), nullptr));
        return infos;
    }
};

} // namespace

TEST_F(SendtoEmail, PacksFoldersAndOffersPackingForManyOrLargeFilesThatAreNoArchives)
{
    const std::string small = write_file("notes.txt", std::string(100 * 1024, 'n'));
    const std::string large = write_file("report.pdf", "%PDF-1.4\n" + std::string(300 * 1024, 'p'));
    // The two archives are as large as the PDF, so that their type and not their size must decide.
    // Their contents start with the signature that fits the extension, which keeps name and
    // content in agreement.
    const std::string archive = write_file("bundle.zip", "PK\x03\x04" + std::string(300 * 1024, 'z'));
    const std::string gzip = write_file("data.gz", "\x1f\x8b" + std::string(300 * 1024, 'g'));
    const std::string folder = make_folder("Pictures");
    const struct {
        std::vector<std::string> files;
        SendtoPacking packing;
    } cases[] = {
        {{small}, SendtoPacking::directly},   {{large}, SendtoPacking::ask},
        {{archive}, SendtoPacking::directly}, {{gzip}, SendtoPacking::directly},
        {{small, small}, SendtoPacking::ask}, {{archive, gzip}, SendtoPacking::directly},
        {{folder}, SendtoPacking::always},    {{small, folder}, SendtoPacking::always},
    };
    // A folder anywhere in the selection forces packing. Otherwise a set made up of archives goes
    // directly whatever its size or count, and the question comes for one large file or for
    // several files, where the same file given twice counts as two.
    for (const auto& [files, packing] : cases) {
        std::vector<Ref<KorvelVfsInfo>> infos;
        for (const std::string& file : files)
            infos.push_back(infos_of({file}).front());
        EXPECT_EQ(korvel_sendto_email_packing(infos), packing) << join(files, " ");
    }

    EXPECT_EQ(korvel_sendto_email_archive_name(infos_of({large})), "report");
    EXPECT_EQ(korvel_sendto_email_archive_name(infos_of({write_file("Docs/a.tar.gz"), write_file("Docs/b")})),
              "Docs");
    // The common parent here is the root, which offers no name for a file, so the first path's own
    // name is used.
    EXPECT_EQ(korvel_sendto_email_archive_name(infos_of({"/tmp", "/etc"})), "tmp");
}

TEST_F(SendtoEmail, EachAttachmentStaysOne)
{
    const std::string uris[] = {"file:///a&subject=x", "file:///b,c", "file:///d%20e"};
    // An ampersand would begin a new field of the address and a comma could split the attachment,
    // so both are escaped inside the URI. The %20 already there must not become %2520.
    EXPECT_EQ(korvel_sendto_email_mailto(uris),
              "mailto:?attach=file:///a%26subject=x&attach=file:///b%2Cc&attach=file:///d%20e");
}

namespace {

// The executable with a mail reader that records what it is asked to compose.
class SendtoEmailProgram : public testing::Test {
protected:
    SendtoEmailProgram()
    {
        start_display();
        // One argument goes on each line, and appending means that a second start of the reader
        // would add lines and fail the exact comparisons.
        write_script("bin/claws-mail", "printf '%s\\n' \"$@\" >>'" + home_path("composed") + "'");
        write_file(".config/yolm4/helpers.rc", "MailReader=claws-mail\n");
        setenv("PATH", (home_path("bin") + ":" + g_getenv("PATH")).c_str(), true);
    }

    int send(std::vector<std::string> files)
    {
        files.insert(files.begin(),
                     {build_path("bin/Bravolen"), "--internal-command", "bravolen-sendto-email"});
        return run_command(files).status;
    }

    // Until the reader has run there is no file, and that state maps to an empty list that callers
    // can poll on.
    std::vector<std::string> composed() const
    {
        const std::string text = read_file("composed");
        return text == "<unreadable>" ? std::vector<std::string>() : split(std::string(trim(text)), "\n");
    }
};

} // namespace

TEST_F(SendtoEmailProgram, ASmallFileIsAttachedAsItIs)
{
    const std::string file = write_file("a & b.txt", "hello");
    EXPECT_EQ(send({file}), 0);
    ASSERT_TRUE(wait_until([&] { return !composed().empty(); }));
    EXPECT_THAT(composed(), ElementsAre("--compose", "?attach=file://" + home_path("a%20%26%20b.txt")));
}

TEST_F(SendtoEmailProgram, AFolderIsPackedWithoutTouchingTheOriginals)
{
    // Passed bare to zip, this name would be read as its option to move files into the archive,
    // which deletes the originals.
    write_file("Folder/-m", "not an option");
    write_file("Folder/inner/data.txt", "data");
    const Tree before = read_tree(home_path("Folder"));
    EXPECT_EQ(send({home_path("Folder")}), 0);
    ASSERT_TRUE(wait_until([&] { return !composed().empty(); }));

    const std::vector<std::string> arguments = composed();
    ASSERT_EQ(arguments.size(), 2);
    ASSERT_THAT(arguments[1], testing::StartsWith("?attach=file://"));
    const std::string archive = arguments[1].substr(strlen("?attach=file://"));
    // In the system's own temporary folder, wherever TMPDIR points.
    EXPECT_THAT(archive, testing::MatchesRegex("/tmp/bravolen-sendto-email\\.[^/]{6}/Folder\\.zip"));
    EXPECT_EQ(read_tree(home_path("Folder")), before);

    const Outcome listing = run_command({"unzip", "-Z1", archive});
    EXPECT_THAT(
        split(std::string(trim(listing.output)), "\n"),
        testing::UnorderedElementsAre("Folder/", "Folder/-m", "Folder/inner/", "Folder/inner/data.txt"));
    // The program leaves the archive for the mail reader.
    run_command({"rm", "-rf", archive.substr(0, archive.rfind('/'))});
}

TEST_F(SendtoEmailProgram, BadArgumentsEndWithAMessage)
{
    const Outcome none =
        run_command({build_path("bin/Bravolen"), "--internal-command", "bravolen-sendto-email"});
    EXPECT_EQ(none.status, 1);
    EXPECT_THAT(none.errors, HasSubstr("Usage: bravolen-sendto-email [FILES...]"));
    const Outcome missing = run_command(
        {build_path("bin/Bravolen"), "--internal-command", "bravolen-sendto-email", home_path("missing")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.errors, HasSubstr("Invalid argument \"" + home_path("missing") + "\""));
    const Outcome root =
        run_command({build_path("bin/Bravolen"), "--internal-command", "bravolen-sendto-email", "/"});
    EXPECT_THAT(root.errors, HasSubstr("File too large"));
}

namespace {

// Runs the program in this process, answering each dialog that it shows with the next response.
class SendtoEmailDialogs : public SendtoEmailProgram {
protected:
    int run(std::vector<std::string> files, std::vector<int> responses)
    {
        start_toolkit();
        // The main function expects its own name as the first argument. The insertion must come
        // before the pointers are taken, because it moves the strings.
        files.insert(files.begin(), "bravolen-sendto-email");
        std::vector<gchar*> argv = borrow_strv(files);
        // The main function blocks until the program is done, so the answers have to come from a
        // timer that its main loop runs.
        const Source answer = Source::timeout(20, [&] {
            for (GtkWidget* window : take_list_items<GtkWidget>(gtk_window_list_toplevels())) {
                // Without a response left, a dialog stays open. answer_when is asked last, so it
                // runs just for a mapped dialog that could be answered.
                if (!GTK_IS_DIALOG(window) || !gtk_widget_get_mapped(window) || responses.empty() ||
                    (answer_when && !answer_when()))
                    continue;
                // The text is taken and the response removed before answering, since the answer
                // may destroy the window or let the next dialog appear.
                texts.push_back(join(label_texts(window), "|"));
                const int response = responses.front();
                responses.erase(responses.begin());
                gtk_dialog_response(GTK_DIALOG(window), response);
            }
            return true;
        });
        return korvel_sendto_email_main(int(files.size()), argv.data());
    }

    std::vector<std::string> texts;
    // Dialogs are answered only once this holds, where it is given.
    std::function<bool()> answer_when;
};

} // namespace

TEST_F(SendtoEmailDialogs, ALargeFileIsOfferedPackingAndMaySendDirectly)
{
    const std::string pdf = write_file("report.pdf", "%PDF-1.4\n" + std::string(300 * 1024, 'p'));
    // No declines the packing, not the sending.
    EXPECT_EQ(run({pdf}, {GTK_RESPONSE_NO}), 0);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_THAT(texts[0], HasSubstr("Send \"report.pdf\" as compressed archive?"));
    ASSERT_TRUE(wait_until([&] { return !composed().empty(); }));
    EXPECT_THAT(composed(), ElementsAre("--compose", "?attach=file://" + pdf));
}

TEST_F(SendtoEmailDialogs, CancellingTheQuestionOrTheCompressionSendsNothingAndLeavesNoFolder)
{
    const std::string a = write_file("a.txt", "a");
    const std::string b = write_file("b.txt", "b");
    EXPECT_EQ(run({a, b}, {GTK_RESPONSE_CANCEL}), 0);
    EXPECT_THAT(texts.at(0), HasSubstr("Send 2 files as compressed archive?"));

    // A packer that tells where it works and waits until it is stopped.
    write_script("bin/zip", "pwd >'" + home_path("packing") + "'; while :; do sleep 1; done");
    texts.clear();
    // The first dialog is answered at once because texts is still empty. The second waits for the
    // packer's complete line, so that the cancellation meets a running process and the path can be
    // read afterwards.
    answer_when = [&] { return texts.empty() || read_file("packing").ends_with("\n"); };
    EXPECT_EQ(run({a, b}, {GTK_RESPONSE_YES, GTK_RESPONSE_CANCEL}), 0);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_THAT(texts[1], HasSubstr("Compressing files..."));
    EXPECT_TRUE(composed().empty());
    const std::string links = std::string(trim(read_file("packing")));
    EXPECT_THAT(links, testing::StartsWith("/tmp/bravolen-sendto-email."));
    // The packer works one level below the temporary folder: for
    // /tmp/bravolen-sendto-email.abc123/x the part before the last slash is checked, so the whole
    // temporary folder must be gone.
    EXPECT_FALSE(exists(links.substr(0, links.rfind('/'))));
}

TEST_F(SendtoEmailDialogs, AMailReaderThatCannotBeStartedIsToldInOneSentence)
{
    write_file(".config/yolm4/helpers.rc", "MailReader=" + home_path("bin/no-such-reader") + "\n");
    EXPECT_EQ(run({write_file("a.txt", "a")}, {GTK_RESPONSE_CLOSE}), 0);
    EXPECT_THAT(texts, ElementsAre("Failed to compose new email.|Close"));
}
