// Resizing of the engine's working planes without giving up their capacity, so that a
// processor that has seen one page allocates nothing for the next page of the same size.
#pragma once

#include "core/imaging/image_buffer.h"

#include <cstddef>
#include <vector>

namespace TessivoCore {

// Sets the plane to width x height (packed). Within its capacity the element vector keeps its
// existing elements and zero-fills new ones; beyond it, the old storage is freed first and
// the plane grows to exactly its new size, all zeros. Non-positive sizes empty the plane
// (capacity kept).
// Notes: (1) the vector's own growth would take up to twice the size asked (the old size
// plus the larger of it and the growth): after a page a little larger than the last, every
// processor kept twice the planes it needs, for the rest of the run.
template <typename T>
void resize_plane(ImageBuffer<T>& plane, int width, int height)
{
    if (width < 1 || height < 1) {
        plane.data.clear();
        plane.width = 0;
        plane.height = 0;
        return;
    }
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (size > plane.data.capacity()) {
        std::vector<T>().swap(plane.data);
        plane.data.reserve(size);
    }
    plane.data.resize(size);
    plane.width = width;
    plane.height = height;
}

}  // namespace TessivoCore
