// Asking whether each file of a large folder of pictures may get a thumbnail, as the views do.

#include "base/fd.h"
#include "base/text.h"
#include "measure.h"
#include "support/files.h"
#include "vfs/files/init.h"
#include "vfs/files/scandir.h"
#include "vfs/thumbnails/factory.h"

#include <gtest/gtest.h>

namespace {

// What ten times as many items may cost when each costs the same, with room for the caches' misses.
constexpr double linear_bound = 1.5;

class Thumbnails : public testing::Test {
protected:
    Thumbnails() { korvel_vfs_init(); }
    ~Thumbnails() override { korvel_vfs_shutdown(); }
};

std::string make_picture_folder(int count)
{
    const std::string folder = make_folder(home_path(strprintf("%d pictures", count)));
    for (int index = 0; index < count; ++index) {
        const std::string path = strprintf("%s/%s%d%s", folder.c_str(), index % 2 ? "IMG_" : "scan ", index,
                                           index % 2 ? ".jpg" : ".png");
        EXPECT_TRUE(Fd::open(path.c_str(), O_WRONLY | O_CREAT, 0644)) << path;
    }
    return folder;
}

} // namespace

TEST_F(Thumbnails, CheckingAHundredThousandPicturesForThumbnails)
{
    const Ref<KorvelVfsThumbFactory> factory = korvel_vfs_thumb_factory_new(KORVEL_VFS_THUMB_SIZE_NORMAL);
    const auto seconds_for = [&](int count) {
        const Ref<KorvelVfsPath> folder = korvel_vfs_path_new(make_picture_folder(count).c_str(), nullptr);
        const auto infos = korvel_vfs_listdir_sync(folder.get(), nullptr, false);
        EXPECT_EQ(infos.size(), size_t(count));
        return best_seconds([&] {
            size_t allowed = 0;
            for (const auto& info : infos)
                allowed += korvel_vfs_thumb_factory_can_thumbnail(factory.get(), info.get());
            EXPECT_EQ(allowed, size_t(count));
        });
    };
    const double small = seconds_for(10000);
    const double large = seconds_for(100000);
    report("thumbnail checks: cost per file at 100,000 over that at 10,000",
           (large / 100000) / (small / 10000), linear_bound);
}
