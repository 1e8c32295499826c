// What the about dialog and the version text tell.
#pragma once

enum YolmLicenseTextType { YOLM_LICENSE_TEXT_BSD, YOLM_LICENSE_TEXT_GPL, YOLM_LICENSE_TEXT_LGPL };

// A translated licence notice.
const char* yolm_get_license_text(YolmLicenseTextType kind);

const char* yolm_version_string();
