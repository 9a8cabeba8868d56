#include "platform/render/convex_faces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace fb {

namespace {

struct Triangle {
    std::array<uint32_t, 3> corners{};
    std::array<long, 4> plane{};  // the plane's normal and offset, rounded: triangles sort by it
    double area = 0;
};

double cross2(glm::dvec2 a, glm::dvec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The outline of the triangles `tris` (all in one plane, of normal `normal`) when they tile one
// convex polygon; empty otherwise.
ConvexFaces::Outline outlineOf(const std::vector<Vec3>& positions, const std::vector<Triangle>& triangles,
                               const std::vector<size_t>& tris, Vec3 normal, double area) {
    // Corners that share a position are one corner: meshes repeat a point for each normal.
    std::map<std::array<float, 3>, uint32_t> cornerOf;
    std::vector<Vec3> corners;
    auto corner = [&](uint32_t index) {
        const Vec3& p = positions[index];
        auto [it, added] = cornerOf.try_emplace({p.x, p.y, p.z}, uint32_t(corners.size()));
        if (added) corners.push_back(p);
        return it->second;
    };
    // Each directed edge once; the boundary is the edges whose reverse no triangle has.
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (size_t t : tris) {
        std::array<uint32_t, 3> c{};
        for (int k = 0; k < 3; ++k) c[size_t(k)] = corner(triangles[t].corners[size_t(k)]);
        for (int k = 0; k < 3; ++k)
            if (!edges.insert({c[size_t(k)], c[size_t(k + 1) % 3]}).second) return {};
    }
    std::map<uint32_t, uint32_t> next;
    size_t boundary = 0;
    for (const auto& e : edges) {
        if (edges.count({e.second, e.first})) continue;
        if (!next.try_emplace(e.first, e.second).second) return {};  // two loops touch here
        ++boundary;
    }
    if (boundary < 3) return {};
    std::vector<uint32_t> loop;
    loop.reserve(boundary);
    for (uint32_t at = next.begin()->first;;) {
        loop.push_back(at);
        auto it = next.find(at);
        if (it == next.end() || loop.size() > boundary) return {};
        at = it->second;
        if (at == loop.front()) break;
    }
    if (loop.size() != boundary) return {};  // more than one loop: a hole, or a second piece

    // In the plane's own axes (u, v, normal right-handed), the loop winds counter-clockwise.
    const glm::dvec3 n(normal);
    const glm::dvec3 other = std::abs(n.x) < 0.6 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
    const glm::dvec3 u = glm::normalize(glm::cross(n, other)), v = glm::cross(n, u);
    std::vector<glm::dvec2> flat;
    flat.reserve(loop.size());
    for (uint32_t c : loop) {
        const glm::dvec3 p(corners[c]);
        flat.push_back({glm::dot(p, u), glm::dot(p, v)});
    }
    double shoelace = 0, perimeter = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
        const glm::dvec2 a = flat[i], b = flat[(i + 1) % flat.size()];
        shoelace += cross2(a, b);
        perimeter += glm::length(b - a);
    }
    shoelace *= 0.5;
    // Convex: every corner on the inner side of every edge (or on it, within the rounding).
    const double slack = perimeter * 1e-6;
    for (size_t i = 0; i < flat.size(); ++i) {
        const glm::dvec2 a = flat[i], b = flat[(i + 1) % flat.size()];
        const double length = glm::length(b - a);
        if (length <= 0) return {};
        for (const glm::dvec2& p : flat)
            if (cross2(b - a, p - a) / length < -slack) return {};
    }
    // Tiled exactly: the triangles' area is the polygon's (a loop wound twice, or triangles that
    // overlap, give more).
    if (!(shoelace > 0) || std::abs(shoelace - area) > area * 1e-4) return {};

    ConvexFaces::Outline outline;
    outline.reserve(loop.size());
    for (uint32_t c : loop) outline.push_back(corners[c]);
    return outline;
}

}  // namespace

ConvexFaces ConvexFaces::find(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                              float minShare, size_t maxFaces) {
    ConvexFaces faces;
    const size_t n = positions.size();
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const double extent = glm::length(glm::dvec3(hi - lo));
    if (!(extent > 0) || !std::isfinite(extent)) return faces;

    std::vector<Triangle> triangles;
    triangles.reserve(indices.size() / 3);
    std::vector<glm::dvec3> normals;
    normals.reserve(indices.size() / 3);
    double total = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= n || b >= n || c >= n) continue;
        const glm::dvec3 pa(positions[a]), pb(positions[b]), pc(positions[c]);
        const glm::dvec3 cross = glm::cross(pb - pa, pc - pa);
        const double length = glm::length(cross);
        if (!(length > extent * extent * 1e-12)) continue;
        const glm::dvec3 normal = cross / length;
        const double offset = glm::dot(normal, pa);
        Triangle t;
        t.corners = {a, b, c};
        t.area = length * 0.5;
        // Coarse enough that the rounding of one plane's triangles lands on one key; a plane that
        // straddles a step is split and not found, which only loses a face.
        t.plane = {std::lround(normal.x * 4096.0), std::lround(normal.y * 4096.0),
                   std::lround(normal.z * 4096.0), std::lround(offset / (extent * 1e-4))};
        triangles.push_back(t);
        normals.push_back(normal);
        total += t.area;
    }
    if (!(total > 0)) return faces;

    std::vector<size_t> order(triangles.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&triangles](size_t a, size_t b) { return triangles[a].plane < triangles[b].plane; });
    struct Plane {
        size_t from, to;  // in `order`
        double area;
    };
    std::vector<Plane> planes;
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        double area = 0;
        while (j < order.size() && triangles[order[j]].plane == triangles[order[i]].plane)
            area += triangles[order[j++]].area;
        if (area >= total * double(minShare)) planes.push_back({i, j, area});
        i = j;
    }
    std::stable_sort(planes.begin(), planes.end(),
                     [](const Plane& a, const Plane& b) { return a.area > b.area; });

    for (const Plane& plane : planes) {
        if (faces.outlines_.size() >= maxFaces) break;
        const std::vector<size_t> tris(order.begin() + long(plane.from), order.begin() + long(plane.to));
        // The exact plane: every triangle's normal within the rounding of the first one's.
        const glm::dvec3 normal = normals[tris.front()];
        if (!std::all_of(tris.begin(), tris.end(),
                         [&](size_t t) { return glm::dot(normals[t], normal) > 1.0 - 1e-6; }))
            continue;
        Outline outline = outlineOf(positions, triangles, tris, Vec3(normal), plane.area);
        if (!outline.empty()) faces.outlines_.push_back(std::move(outline));
    }
    return faces;
}

}  // namespace fb
