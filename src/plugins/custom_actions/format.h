// The file that keeps the custom actions, "uca.xml": one root element `actions`, and in it one `action` per
// action with its texts and an empty element for each kind of file that it applies to. Plain data, any
// thread.
#pragma once

#include <glib.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The kinds of file that an action applies to.
enum KorvelUcaTypes : guint {
    KORVEL_UCA_TYPE_DIRECTORIES = 1 << 0,
    KORVEL_UCA_TYPE_AUDIO_FILES = 1 << 1,
    KORVEL_UCA_TYPE_IMAGE_FILES = 1 << 2,
    KORVEL_UCA_TYPE_OTHER_FILES = 1 << 3,
    KORVEL_UCA_TYPE_TEXT_FILES = 1 << 4,
    KORVEL_UCA_TYPE_VIDEO_FILES = 1 << 5,
};

// One action as the file states it: texts as they stand, "" where the file has none.
struct UcaRecord {
    std::string name;
    std::string description;
    std::string icon;
    std::string command;
    // Separated by ";".
    std::string patterns;
    guint types = 0;

    bool operator==(const UcaRecord&) const = default;
};

// Appends the actions of `text` to `actions`. Of the localised names and descriptions, the one that fits
// `locale` best is taken (none: only the plain one). On failure the actions read before it stay.
bool uca_parse(std::string_view text, const char* locale, std::vector<UcaRecord>& actions, GError** error);

// The whole file for these actions.
std::string uca_format(std::span<const UcaRecord> actions);
