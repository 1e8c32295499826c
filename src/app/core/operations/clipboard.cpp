/*
 * Offers files on a display's CLIPBOARD selection as a text list and pastes such lists into a
 * folder, through one manager object shared per display. Copy and cut record the files in the
 * manager's state, and the text is built from that record when a program asks for it. Pasting asks
 * for the contents and ends in a callback that starts the link, move or copy. Separately, a check
 * of the offered targets updates can_paste and then announces it. The manager lives as long as its
 * references and takes its files off the clipboard when it goes.
 */
#include "app/core/operations/clipboard.h"

#include "app/core/model/file_monitor.h"
#include "app/core/prompts/error_dialog.h"
#include "base/i18n.h"
#include "base/property.h"
#include "base/signal.h"
#include "base/weak_ref.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

// Make it through korvel_clipboard_manager_get_for_display, which fills `clipboard`. Init leaves
// that empty, and checking, copying, pasting and finalize use it without a test.
struct KorvelClipboardManager {
    GObject parent;

    struct State {
        Ref<GtkClipboard> clipboard;
        // The answer of the latest finished check; false until the first answer arrives.
        bool can_paste = false;
        GdkAtom copied_files = GDK_NONE;
        // Belongs to `files` and means nothing without them: clear_contents leaves it as it was,
        // so has_cutted_file tests both.
        bool cut = false;
        // What this process put on the clipboard, in the order in which the clipboard lists it: the reverse
        // of the order given. A file that goes is taken out of `files` and left out of the text.
        std::vector<KorvelFile*> order;
        // Holds a reference to each file until the file is destroyed, the list is replaced or
        // another owner takes the clipboard. `order` has bare pointers that may outlive their
        // files, so look them up here before use.
        std::unordered_map<KorvelFile*, Ref<KorvelFile>> files;
        // Watches every file of the list with one handler.
        Ref<KorvelFileMonitor> file_monitor;
        Connection file_destroyed;
        Connection owner_change;
    } state;
};

struct KorvelClipboardManagerClass {
    GObjectClass parent;

    void (*changed)(KorvelClipboardManager* manager);
};

DEFINE_TYPE(KorvelClipboardManager, korvel_clipboard_manager, G_TYPE_OBJECT)

static constexpr const char* manager_key = "korvel-clipboard-manager";
static constexpr const char* copied_files_target = "x-special/gnome-copied-files";

// GTK hands these numbers back to get_contents as `info`, which tells it the form that was asked
// for.
enum Target : guint { TARGET_COPIED_FILES = 0, TARGET_UTF8_STRING = 1 };

static const GtkTargetEntry clipboard_targets[] = {
    {const_cast<gchar*>(copied_files_target), 0, TARGET_COPIED_FILES},
    {const_cast<gchar*>("UTF8_STRING"), 0, TARGET_UTF8_STRING},
};

static guint changed_signal;

// ---- What the clipboard offers

static void targets_received(GtkClipboard*, GdkAtom* atoms, gint n_atoms, gpointer user_data)
{
    // Takes over the reference that check_targets added. It also keeps the manager alive while the
    // handlers below run, even if one of them lets go of the last other reference.
    const Ref<KorvelClipboardManager> manager = adopt(static_cast<KorvelClipboardManager*>(user_data));
    auto& state = manager->state;
    state.can_paste = false;
    // A failed request brings null atoms, which leaves can_paste false.
    for (gint index = 0; atoms && index < n_atoms; ++index)
        state.can_paste = state.can_paste || atoms[index] == state.copied_files;
    // can_paste is final before either signal goes out, so handlers of both read the new value.
    // Both are sent even when the value has not changed.
    g_signal_emit(manager.get(), changed_signal, 0);
    g_object_notify(G_OBJECT(manager.get()), "can-paste");
}

static void check_targets(KorvelClipboardManager* manager)
{
    // The answer may come after the last holder has let go, so the request carries a reference of
    // its own.
    gtk_clipboard_request_targets(manager->state.clipboard.get(), targets_received, g_object_ref(manager));
}

// Where the display tells of every new owner, "owner-change" checks; elsewhere our own changes must.
static void check_targets_unless_told(KorvelClipboardManager* manager)
{
    if (!gdk_display_supports_selection_notification(
            gtk_clipboard_get_display(manager->state.clipboard.get())))
        check_targets(manager);
}

// ---- What this process put there

static void drop_files(KorvelClipboardManager* manager)
{
    auto& state = manager->state;
    // Disconnects while the monitor is still held, then lets the monitor go. Calling this with
    // nothing recorded does no harm: put_files does so the first time, and finalize does when its
    // clear has already emptied the state.
    state.file_destroyed.disconnect();
    state.file_monitor.reset();
    state.files.clear();
    state.order.clear();
}

static void on_file_destroyed(KorvelClipboardManager* manager, KorvelFile* file)
{
    // Releases the manager's reference but leaves the bare pointer in `order`, as a key that is no
    // longer found. For a file outside the list this does nothing.
    manager->state.files.erase(file);
}

static std::string file_list_text(KorvelClipboardManager* manager)
{
    KorvelVfsPathList paths;
    paths.reserve(manager->state.files.size());
    // Walks `order` because the map keeps none. With C, B, A in it and B destroyed since, the text
    // lists C and then A.
    for (KorvelFile* file : manager->state.order) {
        if (manager->state.files.contains(file))
            paths.push_back(retain(korvel_file_get_path(file)));
    }
    return korvel_vfs_path_list_to_string(paths);
}

// Runs when a program asks, not when the files are copied, so files destroyed in between are
// missing from the text. The file format starts with a line "cut" or "copy"; UTF8_STRING gets the
// bare list, fit for a text field.
static void get_contents(GtkClipboard*, GtkSelectionData* data, guint info, gpointer owner)
{
    auto* manager = KORVEL_CLIPBOARD_MANAGER(owner);
    std::string text = file_list_text(manager);
    if (info == TARGET_COPIED_FILES)
        text.insert(0, manager->state.cut ? "cut\n" : "copy\n");
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(text.data()), gint(text.size()));
}

// Another owner took the clipboard.
static void clear_contents(GtkClipboard*, gpointer owner)
{
    // From here on has_cutted_file is false for the old files, so they no longer count as cut.
    drop_files(KORVEL_CLIPBOARD_MANAGER(owner));
}

// Records the new list before claiming the clipboard, so that get_contents finds it complete as
// soon as a program can ask. An empty span still claims the clipboard, with an empty list.
static void put_files(KorvelClipboardManager* manager, std::span<KorvelFile* const> files, bool cut)
{
    auto& state = manager->state;
    drop_files(manager);
    state.cut = cut;
    state.order.reserve(files.size());
    state.files.reserve(files.size());
    // Walking backwards turns A, B, C into C, B, A. A file given twice is kept once, at its last
    // place: A, B, A becomes A, B.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (state.files.try_emplace(*file, retain(*file)).second)
            state.order.push_back(*file);
    }
    state.file_monitor = korvel_file_monitor_get_default();
    state.file_destroyed =
        connect_signal(state.file_monitor.get(), "file-destroyed", on_file_destroyed, manager);

    // As the owner, a second copy replaces the contents without clearing the list that it has just made.
    gtk_clipboard_set_with_owner(state.clipboard.get(), clipboard_targets, G_N_ELEMENTS(clipboard_targets),
                                 get_contents, clear_contents, G_OBJECT(manager));
    check_targets_unless_told(manager);
}

void korvel_clipboard_manager_copy_files(KorvelClipboardManager* manager, std::span<KorvelFile* const> files)
{
    g_return_if_fail(KORVEL_IS_CLIPBOARD_MANAGER(manager));
    put_files(manager, files, false);
}

void korvel_clipboard_manager_cut_files(KorvelClipboardManager* manager, std::span<KorvelFile* const> files)
{
    g_return_if_fail(KORVEL_IS_CLIPBOARD_MANAGER(manager));
    put_files(manager, files, true);
}

bool korvel_clipboard_manager_get_can_paste(KorvelClipboardManager* manager)
{
    g_return_val_if_fail(KORVEL_IS_CLIPBOARD_MANAGER(manager), false);
    return manager->state.can_paste;
}

bool korvel_clipboard_manager_has_cutted_file(KorvelClipboardManager* manager, KorvelFile* file)
{
    g_return_val_if_fail(KORVEL_IS_CLIPBOARD_MANAGER(manager), false);
    g_return_val_if_fail(KORVEL_IS_FILE(file), false);
    return manager->state.cut && manager->state.files.contains(file);
}

// ---- Pasting

namespace {

// Carries a paste across the wait for the clipboard. The manager and the target folder are held
// until the answer comes; the parent may be destroyed meanwhile and is then null.
struct PasteRequest {
    Ref<KorvelClipboardManager> manager;
    Ref<KorvelVfsPath> target;
    WeakRef<GtkWidget> parent;
    KorvelNewFilesClosure new_files;
    bool link;
};

// What another program offered: "copy" or "cut" on a line of its own, in any case, before the list. Any
// other text is a list to copy.
struct Offer {
    bool cut = false;
    // A view into the text given to read_offer, which must outlive the offer.
    std::string_view list;
};

Offer read_offer(std::string_view text)
{
    for (const auto& [word, cut] : {std::pair{"copy\n", false}, std::pair{"cut\n", true}}) {
        const size_t length = std::strlen(word);
        if (text.size() >= length && g_ascii_strncasecmp(text.data(), word, length) == 0)
            return {cut, text.substr(length)};
    }
    return {false, text};
}

} // namespace

static void contents_received(GtkClipboard* clipboard, GtkSelectionData* data, gpointer user_data)
{
    // Takes ownership of the request that paste_files allocated, so the early return frees it too.
    const std::unique_ptr<PasteRequest> request(static_cast<PasteRequest*>(user_data));
    GtkWidget* parent = request->parent.get();
    const guchar* bytes = gtk_selection_data_get_data(data);
    const gint length = gtk_selection_data_get_length(data);
    // GTK reports a failed request with a negative length. That and empty data become an empty
    // text, which leads to the error dialog below.
    const std::string text = bytes && length > 0
                                 ? std::string(reinterpret_cast<const char*>(bytes), size_t(length))
                                 : std::string();
    const Offer offer = read_offer(text);
    // The copy gives the parser a terminated string, which a view does not promise. Parse errors
    // are not asked for: a list that yields no paths ends in the same message as an empty
    // clipboard.
    const KorvelVfsPathList paths =
        offer.list.empty() ? KorvelVfsPathList()
                           : korvel_vfs_path_list_from_string(std::string(offer.list).c_str(), nullptr);
    if (paths.empty()) {
        korvel_dialogs_show_error(parent, nullptr, "%s", _("There is nothing on the clipboard to paste"));
        return;
    }

    const Ref<KorvelApplication> application = korvel_application_get();
    KorvelVfsPath* target = request->target.get();
    // Link is tested first, so files that were cut but are pasted as links are linked, not moved.
    if (request->link)
        korvel_application_link_into(application.get(), parent, paths, target, std::move(request->new_files));
    else if (offer.cut)
        korvel_application_move_into(application.get(), parent, paths, target, std::move(request->new_files));
    else
        korvel_application_copy_into(application.get(), parent, paths, target, std::move(request->new_files));
    // What was cut is on its way: it cannot be pasted again, whichever program offered it.
    if (offer.cut)
        gtk_selection_owner_set_for_display(gtk_clipboard_get_display(clipboard), nullptr,
                                            GDK_SELECTION_CLIPBOARD, GDK_CURRENT_TIME);
    // Must follow the release of the selection above, or the check could still see the old offer
    // and leave can_paste true.
    check_targets_unless_told(request->manager.get());
}

void korvel_clipboard_manager_paste_files(KorvelClipboardManager* manager, KorvelVfsPath* target_path,
                                          GtkWidget* parent, KorvelNewFilesClosure new_files, bool link)
{
    g_return_if_fail(KORVEL_IS_CLIPBOARD_MANAGER(manager));
    g_return_if_fail(target_path != nullptr);
    g_return_if_fail(parent == nullptr || GTK_IS_WIDGET(parent));

    // The toolkit carries a bare pointer, so ownership passes to contents_received, which frees
    // the request.
    auto* request = new PasteRequest{retain(manager), retain(target_path), WeakRef<GtkWidget>(parent),
                                     std::move(new_files), link};
    gtk_clipboard_request_contents(manager->state.clipboard.get(), manager->state.copied_files,
                                   contents_received, request);
}

// ---- The manager of a display

Ref<KorvelClipboardManager> korvel_clipboard_manager_get_for_display(GdkDisplay* display)
{
    g_return_val_if_fail(GDK_IS_DISPLAY(display), nullptr);
    GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
    if (auto* manager =
            static_cast<KorvelClipboardManager*>(g_object_get_data(G_OBJECT(clipboard), manager_key)))
        return retain(manager);

    Ref<KorvelClipboardManager> manager =
        adopt(KORVEL_CLIPBOARD_MANAGER(g_object_new(KORVEL_TYPE_CLIPBOARD_MANAGER, nullptr)));
    auto& state = manager->state;
    state.clipboard = retain(clipboard);
    g_object_set_data(G_OBJECT(clipboard), manager_key, manager.get());
    // The handler holds a bare pointer, so that the connection does not keep the manager alive;
    // finalize has to disconnect it.
    state.owner_change = connect_signal(clipboard, "owner-change",
                                        [manager = manager.get()](GdkEvent*) { check_targets(manager); });
    // "owner-change" tells of later changes only, so what the clipboard offers already has to be
    // asked for once.
    check_targets(manager.get());
    return manager;
}

static void korvel_clipboard_manager_init(KorvelClipboardManager* manager)
{
    manager->state.copied_files = gdk_atom_intern_static_string(copied_files_target);
}

static void korvel_clipboard_manager_finalize(GObject* object)
{
    // get_contents needs the manager to build the text, so files that it still offers must leave
    // the clipboard with it. The clear calls clear_contents on this object, which is why it comes
    // before anything is taken apart.
    auto* manager = KORVEL_CLIPBOARD_MANAGER(object);
    auto& state = manager->state;
    // The toolkit would call back into the going manager when it lets go of the clipboard later.
    if (gtk_clipboard_get_owner(state.clipboard.get()) == object)
        gtk_clipboard_clear(state.clipboard.get());
    drop_files(manager);
    state.owner_change.disconnect();
    // The clipboard has the manager's bare pointer under this key. Left there, it would make the
    // next korvel_clipboard_manager_get_for_display return a dead object.
    g_object_set_data(G_OBJECT(state.clipboard.get()), manager_key, nullptr);
    finalize_instance<KorvelClipboardManager>(object);
}

static void korvel_clipboard_manager_class_init(KorvelClipboardManagerClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = korvel_clipboard_manager_finalize;
    // targets_received emits by this id; the class is set up before its first instance exists, so
    // the id is always set by then.
    changed_signal = add_signal(
        klass, "changed", {},
        {.flags = G_SIGNAL_RUN_FIRST, .class_offset = G_STRUCT_OFFSET(KorvelClipboardManagerClass, changed)});
    install_properties<KorvelClipboardManager>(
        klass, {
                   property<korvel_clipboard_manager_get_can_paste>(
                       g_param_spec_boolean("can-paste", "can-paste", "can-paste", false, G_PARAM_READABLE)),
               });
}
