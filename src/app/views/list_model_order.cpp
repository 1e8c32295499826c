/*
 * Compares two files for a folder's list by reducing each to a small key and putting the keys
 * through a chain of tests. Directories are set apart first if the order asks for it, then the
 * chosen column decides, and the display names settle ties in columns that read the file's record.
 * Nothing is kept between calls and no record is refreshed here, so for columns that need stat the
 * caller must read the records before it compares.
 */
#include "app/views/list_model_order.h"

#include "app/core/model/file.h"

#include <cstring>

bool list_model_column_needs_stat(KorvelColumn column)
{
    // The name columns and the folder's own order are answered before the default, so that sorting
    // by them never waits for stat.
    switch (column) {
    case KORVEL_COLUMN_NAME:
    case KORVEL_COLUMN_FILE_NAME:
    case KORVEL_COLUMN_NONE:
        return false;
    default:
        return list_model_column_sorts(column);
    }
}

bool list_model_column_sorts(KorvelColumn column)
{
    return column != KORVEL_COLUMN_FILE && column != KORVEL_COLUMN_METAINFO && column >= 0 &&
           column <= KORVEL_COLUMN_METAINFO;
}

template <typename T>
static int three_way(T a, T b)
{
    // Comparing instead of subtracting keeps large or unsigned values from overflowing or wrapping
    // into the wrong sign.
    return a < b ? -1 : a > b ? 1 : 0;
}

static const char* mime_name(const KorvelVfsInfo* info)
{
    // A file without a MIME type counts as the empty string, so it comes before the named types
    // when ascending.
    return info->mime_info ? korvel_vfs_mime_info_get_name(info->mime_info.get()) : "";
}

static const char* mime_comment(const KorvelVfsInfo* info)
{
    return info->mime_info ? korvel_vfs_mime_info_get_comment(info->mime_info.get()) : "";
}

ListModelSortKey list_model_sort_key(KorvelFile* file)
{
    const KorvelVfsInfo* info = korvel_file_get_info(file);
    return {file, info, info->display_name.c_str(), info->type == KORVEL_VFS_FILE_TYPE_DIRECTORY};
}

// The names compared from the last ASCII character that is no digit before their first difference: the same
// result as from their start, since the name order reads every ASCII byte as a character of its own and looks
// back only over the digits before a difference. A sort spends most of its comparisons in common prefixes.
static int compare_names(const char* a, const char* b, bool case_sensitive)
{
    std::size_t same = 0;
    while (a[same] == b[same] && a[same])
        ++same;
    if (a[same] == b[same])
        return 0;
    // Bytes from 0x80 up are stepped over so that no UTF-8 character is split, and digits so that
    // a number is compared whole: "file12" and "file13" first differ at index 5, step back to 4,
    // and are compared as "12" and "13".
    while (same > 0 && (static_cast<unsigned char>(a[same - 1]) >= 0x80 || g_ascii_isdigit(a[same - 1])))
        --same;
    return korvel_file_compare_names(a + same, b + same, case_sensitive);
}

static int compare_file_names(const KorvelVfsInfo* a, const KorvelVfsInfo* b, bool case_sensitive)
{
    const char* name_a = korvel_vfs_path_get_name(a->path.get());
    const char* name_b = korvel_vfs_path_get_name(b->path.get());
    return case_sensitive ? std::strcmp(name_a, name_b) : g_ascii_strcasecmp(name_a, name_b);
}

// The column's own key, without the names that break its ties.
static int compare_keys(KorvelColumn column, const KorvelVfsInfo* a, const KorvelVfsInfo* b)
{
    switch (column) {
    case KORVEL_COLUMN_TYPE:
        return g_ascii_strcasecmp(mime_comment(a), mime_comment(b));
    case KORVEL_COLUMN_MIME_TYPE:
        return g_ascii_strcasecmp(mime_name(a), mime_name(b));
    case KORVEL_COLUMN_SIZE:
        return three_way(a->size, b->size);
    case KORVEL_COLUMN_PERMISSIONS:
        // The mask drops the file type bits: 0100644 compares as 0644.
        return three_way(a->mode & 07777u, b->mode & 07777u);
    case KORVEL_COLUMN_OWNER:
        return three_way(a->uid, b->uid);
    case KORVEL_COLUMN_GROUP:
        return three_way(a->gid, b->gid);
    case KORVEL_COLUMN_DATE_MODIFIED:
        return three_way(a->mtime, b->mtime);
    case KORVEL_COLUMN_DATE_ACCESSED:
        return three_way(a->atime, b->atime);
    default:
        return 0;
    }
}

static int compare_by_column(const ListModelOrder& order, const ListModelSortKey& a,
                             const ListModelSortKey& b)
{
    switch (order.column) {
    case KORVEL_COLUMN_NONE:
        return 0;
    case KORVEL_COLUMN_NAME:
        return compare_names(a.name, b.name, order.case_sensitive);
    case KORVEL_COLUMN_FILE_NAME:
        return compare_file_names(a.info, b.info, order.case_sensitive);
    default:
        // Two files of equal size give 0 here and go on to their names.
        if (const int result = compare_keys(order.column, a.info, b.info))
            return result;
        return compare_names(a.name, b.name, order.case_sensitive);
    }
}

int list_model_compare(const ListModelOrder& order, const ListModelSortKey& a, const ListModelSortKey& b)
{
    if (order.folders_first && a.directory != b.directory)
        return a.directory ? -1 : 1;
    // The sign also turns the tie-breaking names round, but not the directory test above, which
    // has already returned.
    return order.sign * compare_by_column(order, a, b);
}

int list_model_compare(const ListModelOrder& order, KorvelFile* a, KorvelFile* b)
{
    return list_model_compare(order, list_model_sort_key(a), list_model_sort_key(b));
}
