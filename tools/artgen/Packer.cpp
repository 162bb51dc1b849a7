/*
 * Sorts indices instead of the items, so results land in the caller's original order, then fills
 * rows from the top and starts a new one when the next item would pass maxWidth.
 */
#include "tools/artgen/Packer.h"

#include <algorithm>
#include <numeric>

namespace art {

void shelfPack(std::vector<PackItem>& items, int maxWidth, int padding, int& outW, int& outH) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first keeps the shelves tight; equal heights keep the manifest order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].h > items[b].h; });
    int x = padding, y = padding, rowH = 0, width = 0;
    for (size_t i : order) {
        PackItem& it = items[i];
        // The first test stops an item wider than maxWidth from leaving an empty row behind.
        if (x > padding && x + it.w + padding > maxWidth) {
            y += rowH + padding;
            x = padding;
            rowH = 0;
        }
        it.x = x;
        it.y = y;
        x += it.w + padding;
        rowH = std::max(rowH, it.h);
        width = std::max(width, x);
    }
    outW = std::max(1, width);
    outH = std::max(1, y + rowH + padding);
}

}  // namespace art
