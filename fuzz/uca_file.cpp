// The custom actions file: any text reads without fault, keeping the actions read before a damage, and the
// actions that were read are written so that they read back the same.

#include "plugins/custom_actions/format.h"
#include "support.h"

#include <glib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = as_text(data, size);
    for (const char* locale : {"C", "de_DE.UTF-8", "sr@latin"}) {
        std::vector<UcaRecord> actions;
        GError* error = nullptr;
        uca_parse(text, locale, actions, &error);
        g_clear_error(&error);

        // Texts that are not UTF-8 cannot stand in the file that is written.
        bool written_whole = true;
        for (const UcaRecord& action : actions) {
            for (const std::string* field :
                 {&action.name, &action.description, &action.icon, &action.command, &action.patterns})
                written_whole = written_whole && g_utf8_validate(field->data(), field->size(), nullptr);
        }
        if (!written_whole)
            continue;
        std::vector<UcaRecord> again;
        if (!uca_parse(uca_format(actions), locale, again, &error) || again != actions)
            fail("actions written to the file do not read back the same");
        g_clear_error(&error);
    }
    return 0;
}
