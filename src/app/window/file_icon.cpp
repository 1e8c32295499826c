/*
 * Looks icons up in the factory that belongs to the screen's icon theme; a menu item goes without
 * an image when there is none.
 */
#include "app/window/file_icon.h"

#include "app/core/icons/icon_factory.h"

Ref<GdkPixbuf> korvel_file_load_icon(KorvelFile* file, GdkScreen* screen, int size, KorvelFileIconState state)
{
    const Ref<KorvelIconFactory> factory =
        korvel_icon_factory_get_for_icon_theme(gtk_icon_theme_get_for_screen(screen));
    return korvel_icon_factory_load_file_icon(factory.get(), file, state, size);
}

GtkWidget* korvel_file_menu_item_new(KorvelFile* file, GdkScreen* screen, int icon_size)
{
    // This constructor reads no mnemonics, so the underscore in "my_folder" stays visible.
    GtkWidget* item = gtk_image_menu_item_new_with_label(korvel_file_get_display_name(file));
    if (const Ref<GdkPixbuf> icon = korvel_file_load_icon(file, screen, icon_size))
        gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), gtk_image_new_from_pixbuf(icon.get()));
    return item;
}
