#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace rules {

// Resizes a list of rows to count rows of width elements without giving memory back: rows that
// fall off the end are parked in spare and brought back when the list grows again, so a table
// that changes size from one duel to the next stops allocating once it has seen its largest size.
template <class T>
void ResizeNested(std::vector<std::vector<T>>& rows, std::vector<std::vector<T>>& spare, size_t count, size_t width) {
    while (rows.size() > count) {
        spare.push_back(std::move(rows.back()));
        rows.pop_back();
    }
    while (rows.size() < count) {
        if (spare.empty()) {
            rows.emplace_back();
        } else {
            rows.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
    for (auto& row : rows) row.resize(width);
}

}  // namespace rules
