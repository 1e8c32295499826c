#include "app/window/file_icon.h"

#include "widgets/icon_names.h"

Ref<GdkPixbuf> korvel_file_load_icon(KorvelFile* file, GdkScreen* screen, int size, KorvelFileIconState state)
{
    GtkIconTheme* theme = gtk_icon_theme_get_for_screen(screen);
    const std::string name = korvel_file_get_icon_name(file, state, theme);
    return vek_icon_theme_load_icon(theme, name.c_str(), size, GTK_ICON_LOOKUP_USE_BUILTIN);
}

GtkWidget* korvel_file_menu_item_new(KorvelFile* file, GdkScreen* screen, int icon_size)
{
    GtkWidget* item = gtk_image_menu_item_new_with_label(korvel_file_get_display_name(file));
    if (const Ref<GdkPixbuf> icon = korvel_file_load_icon(file, screen, icon_size)) {
        gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), gtk_image_new_from_pixbuf(icon.get()));
    }
    return item;
}
