/*
 * Records what the default file monitor announces, both file by file and in batches, and checks
 * how freezing it changes that. Each test starts with empty records and compares them after
 * changes made through the monitor or through a file.
 */
#include "app/core/model/file_monitor.h"

#include "base/list.h"
#include "base/signal.h"
#include "model_fixture.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class FileMonitor : public ModelTest {
protected:
    FileMonitor()
        : changed(connect_signal(monitor.get(), "file-changed",
                                 [this](KorvelFile* file) { one_by_one.push_back(file); })),
          batch(connect_signal(monitor.get(), "files-changed",
                               [this](GList* files) { batches.push_back(list_items<KorvelFile>(files)); }))
    {}

    // Declared before the connections because members are initialised in this order, and the
    // connections need the monitor and the lists their handlers fill.
    Ref<KorvelFileMonitor> monitor = korvel_file_monitor_get_default();
    std::vector<KorvelFile*> one_by_one;
    std::vector<std::vector<KorvelFile*>> batches;
    Connection changed;
    Connection batch;
};

} // namespace

TEST_F(FileMonitor, AnnouncesEachChangeAlone)
{
    const Ref<KorvelFile> file = file_of(write_file("a"));
    korvel_file_monitor_file_changed(file.get());
    EXPECT_THAT(one_by_one, ElementsAre(file.get()));
    EXPECT_THAT(batches, ElementsAre(ElementsAre(file.get())));
}

TEST_F(FileMonitor, WhileFrozenHoldsChangesBackForOneBatchAtTheLastThaw)
{
    const Ref<KorvelFile> a = file_of(write_file("a"));
    const Ref<KorvelFile> b = file_of(write_file("b"));
    // Freezing counts, so two freezes need two thaws and the first thaw announces nothing.
    korvel_file_monitor_set_frozen(true);
    korvel_file_monitor_set_frozen(true);
    for (int change = 0; change < 3; ++change)
        korvelx_file_info_changed(KORVELX_FILE_INFO(a.get()));
    korvel_file_monitor_files_changed(borrow_list(std::vector{b.get()}).get());
    korvel_file_monitor_set_frozen(false);
    EXPECT_THAT(batches, IsEmpty());

    korvel_file_monitor_set_frozen(false);
    EXPECT_THAT(one_by_one, IsEmpty());
    // The batch has the latest change first and keeps repeats: a changed three times before b did,
    // so b leads and a follows three times. Nothing is announced singly.
    EXPECT_THAT(batches, ElementsAre(ElementsAre(b.get(), a.get(), a.get(), a.get())));

    korvel_file_monitor_set_frozen(false);
    EXPECT_EQ(batches.size(), 1u) << "a thaw too many does nothing";
}
