/*
 * Turns icon names, image paths and files into pixbufs of a wanted size, with one factory shared
 * by the users of each GtkIconTheme. Both names and paths go through load_named, which looks in
 * the cache, then loads from disk or the theme, and uses a fallback image if told to. A file is
 * tried first by its custom icon, then by its thumbnail, then by its icon name. Thumbnails are
 * made elsewhere: a request is queued on a generator, progress is kept as a state and object data
 * on the file, and a later load picks up the result. The cache holds references until a delayed
 * sweep drops the images that nobody else uses, or a theme change empties it.
 */
#include "app/core/icons/icon_factory.h"

#include "app/core/icons/thumbnail_generator.h"
#include "app/core/toolkit.h"
#include "base/embedded.h"
#include "base/error.h"
#include "base/i18n.h"
#include "base/owned.h"
#include "base/property.h"
#include "base/source.h"
#include "base/text.h"
#include "vfs/install/prefix.h"
#include "vfs/mime/info.h"
#include "vfs/thumbnails/factory.h"
#include "widgets/icon_names.h"
#include "widgets/pixbuf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace {

// Thumbnails of a class are made to fit its box, and cached at the size of the thumbnails that the cache
// folder of that size holds.
struct ThumbClass {
    int width;
    int height;
    int cached_size;
};

// The classes must run from small to large. The search for a class takes the first box that fits,
// and later code compares class numbers to tell larger thumbnails from smaller ones.
constexpr ThumbClass thumb_classes[KORVEL_ICON_FACTORY_N_THUMB_CLASSES] = {
    {160, 120, 128},
    {512, 512, 512},
    {1920, 1080, 512},
};

// Icons, image files and thumbnails share one cache, so a thumbnail stored under its path at 128 x
// 128 is also what load_named finds for that path and size. The size is the one asked for, which
// the image itself need not have.
struct CacheKey {
    // An icon name or an absolute path.
    std::string name;
    int width;
    int height;

    bool operator==(const CacheKey&) const = default;
};

struct CacheKeyHash {
    std::size_t operator()(const CacheKey& key) const noexcept
    {
        // The width is shifted above the low 16 bits so that swapped sizes mix differently: 48 x
        // 32 gives 3145760, while 32 x 48 gives 2097200. Collisions do no harm beyond speed, since
        // equality compares the whole key.
        return std::hash<std::string>()(key.name) ^ (std::size_t(key.width) << 16 ^ std::size_t(key.height));
    }
};

using Cache = std::unordered_map<CacheKey, Ref<GdkPixbuf>, CacheKeyHash>;

constexpr std::size_t recent_count = 32;
constexpr guint sweep_delay = 30000;
constexpr int sweep_priority = 300;

// The loading icon, shown while a thumbnail is being made.
constexpr const char* loading_icon = "gnome-fs-loading-icon";

// Object data on themes, files and thumbnails.
struct Keys {
    // Set on an icon theme: a bare pointer to its factory, which holds no reference.
    GQuark factory = g_quark_from_static_string("korvel-icon-factory");
    // Set on a file, one for each class: the path of its thumbnail on disk, as a string that the
    // file owns.
    std::array<GQuark, KORVEL_ICON_FACTORY_N_THUMB_CLASSES> thumb_path{};
    // Set on a file, one for each class: a thumbnail handed over by the generator, waiting to be
    // taken by the next load.
    std::array<GQuark, KORVEL_ICON_FACTORY_N_THUMB_CLASSES> thumb_pixbuf{};
    // The file that a thumbnail shows, and its modification time when the thumbnail was taken.
    GQuark shown_path = g_quark_from_static_string("korvel-icon-thumb-path");
    GQuark shown_time = g_quark_from_static_string("korvel-icon-thumb-time");

    Keys()
    {
        for (int thumb_class = 0; thumb_class < KORVEL_ICON_FACTORY_N_THUMB_CLASSES; ++thumb_class) {
            // The formatted name is a temporary, so it needs g_quark_from_string, which copies it.
            // The static variant would keep a pointer to freed memory.
            thumb_path[thumb_class] =
                g_quark_from_string(strprintf("korvel-file-thumb-path-%d", thumb_class).c_str());
            thumb_pixbuf[thumb_class] =
                g_quark_from_string(strprintf("korvel-file-thumb-pixbuf-%d", thumb_class).c_str());
        }
    }
};

const Keys& keys()
{
    static const Keys instance;
    return instance;
}

} // namespace

struct KorvelIconFactory {
    GObject parent;

    struct State {
        // Both arrays are indexed by thumbnail class, and each generator is built on the thumbnail
        // factory with the same index.
        std::array<Ref<KorvelThumbnailGenerator>, KORVEL_ICON_FACTORY_N_THUMB_CLASSES> generators;
        std::array<Ref<KorvelVfsThumbFactory>, KORVEL_ICON_FACTORY_N_THUMB_CLASSES> thumb_factories;
        // The images used last, kept alive across sweeps; `next_recent` is the slot to fill next.
        std::array<Ref<GdkPixbuf>, recent_count> recent;
        std::size_t next_recent = 0;
        // Each entry holds a reference, which is why sweep takes a count of one to mean that the
        // image is unused.
        Cache cache;
        // A strong reference, while the theme points back without one, so the two do not keep each
        // other alive.
        Ref<GtkIconTheme> icon_theme;
        bool show_thumbnails = false;
        // Pending from the first newly remembered image until the sweep has run. Its callback
        // holds a bare pointer to the factory.
        Source sweep;
        gulong theme_changed_hook = 0;
    } state;
};

struct KorvelIconFactoryClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelIconFactory, korvel_icon_factory, G_TYPE_OBJECT)

int korvel_icon_factory_thumb_class(int width, int height)
{
    // The first box that holds both sides wins: 48 x 48 gives class 0, but 128 x 128 gives class
    // 1, because 128 exceeds the height of 120. A size too large for every box, such as 3000 x
    // 2000, gets the last class.
    for (int thumb_class = 0; thumb_class < KORVEL_ICON_FACTORY_N_THUMB_CLASSES; ++thumb_class) {
        if (thumb_classes[thumb_class].width >= width && thumb_classes[thumb_class].height >= height)
            return thumb_class;
    }
    return KORVEL_ICON_FACTORY_N_THUMB_CLASSES - 1;
}

// --- Lifecycle

static void flush(KorvelIconFactory* factory)
{
    // Both holders have to let go, or the recent slots would keep outdated images in memory.
    // Images that callers still hold live on through their own references.
    std::ranges::fill(factory->state.recent, nullptr);
    factory->state.cache.clear();
}

// Any theme's change may change what a name looks like in this one, which may inherit from it.
static gboolean on_theme_changed(GSignalInvocationHint*, guint, const GValue*, gpointer factory)
{
    flush(static_cast<KorvelIconFactory*>(factory));
    // An emission hook that returns FALSE is removed by GLib, and later theme changes would then
    // go unnoticed.
    return TRUE;
}

// Cancels the sweep before the state goes away, since its callback would otherwise run on a freed
// factory. GObject may run dispose more than once, so whatever is added here must bear repeating.
static void dispose(GObject* object)
{
    KORVEL_ICON_FACTORY(object)->state.sweep.cancel();
    G_OBJECT_CLASS(parent_class<KorvelIconFactory>)->dispose(object);
}

static void finalize(GObject* object)
{
    KorvelIconFactory* factory = KORVEL_ICON_FACTORY(object);
    auto& state = factory->state;
    flush(factory);
    // The hook belongs to the signal rather than to an object, so nothing else takes it off, and
    // it would go on calling with a dead factory.
    g_signal_remove_emission_hook(g_signal_lookup("changed", GTK_TYPE_ICON_THEME), state.theme_changed_hook);
    // The theme may outlive the factory. Clearing its pointer makes the next request build a new
    // factory instead of retaining a dead one. The comparison leaves the pointer alone if it names
    // another factory.
    if (state.icon_theme && g_object_get_qdata(G_OBJECT(state.icon_theme.get()), keys().factory) == factory)
        g_object_set_qdata(G_OBJECT(state.icon_theme.get()), keys().factory, nullptr);
    finalize_instance<KorvelIconFactory>(object);
}

static void korvel_icon_factory_class_init(KorvelIconFactoryClass* klass)
{
    GObjectClass* object_class = G_OBJECT_CLASS(klass);
    object_class->dispose = dispose;
    object_class->finalize = finalize;

    install_properties<KorvelIconFactory>(
        klass, {
                   property<korvel_icon_factory_get_icon_theme>(g_param_spec_object(
                       "icon-theme", "icon-theme", "icon-theme", GTK_TYPE_ICON_THEME, G_PARAM_READABLE)),
                   property<korvel_icon_factory_get_show_thumbnails, korvel_icon_factory_set_show_thumbnails>(
                       g_param_spec_boolean("show-thumbnails", "show-thumbnails", "show-thumbnails", FALSE,
                                            G_PARAM_READWRITE)),
               });
}

static void korvel_icon_factory_init(KorvelIconFactory* factory)
{
    auto& state = factory->state;
    // GTK registers this signal when the icon theme class is set up. That has happened by now,
    // because the getter that creates factories already has a theme instance in hand.
    const guint changed = g_signal_lookup("changed", GTK_TYPE_ICON_THEME);
    state.theme_changed_hook = g_signal_add_emission_hook(changed, 0, on_theme_changed, factory, nullptr);
    for (int thumb_class = 0; thumb_class < KORVEL_ICON_FACTORY_N_THUMB_CLASSES; ++thumb_class) {
        const ThumbClass& box = thumb_classes[thumb_class];
        // The thumbnail factory has to come first, as the generator is created from it.
        state.thumb_factories[thumb_class] =
            korvel_vfs_thumb_factory_new_for_dimensions(box.width, box.height, 0);
        state.generators[thumb_class] =
            korvel_thumbnail_generator_new(state.thumb_factories[thumb_class].get());
    }
}

// Returns a new reference to the theme's factory, creating it on first use. The theme stores only
// a bare pointer, so the factory lives as long as its users keep it, and finalize clears the
// pointer when the last one lets go.
Ref<KorvelIconFactory> korvel_icon_factory_get_for_icon_theme(GtkIconTheme* icon_theme)
{
    g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
    if (gpointer attached = g_object_get_qdata(G_OBJECT(icon_theme), keys().factory))
        return retain(KORVEL_ICON_FACTORY(attached));
    Ref<KorvelIconFactory> factory =
        adopt(KORVEL_ICON_FACTORY(g_object_new(KORVEL_TYPE_ICON_FACTORY, nullptr)));
    // The theme is set only after construction, so korvel_icon_factory_init cannot use it.
    factory->state.icon_theme = retain(icon_theme);
    g_object_set_qdata(G_OBJECT(icon_theme), keys().factory, factory.get());
    return factory;
}

Ref<KorvelIconFactory> korvel_icon_factory_get_default()
{
    return korvel_icon_factory_get_for_icon_theme(gtk_icon_theme_get_default());
}

GtkIconTheme* korvel_icon_factory_get_icon_theme(KorvelIconFactory* factory)
{
    g_return_val_if_fail(KORVEL_IS_ICON_FACTORY(factory), nullptr);
    return factory->state.icon_theme.get();
}

bool korvel_icon_factory_get_show_thumbnails(KorvelIconFactory* factory)
{
    g_return_val_if_fail(KORVEL_IS_ICON_FACTORY(factory), false);
    return factory->state.show_thumbnails;
}

void korvel_icon_factory_set_show_thumbnails(KorvelIconFactory* factory, bool show_thumbnails)
{
    g_return_if_fail(KORVEL_IS_ICON_FACTORY(factory));
    update_property(factory, "show-thumbnails", factory->state.show_thumbnails, show_thumbnails);
}

// --- The cache

static void sweep(KorvelIconFactory* factory)
{
    // A count of one is the cache's own reference. Images in the recent slots count at least two
    // and so survive, as do those that a caller still holds.
    std::erase_if(factory->state.cache, [](const Cache::value_type& entry) {
        return g_atomic_int_get(&G_OBJECT(entry.second.get())->ref_count) == 1;
    });
}

static void remember(KorvelIconFactory* factory, GdkPixbuf* pixbuf)
{
    auto& state = factory->state;
    // An image already held keeps its slot, so slots are refilled in the order in which images
    // entered, not by their last use. Without this check, one image in steady use would fill all
    // the slots.
    if (std::ranges::any_of(state.recent, [&](const Ref<GdkPixbuf>& recent) { return recent == pixbuf; }))
        return;
    state.recent[state.next_recent] = retain(pixbuf);
    // Wraps around, so slot 31 is followed by slot 0, and filling a slot releases the image that
    // was there.
    state.next_recent = (state.next_recent + 1) % recent_count;
    // A pending sweep is left to run and not put off, so steady loading cannot delay it for ever.
    if (!state.sweep.pending())
        state.sweep = Source::timeout_once(
            sweep_delay, [factory] { sweep(factory); }, sweep_priority);
}

static Ref<GdkPixbuf> cached(KorvelIconFactory* factory, const CacheKey& key)
{
    const auto found = factory->state.cache.find(key);
    if (found == factory->state.cache.end())
        return nullptr;
    // A hit counts as a use, which protects the image from the next sweep. This touches only the
    // recent slots, so the iterator stays valid.
    remember(factory, found->second.get());
    return found->second;
}

static void add_to_cache(KorvelIconFactory* factory, CacheKey key, const Ref<GdkPixbuf>& pixbuf)
{
    // Replaces an older image under the same key, which is how a newly made thumbnail takes over
    // from an outdated one at the same path.
    factory->state.cache.insert_or_assign(std::move(key), pixbuf);
    remember(factory, pixbuf.get());
}

// --- Images

// One of the program's own images. They are always there and always load.
static GdkPixbuf* builtin_image(const char* name)
{
    const std::string_view bytes = embedded_file(name);
    const Ref<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new());
    Error error;
    // A failure ends in g_error, which aborts the program, so callers need not check for null.
    if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                 error.out()) ||
        !gdk_pixbuf_loader_close(loader.get(), error.out()))
        g_error("Cannot load the image %s: %s", name, error.message());
    // The loader owns the pixbuf and is released on return, so the caller needs a reference of its
    // own. Callers here keep it in a static variable for the life of the program.
    return GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader.get())));
}

// Tries the installed image, then the built-in one, then a blank one. It never returns null: if
// even the blank image cannot be allocated, the program aborts. The first two keep their
// proportions, so one side may be shorter than asked.
static Ref<GdkPixbuf> fallback_image(int width, int height)
{
    const std::string path = join_path(extra_resource_get_install_dir(EXTRA_RESOURCE_DATADIR),
                                       "pixmaps/Bravolen/Bravolen-fallback-icon.png");
    if (Ref<GdkPixbuf> image =
            adopt(gdk_pixbuf_new_from_file_at_scale(path.c_str(), width, height, TRUE, nullptr)))
        return image;
    static GdkPixbuf* const builtin = builtin_image("images/fallback-icon.png");
    if (Ref<GdkPixbuf> image = korvel_gdk_pixbuf_scale_ratio(builtin, width, height))
        return image;
    Ref<GdkPixbuf> blank = adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
    if (!blank)
        g_error("Failed to allocate pixbuf memory for %d x %d image\n", width, height);
    // Zero in all four channels makes every pixel fully transparent; a new pixbuf starts with
    // undefined contents.
    gdk_pixbuf_fill(blank.get(), 0);
    return blank;
}

// Small thumbnails, and those whose edge shows through, look better without a frame.
static Ref<GdkPixbuf> framed(GdkPixbuf* thumbnail)
{
    const int width = gdk_pixbuf_get_width(thumbnail);
    const int height = gdk_pixbuf_get_height(thumbnail);
    // An image of 127 x 127 stays as it is, while an opaque one of 128 x 96 gets the frame. An
    // image with an alpha channel is framed only if its edge is opaque.
    if (width + height <= 71 || (width <= 127 && height <= 127) ||
        (gdk_pixbuf_get_has_alpha(thumbnail) && !vek_gdk_pixbuf_has_opaque_edge(thumbnail)))
        return retain(thumbnail);
    static GdkPixbuf* const frame = builtin_image("images/thumbnail-frame.png");
    return vek_gdk_pixbuf_frame(thumbnail, frame, 3, 3, 6, 6);
}

static Ref<GdkPixbuf> load_image_file(const char* path, int width, int height)
{
    // Scaling comes before the decision on the frame, so a 160 x 120 thumbnail loaded for 48 x 48
    // becomes 48 x 36 and is left unframed.
    Ref<GdkPixbuf> image = adopt(gdk_pixbuf_new_from_file_at_scale(path, width, height, TRUE, nullptr));
    if (image && strstr(path, "/.thumbnails/"))
        return framed(image.get());
    return image;
}

// A scalable icon is drawn once into the thumbnail cache rather than rendered anew each time.
static Ref<GdkPixbuf> load_scalable_icon(KorvelIconFactory* factory, const char* filename, int width,
                                         int height)
{
    const Ref<KorvelVfsPath> path = korvel_vfs_path_new(filename, nullptr);
    const Ref<KorvelVfsInfo> info = path ? korvel_vfs_info_new_for_path(path.get(), nullptr) : nullptr;
    // Null here is no final failure: load_themed_icon then lets GTK render the icon.
    if (!info)
        return nullptr;
    const int thumb_class = korvel_icon_factory_thumb_class(width, height);
    KorvelVfsThumbFactory* thumb_factory = factory->state.thumb_factories[thumb_class].get();

    Ref<GdkPixbuf> thumbnail;
    korvel_vfs_thumb_factory_lookup_thumbnail_with_pixbuf(thumb_factory, info.get(), &thumbnail);
    if (!thumbnail) {
        const ThumbClass& box = thumb_classes[thumb_class];
        // Drawn at the size of the class box, not at the size asked for, so that the stored image
        // serves every request in that class. A square icon wanted at 48 x 48 is drawn at 120 x
        // 120, the largest square in a 160 x 120 box, and scaled down at the end.
        thumbnail = adopt(gdk_pixbuf_new_from_file_at_scale(filename, box.width, box.height, TRUE, nullptr));
        if (!thumbnail)
            return nullptr;
        Error error;
        if (!korvel_vfs_thumb_factory_store_thumbnail(thumb_factory, thumbnail.get(), info.get(),
                                                      error.out())) {
            g_warning("Failed to store thumbnail for \"%s\" (%s), disabling thumbnailing",
                      take_string(g_filename_display_name(filename)).c_str(), error.message());
            // Turns off thumbnails of files for the whole factory, and users of the property see
            // the change. The icon drawn here is still returned.
            korvel_icon_factory_set_show_thumbnails(factory, false);
        }
    }
    return vek_gdk_pixbuf_scale_down(thumbnail.get(), true, width, height);
}

static Ref<GdkPixbuf> load_themed_icon(KorvelIconFactory* factory, const char* name, int width, int height)
{
    GtkIconTheme* theme = factory->state.icon_theme.get();
    // The smaller side is looked up, so that a square icon fits the box: 64 x 48 asks for size 48.
    const Owned<GtkIconInfo, gtk_icon_info_free> info(gtk_icon_theme_lookup_icon(
        theme, vek_icon_theme_resolve(theme, name), std::min(width, height), GtkIconLookupFlags()));
    if (!info)
        return nullptr;
    const char* filename = gtk_icon_info_get_filename(info.get());
    // The name belongs to the icon info and is valid only while that lives. It is null for an icon
    // that has no file of its own.
    if (filename && g_str_has_suffix(filename, ".svg")) {
        if (Ref<GdkPixbuf> image = load_scalable_icon(factory, filename, width, height))
            return image;
    }
    return adopt(gtk_icon_info_load_icon(info.get(), nullptr));
}

// The common path for icon names and absolute paths. Without the fallback it returns null on
// failure, which lets callers go on to their next choice.
static Ref<GdkPixbuf> load_named(KorvelIconFactory* factory, const char* name, int width, int height,
                                 bool fallback)
{
    if (!name || !*name)
        return fallback ? fallback_image(width, height) : nullptr;
    CacheKey key{name, width, height};
    if (Ref<GdkPixbuf> image = cached(factory, key))
        return image;
    Ref<GdkPixbuf> image = g_path_is_absolute(name) ? load_image_file(name, width, height)
                                                    : load_themed_icon(factory, name, width, height);
    // Neither the failure nor the fallback image is cached, so an icon that appears later is found
    // on the next call.
    if (!image)
        return fallback ? fallback_image(width, height) : nullptr;
    add_to_cache(factory, std::move(key), image);
    return image;
}

Ref<GdkPixbuf> korvel_icon_factory_load_icon_at_size(KorvelIconFactory* factory, const char* name, int width,
                                                     int height, KorvelFileIconState, bool fallback)
{
    g_return_val_if_fail(KORVEL_IS_ICON_FACTORY(factory), nullptr);
    g_return_val_if_fail(width > 0 && height > 0, nullptr);
    return load_named(factory, name, width, height, fallback);
}

Ref<GdkPixbuf> korvel_icon_factory_load_icon(KorvelIconFactory* factory, const char* name, int size,
                                             KorvelFileIconState icon_state, bool fallback)
{
    return korvel_icon_factory_load_icon_at_size(factory, name, size, size, icon_state, fallback);
}

// --- Thumbnails of files

namespace {

// A thumbnail of the file, and the class in which it was found; a class without a pixbuf was found by the
// path alone.
struct Found {
    Ref<GdkPixbuf> pixbuf;
    int thumb_class = -1;
};

} // namespace

// The string belongs to the file and is freed by the next set_thumb_path for the same class, so it
// must not be kept across one.
static const char* thumb_path(KorvelFile* file, int thumb_class)
{
    return static_cast<const char*>(g_object_get_qdata(G_OBJECT(file), keys().thumb_path[thumb_class]));
}

// A null path clears the entry, as g_strdup passes null through and GObject then removes the data.
static void set_thumb_path(KorvelFile* file, int thumb_class, const char* path)
{
    g_object_set_qdata_full(G_OBJECT(file), keys().thumb_path[thumb_class], g_strdup(path), g_free);
}

// Stealing moves ownership to the caller and empties the slot, so each handed thumbnail is seen
// once.
static Ref<GdkPixbuf> take_handed_thumbnail(KorvelFile* file, int thumb_class)
{
    return adopt(
        static_cast<GdkPixbuf*>(g_object_steal_qdata(G_OBJECT(file), keys().thumb_pixbuf[thumb_class])));
}

static CacheKey thumbnail_key(const char* path, int thumb_class)
{
    // Classes 1 and 2 both use 512, so the same path in either class shares one cache entry.
    const int size = thumb_classes[thumb_class].cached_size;
    return {path, size, size};
}

static Ref<GdkPixbuf> cache_thumbnail(KorvelIconFactory* factory, int thumb_class, const char* path,
                                      GdkPixbuf* thumbnail)
{
    Ref<GdkPixbuf> image = framed(thumbnail);
    add_to_cache(factory, thumbnail_key(path, thumb_class), image);
    return image;
}

// The class itself first, then the larger ones, then the smaller ones.
static std::array<int, KORVEL_ICON_FACTORY_N_THUMB_CLASSES> search_order(int thumb_class)
{
    switch (thumb_class) {
    case 0:
        return {0, 1, 2};
    case 1:
        return {1, 2, 0};
    default:
        return {2, 1, 0};
    }
}

// Looks in order of cost: a thumbnail just handed over, then the cache by known path, then the
// disk. An empty result means that this class has nothing to show.
static Found find_in_class(KorvelIconFactory* factory, KorvelFile* file, int thumb_class)
{
    // A handed thumbnail goes before the cache because it is newer. Without a path there is no key
    // to cache it under, so it is returned unframed for this one call.
    if (Ref<GdkPixbuf> handed = take_handed_thumbnail(file, thumb_class)) {
        if (const char* path = thumb_path(file, thumb_class))
            handed = cache_thumbnail(factory, thumb_class, path, handed.get());
        return {handed, thumb_class};
    }
    const char* path = thumb_path(file, thumb_class);
    if (!path)
        return {};
    if (Ref<GdkPixbuf> image = cached(factory, thumbnail_key(path, thumb_class)))
        return {image, thumb_class};

    // This frees the string that path points to, so path is dead from here on. The entry is set
    // again only if the lookup finds and loads a thumbnail, so no outdated path stays behind.
    set_thumb_path(file, thumb_class, nullptr);
    Ref<GdkPixbuf> loaded;
    const std::optional<std::string> valid = korvel_vfs_thumb_factory_lookup_thumbnail_with_pixbuf(
        factory->state.thumb_factories[thumb_class].get(), korvel_file_get_info(file), &loaded);
    if (!valid || !loaded)
        return {};
    set_thumb_path(file, thumb_class, valid->c_str());
    return {cache_thumbnail(factory, thumb_class, valid->c_str(), loaded.get()), thumb_class};
}

static Found find_thumbnail(KorvelIconFactory* factory, KorvelFile* file, int wanted_class,
                            KorvelFileThumbState thumb_state)
{
    for (const int thumb_class : search_order(wanted_class)) {
        // Only a file in the unknown state is looked up on disk here; in other states the paths
        // recorded on it are relied on.
        if (thumb_state == KORVEL_FILE_THUMB_STATE_UNKNOWN && !thumb_path(file, thumb_class)) {
            const std::optional<std::string> path = korvel_vfs_thumb_factory_lookup_thumbnail_path(
                factory->state.thumb_factories[thumb_class].get(), korvel_file_get_info(file));
            set_thumb_path(file, thumb_class, c_str_or_null(path));
        }
        // Loading a much larger thumbnail costs more than making a small one.
        if (thumb_class > wanted_class + 1) {
            // This holds only for class 2 when class 0 is wanted. The class is reported without an
            // image, so that request_thumbnail can use that thumbnail as its source.
            if (thumb_path(file, thumb_class))
                return {nullptr, thumb_class};
            continue;
        }
        if (Found found = find_in_class(factory, file, thumb_class); found.pixbuf)
            return found;
    }
    return {};
}

static bool is_jpeg(KorvelFile* file)
{
    const KorvelVfsMimeInfo* mime_info = korvel_file_get_info(file)->mime_info.get();
    return mime_info && strcmp(korvel_vfs_mime_info_get_name(mime_info), "image/jpeg") == 0;
}

// Has a thumbnail of the wanted class made, from a larger one where that is cheaper. The new state.
static KorvelFileThumbState request_thumbnail(KorvelIconFactory* factory, KorvelFile* file, int wanted_class,
                                              const Found& found, int width, int height, int queue_limit)
{
    if (!korvel_vfs_thumb_factory_can_thumbnail(factory->state.thumb_factories[wanted_class].get(),
                                                korvel_file_get_info(file)))
        return KORVEL_FILE_THUMB_STATE_NONE;

    const bool jpeg = is_jpeg(file);
    int thumb_class = wanted_class;
    Ref<KorvelFile> source = retain(file);
    if (found.thumb_class > wanted_class) {
        // A JPEG file's own preview is small and quick to read.
        const char* larger = thumb_path(file, found.thumb_class);
        if (larger && !(jpeg && width <= 180 && height <= 180)) {
            // If the larger thumbnail cannot be opened as a file, the source remains the file
            // itself.
            if (Ref<KorvelFile> thumbnail = korvel_file_get_for_uri(larger, nullptr))
                source = std::move(thumbnail);
        }
    } else if (found.thumb_class < 0 && jpeg) {
        // A JPEG with no thumbnail at all gets a small one first. With class 1 wanted, this call
        // queues class 0. A later load that finds class 0 while the state is still loading comes
        // here with found class 0, skips this branch and queues class 1.
        thumb_class = 0;
    }
    // The result is meant for the original file even when the source is a larger thumbnail. The
    // key names the slot of the class being made, where take_handed_thumbnail looks for it.
    korvel_thumbnail_generator_enqueue_thumbnail(factory->state.generators[thumb_class].get(), source.get(),
                                                 file, keys().thumb_pixbuf[thumb_class], queue_limit);
    return KORVEL_FILE_THUMB_STATE_LOADING;
}

// Whether the thumbnail was taken of the file as it is now. One that is new to this is taken to be.
static bool is_current(GdkPixbuf* thumbnail, KorvelFile* file)
{
    const KorvelVfsInfo* info = korvel_file_get_info(file);
    auto* shown_path =
        static_cast<KorvelVfsPath*>(g_object_get_qdata(G_OBJECT(thumbnail), keys().shown_path));
    // The first file shown with this pixbuf leaves its path and modification time on it. The marks
    // stay with the pixbuf while it is cached, so a later load with another time or path returns
    // false.
    if (!shown_path) {
        g_object_set_qdata_full(
            G_OBJECT(thumbnail), keys().shown_path, korvel_vfs_path_ref(info->path.get()),
            [](gpointer path) { korvel_vfs_path_unref(static_cast<KorvelVfsPath*>(path)); });
        // A copy is stored, since the value has to stay as it was when the file's own info
        // changes.
        g_object_set_qdata_full(G_OBJECT(thumbnail), keys().shown_time,
                                g_memdup2(&info->mtime, sizeof info->mtime), g_free);
        return true;
    }
    const auto* shown_time =
        static_cast<const gint64*>(g_object_get_qdata(G_OBJECT(thumbnail), keys().shown_time));
    return korvel_vfs_path_equal(shown_path, info->path.get()) && shown_time && *shown_time == info->mtime;
}

static Ref<GdkPixbuf> load_thumbnail(KorvelIconFactory* factory, KorvelFile* file, int width, int height,
                                     int queue_limit)
{
    const int wanted_class = korvel_icon_factory_thumb_class(width, height);
    const KorvelFileThumbState old_state = korvel_file_get_thumb_state(file);
    Found found = find_thumbnail(factory, file, wanted_class, old_state);

    KorvelFileThumbState state = old_state;
    // Anything short of an image in the wanted class leads to a request, even when a larger or
    // smaller one can be shown meanwhile. In the other states nothing is queued here.
    if ((old_state == KORVEL_FILE_THUMB_STATE_UNKNOWN || old_state == KORVEL_FILE_THUMB_STATE_LOADING) &&
        !(found.pixbuf && found.thumb_class == wanted_class))
        state = request_thumbnail(factory, file, wanted_class, found, width, height, queue_limit);
    korvel_file_set_thumb_state(file, state);

    if (!found.pixbuf) {
        // The loading icon is asked for without a fallback, so a theme that lacks it gives null
        // and the caller moves on to the file's icon name.
        if (state == KORVEL_FILE_THUMB_STATE_LOADING)
            return load_named(factory, loading_icon, width, height, false);
        return nullptr;
    }
    if (!is_current(found.pixbuf.get(), file)) {
        // The file changed since: show the old thumbnail until the new one is made.
        if (const char* path = thumb_path(file, found.thumb_class))
            factory->state.cache.erase(thumbnail_key(path, found.thumb_class));
        // The cache entry above has to go first, because its key is read from the path that this
        // may free. The old image stays valid through the reference in found.
        set_thumb_path(file, wanted_class, nullptr);
        g_object_set_qdata(G_OBJECT(file), keys().thumb_pixbuf[wanted_class], nullptr);
        // An empty Found is passed so that no outdated larger thumbnail serves as the source. The
        // new thumbnail is made from the file itself.
        korvel_file_set_thumb_state(
            file, request_thumbnail(factory, file, wanted_class, {}, width, height, queue_limit));
    }
    GdkPixbuf* image = found.pixbuf.get();
    // Only an image below two thirds on both sides is enlarged. For 128 x 128 the limit is 85
    // after integer division, so 80 x 60 is scaled up and 90 x 60 is not. Otherwise the thumbnail
    // keeps its own size, which may be larger or smaller than asked.
    if (gdk_pixbuf_get_width(image) < width * 2 / 3 && gdk_pixbuf_get_height(image) < height * 2 / 3)
        return korvel_gdk_pixbuf_scale_ratio(image, width, height);
    return found.pixbuf;
}

Ref<GdkPixbuf> korvel_icon_factory_load_file_icon_at_size(KorvelIconFactory* factory, KorvelFile* file,
                                                          KorvelFileIconState icon_state, int width,
                                                          int height, int queue_limit)
{
    g_return_val_if_fail(KORVEL_IS_ICON_FACTORY(factory), nullptr);
    g_return_val_if_fail(KORVEL_IS_FILE(file), nullptr);
    g_return_val_if_fail(width > 0 && height > 0, nullptr);

    // A listing knows neither a launcher's icon nor whether a link leads to a regular file.
    korvel_file_refresh(file);
    const KorvelVfsInfo* info = korvel_file_get_info(file);
    if (info->custom_icon) {
        // No fallback here, or a missing custom icon would hide the thumbnail and the icon name
        // that come next.
        if (Ref<GdkPixbuf> image = load_named(factory, info->custom_icon->c_str(), width, height, false))
            return image;
    }
    if (factory->state.show_thumbnails && info->type == KORVEL_VFS_FILE_TYPE_REGULAR) {
        if (Ref<GdkPixbuf> image = load_thumbnail(factory, file, width, height, queue_limit))
            return image;
    }
    const std::string icon_name =
        korvel_file_get_icon_name(file, icon_state, factory->state.icon_theme.get());
    // The last choice is the only one that allows the fallback image, so a call with valid
    // arguments always returns an image.
    return load_named(factory, icon_name.c_str(), width, height, true);
}

Ref<GdkPixbuf> korvel_icon_factory_load_file_icon(KorvelIconFactory* factory, KorvelFile* file,
                                                  KorvelFileIconState icon_state, int size)
{
    return korvel_icon_factory_load_file_icon_at_size(factory, file, icon_state, size, size, 0);
}
