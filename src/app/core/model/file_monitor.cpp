/*
 * Passes reports about files on to whoever is connected to one shared GObject. The reporting
 * functions take no monitor: they look it up through a weak reference and return when there is
 * none. A change is emitted at once, or queued while the freeze count is above zero and emitted
 * with the others by the call that brings the count back to zero. Destructions skip the queue.
 */
#include "app/core/model/file_monitor.h"

#include "app/core/model/file.h"
#include "base/list.h"
#include "base/signal.h"
#include "base/weak_ref.h"

#include <vector>

struct KorvelFileMonitor {
    GObject parent;

    struct State {
        // The changes held back, the oldest first; a file once for each change.
        std::vector<Ref<KorvelFile>> held;
        int freeze_count = 0;
    } state;
};

struct KorvelFileMonitorClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelFileMonitor, korvel_file_monitor, G_TYPE_OBJECT)

namespace {

enum Signal { FILE_CHANGED, FILES_CHANGED, FILE_DESTROYED, N_SIGNALS };

guint signals[N_SIGNALS];

// Weak, so that the monitor lasts only while somebody holds a reference; its freeze count and held
// changes go with it.
WeakRef<KorvelFileMonitor> default_monitor;

} // namespace

static void korvel_file_monitor_class_init(KorvelFileMonitorClass* klass)
{
    const SignalOptions options{.flags = G_SIGNAL_RUN_LAST | G_SIGNAL_NO_HOOKS};
    signals[FILE_CHANGED] = add_signal(klass, "file-changed", {KORVEL_TYPE_FILE}, options);
    signals[FILES_CHANGED] = add_signal(klass, "files-changed", {G_TYPE_POINTER}, options);
    signals[FILE_DESTROYED] = add_signal(klass, "file-destroyed", {KORVEL_TYPE_FILE}, options);
}

static void korvel_file_monitor_init(KorvelFileMonitor*) {}

Ref<KorvelFileMonitor> korvel_file_monitor_get_default()
{
    return shared_instance(default_monitor, [] {
        return adopt(KORVEL_FILE_MONITOR(g_object_new(KORVEL_TYPE_FILE_MONITOR, nullptr)));
    });
}

static void emit_files_changed(KorvelFileMonitor* monitor, const GList* files)
{
    g_signal_emit(monitor, signals[FILES_CHANGED], 0, files);
}

void korvel_file_monitor_file_changed(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    KorvelFileMonitor* monitor = default_monitor.get();
    if (!monitor)
        return;
    if (monitor->state.freeze_count > 0) {
        // Retained, since the caller's reference may be gone by the time of the thaw.
        monitor->state.held.push_back(retain(file));
        return;
    }
    // A handler of the first emission may drop the last outside reference, and the second emission
    // still needs the monitor.
    const Ref<KorvelFileMonitor> alive = retain(monitor);
    g_signal_emit(monitor, signals[FILE_CHANGED], 0, file);
    GList link{.data = file, .next = nullptr, .prev = nullptr};
    emit_files_changed(monitor, &link);
}

// Emits no "file-changed", so a handler of that signal alone does not hear of a batch.
void korvel_file_monitor_files_changed(const GList* files)
{
    KorvelFileMonitor* monitor = default_monitor.get();
    if (!monitor || !files)
        return;
    if (monitor->state.freeze_count > 0) {
        for (const GList* link = files; link; link = link->next)
            monitor->state.held.push_back(retain(KORVEL_FILE(link->data)));
        return;
    }
    const Ref<KorvelFileMonitor> alive = retain(monitor);
    emit_files_changed(monitor, files);
}

void korvel_file_monitor_file_destroyed(KorvelFile* file)
{
    g_return_if_fail(KORVEL_IS_FILE(file));
    if (KorvelFileMonitor* monitor = default_monitor.get()) {
        const Ref<KorvelFileMonitor> alive = retain(monitor);
        g_signal_emit(monitor, signals[FILE_DESTROYED], 0, file);
    }
}

void korvel_file_monitor_set_frozen(bool frozen)
{
    const Ref<KorvelFileMonitor> monitor = korvel_file_monitor_get_default();
    auto& state = monitor->state;
    if (frozen) {
        ++state.freeze_count;
        return;
    }
    // The order matters: a thaw without a freeze stops at the first test and never takes the count
    // below zero. After two freezes, the first thaw goes from 2 to 1 and returns; the second
    // reaches 0 and announces.
    if (state.freeze_count == 0 || --state.freeze_count > 0 || state.held.empty())
        return;
    // Taken first: a handler may freeze and change files again.
    const std::vector<Ref<KorvelFile>> held = std::exchange(state.held, {});
    // Plain pointers, kept valid by `held` until the emission is over. Changes held as A, B, B go
    // out as B, B, A.
    std::vector<KorvelFile*> newest_first;
    newest_first.reserve(held.size());
    for (auto file = held.rbegin(); file != held.rend(); ++file)
        newest_first.push_back(file->get());
    emit_files_changed(monitor.get(), borrow_list(newest_first).get());
}
