/*
 * Drives the thumbnail generator with a worker that the test can stop and release. The fixture
 * registers a shell script as the thumbnailer for PNG files; the script logs the name it is given,
 * so the log tells the order of the work, and it stalls on the blocker until the gate file exists.
 * The queue tests hold the worker, queue requests, open the gate and then compare the log and the
 * counts of "changed" signals. Requests must be queued after the worker is held, or it could take
 * them up before the queue has the shape under test.
 */
#include "app/core/icons/thumbnail_generator.h"

#include "app/core/model/file_monitor.h"
#include "base/list.h"
#include "base/signal.h"
#include "base/text.h"
#include "base/weak_ref.h"
#include "icon_fixture.h"
#include "support/files.h"
#include "support/process.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// Thumbnails of PNG files come from a program that logs each file it is given, and that waits for a gate
// before it works on the file "blocker.png": meanwhile the test queues more.
class ThumbnailGenerator : public IconTest {
protected:
    ThumbnailGenerator()
    {
        const std::string sample = write_picture(scratch_path("sample.png"), 40, 30, 0x00ff00);
        // The script logs before it waits, so a log that exists means that the worker has taken up
        // the blocker. Its output is a copy of the small green sample, whatever picture it was
        // given.
        const std::string program =
            write_script(scratch_path("bin/slow-thumbnailer"),
                         "basename \"$1\" >> " + shell_quote(log) + "\n" +
                             "case \"$1\" in *blocker.png) while [ ! -e " + shell_quote(gate) +
                             " ]; do sleep 0.01; done;; esac\n" + "cp " + shell_quote(sample) + " \"$2\"\n");
        write_file(".local/share/thumbnailers/slow.desktop",
                   "[Desktop Entry]\nType=X-Thumbnailer\nMimeType=image/png;\nX-Thumbnailer-Exec=" + program +
                       " %i %o\n");
        thumb_factory = korvel_vfs_thumb_factory_new_for_dimensions(160, 120, 0);
        generator = korvel_thumbnail_generator_new(thumb_factory.get());
        blocker = picture("blocker.png");
    }

    Ref<KorvelFile> picture(const std::string& name)
    {
        Ref<KorvelFile> file = file_of(write_picture(name, 300, 200, 0xff0000));
        // The map's key is a plain pointer and holds no reference, so a test can still let go of
        // the last one.
        changes.emplace(file.get(), connect_signal(file.get(), "changed", [this, name] { ++changed[name]; }));
        return file;
    }

    void queue(KorvelFile* file, int limit = 0)
    {
        // The finished pixbuf is attached to the file as object data under `key`. A limit of 0
        // drops nothing, as the test of the limit shows.
        korvel_thumbnail_generator_enqueue_thumbnail(generator.get(), file, nullptr, key, limit);
    }

    std::vector<std::string> made() const { return split(trim(read_file(log)), "\n"); }

    // The worker is busy with the blocker until the gate opens.
    void hold_worker()
    {
        queue(blocker.get());
        // Without this wait the blocker could still be in the queue, and newer requests would be
        // worked on before it.
        ASSERT_TRUE(wait_until([&] { return exists(log); }));
    }

    void open_gate() const { write_file(gate); }

    const std::string log = scratch_path("made");
    const std::string gate = scratch_path("gate");
    const GQuark key = g_quark_from_static_string("test-thumbnail");
    Ref<KorvelVfsThumbFactory> thumb_factory;
    Ref<KorvelThumbnailGenerator> generator;
    std::map<std::string, int> changed;
    std::map<KorvelFile*, Connection> changes;
    Ref<KorvelFile> blocker;
};

} // namespace

TEST_F(ThumbnailGenerator, WorksNewestFirstOnceEachInOneFreezeOfTheMonitor)
{
    const Ref<KorvelFileMonitor> monitor = korvel_file_monitor_get_default();
    int one_by_one = 0;
    std::vector<KorvelFile*> batched;
    const Connection single =
        connect_signal(monitor.get(), "file-changed", [&](KorvelFile*) { ++one_by_one; });
    const Connection batch = connect_signal(monitor.get(), "files-changed", [&](GList* files) {
        for (KorvelFile* file : list_items<KorvelFile>(files))
            batched.push_back(file);
    });
    const Ref<KorvelFile> a = picture("a.png");
    const Ref<KorvelFile> b = picture("b.png");

    hold_worker();
    queue(a.get());
    queue(b.get());
    // Asking for a file that already waits moves it to the front without adding a second request:
    // a, b, a is worked on as a, b.
    queue(a.get());
    // The blocker is being worked on at this moment, and asking for it again must not run it
    // twice.
    queue(blocker.get());
    open_gate();
    ASSERT_TRUE(wait_until([&] { return changed["a.png"] && changed["b.png"] && changed["blocker.png"]; }));
    // Lets signals that are still on their way arrive, so that a second "changed" for a file would
    // show in the counts.
    run_pending();

    EXPECT_THAT(made(), ElementsAre("blocker.png", "a.png", "b.png"));
    // A map is ordered by its keys, and "b.png" comes before "blocker.png" because the dot sorts
    // before the letter l.
    EXPECT_THAT(changed,
                ElementsAre(std::pair("a.png", 1), std::pair("b.png", 1), std::pair("blocker.png", 1)));
    EXPECT_EQ(one_by_one, 0);
    // The order within the batch is of no interest, so both lists are sorted by address; a file
    // reported twice would still make them differ.
    std::ranges::sort(batched);
    std::vector<KorvelFile*> expected{a.get(), b.get(), blocker.get()};
    std::ranges::sort(expected);
    EXPECT_EQ(batched, expected);
    for (KorvelFile* file : expected)
        EXPECT_TRUE(GDK_IS_PIXBUF(g_object_get_qdata(G_OBJECT(file), key))) << "handed over";
}

TEST_F(ThumbnailGenerator, BeyondTheLimitDropsTheOldestWaitingRequestsAndForgetsTheirState)
{
    std::vector<Ref<KorvelFile>> files;
    for (int number = 1; number <= 9; ++number)
        files.push_back(picture("f" + std::to_string(number) + ".png"));

    hold_worker();
    for (std::size_t index = 0; index < files.size(); ++index) {
        korvel_file_set_thumb_state(files[index].get(), KORVEL_FILE_THUMB_STATE_LOADING);
        // Only the ninth request carries a limit. With 8 it drops f1 and f2, so seven requests are
        // left waiting, f3 to f9.
        queue(files[index].get(), index == 8 ? 8 : 0);
    }
    EXPECT_EQ(korvel_file_get_thumb_state(files[0].get()), KORVEL_FILE_THUMB_STATE_UNKNOWN);
    EXPECT_EQ(korvel_file_get_thumb_state(files[1].get()), KORVEL_FILE_THUMB_STATE_UNKNOWN);
    EXPECT_EQ(korvel_file_get_thumb_state(files[2].get()), KORVEL_FILE_THUMB_STATE_LOADING);

    open_gate();
    // The newest goes first, so f3 is the last of those left, and its signal means that the queue
    // has been worked off.
    ASSERT_TRUE(wait_until([&] { return changed["f3.png"] > 0; }));
    EXPECT_THAT(made(), ElementsAre("blocker.png", "f9.png", "f8.png", "f7.png", "f6.png", "f5.png", "f4.png",
                                    "f3.png"));
}

TEST_F(ThumbnailGenerator, SkipsAFileThatNobodyHoldsAnyMore)
{
    Ref<KorvelFile> gone = picture("gone.png");
    const WeakRef<KorvelFile> watched(gone.get());
    const Ref<KorvelFile> kept = picture("kept.png");

    hold_worker();
    queue(kept.get());
    // Queued last, so the worker comes to this file before the kept one, and the log would show it
    // if it weren't skipped.
    queue(gone.get());
    gone.reset();
    ASSERT_TRUE(watched) << "held by its request";
    open_gate();
    // The weak reference turns empty once the request has let go of the file, which was the last
    // to hold it.
    ASSERT_TRUE(wait_until([&] { return !watched && changed["kept.png"] > 0; }));
    EXPECT_THAT(made(), ElementsAre("blocker.png", "kept.png"));
    EXPECT_FALSE(thumbnail_written("normal", home_path("gone.png")));
}

TEST_F(ThumbnailGenerator, FinalizedWhileBusyWaitsForTheWorkerAndAppliesNothing)
{
    const Ref<KorvelFile> waiting = picture("waiting.png");
    hold_worker();
    queue(waiting.get());
    // The gate opens while the generator is being finalized, which waits for the worker.
    Process opener({"sh", "-c", "sleep 0.2; touch " + shell_quote(gate)});
    generator.reset();
    run_pending();

    EXPECT_THAT(made(), ElementsAre("blocker.png"));
    // Holds only while no code has looked up a name in the map with [], which would add an entry
    // of zero.
    EXPECT_THAT(changed, IsEmpty());
    // The one reference left is the test's own.
    EXPECT_EQ(G_OBJECT(waiting.get())->ref_count, 1u) << "its request is freed";
    EXPECT_EQ(G_OBJECT(blocker.get())->ref_count, 1u);
}

TEST_F(ThumbnailGenerator, WithoutAThumbnailFactoryReadsSizesAndStaleRecords)
{
    // Replaces the fixture's generator, which has no requests yet.
    generator = korvel_thumbnail_generator_new(nullptr);
    write_picture("photo.png", 300, 200, 0xff0000);
    write_file("notes.txt", "words");
    const Ref<KorvelFile> photo = listed_file(home_path(), "photo.png");
    const Ref<KorvelFile> notes = listed_file(home_path(), "notes.txt");
    // The listing leaves a record marked as a hint; the flag must be gone once the file has been
    // read anew.
    ASSERT_TRUE(korvel_file_get_info(photo.get())->flags & KORVEL_VFS_FILE_FLAGS_TYPE_HINT);

    int results = 0;
    const Connection photo_changed = connect_signal(photo.get(), "changed", [&] { ++results; });
    const Connection notes_changed = connect_signal(notes.get(), "changed", [&] { ++results; });
    korvel_thumbnail_generator_enqueue_meta_data(generator.get(), photo.get(), 0);
    korvel_thumbnail_generator_enqueue_meta_data(generator.get(), notes.get(), 0);
    ASSERT_TRUE(wait_until([&] { return results == 2; }));

    const std::optional<KorvelFileImageMetaData> image = korvel_file_get_image_meta_data(photo.get());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->valid);
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 200);
    // A file that isn't a picture still gets a result, marked as not valid, so that "not looked at
    // yet" and "no picture" can be told apart.
    EXPECT_FALSE(korvel_file_get_image_meta_data(notes.get())->valid);
    EXPECT_FALSE(korvel_file_get_info(photo.get())->flags & KORVEL_VFS_FILE_FLAGS_TYPE_HINT) << "read anew";
    EXPECT_EQ(korvel_file_get_info(photo.get())->size,
              korvel_vfs_info_new_for_path(path_of(home_path("photo.png")).get(), nullptr)->size);
    EXPECT_FALSE(exists(home_path(".thumbnails/normal")));
}
