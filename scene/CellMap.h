#pragma once
// A value per cell of a rectangle of path-finder cells and of the one-cell
// margin around it, zero until written: a plain array, or a hash map when the
// rectangle is too large for one. Cells can be named by key, and the key of a
// neighbour is the cell's key plus the step's key.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace vorel {

template <class T>
class CellMap {
public:
    using Key = std::uint64_t;
    // Rectangles of more cells than this keep their values in a hash map.
    static constexpr std::uint64_t denseLimit = std::uint64_t(1) << 22;

    // The cells from first to last, both included; none when first lies
    // beyond last on either axis. Coordinates stay within +-2^30.
    CellMap(glm::ivec2 first, glm::ivec2 last) : first(first), last(last)
    {
        if (first.x > last.x || first.y > last.y)
            return;
        const auto width = std::uint64_t(std::int64_t(last.x) - first.x + 1);
        const auto height = std::uint64_t(std::int64_t(last.y) - first.y + 1);
        if (width * height <= denseLimit) {
            stride = width + 2;
            dense.assign(stride * (height + 2), T());
        }
    }

    bool contains(glm::ivec2 cell) const
    {
        return cell.x >= first.x && cell.x <= last.x && cell.y >= first.y && cell.y <= last.y;
    }
    bool isDense() const { return !dense.empty(); }

    // The cell must lie in the rectangle or its margin. Dense keys count rows
    // of the margined rectangle; sparse keys hold both coordinates, shifted
    // to stay positive so that adding a step never carries between them.
    Key keyOf(glm::ivec2 cell) const
    {
        if (isDense())
            return Key(std::int64_t(cell.y) - first.y + 1) * stride + Key(std::int64_t(cell.x) - first.x + 1);
        return (Key(std::int64_t(cell.y) + bias) << 32) + Key(std::int64_t(cell.x) + bias);
    }
    // Added to a key (wrapping), the key of the cell that far away.
    Key stepKey(glm::ivec2 step) const
    {
        return isDense() ? Key(std::int64_t(step.y)) * stride + Key(std::int64_t(step.x))
                         : (Key(std::int64_t(step.y)) << 32) + Key(std::int64_t(step.x));
    }

    T& operator[](Key key) { return isDense() ? dense[key] : sparse[key]; }
    T& operator[](glm::ivec2 cell) { return (*this)[keyOf(cell)]; }

private:
    static constexpr std::int64_t bias = std::int64_t(1) << 31;

    glm::ivec2 first;
    glm::ivec2 last;
    Key stride = 0;
    std::vector<T> dense;
    std::unordered_map<Key, T> sparse;
};

} // namespace vorel
