// The program that attaches files to a new message of the user's mail reader, after offering to pack them
// into one archive. The executable runs it as an internal command, with the files as its arguments.
#pragma once

#include "vfs/files/info.h"

#include <glib.h>

#include <span>
#include <string>

inline constexpr const char* korvel_sendto_email_name = "bravolen-sendto-email";

int korvel_sendto_email_main(int argc, char** argv);

// A modal error dialog: "<what>." over "<the error's message>.", or "<what>." alone without an error.
void korvel_sendto_email_show_error(const GError* error, const std::string& what);

// How files are sent.
enum class SendtoPacking { directly, ask, always };

// The rule: folders are always packed; several files, or more than a few hundred kilobytes, are offered
// packing unless every file is an archive already.
SendtoPacking korvel_sendto_email_packing(std::span<const Ref<KorvelVfsInfo>> infos);

// The archive's name without ".zip": one file's name without its extension, else the first file's folder.
std::string korvel_sendto_email_archive_name(std::span<const Ref<KorvelVfsInfo>> infos);

// "mailto:?attach=...&attach=...", with each URI escaped so that it stays one attachment.
std::string korvel_sendto_email_mailto(std::span<const std::string> uris);
