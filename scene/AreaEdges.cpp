#include "scene/AreaEdges.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>

namespace vorel {

namespace {

// How the segment s-e meets the edge a-b: where along s-e (0 at s, 1 at e)
// the two touch or cross, if they do and are not parallel, and whether the
// crossing lies strictly inside both and the edge shares no end with s-e.
struct Meeting {
    bool met = false;
    bool crossed = false;
    float at = 0.0f;
};

Meeting meet(glm::vec2 s, glm::vec2 e, glm::vec2 a, glm::vec2 b)
{
    if (std::min(s.x, e.x) > std::max(a.x, b.x) || std::min(a.x, b.x) > std::max(s.x, e.x)
        || std::min(s.y, e.y) > std::max(a.y, b.y) || std::min(a.y, b.y) > std::max(s.y, e.y))
        return {};
    const float den = (b.y - a.y) * (e.x - s.x) - (b.x - a.x) * (e.y - s.y);
    if (std::fabs(double(den)) < double(1e-6f))
        return {};
    const float ua = ((b.x - a.x) * (s.y - a.y) - (b.y - a.y) * (s.x - a.x)) / den;
    const float ub = ((e.x - s.x) * (s.y - a.y) - (e.y - s.y) * (s.x - a.x)) / den;
    if (!(ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f))
        return {};
    const bool sharesAnEnd = a == s || a == e || b == s || b == e;
    return {true, !sharesAnEnd && ua > 0.0f && ua < 1.0f && ub > 0.0f && ub < 1.0f, ua};
}

bool isFinite(glm::vec2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The bucket of coordinate v: monotonic in v, so two overlapping ranges map to
// overlapping bucket ranges.
int bucketOf(float v, float origin, float perUnit, int count)
{
    const float at = (v - origin) * perUnit;
    if (!(at >= 0.0f))
        return 0;
    return at < float(count - 1) ? int(at) : count - 1;
}

} // namespace

AreaEdges::AreaEdges(const std::vector<RCRef<Polygon>>& areas)
{
    glm::vec2 low(INFINITY, INFINITY), high(-INFINITY, -INFINITY);
    std::size_t finite = 0;
    for (const RCRef<Polygon>& area : areas) {
        const std::vector<glm::vec2>& corners = area->getVertices();
        for (std::size_t j = 0; j < corners.size(); ++j) {
            const Edge edge{corners[j], corners[j + 1 == corners.size() ? 0 : j + 1]};
            if (isFinite(edge.a) && isFinite(edge.b)) {
                low = glm::min(low, glm::min(edge.a, edge.b));
                high = glm::max(high, glm::max(edge.a, edge.b));
                ++finite;
            }
            edges.push_back(edge);
        }
    }
    testedBy.assign(edges.size(), 0);
    if (finite > 0) {
        // About one edge per bucket.
        columns = rows = std::clamp(int(std::ceil(std::sqrt(double(finite)))), 1, 64);
        origin = low;
        const glm::vec2 extent = high - low;
        bucketsPerUnit = {extent.x > 0.0f ? float(columns) / extent.x : 0.0f,
                          extent.y > 0.0f ? float(rows) / extent.y : 0.0f};
    }
    // An edge is filed in the buckets its box covers, unless it has a
    // coordinate that is not finite or covers more than a row and a column
    // of buckets, which keeps the filing small. Counted first, then filed.
    std::vector<std::pair<BucketRange, BucketRange>> boxes(edges.size());
    std::vector<bool> filed(edges.size(), false);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& edge = edges[i];
        if (isFinite(edge.a) && isFinite(edge.b)) {
            boxes[i] = {columnsOf(std::min(edge.a.x, edge.b.x), std::max(edge.a.x, edge.b.x)),
                        rowsOf(std::min(edge.a.y, edge.b.y), std::max(edge.a.y, edge.b.y))};
            const auto& [cs, rs] = boxes[i];
            filed[i] = (cs.last - cs.first + 1) * (rs.last - rs.first + 1) <= columns + rows;
        }
        if (!filed[i])
            unfiled.push_back(std::uint32_t(i));
    }
    bucketStarts.assign(std::size_t(columns * rows) + 1, 0);
    auto forEachBucket = [&](std::size_t i, auto&& visit) {
        const auto& [cs, rs] = boxes[i];
        for (int row = rs.first; row <= rs.last; ++row)
            for (int column = cs.first; column <= cs.last; ++column)
                visit(std::size_t(row * columns + column));
    };
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (filed[i])
            forEachBucket(i, [&](std::size_t bucket) { ++bucketStarts[bucket + 1]; });
    for (std::size_t i = 1; i < bucketStarts.size(); ++i)
        bucketStarts[i] += bucketStarts[i - 1];
    bucketEdges.resize(bucketStarts.back());
    std::vector<std::uint32_t> next(bucketStarts.begin(), bucketStarts.end() - 1);
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (filed[i])
            forEachBucket(i, [&](std::size_t bucket) { bucketEdges[next[bucket]++] = std::uint32_t(i); });
}

AreaEdges::BucketRange AreaEdges::columnsOf(float from, float to) const
{
    return {bucketOf(from, origin.x, bucketsPerUnit.x, columns), bucketOf(to, origin.x, bucketsPerUnit.x, columns)};
}

AreaEdges::BucketRange AreaEdges::rowsOf(float from, float to) const
{
    return {bucketOf(from, origin.y, bucketsPerUnit.y, rows), bucketOf(to, origin.y, bucketsPerUnit.y, rows)};
}

bool AreaEdges::crossedOnce(std::uint32_t edge, glm::vec2 s, glm::vec2 e, std::vector<float>& meetings)
{
    if (testedBy[edge] == query)
        return false;
    testedBy[edge] = query;
    return crossedOrMet(edge, s, e, meetings);
}

bool AreaEdges::crossedOrMet(std::uint32_t edge, glm::vec2 s, glm::vec2 e, std::vector<float>& meetings) const
{
    const Meeting meeting = meet(s, e, edges[edge].a, edges[edge].b);
    if (meeting.met && !meeting.crossed)
        meetings.push_back(meeting.at);
    return meeting.crossed;
}

// An edge whose box is apart from the segment's box never meets it, and
// every edge whose box meets it is filed in a bucket that the segment's box
// covers.
bool AreaEdges::crossedBy(glm::vec2 s, glm::vec2 e, std::vector<float>& meetings)
{
    meetings.clear();
    if (++query == 0) {
        std::fill(testedBy.begin(), testedBy.end(), 0);
        query = 1;
    }
    for (std::uint32_t edge : unfiled)
        if (crossedOrMet(edge, s, e, meetings))
            return true;
    const BucketRange cs = columnsOf(std::min(s.x, e.x), std::max(s.x, e.x));
    const BucketRange rs = rowsOf(std::min(s.y, e.y), std::max(s.y, e.y));
    for (int row = rs.first; row <= rs.last; ++row)
        for (int column = cs.first; column <= cs.last; ++column) {
            const std::size_t bucket = std::size_t(row * columns + column);
            for (std::uint32_t i = bucketStarts[bucket]; i < bucketStarts[bucket + 1]; ++i)
                if (crossedOnce(bucketEdges[i], s, e, meetings))
                    return true;
        }
    return false;
}

} // namespace vorel
