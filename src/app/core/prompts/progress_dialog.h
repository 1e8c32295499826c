// The window that follows one file job: the job's title and icon, the item that it works on, and a bar with
// an estimate of the time that it still needs. It answers the job's questions and shows its errors, showing
// itself at once for them.
//
// Every response that declines (no, close, cancel, reject, none, or a closed window) cancels the job; the
// job's end gives the response "accept". Whoever made the dialog destroys it on any response, in a handler
// connected after the dialog's own, which has then cancelled the job. Main thread only.
//
// Property "job" (KorvelVfsJob, read and write): the job followed, with a reference, or none.
#pragma once

#include "base/object.h"
#include "vfs/jobs/job.h"

#include <gtk/gtk.h>

#define KORVEL_TYPE_PROGRESS_DIALOG (korvel_progress_dialog_get_type())
DECLARE_TYPE(KorvelProgressDialog, korvel_progress_dialog, KORVEL, PROGRESS_DIALOG)

KorvelVfsJob* korvel_progress_dialog_get_job(KorvelProgressDialog* dialog);
void korvel_progress_dialog_set_job(KorvelProgressDialog* dialog, KorvelVfsJob* job);
