// The MIME database types the names of a large folder from tables, whatever the number of patterns.

#include "base/text.h"
#include "measure.h"
#include "support/files.h"
#include "vfs/mime/database.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace {

// Times the typing of file names against three yardsticks: itself at a tenth of the names, a plain
// hash map, and ls on the same folder. The fixture starts the MIME module and holds its default
// database for the length of one test. The first two tests take their names from mixed_names and
// their times from seconds_per_name, while the last one types the paths of a real folder. The
// names or paths are built before the clock starts, so only the lookups are timed.
class MimeBench : public testing::Test {
protected:
    void SetUp() override
    {
        _korvel_vfs_mime_init();
        database = korvel_vfs_mime_database_get_default();
    }
    void TearDown() override
    {
        // The reference has to go before the shutdown, so that the fixture holds no database when
        // the module ends.
        database.reset();
        _korvel_vfs_mime_shutdown();
    }

    Ref<KorvelVfsMimeDatabase> database;
};

} // namespace

// Names of many kinds: known suffixes in either case, double suffixes, literal names and unknown ones.
static std::vector<std::string> mixed_names(int count)
{
    static constexpr const char* stems[] = {"Report ", "notes-", "IMG_", "track", "backup_", "Chapter "};
    static constexpr const char* suffixes[] = {".txt", ".c", ".HTML", ".pdf", ".mp3",  ".tar.gz", ".odt",
                                               ".qzx", "",   ".JPG",  "~",    ".so.6", ".py",     ".md"};
    std::vector<std::string> names;
    // The 6 stems and 14 suffixes step together, so the pairs repeat after 42 names and the index
    // keeps the names distinct. Index 8 takes stem 2 and suffix 8, which gives "IMG_8" with no
    // suffix at all.
    for (int index = 0; index < count; ++index)
        names.push_back(strprintf("%s%d%s", stems[index % std::size(stems)], index,
                                  suffixes[index % std::size(suffixes)]));
    return names;
}

static double seconds_per_name(KorvelVfsMimeDatabase* database, const std::vector<std::string>& names)
{
    const double total = best_seconds([&] {
        for (const std::string& name : names)
            EXPECT_TRUE(korvel_vfs_mime_database_get_info_for_name(database, name.c_str()));
    });
    // The list must not be empty, since its size is the divisor.
    return total / static_cast<double>(names.size());
}

TEST_F(MimeBench, NamesCostTheSameEachAtAHundredThousandAsAtTenThousand)
{
    const double small = seconds_per_name(database.get(), mixed_names(10'000));
    const double large = seconds_per_name(database.get(), mixed_names(100'000));
    report("MIME type of a name: time per name, 100,000 names over 10,000", large / small, 1.5);
}

TEST_F(MimeBench, ANameCostsAFewHashLookups)
{
    const std::vector<std::string> names = mixed_names(100'000);
    std::unordered_map<std::string, int> suffixes{{"txt", 1}, {"c", 2}, {"pdf", 3}, {"mp3", 4}};
    int found = 0;
    const double hashing = best_seconds([&] {
        for (const std::string& name : names) {
            const size_t dot = name.rfind('.');
            // Only the part after the last dot is looked up, in its own case, so ".tar.gz" asks
            // for "gz" and ".HTML" misses. A name without a dot is looked up whole. Counting the
            // hits gives the loop a result that is checked below.
            found += suffixes.count(dot == std::string::npos ? name : name.substr(dot + 1)) != 0;
        }
    });
    EXPECT_GT(found, 0);
    // Multiplied back to the time of a whole pass, because hashing is also the time of all the
    // names.
    const double detecting = seconds_per_name(database.get(), names) * static_cast<double>(names.size());
    report("MIME type of a name, over one hash lookup of its suffix", detecting / hashing, 40);
}

TEST_F(MimeBench, FastDetectionOfALargeFolderCostsLessThanListingIt)
{
    const std::string folder = make_large_folder(100'000);
    std::vector<std::string> paths;
    for (const std::string& name : list_folder(folder))
        paths.push_back(join_path(folder, name));
    const double detecting = best_seconds([&] {
        for (const std::string& path : paths)
            EXPECT_TRUE(
                korvel_vfs_mime_database_get_info_for_file_po(database.get(), path.c_str(), nullptr, true));
    });
    const double listing = command_seconds({"ls", "-f", folder});
    report("Fast MIME detection of 100,000 files, over ls -f of their folder", detecting / listing, 1);
}
