// The video sphere's grid: where each vertex points and which picture place it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/backends/sdl_gl/SphereMesh.h"

namespace Lumo::SdlGl {
namespace {

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double DegreesBetween(const Vector3& a, const Vector3& b) {
    const double cosine = std::clamp(static_cast<double>(Dot(a.Normalized(), b.Normalized())), -1.0, 1.0);
    return std::acos(cosine) * 180 / std::numbers::pi;
}

TEST(SphereMeshTest, PicturePlacesPointWhereTheVideoShowsThem) {
    struct Case {
        const char* name;
        float u, v;
        Vector3 direction;
    };
    const Case cases[] = {
        {"the centre is straight ahead", 0.5f, 0.5f, {0, 0, 1}},
        {"a quarter on is to the right", 0.75f, 0.5f, {1, 0, 0}},
        {"a quarter back is to the left", 0.25f, 0.5f, {-1, 0, 0}},
        {"the left edge is behind", 0, 0.5f, {0, 0, -1}},
        {"the right edge is behind", 1, 0.5f, {0, 0, -1}},
        {"the top row is up", 0.3f, 0, {0, 1, 0}},
        {"the bottom row is down", 0.8f, 1, {0, -1, 0}},
        {"half way up ahead", 0.5f, 0.25f, {0, std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(DegreesBetween(SphereMesh::DirectionOf(c.u, c.v), c.direction), 1e-3);
    }
}

TEST(SphereMeshTest, EveryTriangleShowsThePictureWhereItLies) {
    struct Case {
        int columns, rows;
        double mostDegreesOff;  // between a triangle's middle and where its picture place points
    };
    // The smallest grid, the one the window draws, and an odd one.
    const Case cases[] = {{3, 2, 60}, {128, 64, 0.05}, {37, 19, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows);
        const SphereMesh mesh = SphereMesh::Build(c.columns, c.rows);
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        for (const SphereMesh::Vertex& vertex : mesh.vertices) {
            EXPECT_NEAR(vertex.direction.Magnitude(), 1, 1e-5);
            EXPECT_GE(vertex.u, 0);
            EXPECT_LE(vertex.u, 1);
            // The poles have every u; elsewhere a vertex's place points where the vertex does.
            if (vertex.v > 0 && vertex.v < 1) {
                EXPECT_LT(DegreesBetween(SphereMesh::DirectionOf(vertex.u, vertex.v), vertex.direction), 1e-3);
            }
        }
        double area = 0;
        double worst = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const SphereMesh::Vertex& a = mesh.vertices.at(mesh.indices[i]);
            const SphereMesh::Vertex& b = mesh.vertices.at(mesh.indices[i + 1]);
            const SphereMesh::Vertex& d = mesh.vertices.at(mesh.indices[i + 2]);
            const double triangle = Cross(b.direction - a.direction, d.direction - a.direction).Magnitude() / 2;
            EXPECT_GT(triangle, 0) << "triangle " << i / 3 << " is degenerate";
            area += triangle;
            // A triangle across the seam would interpolate through the whole picture.
            const Vector3 middle = (a.direction + b.direction + d.direction) * (1.0f / 3);
            const Vector3 shown = SphereMesh::DirectionOf((a.u + b.u + d.u) / 3, (a.v + b.v + d.v) / 3);
            worst = std::max(worst, DegreesBetween(middle, shown));
        }
        EXPECT_LT(worst, c.mostDegreesOff);
        // The triangles cover the sphere once: their area approaches the sphere's from below.
        const double sphere = 4 * std::numbers::pi;
        EXPECT_LT(area, sphere);
        if (c.columns >= 37) {
            EXPECT_GT(area, 0.98 * sphere);
        }
    }
}

}  // namespace
}  // namespace Lumo::SdlGl
