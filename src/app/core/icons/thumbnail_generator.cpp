#include "app/core/icons/thumbnail_generator.h"

#include "app/core/model/file_monitor.h"
#include "base/error.h"
#include "base/source.h"
#include "vfs/mime/info.h"
#include "vfs/thumbnails/cache.h"

#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace {

// What the worker learns of an image. The thumbnail factory's JPEG reader fills the first four words; the
// last one says whether the width and height are known.
struct ImageRecord {
    gint32 width = 0;
    gint32 height = 0;
    guint32 components = 0;
    guint32 bits_per_sample = 0;
    gint32 valid = 0;

    std::span<guint8> bytes() { return {reinterpret_cast<guint8*>(this), sizeof *this}; }
};

static_assert(sizeof(ImageRecord) == 20);

// Made, applied and freed on the main thread; the worker reads the records and fills in the results.
struct Request {
    Ref<KorvelFile> source;
    Ref<KorvelFile> target;
    // Copies, which share nothing with the main thread but atomically counted parts.
    Ref<KorvelVfsInfo> source_info;
    Ref<KorvelVfsInfo> target_info;
    KorvelFileReload source_reload;
    // Used only when the target is another file.
    KorvelFileReload target_reload;
    // Where the target gets the thumbnail, or 0.
    GQuark key = 0;
    bool make_thumbnail = false;
    // Guarded by the generator's mutex.
    bool running = false;

    ImageRecord image;
    Ref<GdkPixbuf> pixbuf;
};

using Queue = std::list<std::unique_ptr<Request>>;

// The priority of deferred work, below that of redraws.
constexpr int results_priority = 300;

} // namespace

struct KorvelThumbnailGenerator {
    GObject parent;

    struct State {
        // Never changes once the generator is made, so the worker reads it without the mutex.
        Ref<KorvelVfsThumbFactory> thumb_factory;

        std::mutex mutex;
        std::condition_variable wake;
        // The rest is guarded by the mutex. Requests are added and removed on the main thread only, so the
        // worker's iterator to the request that it is working on stays valid.
        GThread* worker = nullptr;
        // The newest first, with at most one request per source.
        Queue queue;
        std::unordered_map<KorvelFile*, Queue::iterator> queued_sources;
        // The most recently done first.
        Queue done;
        Source results;
        bool stop = false;
    } state;
};

struct KorvelThumbnailGeneratorClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelThumbnailGenerator, korvel_thumbnail_generator, G_TYPE_OBJECT)

static void finalize(GObject* object)
{
    auto& state = KORVEL_THUMBNAIL_GENERATOR(object)->state;
    // The worker may be about to take a request: it has to end before any request is freed.
    GThread* worker = nullptr;
    {
        const std::lock_guard lock(state.mutex);
        state.stop = true;
        worker = std::exchange(state.worker, nullptr);
    }
    state.wake.notify_all();
    if (worker)
        g_thread_join(worker);
    state.results.cancel();
    finalize_instance<KorvelThumbnailGenerator>(object);
}

static void korvel_thumbnail_generator_class_init(KorvelThumbnailGeneratorClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = finalize;
}

static void korvel_thumbnail_generator_init(KorvelThumbnailGenerator*) {}

Ref<KorvelThumbnailGenerator> korvel_thumbnail_generator_new(KorvelVfsThumbFactory* thumb_factory)
{
    g_return_val_if_fail(thumb_factory == NULL || KORVEL_VFS_IS_THUMB_FACTORY(thumb_factory), nullptr);
    Ref<KorvelThumbnailGenerator> generator =
        adopt(KORVEL_THUMBNAIL_GENERATOR(g_object_new(KORVEL_TYPE_THUMBNAIL_GENERATOR, nullptr)));
    generator->state.thumb_factory = retain(thumb_factory);
    return generator;
}

// --- The worker

static std::optional<std::string> local_path(const KorvelVfsInfo* info)
{
    return _korvel_vfs_path_translate_dup_string(info->path.get(), KORVEL_VFS_PATH_SCHEME_FILE, nullptr);
}

// The record as it is on disk now where the file's own may be stale; none when it had to be read and could
// not be.
static const KorvelVfsInfo* current_record(KorvelFileReload& reload, const Ref<KorvelVfsInfo>& copy)
{
    korvel_file_reload_read(reload);
    if (reload.info)
        return reload.info.get();
    return reload.stale ? nullptr : copy.get();
}

static bool is_examined(const KorvelVfsInfo* info)
{
    return info &&
           (info->type == KORVEL_VFS_FILE_TYPE_REGULAR || info->type == KORVEL_VFS_FILE_TYPE_DIRECTORY);
}

// Whether anything besides the request still holds the target: a view that shows it, for instance.
static bool is_wanted(const Request& request)
{
    const int own = request.source == request.target ? 2 : 1;
    return g_atomic_int_get(&reinterpret_cast<GObject*>(request.target.get())->ref_count) > own;
}

// A larger thumbnail of the target shrunk to the factory's box and stored as the target's; none when it no
// longer shows the target as it is now.
static Ref<GdkPixbuf> shrink_larger_thumbnail(KorvelVfsThumbFactory* thumb_factory,
                                              const KorvelVfsInfo* larger, const KorvelVfsInfo* target)
{
    const std::optional<std::string> path = local_path(larger);
    if (!path)
        return nullptr;
    const Ref<GdkPixbuf> loaded = adopt(gdk_pixbuf_new_from_file(path->c_str(), nullptr));
    if (!loaded || !korvel_vfs_thumb_is_valid(loaded.get(), *path, target))
        return nullptr;

    int width = 0;
    int height = 0;
    korvel_vfs_thumb_factory_get_box(thumb_factory, &width, &height);
    Ref<GdkPixbuf> thumbnail = loaded;
    if (gdk_pixbuf_get_width(loaded.get()) > width || gdk_pixbuf_get_height(loaded.get()) > height)
        thumbnail = korvel_vfs_gdk_pixbuf_scale_ratio(loaded.get(), width, height);
    if (!korvel_vfs_thumb_factory_store_thumbnail(thumb_factory, thumbnail.get(), target, nullptr))
        return nullptr;
    return thumbnail;
}

// The width and height from the header of an image file, as far as they are not known yet.
static void read_image_size(const KorvelVfsInfo* info, ImageRecord& image)
{
    if (image.valid)
        return;
    const char* mime_type = info->mime_info ? korvel_vfs_mime_info_get_name(info->mime_info.get()) : "";
    const std::optional<std::string> path = local_path(info);
    image.valid = false;
    if (g_str_has_prefix(mime_type, "image") && path &&
        gdk_pixbuf_get_file_info(path->c_str(), &image.width, &image.height) && image.width > 0 &&
        image.height > 0)
        image.valid = true;
    if (!image.valid)
        image.width = image.height = 0;
}

static void process(KorvelVfsThumbFactory* thumb_factory, Request& request)
{
    const bool derived = request.source != request.target;
    const KorvelVfsInfo* source = current_record(request.source_reload, request.source_info);
    const KorvelVfsInfo* target =
        derived ? current_record(request.target_reload, request.target_info) : source;
    if (!is_examined(source) || !is_examined(target) || !is_wanted(request))
        return;

    Ref<GdkPixbuf> pixbuf;
    if (request.make_thumbnail && thumb_factory) {
        if (derived)
            pixbuf = shrink_larger_thumbnail(thumb_factory, source, target);
        if (!pixbuf)
            pixbuf = korvel_vfs_thumb_factory_generate_thumbnail_wmeta_at(thumb_factory, target, nullptr,
                                                                          request.image.bytes());
    }
    // The size is the target's own, never that of a thumbnail that it was made from.
    read_image_size(target, request.image);
    if (request.key)
        request.pixbuf = std::move(pixbuf);
}

static void apply_results(KorvelThumbnailGenerator* generator);

static gpointer run_worker(gpointer data)
{
    auto* generator = static_cast<KorvelThumbnailGenerator*>(data);
    auto& state = generator->state;
    std::unique_lock lock(state.mutex);
    for (;;) {
        state.wake.wait(lock, [&] { return state.stop || !state.queue.empty(); });
        if (state.stop)
            return nullptr;
        // Nothing else runs, so the head is a waiting request.
        const Queue::iterator taken = state.queue.begin();
        Request& request = **taken;
        request.running = true;
        lock.unlock();
        process(state.thumb_factory.get(), request);
        lock.lock();
        if (state.stop)
            return nullptr;

        state.queued_sources.erase(request.source.get());
        state.done.splice(state.done.begin(), state.queue, taken);
        if (!state.results.pending())
            state.results = Source::idle_once([generator] { apply_results(generator); }, results_priority);
    }
}

// --- The main thread

static void apply_result(Request& request)
{
    KorvelFile* target = request.target.get();
    if (request.make_thumbnail && request.pixbuf && request.key)
        g_object_set_qdata_full(G_OBJECT(target), request.key, request.pixbuf.release(), g_object_unref);
    korvel_file_set_image_meta_data(target,
                                    {request.image.width, request.image.height, request.image.valid != 0});

    const bool source_replaced = korvel_file_reload_end(request.source_reload, request.source.get());
    if (request.source != request.target)
        korvel_file_reload_end(request.target_reload, target);
    korvelx_file_info_changed(KORVELX_FILE_INFO(target));
    if (request.source != request.target && source_replaced)
        korvelx_file_info_changed(KORVELX_FILE_INFO(request.source.get()));
}

static void apply_results(KorvelThumbnailGenerator* generator)
{
    Queue done;
    {
        const std::lock_guard lock(generator->state.mutex);
        done.swap(generator->state.done);
    }
    // Views hear of the whole batch at once.
    const Ref<KorvelFileMonitor> monitor = korvel_file_monitor_get_default();
    korvel_file_monitor_set_frozen(true);
    for (const std::unique_ptr<Request>& request : done)
        apply_result(*request);
    done.clear();
    korvel_file_monitor_set_frozen(false);
}

static std::unique_ptr<Request> make_request(KorvelFile* source, KorvelFile* target, GQuark key,
                                             bool make_thumbnail)
{
    auto request = std::make_unique<Request>();
    request->source = retain(source);
    request->target = retain(target);
    request->source_info = korvel_vfs_info_copy(korvel_file_get_info(source));
    request->target_info = korvel_vfs_info_copy(korvel_file_get_info(target));
    korvel_file_reload_begin(request->source_reload, source);
    if (target != source)
        korvel_file_reload_begin(request->target_reload, target);
    request->key = key;
    request->make_thumbnail = make_thumbnail;
    return request;
}

static void start_worker(KorvelThumbnailGenerator* generator)
{
    Error error;
    generator->state.worker = g_thread_try_new("thumbnails", run_worker, generator, error.out());
    if (!generator->state.worker)
        g_warning("Failed to launch thumbnail generator thread: %s", error.message());
}

// Takes requests out of the queue, except a running one, from `first` on. The mutex is held.
static void take_out(KorvelThumbnailGenerator* generator, Queue::iterator first, Queue& removed)
{
    auto& state = generator->state;
    while (first != state.queue.end()) {
        const Queue::iterator next = std::next(first);
        if (!(*first)->running) {
            state.queued_sources.erase((*first)->source.get());
            removed.splice(removed.end(), state.queue, first);
        }
        first = next;
    }
}

static void enqueue(KorvelThumbnailGenerator* generator, std::unique_ptr<Request> request, int limit)
{
    auto& state = generator->state;
    // Freed once the mutex is let go, since a file that goes with them may call anything.
    Queue replaced;
    Queue dropped;
    {
        const std::lock_guard lock(state.mutex);
        KorvelFile* source = request->source.get();
        if (const auto found = state.queued_sources.find(source); found != state.queued_sources.end()) {
            if ((*found->second)->running)
                return;
            replaced.splice(replaced.end(), state.queue, found->second);
            state.queued_sources.erase(found);
        }
        state.queue.push_front(std::move(request));
        state.queued_sources.emplace(source, state.queue.begin());

        // The limit counts the new request as the first; what would be the limit'th goes as well.
        if (limit > 0 && state.queue.size() > static_cast<std::size_t>(limit))
            take_out(generator, std::next(state.queue.begin(), limit - 1), dropped);
        if (!state.worker)
            start_worker(generator);
    }
    state.wake.notify_one();
    for (const std::unique_ptr<Request>& old : dropped)
        korvel_file_set_thumb_state(old->target.get(), KORVEL_FILE_THUMB_STATE_UNKNOWN);
}

void korvel_thumbnail_generator_enqueue_meta_data(KorvelThumbnailGenerator* generator, KorvelFile* file,
                                                  int limit)
{
    g_return_if_fail(KORVEL_IS_THUMBNAIL_GENERATOR(generator));
    g_return_if_fail(KORVEL_IS_FILE(file));
    enqueue(generator, make_request(file, file, 0, false), limit);
}

void korvel_thumbnail_generator_enqueue_thumbnail(KorvelThumbnailGenerator* generator, KorvelFile* source,
                                                  KorvelFile* target, GQuark key, int limit)
{
    g_return_if_fail(KORVEL_IS_THUMBNAIL_GENERATOR(generator));
    g_return_if_fail(KORVEL_IS_FILE(source));
    g_return_if_fail(target == NULL || KORVEL_IS_FILE(target));
    enqueue(generator, make_request(source, target ? target : source, key, true), limit);
}
