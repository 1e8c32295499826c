// The promise of every transfer: whatever fails and whenever the user cancels, each file's content exists
// whole at its source or at its target; a target that was to be replaced is the old file or the new one;
// nothing else is touched; and what was not done was said.

#include "jobs_fixture.h"
#include "support/mounts.h"
#include "support/unprivileged.h"
#include "vfs/jobs/launchers.h"

#include <gmock/gmock.h>

#include <set>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Every operation is combined with every fault. For each pair a World lays out the files and
// starts the job, and TransferPromise brings about the fault, runs the job and compares snapshots
// taken before and after. The order of the enumerators matters, because name_of_case uses their
// values as indexes.
enum class Operation { COPY, REPLACE, MOVE_ACROSS_DEVICES, TRASH, RESTORE };
enum class Fault {
    SKIP,
    FULL_DISK,
    UNREADABLE_SOURCE,
    SOURCE_VANISHING,
    CANCEL_AT_EACH_QUESTION,
    CANCEL_MID_FILE
};

// 2^40 bytes, or 1 TiB. The file is sparse, so it takes up almost no room at its source.
constexpr uintmax_t huge_size = uintmax_t(1) << 40;

// The bytes below a folder; a huge file by its size, which is all a sparse file of that size can differ in.
Tree snapshot(const std::string& root)
{
    Tree tree;
    // With an error code a root that does not exist gives an empty tree instead of an exception.
    // That is the usual state of a target before the job.
    std::error_code missing;
    for (const auto& entry : fs::recursive_directory_iterator(root, missing)) {
        const std::string name = entry.path().lexically_relative(root);
        // Asked first, because the checks below follow links: tree/link would otherwise count as
        // the regular file a.txt.
        if (entry.is_symlink())
            tree[name] = "-> " + fs::read_symlink(entry).string();
        else if (entry.is_directory())
            tree[name] = "<folder>";
        else if (!entry.is_regular_file())
            tree[name] = "<special>";
        else if (entry.file_size() > (64u << 20))
            tree[name] = strprintf("<%ju bytes>", entry.file_size());
        else
            tree[name] = read_file(entry.path());
    }
    return tree;
}

std::string at(const Tree& tree, const std::string& name)
{
    const auto found = tree.find(name);
    // A missing name becomes a text that none of the files here contains, so callers can compare
    // without a separate check for absence.
    return found == tree.end() ? "<none>" : found->second;
}

// Lets an optional hold a mount, which cannot be moved.
struct MountOf {
    std::function<Mount()> make;
    // When emplace() builds the Mount from this object, the result of the conversion becomes the
    // held Mount itself, with no move in between.
    operator Mount() const { return make(); }
};

Ref<KorvelVfsPath> path_of(const std::string& text)
{
    return korvel_vfs_path_new(text.c_str(), nullptr);
}

std::string trash_folder()
{
    return home_path(".local/share/Trash");
}

// One run's files: the tree and a socket beside it, which is moved or copied first and always fails.
class World {
public:
    World(Operation operation, Fault fault, int run)
        : operation_(operation), base_("run-" + std::to_string(run))
    {
        // The trash folder is the same for all runs, unlike the run's own base folder. What an
        // earlier run left there would otherwise appear in this run's snapshots. It has to go
        // before a disk is mounted in its place.
        fs::remove_all(trash_folder());
        const int disk_size = fault == Fault::CANCEL_MID_FILE ? 4 << 20 : 8 << 10;
        disk_.emplace(MountOf{[&] { return Mount::small_disk(base_ + "/disk", disk_size); }});
        // With the trash on a disk of its own, trashing has to cross file systems, and the disk
        // can be filled like any other target.
        if (operation == Operation::TRASH)
            trash_disk_.emplace(MountOf{[&] { return Mount::small_disk(trash_folder(), disk_size); }});

        const std::string tree = base_ + "/desk/tree";
        write_file(tree + "/a.txt", "alpha");
        std::string big(256 << 10, '\0');
        for (size_t index = 0; index < big.size(); ++index)
            big[index] = char(index * 7 + index / 4096);
        write_file(tree + "/big.bin", big);
        write_file(tree + "/sub/b.txt", "bravo");
        write_file(tree + "/sub/c.txt", "charlie");
        make_link(tree + "/link", "a.txt");
        EXPECT_EQ(mkfifo(home_path(tree + "/pipe").c_str(), 0640), 0);
        // Grown without writing, so there is plenty left to copy when the cancel arrives.
        if (fault == Fault::CANCEL_MID_FILE)
            fs::resize_file(write_file(tree + "/huge.iso"), huge_size);
        make_socket(base_ + "/desk/plug");
        // Lies beside the tree and is no part of the job, so it must be the same afterwards.
        write_file(base_ + "/desk/other/keep.txt", "keep");
        // Only two of the files have an old version at the target, so one run covers both
        // replacing and plain copying.
        if (operation == Operation::REPLACE) {
            write_file(base_ + "/disk/tree/a.txt", "old alpha");
            write_file(base_ + "/disk/tree/sub/b.txt", "old bravo");
        }
        if (operation == Operation::RESTORE) {
            for (const char* name : {"tree", "plug"}) {
                make_folder(trash_folder() + "/files");
                // The items are laid into the trash by hand, each with an info file that names
                // where it came from. The job then reads them through trash URIs.
                fs::rename(home_path(base_ + "/desk/" + name), trash_folder() + "/files/" + name);
                write_file(trash_folder() + "/info/" + name + ".trashinfo",
                           "[Trash Info]\nPath=" + home_path(base_ + "/desk/" + name) +
                               "\nDeletionDate=2026-01-02T03:04:05\n");
            }
        }
    }

    std::string source_root() const
    {
        // The folder where the tree really lies, for snapshots and for making faults. The job
        // itself gets a trash URI when restoring.
        return operation_ == Operation::RESTORE ? trash_folder() + "/files/tree"
                                                : home_path(base_ + "/desk/tree");
    }

    std::string target_root() const
    {
        return operation_ == Operation::TRASH ? trash_folder() + "/files/tree"
                                              : home_path(base_ + "/disk/tree");
    }

    // Must name the disk that holds target_root(), or the full-disk fault would fill one that the
    // job does not write to.
    const Mount& target_disk() const { return trash_disk_ ? *trash_disk_ : *disk_; }

    Ref<KorvelVfsJob> start() const
    {
        KorvelVfsPathList sources, targets;
        // The socket comes first, so a question is asked before the tree is transferred. The
        // vanishing file and the cancelled runs depend on that.
        for (const char* name : {"plug", "tree"}) {
            const std::string source = home_path(base_ + "/desk/" + name);
            const std::string target = home_path(base_ + "/disk/" + name);
            switch (operation_) {
            case Operation::COPY:
            case Operation::REPLACE:
            case Operation::MOVE_ACROSS_DEVICES:
                sources.push_back(path_of(source));
                targets.push_back(path_of(target));
                break;
            case Operation::TRASH:
                sources.push_back(path_of(source));
                targets.push_back(path_of(std::string("trash:///") + name));
                break;
            case Operation::RESTORE:
                // An item already in the trash is named with "0-" before its name, while a target
                // in the trash above is given the bare name.
                sources.push_back(path_of(std::string("trash:///0-") + name));
                targets.push_back(path_of(target));
                break;
            }
        }
        // Trashing and restoring are moves with a trash URI at one end. If the launcher refuses,
        // the empty job makes run() return false and the test fails there.
        const bool copy = operation_ == Operation::COPY || operation_ == Operation::REPLACE;
        return copy ? korvel_vfs_copy_files(sources, targets, nullptr)
                    : korvel_vfs_move_files(sources, targets, nullptr);
    }

    std::string other() const { return base_ + "/desk/other"; }
    bool moves() const { return operation_ != Operation::COPY && operation_ != Operation::REPLACE; }

private:
    Operation operation_;
    std::string base_;
    // Filled in the constructor's body, as the size depends on the fault. The disks last as long
    // as the World, so the snapshots must be taken while it exists.
    std::optional<Mount> disk_;
    std::optional<Mount> trash_disk_;
};

class TransferPromise : public JobTest, public testing::WithParamInterface<std::tuple<Operation, Fault>> {
protected:
    Operation operation() const { return std::get<0>(GetParam()); }
    Fault fault() const { return std::get<1>(GetParam()); }

    // Runs the operation once in a world of its own, cancelling at question `cancel_at` (from 1), and checks
    // the promise. Returns how many questions were asked.
    size_t run_once(int number, size_t cancel_at = 0)
    {
        const World world(operation(), fault(), number);
        // One test may run many times on the same fixture, and cancel_at is compared with the
        // number of questions, so the count must start at zero.
        questions.clear();
        errors.clear();
        // Taken before any fault is made, while every file can still be read. All later checks
        // compare with these.
        const Tree source = snapshot(world.source_root()), target = snapshot(world.target_root());
        const Tree other = read_tree(world.other());
        std::set<std::string> vanished;
        bool cancelled = false;
        Ref<KorvelVfsJob> job;

        // This and the next function refer to locals of this call and stay set after it returns.
        // They must be set anew before another job is run.
        answer = [&](const Question&) {
            if (fault() == Fault::SOURCE_VANISHING && vanished.empty()) {
                // The file goes at the first question, when the job has yet to reach the tree.
                // Remembering the name keeps this from happening twice and exempts the file from
                // the check for loss.
                vanished.insert("sub/b.txt");
                fs::remove(world.source_root() + "/sub/b.txt");
            }
            // The question is already in the list when this is called, so the first one sees a
            // size of 1, and a cancel_at of 0 cancels none.
            if (questions.size() == cancel_at) {
                cancelled = true;
                return KORVEL_VFS_JOB_RESPONSE_CANCEL;
            }
            return KORVEL_VFS_JOB_RESPONSE_YES;
        };
        on_percent = [&](double) {
            // Waits until the huge file has appeared at the target, so that the cancel falls in
            // the middle of its copy and not before. The job is captured by reference, because it
            // is launched only further down.
            if (fault() == Fault::CANCEL_MID_FILE && !cancelled &&
                exists(world.target_root() + "/huge.iso")) {
                cancelled = true;
                korvel_vfs_job_cancel(job.get());
            }
        };
        // Filled after the old target files were written and the snapshots taken, so only the job
        // runs out of space.
        if (fault() == Fault::FULL_DISK)
            world.target_disk().fill();
        if (fault() == Fault::UNREADABLE_SOURCE)
            fs::permissions(world.source_root() + "/sub/c.txt", fs::perms::none);
        {
            // Root could read the file in spite of its mode. The privileges come back at the end
            // of the block, before the mode is changed again.
            std::optional<Unprivileged> unprivileged;
            if (fault() == Fault::UNREADABLE_SOURCE)
                unprivileged.emplace();
            job = world.start();
            EXPECT_TRUE(run(job));
        }
        // The snapshot below reads the file, which the user skipped and which is therefore still
        // at its source.
        if (fault() == Fault::UNREADABLE_SOURCE)
            fs::permissions(world.source_root() + "/sub/c.txt", fs::perms::owner_read);

        const Tree source_after = snapshot(world.source_root()), target_after = snapshot(world.target_root());
        bool complete = true;
        for (const auto& [name, content] : source) {
            if (content == "<folder>" || vanished.contains(name))
                continue;
            // A file counts as arrived only with its whole content. One that is half there must
            // still be whole at its source.
            const bool at_target = at(target_after, name) == content;
            complete = complete && at_target;
            EXPECT_TRUE(at_target || at(source_after, name) == content) << name << " is lost";
        }
        // Catches what the loop above lets pass: a partial file at the target, or a leftover under
        // a name that neither tree had, even while the source is intact.
        for (const auto& [name, content] : target_after) {
            EXPECT_TRUE(content == "<folder>" || content == at(source, name) || content == at(target, name))
                << name << " is neither the old file nor the new one: " << content.substr(0, 40);
        }
        // For a.txt when replacing, the target must read "old alpha" or "alpha"; a missing or
        // mixed file fails. In the other operations the target starts out empty, and so does this
        // loop.
        for (const auto& [name, content] : target) {
            EXPECT_TRUE(at(target_after, name) == content || at(target_after, name) == at(source, name))
                << name;
        }
        EXPECT_EQ(read_tree(world.other()), other);
        if (!complete) {
            // Any file that did not arrive needs an error, a question or the user's own cancel to
            // explain it.
            EXPECT_TRUE(!errors.empty() || !questions.empty() || cancelled)
                << "a failure looked like success";
        }
        // A cancel is the user's wish and must not be told as an error.
        if (cancelled) {
            EXPECT_THAT(errors, testing::IsEmpty());
        }
        // After a cancel or on a full disk, files may rightly remain at the source, so those runs
        // are left out.
        if (world.moves() && !cancelled && fault() != Fault::FULL_DISK) {
            // What the user skipped stays where it was, and nothing else does.
            for (const auto& [name, content] : source_after) {
                if (content != "<folder>") {
                    EXPECT_TRUE(fault() == Fault::UNREADABLE_SOURCE && name == "sub/c.txt")
                        << name << " stayed";
                }
            }
        }
        checks(world);
        return questions.size();
    }

    // What each fault must show besides the promise.
    void checks(const World& world)
    {
        const auto asked_about = [&](const std::string& text) {
            // Looks through all questions, since the one about the socket comes before that of the
            // fault.
            return std::ranges::any_of(questions,
                                       [&](const Question& q) { return q.text.find(text) != q.text.npos; });
        };
        switch (fault()) {
        case Fault::SKIP:
            EXPECT_THAT(errors, testing::IsEmpty());
            EXPECT_TRUE(asked_about("Special files cannot be copied"));
            // The tree has 7 entries: a.txt, big.bin, link, pipe, sub and the two files in it.
            // After a copy both sides have 7; after a move the source has 0, so the target must
            // have 0 + 7.
            EXPECT_EQ(snapshot(world.target_root()).size(),
                      snapshot(world.source_root()).size() + (world.moves() ? 7 : 0));
            break;
        case Fault::FULL_DISK:
            // For trashing on a full disk only the common promise is checked. Elsewhere the full
            // disk must end the job with an error and not be offered as something to skip.
            if (operation() != Operation::TRASH) {
                EXPECT_THAT(errors, testing::Contains(testing::HasSubstr("No space left on device")));
                EXPECT_FALSE(asked_about("No space left on device"));
            }
            break;
        case Fault::UNREADABLE_SOURCE:
            EXPECT_TRUE(asked_about("Permission denied"));
            break;
        case Fault::SOURCE_VANISHING:
            EXPECT_TRUE(asked_about("No such file or directory"));
            break;
        case Fault::CANCEL_AT_EACH_QUESTION:
        case Fault::CANCEL_MID_FILE:
            // Holds for the first, uncancelled run as well, where every question is answered with
            // yes.
            EXPECT_THAT(errors, testing::IsEmpty());
            break;
        }
    }
};

std::string name_of_case(const testing::TestParamInfo<TransferPromise::ParamType>& info)
{
    // Both lists must follow the order of their enumerators, and a new enumerator needs its entry
    // here. Operation 2 with fault 1 gives "MoveAcrossDevicesFullDisk".
    static const char* const operations[] = {"Copy", "Replace", "MoveAcrossDevices", "Trash", "Restore"};
    static const char* const faults[] = {
        "Skip", "FullDisk", "UnreadableSource", "SourceVanishing", "CancelAtEachQuestion", "CancelMidFile"};
    return std::string(operations[int(std::get<0>(info.param))]) + faults[int(std::get<1>(info.param))];
}

} // namespace

TEST_P(TransferPromise, HoldsWhateverGoesWrong)
{
    SKIP_WITHOUT_MOUNTS();
    if (fault() != Fault::CANCEL_AT_EACH_QUESTION) {
        run_once(0);
        return;
    }
    // The first run cancels nothing and only counts the questions. Each later run starts from
    // fresh files and cancels at one of them.
    const size_t count = run_once(0);
    // The socket ensures at least one question; with none, the loop would check nothing and pass.
    ASSERT_GT(count, 0u);
    for (size_t question = 1; question <= count; ++question) {
        SCOPED_TRACE("cancelled at question " + std::to_string(question));
        // The count must equal the question cancelled at, so nothing more may be asked after a
        // cancel.
        EXPECT_EQ(run_once(int(question), question), question);
    }
}

// Five operations with six faults make 30 cases.
INSTANTIATE_TEST_SUITE_P(
    Faults, TransferPromise,
    testing::Combine(testing::Values(Operation::COPY, Operation::REPLACE, Operation::MOVE_ACROSS_DEVICES,
                                     Operation::TRASH, Operation::RESTORE),
                     testing::Values(Fault::SKIP, Fault::FULL_DISK, Fault::UNREADABLE_SOURCE,
                                     Fault::SOURCE_VANISHING, Fault::CANCEL_AT_EACH_QUESTION,
                                     Fault::CANCEL_MID_FILE)),
    name_of_case);

// For transfers without a fault, which need neither parameters nor mounts.
class Transfers : public JobTest {};

TEST_F(Transfers, TellTheirNewFilesNewestFirst)
{
    for (const char* name : {"a", "b", "c"})
        write_file(std::string("from/") + name, name);
    ASSERT_TRUE(run(
        korvel_vfs_move_files(paths_of({home_path("from/a"), home_path("from/b"), home_path("from/c")}),
                              paths_of({home_path("to a"), home_path("to b"), home_path("to c")}), nullptr)));
    // The files are given as a, b, c and told as c, b, a. The blanks in the target names come as
    // %20.
    EXPECT_THAT(new_files,
                testing::ElementsAre("file://" + home_path("to%20c"), "file://" + home_path("to%20b"),
                                     "file://" + home_path("to%20a")));
    EXPECT_EQ(read_file("to c"), "c");
}
