// Finding things in a tree of widgets the way a user does: by their kind and by their text.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

// The widgets of a type at or below `root`, in packing order, a container's internal children included.
std::vector<GtkWidget*> find_widgets(GtkWidget* root, GType type);

// The texts of the visible labels, without mnemonics and markup.
std::vector<std::string> label_texts(GtkWidget* root);

// The button, check box or radio button with this text. Throws when there is none.
GtkButton* find_button(GtkWidget* root, const std::string& text);
