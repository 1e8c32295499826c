// The simple renamers as the bulk renamer gets them, and files whose records are real.
#pragma once

#include "extensions/renamer.h"

#include <string>

// Loads the renamers' module through the provider factory, once, with the transformations that start-up
// registers, and returns a new set of the six renamers in the provider's order.
RenamerList make_renamers();

// A new renamer of the type of that name, such as "KorvelSbrRemoveRenamer".
Ref<KorvelxRenamer> make_renamer(const char* type_name);

#define TEST_TYPE_DISK_FILE (test_disk_file_get_type())
DECLARE_TYPE(TestDiskFile, test_disk_file, TEST, DISK_FILE)

// A file whose record is made from the disk when it is asked for: with every detail, or, as a listing
// makes it, from the type alone.
Ref<TestDiskFile> make_disk_file(const std::string& path, bool from_listing = false);

// Calls the renamer as the rename model does, for a file that does not matter to it.
std::string process(KorvelxRenamer* renamer, const std::string& text, guint index = 0);

// A window that shows the renamer, on the screen and with the focus.
Ref<GtkWidget> show_renamer(KorvelxRenamer* renamer);

// Whether the control has the colours of a setting that cannot give a result.
bool marked_invalid(GtkWidget* control);

// The control that the label with this text, without its mnemonic, names.
GtkWidget* labelled(GtkWidget* root, const std::string& label);
// The combo box that offers this choice.
GtkComboBox* combo_box_offering(GtkWidget* root, const std::string& choice);
