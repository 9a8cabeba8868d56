#pragma once
// Which batch each run of screen-space UI triangles is drawn in.
//
// A backend draws the UI in runs: the triangles of consecutive graphics that share a texture and
// a blend state. Drawn one after another, a keypad of buttons with labels alternates between the
// UI's picture and the font at every key, a draw call each. The plan lets a run join the last
// batch of its kind when nothing placed after that batch overlaps it, so the pixels are those of
// the drawing order: two runs that overlap keep their order (the later one lands in a later batch,
// or after the earlier one within a batch); runs that do not overlap touch different pixels, and
// their order changes nothing.
//
// Overlap is judged by the runs' bounding boxes (in the canvas units the triangles are given in)
// grown by `kMargin`, so that boxes that only touch, or are apart by less than the rasteriser's
// rounding, count as overlapping. A batch is passed when none of its runs' boxes overlaps (the
// union of a keypad's labels covers the keys between them).
//
// Ownership: plain values; `clear` keeps the storage, so a frame of the same UI allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace fb {

class UiBatchPlan {
  public:
    // What a batch is drawn with: a run joins only a batch with the same key.
    struct Key {
        uint32_t texture = 0;
        bool opaque = false;
        bool operator==(const Key&) const = default;
    };
    // Canvas units that separate boxes must be apart by.
    static constexpr float kMargin = 1.0f;
    // Vertices a batch may hold (its indices are 16-bit).
    static constexpr size_t kMaxVertices = 65535;

    void clear() {
        batches_.clear();
        runs_.clear();
    }
    // Places a run of `vertices` vertices with `key` covering the box from `min` to `max`, and
    // returns its batch: an existing one, or `size()` before the call for a new one at the end.
    size_t place(const Key& key, Vec2 min, Vec2 max, size_t vertices);
    size_t size() const { return batches_.size(); }
    const Key& key(size_t batch) const { return batches_[batch].key; }

  private:
    struct Batch {
        Key key;
        Vec2 min, max;  // the union of its runs' boxes
        size_t vertices;
    };
    struct PlacedRun {
        size_t batch;
        Vec2 min, max;
    };
    bool overlapsRunOf(size_t batch, Vec2 min, Vec2 max) const;
    std::vector<Batch> batches_;
    std::vector<PlacedRun> runs_;  // in the order they were placed
};

}  // namespace fb
