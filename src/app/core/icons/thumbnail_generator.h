// Makes thumbnails and reads the sizes of images on a worker thread of its own, newest request first, and
// hands the results to the main thread in batches. The icon factory keeps one generator per thumbnail size;
// the metadata renderer keeps one without a thumbnail factory, to learn the sizes of images and to read
// stale file records off the main thread.
//
// A request is made and queued on the main thread. The worker reads what it needs from private copies of
// the files' records and never touches a KorvelFile, except to see whether anyone but the request still
// holds its target; a target that nobody holds is skipped. Results are applied in one idle callback inside
// one freeze of the file monitor: each target gets its image size, and, for a thumbnail request, the
// thumbnail as object data under the request's key; then it emits "changed".
#pragma once

#include "app/core/model/file.h"
#include "base/object.h"
#include "base/ref.h"
#include "vfs/thumbnails/factory.h"

#define KORVEL_TYPE_THUMBNAIL_GENERATOR (korvel_thumbnail_generator_get_type())
DECLARE_TYPE(KorvelThumbnailGenerator, korvel_thumbnail_generator, KORVEL, THUMBNAIL_GENERATOR)

// Without a thumbnail factory the generator only reads sizes and records.
Ref<KorvelThumbnailGenerator> korvel_thumbnail_generator_new(KorvelVfsThumbFactory* thumb_factory);

// A limit above 0 keeps the queue short: requests beyond it, the oldest, are dropped, and their targets'
// thumbnail states go back to unknown, so that they are asked for again when they are shown.
void korvel_thumbnail_generator_enqueue_meta_data(KorvelThumbnailGenerator* generator, KorvelFile* file,
                                                  int limit);
// Makes the thumbnail of `target` (which defaults to `source`) and hands it to the target under `key`.
// A source other than the target is a larger thumbnail of the target, from which a smaller one is made
// more cheaply; when it no longer shows the target, the thumbnail is made from the target itself.
void korvel_thumbnail_generator_enqueue_thumbnail(KorvelThumbnailGenerator* generator, KorvelFile* source,
                                                  KorvelFile* target, GQuark key, int limit);
