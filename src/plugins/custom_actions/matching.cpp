// Which actions fit a selection, and the command line of one for it.

#include "base/i18n.h"
#include "plugins/custom_actions/command.h"
#include "plugins/custom_actions/model_private.h"
#include "vfs/mime/database.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace {

// One selected file as the matching sees it.
struct Candidate {
    std::string name;
    guint kinds;
};

// The patterns of one row, compiled once for the whole selection.
struct RowPatterns {
    size_t index;
    const UcaRow* row;
    std::vector<Owned<GPatternSpec, g_pattern_spec_free>> specs;
};

} // namespace

static guint kinds_of_type(std::string_view type)
{
    static constexpr std::array<std::pair<std::string_view, guint>, 6> applications{{
        {"javascript", KORVEL_UCA_TYPE_TEXT_FILES},
        {"x-awk", KORVEL_UCA_TYPE_TEXT_FILES},
        {"x-csh", KORVEL_UCA_TYPE_TEXT_FILES},
        {"xhtml+xml", KORVEL_UCA_TYPE_TEXT_FILES},
        {"xml", KORVEL_UCA_TYPE_TEXT_FILES},
        {"ogg", KORVEL_UCA_TYPE_AUDIO_FILES},
    }};
    if (type == "inode/directory")
        return KORVEL_UCA_TYPE_DIRECTORIES;
    if (type.starts_with("audio/"))
        return KORVEL_UCA_TYPE_AUDIO_FILES;
    if (type.starts_with("image/"))
        return KORVEL_UCA_TYPE_IMAGE_FILES;
    if (type.starts_with("text/"))
        return KORVEL_UCA_TYPE_TEXT_FILES;
    if (type.starts_with("video/"))
        return KORVEL_UCA_TYPE_VIDEO_FILES;
    if (type.starts_with("application/")) {
        const std::string_view subtype = type.substr(strlen("application/"));
        for (const auto& [name, kinds] : applications) {
            if (subtype == name)
                return kinds;
        }
    }
    return 0;
}

static guint kinds_of(KorvelVfsMimeInfo* mime_info)
{
    if (!mime_info)
        return KORVEL_UCA_TYPE_OTHER_FILES;
    guint kinds = kinds_of_type(korvel_vfs_mime_info_get_name(mime_info));
    if (const Ref<KorvelVfsMimeDatabase> database = korvel_vfs_mime_database_get_default();
        !kinds && database) {
        for (const Ref<KorvelVfsMimeInfo>& type :
             korvel_vfs_mime_database_get_infos_for_info(database.get(), mime_info))
            kinds |= kinds_of_type(korvel_vfs_mime_info_get_name(type.get()));
    }
    return kinds ? kinds : KORVEL_UCA_TYPE_OTHER_FILES;
}

// The selected files, or none when one of them lies in the trash.
static std::optional<std::vector<Candidate>> candidates_of(FileInfoSpan files)
{
    // A selection holds many files of few types.
    std::unordered_map<KorvelVfsMimeInfo*, guint> kinds_by_type;
    std::vector<Candidate> candidates;
    for (KorvelxFileInfo* file : files) {
        const Ref<KorvelVfsInfo> info = korvelx_file_info_get_vfs_info(file);
        if (!info || !info->path ||
            korvel_vfs_path_get_scheme(info->path.get()) == KORVEL_VFS_PATH_SCHEME_TRASH)
            return std::nullopt;
        KorvelVfsMimeInfo* type = info->mime_info.get();
        auto [known, added] = kinds_by_type.try_emplace(type, 0);
        if (added)
            known->second = kinds_of(type);
        // Patterns are UTF-8, and so is the name that they are matched against.
        candidates.push_back({korvel_vfs_path_dup_display_name(info->path.get()), known->second});
    }
    return candidates;
}

static bool fits(const RowPatterns& row, const Candidate& candidate)
{
    return (row.row->types & candidate.kinds) && std::ranges::any_of(row.specs, [&](const auto& spec) {
               return g_pattern_match_string(spec.get(), candidate.name.c_str());
           });
}

std::vector<TreePath> korvel_uca_model_match(KorvelUcaModel* uca_model, FileInfoSpan files)
{
    g_return_val_if_fail(KORVEL_UCA_IS_MODEL(uca_model), std::vector<TreePath>());

    const auto& rows = uca_model->state.rows;
    if (files.empty())
        return {};
    std::vector<RowPatterns> offered;
    for (size_t index = 0; index < rows.size(); ++index) {
        const UcaRow& row = *rows[index];
        if (row.patterns.empty() || (files.size() > 1 && !row.multiple_selection))
            continue;
        RowPatterns& patterns = offered.emplace_back(RowPatterns{index, &row});
        for (const std::string& pattern : row.patterns)
            patterns.specs.emplace_back(g_pattern_spec_new(pattern.c_str()));
    }
    // Only then are the files looked at: a large selection usually leaves no row to offer.
    if (offered.empty())
        return {};
    const std::optional<std::vector<Candidate>> candidates = candidates_of(files);
    if (!candidates)
        return {};
    for (const Candidate& candidate : *candidates) {
        if (offered.empty())
            break;
        std::erase_if(offered, [&](const RowPatterns& row) { return !fits(row, candidate); });
    }

    std::vector<TreePath> paths;
    for (const RowPatterns& row : offered)
        paths.emplace_back(gtk_tree_path_new_from_indices(gint(row.index), -1));
    return paths;
}

std::optional<std::vector<std::string>>
korvel_uca_model_parse_argv(KorvelUcaModel* uca_model, GtkTreeIter* iter, FileInfoSpan files, GError** error)
{
    g_return_val_if_fail(KORVEL_UCA_IS_MODEL(uca_model), std::nullopt);
    g_return_val_if_fail(iter->stamp == uca_model->stamp, std::nullopt);

    const UcaRow& row = *uca_row(iter);
    if (!row.command) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, _("Command not configured"));
        return std::nullopt;
    }
    std::vector<UcaTarget> targets;
    for (KorvelxFileInfo* file : files)
        targets.push_back({korvelx_file_info_get_uri(file), korvelx_file_info_get_name(file)});
    std::optional<std::string> line = uca_expand_command(*row.command, targets, error);
    if (!line)
        return std::nullopt;
    return std::vector<std::string>{"/bin/sh", "-c", std::move(*line)};
}
