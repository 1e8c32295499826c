// The orders in which a folder's list model keeps its rows: plain functions over files, apart from the
// model. Main thread only, like the files.
#pragma once

#include "app/core/model/enums.h"

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

struct KorvelFile;
struct KorvelVfsInfo;

struct ListModelOrder {
    // KORVEL_COLUMN_NONE keeps the folder's own order: all files compare equal.
    KorvelColumn column = KORVEL_COLUMN_NONE;
    // 1 ascending, -1 descending.
    int sign = 1;
    bool folders_first = true;
    bool case_sensitive = true;
};

// Whether sorting by the column reads more than a listing knows (the name and the type), so that the files'
// records must be read with stat before they are compared.
bool list_model_column_needs_stat(KorvelColumn column);

// Whether the column chooses an order of its own; the others leave the order as it is.
bool list_model_column_sorts(KorvelColumn column);

// What the comparisons read of a file, taken once, so that a sort does not chase pointers. Valid until the
// file takes a new record.
struct ListModelSortKey {
    KorvelFile* file;
    const KorvelVfsInfo* info;
    // The display name.
    const char* name;
    bool directory;
};

ListModelSortKey list_model_sort_key(KorvelFile* file);

// Negative, 0 or positive. Folders first goes before the sign; equal keys fall back to the names, except
// for the raw file names. Reads the records as they are: the caller refreshes them first.
int list_model_compare(const ListModelOrder& order, const ListModelSortKey& a, const ListModelSortKey& b);
int list_model_compare(const ListModelOrder& order, KorvelFile* a, KorvelFile* b);

// Sorts stably with any comparison: one that is not transitive, as mixed collations may be, gives some
// order of the same elements, and never reads outside the range.
template <typename T, typename Less>
void merge_sort(std::vector<T>& items, Less less)
{
    std::vector<T> buffer(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t start = 0; start < items.size(); start += 2 * width) {
            const size_t middle = std::min(start + width, items.size());
            const size_t end = std::min(start + 2 * width, items.size());
            size_t left = start;
            size_t right = middle;
            size_t out = start;
            while (left < middle && right < end)
                buffer[out++] = less(items[right], items[left]) ? items[right++] : items[left++];
            while (left < middle)
                buffer[out++] = items[left++];
            while (right < end)
                buffer[out++] = items[right++];
        }
        items.swap(buffer);
    }
}
