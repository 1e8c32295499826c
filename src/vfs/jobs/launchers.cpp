/*
 * Turns a call on the main thread into a running job and hands the caller a reference to it.
 * Copies and moves become transfer jobs and deep counts have a job type of their own; the other
 * operations pack their arguments into values, in a fixed order, and launch a simple job with a
 * handler for the worker. The forms for one path mostly wrap it in a list of one and call the list
 * form. A failed argument check logs and returns null with the error untouched, while a refused
 * operation returns null with the error set, so callers must not read the error merely because
 * they got null.
 */
#include "vfs/jobs/launchers.h"

#include "vfs/files/utils.h"
#include "vfs/jobs/deep_count_job.h"
#include "vfs/jobs/io_jobs.h"
#include "vfs/jobs/transfer_job.h"

// A failed check, logged in the words of the check.
#define return_val_unless(condition, text, value) \
    do { \
        if (!(condition)) { \
            g_return_if_fail_warning(G_LOG_DOMAIN, G_STRFUNC, text); \
            return value; \
        } \
    } while (false)

// The value has to hold the paths on its own: korvel_vfs_change_mode and change_owner pass a local
// list that is gone once they return, while the job still runs.
static Value path_list_parameter(const KorvelVfsPathList& paths)
{
    return korvel_vfs_simple_job_parameter(KORVEL_VFS_TYPE_PATH_LIST, &paths);
}

// Copy and move differ just in the flag. Creating the job can be refused, which leaves the reason
// in the error and nothing to launch.
static Ref<KorvelVfsJob> transfer(const KorvelVfsPathList& sources, const KorvelVfsPathList& targets,
                                  bool move, GError** error)
{
    Ref<KorvelVfsJob> job = korvel_vfs_transfer_job_new(sources, targets, move, error);
    if (job)
        korvel_vfs_job_launch(job.get());
    return job;
}

Ref<KorvelVfsJob> korvel_vfs_copy_files(const KorvelVfsPathList& source_path_list,
                                        const KorvelVfsPathList& target_path_list, GError** error)
{
    // GLib's rule for errors: the caller may pass NULL to ignore them, but a place that it does
    // pass must be empty, since an error is not to be written over another.
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    // Sources and targets pair up by position. Three sources with two targets are logged and give
    // null without an error; two empty lists pass this check.
    g_return_val_if_fail(source_path_list.size() == target_path_list.size(), nullptr);
    return transfer(source_path_list, target_path_list, false, error);
}

Ref<KorvelVfsJob> korvel_vfs_copy_file(KorvelVfsPath* source_path, KorvelVfsPath* target_path, GError** error)
{
    g_return_val_if_fail(source_path != NULL, nullptr);
    g_return_val_if_fail(target_path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    // The parameters are borrowed, so each list of one takes a reference of its own. Both lists
    // are temporaries that last until the call has returned.
    return korvel_vfs_copy_files({retain(source_path)}, {retain(target_path)}, error);
}

Ref<KorvelVfsJob> korvel_vfs_move_files(const KorvelVfsPathList& source_path_list,
                                        const KorvelVfsPathList& target_path_list, GError** error)
{
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    g_return_val_if_fail(source_path_list.size() == target_path_list.size(), nullptr);
    return transfer(source_path_list, target_path_list, true, error);
}

Ref<KorvelVfsJob> korvel_vfs_move_file(KorvelVfsPath* source_path, KorvelVfsPath* target_path, GError** error)
{
    g_return_val_if_fail(source_path != NULL, nullptr);
    g_return_val_if_fail(target_path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    return korvel_vfs_move_files({retain(source_path)}, {retain(target_path)}, error);
}

// Linking does not go through a transfer job: the handler gets two values, the sources first and
// the targets second.
Ref<KorvelVfsJob> korvel_vfs_link_files(const KorvelVfsPathList& source_path_list,
                                        const KorvelVfsPathList& target_path_list, GError** error)
{
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    // The text to log is not the C++ condition here, and g_return_val_if_fail would log the
    // condition as written.
    return_val_unless(source_path_list.size() == target_path_list.size(),
                      "g_list_length (source_path_list) == g_list_length (target_path_list)", nullptr);
    std::vector<Value> parameters;
    parameters.push_back(path_list_parameter(source_path_list));
    parameters.push_back(path_list_parameter(target_path_list));
    return korvel_vfs_simple_job_launch(korvel_vfs_io_jobs_link, std::move(parameters));
}

Ref<KorvelVfsJob> korvel_vfs_link_file(KorvelVfsPath* source_path, KorvelVfsPath* target_path, GError** error)
{
    g_return_val_if_fail(source_path != NULL, nullptr);
    g_return_val_if_fail(target_path != NULL, nullptr);
    // A root is refused at either end as a bad argument, so it is logged and the error stays
    // unset.
    return_val_unless(!korvel_vfs_path_is_root(source_path), "!korvel_vfs_path_is_root (source_path)",
                      nullptr);
    return_val_unless(!korvel_vfs_path_is_root(target_path), "!korvel_vfs_path_is_root (target_path)",
                      nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    return korvel_vfs_link_files({retain(source_path)}, {retain(target_path)}, error);
}

// A job of one handler over a list of paths, and nothing else.
static Ref<KorvelVfsJob> over_paths(KorvelVfsSimpleJobFunc handler, const KorvelVfsPathList& paths)
{
    std::vector<Value> parameters;
    parameters.push_back(path_list_parameter(paths));
    return korvel_vfs_simple_job_launch(handler, std::move(parameters));
}

Ref<KorvelVfsJob> korvel_vfs_unlink_files(const KorvelVfsPathList& path_list, GError** error)
{
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    // No check for local paths comes first, unlike for making directories or creating files: the
    // list goes to the handler as it is.
    return over_paths(korvel_vfs_io_jobs_unlink, path_list);
}

Ref<KorvelVfsJob> korvel_vfs_unlink_file(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    return korvel_vfs_unlink_files({retain(path)}, error);
}

Ref<KorvelVfsJob> korvel_vfs_make_directories(const KorvelVfsPathList& path_list, GError** error)
{
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    // The whole list is checked before a job exists, so one refused path means that nothing is
    // started for the others either.
    if (!_korvel_vfs_check_only_local(path_list, error))
        return nullptr;
    return over_paths(korvel_vfs_io_jobs_mkdir, path_list);
}

Ref<KorvelVfsJob> korvel_vfs_make_directory(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    return korvel_vfs_make_directories({retain(path)}, error);
}

Ref<KorvelVfsJob> korvel_vfs_create_files(const KorvelVfsPathList& path_list, GError** error)
{
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    if (!_korvel_vfs_check_only_local(path_list, error))
        return nullptr;
    return over_paths(korvel_vfs_io_jobs_create, path_list);
}

Ref<KorvelVfsJob> korvel_vfs_create_file(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    return korvel_vfs_create_files({retain(path)}, error);
}

Ref<KorvelVfsJob> korvel_vfs_change_mode(KorvelVfsPath* path, KorvelVfsFileMode dir_mask,
                                         KorvelVfsFileMode dir_mode, KorvelVfsFileMode file_mask,
                                         KorvelVfsFileMode file_mode, bool recursive, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    // One list serves both the check and the job's first value.
    const KorvelVfsPathList paths{retain(path)};
    if (!_korvel_vfs_check_only_local(paths, error))
        return nullptr;
    std::vector<Value> parameters;
    parameters.push_back(path_list_parameter(paths));
    // The handler finds its values by position: the paths at 0, these four at 1 to 4 and the
    // recursive flag at 5. The four share one type, so swapping two of them would still compile.
    for (const KorvelVfsFileMode mode : {dir_mask, dir_mode, file_mask, file_mode})
        parameters.push_back(korvel_vfs_simple_job_parameter(KORVEL_VFS_TYPE_FILE_MODE, mode));
    parameters.push_back(korvel_vfs_simple_job_parameter(G_TYPE_BOOLEAN, recursive));
    return korvel_vfs_simple_job_launch(korvel_vfs_io_jobs_chmod, std::move(parameters));
}

// Shared by the owner and group forms, which have checked the path and the error place already.
// The values are the paths, uid, gid and the recursive flag, in that order.
static Ref<KorvelVfsJob> change_owner(KorvelVfsPath* path, gint uid, gint gid, bool recursive, GError** error)
{
    const KorvelVfsPathList paths{retain(path)};
    if (!_korvel_vfs_check_only_local(paths, error))
        return nullptr;
    std::vector<Value> parameters;
    parameters.push_back(path_list_parameter(paths));
    parameters.push_back(korvel_vfs_simple_job_parameter(G_TYPE_INT, uid));
    parameters.push_back(korvel_vfs_simple_job_parameter(G_TYPE_INT, gid));
    parameters.push_back(korvel_vfs_simple_job_parameter(G_TYPE_BOOLEAN, recursive));
    return korvel_vfs_simple_job_launch(korvel_vfs_io_jobs_chown, std::move(parameters));
}

Ref<KorvelVfsJob> korvel_vfs_change_group(KorvelVfsPath* path, gint gid, bool recursive, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    // An id of -1 stands for the one not to change, as in chown(2): a call with gid 100 packs uid
    // -1 and gid 100.
    return change_owner(path, -1, gid, recursive, error);
}

Ref<KorvelVfsJob> korvel_vfs_change_owner(KorvelVfsPath* path, gint uid, bool recursive, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    return change_owner(path, uid, -1, recursive, error);
}

Ref<KorvelVfsJob> korvel_vfs_deep_count(KorvelVfsPath* path, KorvelVfsDeepCountFlags flags, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    Ref<KorvelVfsJob> job = korvel_vfs_deep_count_job_new(path, flags);
    // Launching leaves the caller's reference alone, so the one held here can be returned
    // afterwards.
    korvel_vfs_job_launch(job.get());
    return job;
}

Ref<KorvelVfsJob> korvel_vfs_listdir(KorvelVfsPath* path, GError** error)
{
    g_return_val_if_fail(path != NULL, nullptr);
    g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
    std::vector<Value> parameters;
    // The single path is packed as a path and not as a list of one, so this handler's first value
    // has another type than that of the handlers above.
    parameters.push_back(korvel_vfs_simple_job_parameter(KORVEL_VFS_TYPE_PATH, path));
    return korvel_vfs_simple_job_launch(korvel_vfs_io_jobs_listdir, std::move(parameters));
}
