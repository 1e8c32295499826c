/*
 * Hands out the licence notices and the version text. The notices are stored in English as message
 * keys and are looked up in the translations on each request, after the translation domain has
 * been bound.
 */
#include "util/about.h"

#include "base/i18n.h"
#include "util/locale.h"

// N_() only marks the text for the translators' catalogue; the lookup happens in
// yolm_get_license_text(). The whole literal is the key, line breaks and spaces included, so
// changing a single character here loses its translations until the catalogues follow.
static constexpr const char* bsd_notice =
    N_("Redistribution and use in source and binary forms, with or without\n"
       "modification, are permitted provided that the following conditions\n"
       "are met:\n"
       "\n"
       "1. Redistributions of source code must retain the above copyright\n"
       "   notice, this list of conditions and the following disclaimer.\n"
       "2. Redistributions in binary form must reproduce the above copyright\n"
       "   notice, this list of conditions and the following disclaimer in the\n"
       "   documentation and/or other materials provided with the distribution.\n"
       "\n"
       "THIS SOFTWARE IS PROVIDED BY THE AUTHOR \"AS IS\" AND ANY EXPRESS OR\n"
       "IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES\n"
       "OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED.\n"
       "IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR ANY DIRECT, INDIRECT,\n"
       "INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT\n"
       "NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE,\n"
       "DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER CAUSED AND ON ANY\n"
       "THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT\n"
       "(INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF\n"
       "THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.\n");

// Marked and looked up like the notice above. It speaks of a program, where the next one speaks of
// a library.
static constexpr const char* gpl_notice =
    N_("This program is free software; you can redistribute it and/or modify it\n"
       "under the terms of the GNU General Public License as published by the\n"
       "Free Software Foundation; either version 2 of the License, or (at your\n"
       "option) any later version.\n"
       "\n"
       "This program is distributed in the hope that it will be useful, but\n"
       "WITHOUT ANY WARRANTY; without even the implied warranty of\n"
       "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU\n"
       "General Public License for more details.\n"
       "\n"
       "You should have received a copy of the GNU General Public License along\n"
       "with this program. If not, see <https://www.gnu.org/licenses/>.\n");

// Also the text for a kind that the switch does not name.
static constexpr const char* lgpl_notice =
    N_("This library is free software; you can redistribute it and/or modify it\n"
       "under the terms of the GNU Library General Public License as published\n"
       "by the Free Software Foundation; either version 2 of the License, or (at\n"
       "your option) any later version.\n"
       "\n"
       "This library is distributed in the hope that it will be useful, but\n"
       "WITHOUT ANY WARRANTY; without even the implied warranty of\n"
       "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU\n"
       "Library General Public License for more details.\n"
       "\n"
       "You should have received a copy of the GNU Library General Public License\n"
       "along with this library. If not, see <https://www.gnu.org/licenses/>.\n");

// The domain is bound before the lookup, so a caller need not have set up translation. Without a
// translation the lookup gives back the English key. The text belongs to the translation system or
// to the constants above, and the caller must not free it. The default case covers
// YOLM_LICENSE_TEXT_LGPL and any value outside the enumeration, so the result is never null; a new
// kind needs its own case, or it silently gets the library notice.
const char* yolm_get_license_text(YolmLicenseTextType kind)
{
    yolm_util_i18n_init();
    switch (kind) {
    case YOLM_LICENSE_TEXT_BSD:
        return _(bsd_notice);
    case YOLM_LICENSE_TEXT_GPL:
        return _(gpl_notice);
    default:
        return _(lgpl_notice);
    }
}

// A constant that lives as long as the program and is not translated.
const char* yolm_version_string()
{
    return "4.6.2";
}
