// Settings files and desktop entries: groups of keys, some with localised values.
//
// A handle is used by one thread at a time. The texts that it returns are its own and stay valid until it
// closes. A null group is the default group, whose keys stand before the first header.
#pragma once

#include "base/owned.h"
#include "util/resource.h"

#include <span>

class YolmRc;

// Writes pending changes and frees the handle. RcHandle calls this.
void yolm_rc_close(YolmRc* rc);
using RcHandle = Owned<YolmRc, yolm_rc_close>;

// One file. Fails when it cannot be read; a writable handle of a missing file is empty.
RcHandle yolm_rc_simple_open(const char* filename, bool readonly);
// The user's copy of a resource, read over the system's copies. Only the user's is ever written.
RcHandle yolm_rc_config_open(YolmResourceType type, const char* resource, bool readonly);

// Replaces the file if anything has changed. A failure is logged and leaves the file as it was, the handle
// dirty, and the reason in errno.
bool yolm_rc_flush(YolmRc* rc);
// Keeps the changes in the handle, but off the disk.
void yolm_rc_rollback(YolmRc* rc);
bool yolm_rc_is_dirty(const YolmRc* rc);
bool yolm_rc_is_readonly(const YolmRc* rc);
const char* yolm_rc_get_locale(const YolmRc* rc);

// The default group comes first, as "[NULL]".
std::vector<std::string> yolm_rc_get_groups(const YolmRc* rc);
std::optional<std::vector<std::string>> yolm_rc_get_entries(const YolmRc* rc, const char* group);
bool yolm_rc_has_group(const YolmRc* rc, const char* group);
void yolm_rc_delete_group(YolmRc* rc, const char* group, bool global);

// The current group, on which all the functions below work. Setting one that is missing adds it.
const char* yolm_rc_get_group(const YolmRc* rc);
void yolm_rc_set_group(YolmRc* rc, const char* group);

bool yolm_rc_has_entry(const YolmRc* rc, const char* key);
void yolm_rc_delete_entry(YolmRc* rc, const char* key, bool global);

const char* yolm_rc_read_entry(const YolmRc* rc, const char* key, const char* fallback);
const char* yolm_rc_read_entry_untranslated(const YolmRc* rc, const char* key, const char* fallback);
bool yolm_rc_read_bool_entry(const YolmRc* rc, const char* key, bool fallback);
int yolm_rc_read_int_entry(const YolmRc* rc, const char* key, int fallback);
// A null delimiter is ",".
std::optional<std::vector<std::string>> yolm_rc_read_list_entry(const YolmRc* rc, const char* key,
                                                                const char* delimiter);

void yolm_rc_write_entry(YolmRc* rc, const char* key, const char* value);
void yolm_rc_write_bool_entry(YolmRc* rc, const char* key, bool value);
void yolm_rc_write_int_entry(YolmRc* rc, const char* key, int value);
void yolm_rc_write_list_entry(YolmRc* rc, const char* key, std::span<const std::string> value,
                              const char* delimiter);
