// SphereMesh: the unit sphere the 360 video is drawn on, as a grid of triangles with each
// vertex carrying the place of its direction in the equirectangular picture.
//
// With the picture's coordinates interpolated from vertex to vertex, drawing a pixel is one
// texture fetch: no per-pixel trigonometry, which a software rasterizer pays dearly for. The
// picture's centre (u = 0.5) lies along +z, u grows towards +x, v = 0 is straight up. The
// column behind the viewer (u = 0 and u = 1) is there twice, so no triangle spans the seam;
// each pole is one vertex per column, at the middle of its column's u, so the triangles
// around it do not squeeze the top and bottom rows sideways.
//
//     const SphereMesh mesh = SphereMesh::Build(96, 48);
//     // upload mesh.vertices, draw mesh.indices as GL_TRIANGLES
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace Lumo::SdlGl {

struct SphereMesh {
    struct Vertex {
        Vector3 direction;  // unit length
        float u = 0, v = 0;
    };

    // `columns` slices around (at least 3), `rows` from pole to pole (at least 2).
    static SphereMesh Build(int columns, int rows);

    // The direction a point (u, v) of the picture shows, as the per-vertex values encode it.
    static Vector3 DirectionOf(float u, float v);

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, three indices each
};

}  // namespace Lumo::SdlGl
