// The send-to targets of the launcher's menu: the built-in "Mail Recipient", which mails files with the
// e-mail program, and the applications that desktop files in the "Korvel/sendto" data folders describe.
// One list for the process, read on first use and again whenever one of those folders changes, so that
// the next menu built from it shows what is installed. Main thread only.
#pragma once

#include "base/object.h"
#include "base/ref.h"
#include "vfs/programs/application.h"

#include <glib.h>

#include <vector>

#define KORVEL_TYPE_SENDTO_MODEL (korvel_sendto_model_get_type())
DECLARE_TYPE(KorvelSendtoModel, korvel_sendto_model, KORVEL, SENDTO_MODEL)

// The shared list; it lives while someone holds it.
Ref<KorvelSendtoModel> korvel_sendto_model_get_default();

// The targets that accept every one of the files (a GList of KorvelFile), in ascending order of their
// desktop ids; none for no files.
std::vector<Ref<KorvelVfsMimeApplication>> korvel_sendto_model_get_matching(KorvelSendtoModel* model,
                                                                            const GList* files);
