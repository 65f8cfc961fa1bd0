#pragma once
// A value per cell of a rectangle of path-finder cells, zero until written:
// a plain array, or a hash map when the rectangle is too large for one.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace vorel {

template <class T>
class CellMap {
public:
    // Rectangles of more cells than this keep their values in a hash map.
    static constexpr std::uint64_t denseLimit = std::uint64_t(1) << 22;

    // The cells from first to last, both included; none when first lies
    // beyond last on either axis.
    CellMap(glm::ivec2 first, glm::ivec2 last) : first(first), last(last)
    {
        if (first.x > last.x || first.y > last.y)
            return;
        width = std::size_t(std::int64_t(last.x) - first.x + 1);
        const std::uint64_t count = std::uint64_t(width) * std::uint64_t(std::int64_t(last.y) - first.y + 1);
        if (count <= denseLimit)
            dense.assign(count, T());
    }

    bool contains(glm::ivec2 cell) const
    {
        return cell.x >= first.x && cell.x <= last.x && cell.y >= first.y && cell.y <= last.y;
    }
    bool isDense() const { return !dense.empty(); }

    // The cell must lie in the rectangle.
    T& operator[](glm::ivec2 cell)
    {
        if (!dense.empty())
            return dense[std::size_t(cell.y - first.y) * width + std::size_t(cell.x - first.x)];
        return sparse[(std::uint64_t(std::uint32_t(cell.y)) << 32) | std::uint32_t(cell.x)];
    }

private:
    glm::ivec2 first;
    glm::ivec2 last;
    std::size_t width = 0;
    std::vector<T> dense;
    std::unordered_map<std::uint64_t, T> sparse;
};

} // namespace vorel
