// The page that tells an image's format and size, read without loading the image. Main thread only.
#pragma once

#include "plugins/property_pages/abstract_page.h"

#define KORVEL_APR_TYPE_IMAGE_PAGE (korvel_apr_image_page_get_type())
DECLARE_TYPE(KorvelAprImagePage, korvel_apr_image_page, KORVEL_APR, IMAGE_PAGE)

GType korvel_apr_image_page_register_type(KorvelxProviderPlugin* plugin);
