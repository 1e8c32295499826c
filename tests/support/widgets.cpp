/*
 * Walks a widget tree depth first and picks widgets by type or by the text of their labels. The
 * label and button searches both build on find_widgets, which takes the children of a widget from
 * children_of and calls itself for them. The lists hold plain pointers without a reference, so a
 * result is of use only while the tree lives.
 */
#include "support/widgets.h"

#include <stdexcept>

static std::vector<GtkWidget*> children_of(GtkWidget* widget)
{
    std::vector<GtkWidget*> children;
    // GTK takes a C function pointer here, so the lambda captures nothing and gets the list
    // through the data argument.
    const auto add = [](GtkWidget* child, gpointer list) {
        static_cast<std::vector<GtkWidget*>*>(list)->push_back(child);
    };
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), add, &children);
    return children;
}

std::vector<GtkWidget*> find_widgets(GtkWidget* root, GType type)
{
    std::vector<GtkWidget*> found;
    // The root is tested before its children, so a match comes ahead of the matches inside it.
    if (g_type_is_a(G_OBJECT_TYPE(root), type))
        found.push_back(root);
    for (GtkWidget* child : children_of(root)) {
        for (GtkWidget* widget : find_widgets(child, type))
            found.push_back(widget);
    }
    return found;
}

std::vector<std::string> label_texts(GtkWidget* root)
{
    std::vector<std::string> texts;
    for (GtkWidget* label : find_widgets(root, GTK_TYPE_LABEL)) {
        if (gtk_widget_get_visible(label))
            texts.emplace_back(gtk_label_get_text(GTK_LABEL(label)));
    }
    return texts;
}

GtkButton* find_button(GtkWidget* root, const std::string& text)
{
    for (GtkWidget* button : find_widgets(root, GTK_TYPE_BUTTON)) {
        // The whole list must equal this one text, so a button with a second visible label does
        // not match.
        if (label_texts(button) == std::vector{text})
            return GTK_BUTTON(button);
    }
    throw std::runtime_error("No button has the text: " + text);
}
