// A file with the name that the bulk renamer is to give it, as the dialog hands it to the progress widget.
// Main thread only.
#pragma once

#include "app/core/model/file.h"
#include "base/ref.h"

#include <string>
#include <vector>

struct KorvelRenamerPair {
    Ref<KorvelFile> file;
    std::string name;
};

// The boxed type, for properties and signals: copying references the file and copies the name.
#define KORVEL_TYPE_RENAMER_PAIR (korvel_renamer_pair_get_type())
GType korvel_renamer_pair_get_type();

KorvelRenamerPair* korvel_renamer_pair_new(KorvelFile* file, const char* name);
KorvelRenamerPair* korvel_renamer_pair_copy(const KorvelRenamerPair* pair);
void korvel_renamer_pair_free(KorvelRenamerPair* pair);

// Pairs in the order in which they are renamed; copying a list copies each pair and keeps the order.
using RenamerPairList = std::vector<KorvelRenamerPair>;
