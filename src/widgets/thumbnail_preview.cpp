/*
 * Fills a framed pane with a picture, a name and a size for one URI, and attaches such a pane to a
 * file chooser. Every change goes through vek_thumbnail_preview_set_uri(), which chooses between
 * three cases: nothing selected, a URI that maps to a local path, and any other URI. The local
 * case asks the file system and may have a thumbnail made, while the remote one shows just what
 * the cache holds. All three write to the widgets kept in the instance's state, so init has to
 * build those before its first call with a null URI.
 */
#include "widgets/thumbnail_preview.h"

#include "base/i18n.h"
#include "base/signal.h"
#include "base/text.h"
#include "widgets/compat.h"
#include "widgets/icon_names.h"
#include "widgets/library.h"
#include "widgets/pixbuf.h"
#include "widgets/thumbnail.h"

#include <algorithm>

#include <sys/stat.h>

struct VekThumbnailPreview {
    GtkFrame parent;

    // These pointers hold no references of their own: the widgets belong to the containers below
    // the frame and last as long as they stay packed there.
    struct State {
        GtkImage* image;
        GtkLabel* name_label;
        GtkLabel* size_label;
    } state;
};

struct VekThumbnailPreviewClass {
    GtkFrameClass parent;
};

DEFINE_TYPE(VekThumbnailPreview, vek_thumbnail_preview, GTK_TYPE_FRAME)

namespace {

struct SpecialFile {
    mode_t format;
    const char* icon;
    const char* description;
};

} // namespace

static constexpr int thumbnail_size = 128;

// N_() just marks the texts for translation, because a constant table cannot call gettext;
// show_local_file() translates the matching one with _() when it shows it.
static constexpr SpecialFile special_files[] = {
    {S_IFBLK, "gnome-fs-blockdev", N_("Block Device")}, {S_IFCHR, "gnome-fs-chardev", N_("Character Device")},
    {S_IFDIR, "gnome-fs-directory", N_("Folder")},      {S_IFIFO, "gnome-fs-fifo", N_("FIFO")},
    {S_IFSOCK, "gnome-fs-socket", N_("Socket")},
};

static std::string size_text(guint64 size)
{
    constexpr double kibi = 1024;
    if (size > kibi * kibi * kibi)
        return strprintf("%0.1f GB", size / (kibi * kibi * kibi));
    if (size > kibi * kibi)
        return strprintf("%0.1f MB", size / (kibi * kibi));
    if (size > kibi)
        return strprintf("%0.1f kB", size / kibi);
    // Only sizes up to 1024 get here, so the cast that matches %lu loses nothing even where gulong
    // is narrower than guint64.
    return strprintf("%lu B", static_cast<gulong>(size));
}

// Frames a picture only if its longer side reaches 128 pixels and its edge is opaque: 128x96
// qualifies by size, 100x80 comes back as it was. If the frame image cannot be loaded, the bare
// thumbnail is used.
static Ref<GdkPixbuf> with_frame(Ref<GdkPixbuf> thumbnail)
{
    GdkPixbuf* image = thumbnail.get();
    if (std::max(gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image)) < thumbnail_size ||
        !vek_gdk_pixbuf_has_opaque_edge(image))
        return thumbnail;

    const std::string path = join_path(vek_get_data_dir(), "pixmaps/bravolen/vek-thumbnail-frame.png");
    const Ref<GdkPixbuf> frame = adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
    return frame ? vek_gdk_pixbuf_frame(image, frame.get(), 3, 3, 6, 6) : thumbnail;
}

static void show_thumbnail(VekThumbnailPreview* preview, Ref<GdkPixbuf> thumbnail)
{
    if (thumbnail)
        gtk_image_set_from_pixbuf(preview->state.image, with_frame(std::move(thumbnail)).get());
    else
        gtk_image_set_from_stock(preview->state.image, GTK_STOCK_MISSING_IMAGE, GTK_ICON_SIZE_DIALOG);
}

static void show_texts(VekThumbnailPreview* preview, const std::string& name, const std::string& size)
{
    gtk_label_set_text(preview->state.name_label, name.c_str());
    gtk_label_set_text(preview->state.size_label, size.c_str());
}

static void show_local_file(VekThumbnailPreview* preview, const char* uri, const char* path)
{
    // The display name is valid UTF-8 even where the file name is not, which the label needs.
    const std::string name = take_string(g_filename_display_basename(path));
    struct stat status;
    // A failed stat() leaves nothing usable in the struct. Zeroed, it matches no special file and
    // no regular one, so the size stays blank and the thumbnail lookups still run.
    if (stat(path, &status) != 0)
        status = {};

    // The mask strips the permission bits: mode 040755 becomes 040000, which is S_IFDIR. As stat()
    // follows symbolic links, a link to a folder is shown as a folder.
    const auto* special = std::ranges::find(special_files, status.st_mode & S_IFMT, &SpecialFile::format);
    if (special != std::end(special_files)) {
        show_texts(preview, name, _(special->description));
        gtk_image_set_from_icon_name(preview->state.image, vek_icon_theme_resolve(nullptr, special->icon),
                                     GTK_ICON_SIZE_DIALOG);
        return;
    }

    show_texts(preview, name, S_ISREG(status.st_mode) ? size_text(status.st_size) : "");
    // Only this lookup notices that an image has been edited since its thumbnail was made.
    const Ref<GdkPixbuf> current = vek_thumbnail_get_for_file(path, thumbnail_size, nullptr);
    // An outdated thumbnail is preferred to the missing-image icon.
    show_thumbnail(preview, current ? current : vek_thumbnail_get_for_uri(uri, thumbnail_size, nullptr));
}

static void show_remote_file(VekThumbnailPreview* preview, const char* uri)
{
    // Takes what follows the last slash, so a URI ending in "/dir/b.png" shows "b.png". One that
    // ends in a slash would leave an empty name and is shown whole.
    const char* slash = strrchr(uri, '/');
    show_texts(preview, take_string(g_filename_display_name(slash && slash[1] ? slash + 1 : uri)), "");
    show_thumbnail(preview, vek_thumbnail_get_for_uri(uri, thumbnail_size, nullptr));
}

void vek_thumbnail_preview_set_uri(VekThumbnailPreview* preview, const char* uri)
{
    g_return_if_fail(VEK_IS_THUMBNAIL_PREVIEW(preview));

    gtk_widget_set_sensitive(GTK_WIDGET(preview), uri != nullptr);
    if (!uri) {
        show_texts(preview, _("No file selected"), "");
        show_thumbnail(preview, nullptr);
    } else if (const auto path = take_optional_string(g_filename_from_uri(uri, nullptr, nullptr))) {
        show_local_file(preview, uri, path->c_str());
    } else {
        show_remote_file(preview, uri);
    }
}

// Gives the pane the background of the file list beside it.
static void on_background_style_set(GtkWidget* background)
{
    // The colour is copied by value, since changing the background below may replace the style it
    // was read from.
    const GdkColor base = compat_gtk_widget_get_style(background)->base[GTK_STATE_NORMAL];
    const auto self = reinterpret_cast<gpointer>(on_background_style_set);
    // gtk_widget_modify_bg() emits "style-set" again, so without the block this handler would call
    // itself over and over.
    g_signal_handlers_block_by_func(background, self, background);
    gtk_widget_modify_bg(background, GTK_STATE_NORMAL, &base);
    g_signal_handlers_unblock_by_func(background, self, background);
}

// Returning TRUE ends the emission before the button's own handler runs, so it is neither pressed
// nor highlighted.
static gboolean swallow_event(GtkWidget*)
{
    return TRUE;
}

// A button that does not react looks like one more column header of the file list.
static GtkWidget* make_header()
{
    GtkWidget* label = gtk_label_new(_("Preview"));
    gtk_misc_set_alignment(GTK_MISC(label), 0, 0.5);

    GtkWidget* button = gtk_button_new();
    gtk_container_add(GTK_CONTAINER(button), label);
    for (const char* signal :
         {"button-press-event", "button-release-event", "enter-notify-event", "leave-notify-event"})
        connect_object(button, signal, swallow_event, button);
    return button;
}

static GtkWidget* make_details(VekThumbnailPreview::State& state)
{
    state.image = GTK_IMAGE(gtk_image_new());
    // The pixel size overrides GTK_ICON_SIZE_DIALOG for named icons; pixbufs keep their own size.
    gtk_image_set_pixel_size(state.image, 64);
    // The fixed request keeps the layout steady while pictures change; one of 128 pixels leaves 12
    // on each side.
    gtk_widget_set_size_request(GTK_WIDGET(state.image), 152, 152);

    state.name_label = GTK_LABEL(gtk_label_new(nullptr));
    gtk_label_set_justify(state.name_label, GTK_JUSTIFY_CENTER);
    // Cutting the middle keeps a long name from widening the pane and leaves both its start and
    // its extension readable.
    gtk_label_set_ellipsize(state.name_label, PANGO_ELLIPSIZE_MIDDLE);
    state.size_label = GTK_LABEL(gtk_label_new(nullptr));

    GtkWidget* box = gtk_vbox_new(FALSE, 2);
    gtk_container_set_border_width(GTK_CONTAINER(box), 2);
    for (GtkWidget* child :
         {GTK_WIDGET(state.image), GTK_WIDGET(state.name_label), GTK_WIDGET(state.size_label)})
        gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 0);
    return box;
}

static void vek_thumbnail_preview_class_init(VekThumbnailPreviewClass*)
{
    // The class is set up before its first instance, and so ahead of the _() lookups in instance
    // init.
    vek_i18n_init();
}

static void vek_thumbnail_preview_init(VekThumbnailPreview* preview)
{
    GtkWidget* column = gtk_vbox_new(FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), make_header(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), make_details(preview->state), FALSE, FALSE, 0);

    GtkWidget* background = gtk_event_box_new();
    connect_object(background, "style-set", on_background_style_set, background, G_CONNECT_AFTER);
    gtk_container_add(GTK_CONTAINER(background), column);
    // This shows what is inside the frame but not the frame itself, which is left to whoever
    // creates the pane.
    gtk_widget_show_all(background);

    gtk_frame_set_shadow_type(GTK_FRAME(preview), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(preview), background);
    vek_thumbnail_preview_set_uri(preview, nullptr);
}

GtkWidget* vek_thumbnail_preview_new()
{
    return GTK_WIDGET(g_object_new(VEK_TYPE_THUMBNAIL_PREVIEW, nullptr));
}

static void on_update_preview(VekThumbnailPreview* preview, GtkFileChooser* chooser)
{
    // Without a preview URI the chooser's selected URI is used; if that is missing too, the pane
    // shows that no file is selected.
    std::optional<std::string> uri = take_optional_string(gtk_file_chooser_get_preview_uri(chooser));
    if (!uri)
        uri = take_optional_string(gtk_file_chooser_get_uri(chooser));
    vek_thumbnail_preview_set_uri(preview, c_str_or_null(uri));
}

void vek_gtk_file_chooser_add_thumbnail_preview(GtkFileChooser* chooser)
{
    g_return_if_fail(GTK_IS_FILE_CHOOSER(chooser));

    GtkWidget* preview = vek_thumbnail_preview_new();
    gtk_file_chooser_set_preview_widget(chooser, preview);
    gtk_file_chooser_set_preview_widget_active(chooser, TRUE);
    // The pane shows the name itself, so the chooser's own label would repeat it.
    gtk_file_chooser_set_use_preview_label(chooser, FALSE);
    gtk_widget_show(preview);

    connect_object(chooser, "update-preview", on_update_preview, VEK_THUMBNAIL_PREVIEW(preview));
    // The signal reports later changes only, so the current state is fetched once by hand.
    on_update_preview(VEK_THUMBNAIL_PREVIEW(preview), chooser);
}
