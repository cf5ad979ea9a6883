/*
 * Builds a sphere as indexed triangles with picture coordinates on every vertex. Build lays the
 * vertices out in three runs, north pole, south pole, then the rings from top to bottom, and the
 * index arithmetic relies on that order. Ring vertices take their direction from DirectionOf,
 * while pole vertices share one direction and differ only in u.
 */
#include "platform/backends/sdl_gl/SphereMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Lumo::SdlGl {

Vector3 SphereMesh::DirectionOf(float u, float v) {
    constexpr double pi = std::numbers::pi;
    // Longitude runs from -pi to pi and latitude from pi/2 down to -pi/2: (0.75, 0.5) gives pi/2
    // and 0, which is +x.
    const double longitude = (static_cast<double>(u) - 0.5) * 2 * pi;
    const double latitude = (0.5 - static_cast<double>(v)) * pi;
    return {static_cast<float>(std::sin(longitude) * std::cos(latitude)), static_cast<float>(std::sin(latitude)),
            static_cast<float>(std::cos(longitude) * std::cos(latitude))};
}

SphereMesh SphereMesh::Build(int columns, int rows) {
    columns = std::max(columns, 3);
    rows = std::max(rows, 2);
    SphereMesh mesh;
    const auto column = [&](int c) { return static_cast<float>(c) / static_cast<float>(columns); };
    const auto row = [&](int r) { return static_cast<float>(r) / static_cast<float>(rows); };

    // The poles: one vertex per column, at the column's middle.
    const auto northPole = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int c = 0; c < columns; ++c) {
        const float u = (column(c) + column(c + 1)) / 2;
        mesh.vertices.push_back({{0, 1, 0}, u, 0});
    }
    const auto southPole = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int c = 0; c < columns; ++c) {
        const float u = (column(c) + column(c + 1)) / 2;
        mesh.vertices.push_back({{0, -1, 0}, u, 1});
    }
    // The rings between them, columns + 1 vertices each: the seam column twice.
    const auto firstRing = static_cast<std::uint32_t>(mesh.vertices.size());
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const float u = column(c), v = row(r);
            mesh.vertices.push_back({DirectionOf(u, v), u, v});
        }
    }
    // Rings count from 1, because rows 0 and `rows` are the poles.
    const auto ring = [&](int r, int c) {
        return firstRing + static_cast<std::uint32_t>(r - 1) * stride + static_cast<std::uint32_t>(c);
    };
    for (int c = 0; c < columns; ++c) {
        const auto pole = static_cast<std::uint32_t>(c);
        // All triangles wind the same way, anticlockwise in the upright picture; keep that if
        // faces are ever culled.
        mesh.indices.insert(mesh.indices.end(), {northPole + pole, ring(1, c), ring(1, c + 1)});
        // With 2 rows there is a single ring and this loop adds nothing.
        for (int r = 1; r + 1 < rows; ++r) {
            mesh.indices.insert(mesh.indices.end(), {ring(r, c), ring(r + 1, c), ring(r + 1, c + 1)});
            mesh.indices.insert(mesh.indices.end(), {ring(r, c), ring(r + 1, c + 1), ring(r, c + 1)});
        }
        mesh.indices.insert(mesh.indices.end(), {ring(rows - 1, c), southPole + pole, ring(rows - 1, c + 1)});
    }
    return mesh;
}

}  // namespace Lumo::SdlGl
