#pragma once
// The edges of the path finder's walkable areas, filed by bounding box into a
// grid of buckets, so that the path thinning's crossing test looks only at the
// edges near a segment.

#include "core/RCBase.h"
#include "scene/Polygon.h"

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace vorel {

class AreaEdges {
public:
    explicit AreaEdges(const std::vector<RCRef<Polygon>>& areas);

    // Whether the segment s-e crosses an edge strictly inside both; edges that
    // share an end with the segment, and parallel ones, do not count. When it
    // crosses none, meetings holds the fractions of the way from s to e at
    // which it touches the other edges or crosses them at an end; a parallel
    // edge is met where its neighbours are.
    bool crossedBy(glm::vec2 s, glm::vec2 e, std::vector<float>& meetings);

private:
    struct Edge {
        glm::vec2 a;
        glm::vec2 b;
    };
    struct BucketRange {
        int first;
        int last;
    };

    BucketRange columnsOf(float from, float to) const;
    BucketRange rowsOf(float from, float to) const;
    bool crossedOnce(std::uint32_t edge, glm::vec2 s, glm::vec2 e, std::vector<float>& meetings);
    bool crossedOrMet(std::uint32_t edge, glm::vec2 s, glm::vec2 e, std::vector<float>& meetings) const;

    std::vector<Edge> edges;
    // Edges left out of the buckets, tested for every segment.
    std::vector<std::uint32_t> unfiled;
    glm::vec2 origin{0.0f, 0.0f};
    glm::vec2 bucketsPerUnit{0.0f, 0.0f};
    int columns = 1;
    int rows = 1;
    // The edges of bucket i are bucketEdges[bucketStarts[i]] up to
    // bucketEdges[bucketStarts[i + 1]].
    std::vector<std::uint32_t> bucketStarts;
    std::vector<std::uint32_t> bucketEdges;
    // The query that last tested each edge, so that an edge filed in several
    // buckets is tested once.
    std::vector<std::uint32_t> testedBy;
    std::uint32_t query = 0;
};

} // namespace vorel
