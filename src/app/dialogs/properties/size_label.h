// The value of the "Size:" row of the properties dialog: a file's size in bytes, or for a folder the running
// total of a deep count, with a busy indicator that appears after a second and stops the count when it is
// clicked. Property "file" (KorvelFile, read-write). Main thread only; the count runs on a job's worker.
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"

#include <gtk/gtk.h>

#include <string>

#define KORVEL_TYPE_SIZE_LABEL (korvel_size_label_get_type())
DECLARE_TYPE(KorvelSizeLabel, korvel_size_label, KORVEL, SIZE_LABEL)

GtkWidget* korvel_size_label_new();
// Borrowed; null when none is shown.
KorvelFile* korvel_size_label_get_file(KorvelSizeLabel* size_label);
void korvel_size_label_set_file(KorvelSizeLabel* size_label, KorvelFile* file);

// The decimal digits of a number, grouped as a locale's "thousands_sep" and "grouping" say: each entry of
// the grouping is used in turn, the last non-zero one repeats, and CHAR_MAX ends the grouping.
std::string korvel_size_label_group_digits(guint64 number, const char* separator, const char* grouping);
// "1,024 Bytes", or beyond 1024 bytes "1.0 kB (1,025 Bytes)", in the process's locale.
std::string korvel_size_label_file_size_text(guint64 size);
