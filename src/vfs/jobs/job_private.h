// What a job keeps for its worker and the main thread. Private to the jobs and their tests.
#pragma once

#include "base/value.h"
#include "vfs/files/path_list.h"

#include <atomic>
#include <list>
#include <vector>

namespace job_detail {

// One emission, with the job itself as its first value.
struct Emission {
    guint signal_id;
    GQuark detail;
    std::vector<Value> values;
};

// An emission for which a worker waits.
struct PendingEmission {
    Emission emission;
    Value result;
    bool pending = true;
};

// What the remembered answers of a job are.
enum Remembered : unsigned {
    REMEMBER_YES_ALL = 1 << 0,
    REMEMBER_NO_ALL = 1 << 1,
    REMEMBER_SKIP_ALL = 1 << 2,
};

} // namespace job_detail

struct KorvelVfsJobPrivate {
    std::atomic<bool> cancelled = false;
    std::atomic<bool> running = false;
    // Guarded by the job mutex. The newest notification first.
    std::list<job_detail::Emission> notifications;
    job_detail::PendingEmission* pending = nullptr;

    // The worker's own.
    unsigned remembered = 0;
    const KorvelVfsPathList* total_paths = nullptr;
};
