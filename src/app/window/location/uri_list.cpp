/*
 * Joins the URIs of a path list into one string and hands it over as drag data; an empty list
 * gives empty text.
 */
#include "app/window/location/uri_list.h"

std::string korvel_uri_list_to_string(const KorvelVfsPathList& paths)
{
    std::string text;
    for (const Ref<KorvelVfsPath>& path : paths)
        text += korvel_vfs_path_dup_uri(path.get()) + "\r\n";
    return text;
}

void korvel_uri_list_set_selection(GtkSelectionData* data, const KorvelVfsPathList& paths)
{
    const std::string text = korvel_uri_list_to_string(paths);
    // GTK copies the bytes, so the local string may go afterwards.
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(text.c_str()), int(text.size()));
}
