// The order in which people expect names: numbers by their value, so that "file9" comes before "file10",
// then the locale's collation. Any thread.
#pragma once

// Negative, 0 or positive; 0 only for the same names, or, without `case_sensitive`, names that differ in
// case alone. Where the locale's collation decides between names of mixed scripts, it need not be
// transitive: sort with an algorithm that stays safe then, such as a merge sort.
int korvel_file_compare_names(const char* a, const char* b, bool case_sensitive);
