/*
 * Keeps the list of send-to targets and picks those that can take a given selection. The list
 * joins a built-in mail target with the desktop files found in the "Korvel/sendto" data folders.
 * It is loaded when the shared instance is created, and the first query starts watching those
 * folders, after which a change there rebuilds the whole list. Targets are stored in descending
 * order and read backwards, so callers get them ascending.
 */
#include "app/core/operations/sendto_model.h"

#include "app/core/model/file.h"
#include "app/core/operations/sendto_email.h"
#include "base/i18n.h"
#include "base/weak_ref.h"
#include "extensions/file_info.h"
#include "vfs/files/monitor.h"
#include "vfs/install/prefix.h"

#include <algorithm>
#include <cstring>

struct KorvelSendtoModel {
    GObject parent;

    struct State {
        // Null until the first query, which is also how the query knows that the watches are still
        // to be set up.
        Ref<KorvelVfsMonitor> monitor;
        // Each handle's callback carries a bare pointer to the model, so all of them must be
        // removed before the model is freed.
        std::vector<KorvelVfsMonitorHandle*> watches;
        // In descending byte order of the desktop ids.
        std::vector<Ref<KorvelVfsMimeApplication>> handlers;
    } state;
};

struct KorvelSendtoModelClass {
    GObjectClass parent;
};

DEFINE_TYPE(KorvelSendtoModel, korvel_sendto_model, G_TYPE_OBJECT)

static constexpr const char* sendto_folder = "Korvel/sendto/";
static constexpr const char* email_desktop_id = "bravolen-sendto-email.desktop";
// A data folder may still carry a launcher for the e-mail program; the built-in target stands for it.
static constexpr const char* email_desktop_name = "Korvel/sendto/korvel-sendto-email.desktop";

// Inserts before the first smaller id, which keeps the descending order: with "c" and "a" held,
// "b" goes before "a". An equal id lands behind those already there.
static void insert_handler(KorvelSendtoModel* model, Ref<KorvelVfsMimeApplication> handler)
{
    auto& handlers = model->state.handlers;
    const char* id = korvel_vfs_mime_application_get_desktop_id(handler.get());
    const auto place = std::ranges::find_if(handlers, [id](const Ref<KorvelVfsMimeApplication>& other) {
        return std::strcmp(korvel_vfs_mime_application_get_desktop_id(other.get()), id) < 0;
    });
    handlers.insert(place, std::move(handler));
}

// Only adds to the list, so a reload must empty it first. Targets that cannot be created are left
// out without a message.
static void load(KorvelSendtoModel* model)
{
    // The "%F" is the desktop entry code for a list of files, so one run gets the whole selection.
    // The string must live until the handler is created, as the description below only points into
    // it.
    const std::string command = std::string(korvel_sendto_email_name) + " %F";
    const KorvelVfsMimeDesktopFile email{.name = _("Mail Recipient"),
                                         .icon = "internet-mail",
                                         .command = command.c_str(),
                                         .mime_types = nullptr};
    if (auto handler = korvel_vfs_mime_application_new_from_file_virtual(nullptr, email_desktop_id, &email))
        insert_handler(model, std::move(handler));

    for (const std::string& name :
         extra_resource_match(YOLM_RESOURCE_DATA, "Korvel/sendto/*.desktop", true)) {
        if (name == email_desktop_name)
            continue;
        const auto path = extra_resource_lookup(YOLM_RESOURCE_DATA, name.c_str());
        if (!path)
            continue;
        // The id is the name below the send-to folder: "Korvel/sendto/foo.desktop" gives
        // "foo.desktop".
        const std::string desktop_id = name.substr(std::strlen(sendto_folder));
        if (auto handler = korvel_vfs_mime_application_new_from_file(path->c_str(), desktop_id.c_str()))
            insert_handler(model, std::move(handler));
    }
}

// Rebuilds everything whatever the event was. Lists handed out earlier hold their own references,
// so they survive the clearing.
static void on_folder_changed(KorvelVfsMonitor*, KorvelVfsMonitorHandle*, KorvelVfsMonitorEvent,
                              KorvelVfsPath*, KorvelVfsPath*, gpointer user_data)
{
    auto* model = static_cast<KorvelSendtoModel*>(user_data);
    model->state.handlers.clear();
    load(model);
}

static void watch_folders(KorvelSendtoModel* model)
{
    model->state.monitor = korvel_vfs_monitor_get_default();
    for (const std::string& folder : extra_resource_dirs(YOLM_RESOURCE_DATA)) {
        const std::string sendto = folder + "/" + sendto_folder;
        if (Ref<KorvelVfsPath> path = korvel_vfs_path_new(sendto.c_str(), nullptr)) {
            // A folder that cannot be watched is passed over, and only real handles are kept for
            // removal.
            if (KorvelVfsMonitorHandle* handle = korvel_vfs_monitor_add_directory(
                    model->state.monitor.get(), path.get(), on_folder_changed, model))
                model->state.watches.push_back(handle);
        }
    }
}

// Expects at least one file. A target must pass for every file, so one misfit rules it out.
static bool accepts(KorvelVfsMimeApplication* handler, const GList* files)
{
    const KorvelVfsMimeHandlerFlags flags =
        korvel_vfs_mime_handler_get_flags(KORVEL_VFS_MIME_HANDLER(handler));
    if (files->next && !(flags & KORVEL_VFS_MIME_HANDLER_SUPPORTS_MULTI))
        return false;
    const std::span<const std::string> types = korvel_vfs_mime_application_get_mime_types(handler);
    for (const GList* node = files; node; node = node->next) {
        auto* file = static_cast<KorvelFile*>(node->data);
        // A file in the trash is offered only to targets that take URIs.
        if (!(flags & KORVEL_VFS_MIME_HANDLER_SUPPORTS_URIS) &&
            korvel_vfs_path_get_scheme(korvel_file_get_path(file)) == KORVEL_VFS_PATH_SCHEME_TRASH)
            return false;
        // One matching type per file is enough, and an empty list takes everything. With
        // "image/png" and "image/jpeg" listed, a PNG and a JPEG together pass, but a PNG and a
        // text file do not.
        if (!types.empty() && std::ranges::none_of(types, [file](const std::string& type) {
                return korvelx_file_info_has_mime_type(KORVELX_FILE_INFO(file), type.c_str());
            }))
            return false;
    }
    return true;
}

std::vector<Ref<KorvelVfsMimeApplication>> korvel_sendto_model_get_matching(KorvelSendtoModel* model,
                                                                            const GList* files)
{
    g_return_val_if_fail(KORVEL_IS_SENDTO_MODEL(model), std::vector<Ref<KorvelVfsMimeApplication>>());
    // Comes before the test for an empty selection, so even a query without files starts the
    // watches.
    if (!model->state.monitor)
        watch_folders(model);
    std::vector<Ref<KorvelVfsMimeApplication>> matching;
    if (!files)
        return matching;
    const auto& handlers = model->state.handlers;
    // Reading backwards yields ascending byte order, in which capitals precede small letters.
    for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler) {
        if (accepts(handler->get(), files))
            matching.push_back(*handler);
    }
    return matching;
}

Ref<KorvelSendtoModel> korvel_sendto_model_get_default()
{
    // Held weakly, so the callers' references keep the model alive.
    static WeakRef<KorvelSendtoModel> instance;
    return shared_instance(instance, [] {
        Ref<KorvelSendtoModel> model =
            adopt(KORVEL_SENDTO_MODEL(g_object_new(KORVEL_TYPE_SENDTO_MODEL, nullptr)));
        load(model.get());
        return model;
    });
}

static void korvel_sendto_model_finalize(GObject* object)
{
    auto* model = KORVEL_SENDTO_MODEL(object);
    // Runs while the monitor is still held. If no query was ever made the list is empty and the
    // null monitor is not touched.
    for (KorvelVfsMonitorHandle* handle : model->state.watches)
        korvel_vfs_monitor_remove(model->state.monitor.get(), handle);
    finalize_instance<KorvelSendtoModel>(object);
}

static void korvel_sendto_model_class_init(KorvelSendtoModelClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = korvel_sendto_model_finalize;
}

static void korvel_sendto_model_init(KorvelSendtoModel*) {}
