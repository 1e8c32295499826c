// Marks the texts that the user reads: _("text") translates, N_("text") only marks a text in a table, and
// P_("%d file", "%d files", count) picks the plural form.
#pragma once

#include <glib/gi18n-lib.h>

#define P_(singular, plural, count) dngettext(GETTEXT_PACKAGE, singular, plural, count)
