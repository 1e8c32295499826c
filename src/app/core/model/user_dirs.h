// The names of the user's standard folders ("Desktop", "Documents" and so on) in the language in which the
// user's folder set-up made them: that of the locale named in "user-dirs.locale" in the user's
// configuration folder, "C" when the file names none. Main thread only: it switches the message locale.
#pragma once

#include <string>

// The locale that "user-dirs.locale" names, without the white space around it; "C" when it names none.
std::string korvel_user_dirs_locale();

// The English name translated in the domain "xdg-user-dirs" under that locale. The process's message
// locale is the same again afterwards.
std::string korvel_user_dirs_translate(const char* english_name);
