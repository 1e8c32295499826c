// The one shared description of the detailed list's columns: their order, which are shown and their
// widths, kept in the preferences "last-details-view-column-order", "last-details-view-visible-columns"
// and "last-details-view-column-widths", and followed when those change. Only the ten columns from
// KORVEL_COLUMN_DATE_ACCESSED to KORVEL_COLUMN_NONE are columns of the list; the name is always shown.
//
// It is also a list model of ten rows, one a position, for the column editor: the column's name, whether
// it may be hidden and moved, and whether it is shown. Main thread only.
//
// Signal "columns-changed" (): the order or the visibility changed.
#pragma once

#include "app/core/model/enums.h"
#include "base/object.h"
#include "base/ref.h"

#include <gtk/gtk.h>

#include <array>

#define KORVEL_TYPE_COLUMN_MODEL (korvel_column_model_get_type())
DECLARE_TYPE(KorvelColumnModel, korvel_column_model, KORVEL, COLUMN_MODEL)

inline constexpr int KORVEL_COLUMN_MODEL_N_COLUMNS = KORVEL_COLUMN_NONE + 1;

enum KorvelColumnModelColumn {
    KORVEL_COLUMN_MODEL_COLUMN_NAME,
    KORVEL_COLUMN_MODEL_COLUMN_MUTABLE,
    KORVEL_COLUMN_MODEL_COLUMN_VISIBLE,
};

// The shared model, made on first use.
Ref<KorvelColumnModel> korvel_column_model_get_default();

// Swaps the columns at the positions of the two rows, and stores the new order.
void korvel_column_model_exchange(KorvelColumnModel* model, GtkTreeIter* first, GtkTreeIter* second);
KorvelColumn korvel_column_model_get_column_for_iter(KorvelColumnModel* model, GtkTreeIter* iter);
// The column at each position; owned by the model.
const std::array<KorvelColumn, KORVEL_COLUMN_MODEL_N_COLUMNS>&
korvel_column_model_get_column_order(KorvelColumnModel* model);
// Translated.
const char* korvel_column_model_get_column_name(KorvelColumnModel* model, KorvelColumn column);
bool korvel_column_model_get_column_visible(KorvelColumnModel* model, KorvelColumn column);
// The name column stays visible.
void korvel_column_model_set_column_visible(KorvelColumnModel* model, KorvelColumn column, bool visible);
int korvel_column_model_get_column_width(KorvelColumnModel* model, KorvelColumn column);
void korvel_column_model_set_column_width(KorvelColumnModel* model, KorvelColumn column, int width);
