/*
 * Pins down the conventions of the vector and quaternion code: the directions of positive turns,
 * the order in which angles and products apply, and the range of angles read back. Rotations are
 * mostly checked by turning known vectors and comparing the results within a tolerance, because
 * sines and cosines in float are not exact.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lumo {
namespace {

constexpr float kTol = 1e-4f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(QuaternionTest, EulerTurnsAxesOfALeftHandedYUpFrame) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    const std::vector<Case> cases = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: forward turns to +x
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}},  // yaw left
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down: forward turns to -y
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right turns to up
        {{0, 180, 0}, {1, 0, 0}, {-1, 0, 0}},
        // z first, then x, then y: roll right to up, pitch up to forward, yaw forward to right.
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z).Rotate(c.in), c.out);
    }
}

TEST(QuaternionTest, ProductAppliesTheRightHandRotationFirst) {
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    const Quaternion pitch = Quaternion::Euler(90, 0, 0);
    const Vector3 v{0, 0, 1};
    ExpectNear((yaw * pitch).Rotate(v), yaw.Rotate(pitch.Rotate(v)));
    // Both orders are checked because they differ. For forward, yaw * pitch pitches it to
    // (0,-1,0), which yaw leaves alone, while pitch * yaw turns it to (1,0,0), which pitch leaves
    // alone.
    ExpectNear((pitch * yaw).Rotate(v), pitch.Rotate(yaw.Rotate(v)));
    ExpectNear((Quaternion::Identity() * yaw).Rotate(v), yaw.Rotate(v));
}

TEST(QuaternionTest, EulerAnglesInvertEulerWithinTheWrappedRange) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    // Angles come back between 0 and 360, so -30 reads as 330, 400 as 40 and -10 as 350.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}},    {{-30, 0, 0}, {330, 0, 0}},
        {{0, -45, 0}, {0, 315, 0}}, {{45, 400, -10}, {45, 40, 350}}, {{80, 170, 100}, {80, 170, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Quaternion::Euler(c.in.x, c.in.y, c.in.z).EulerAngles(), c.expected, 1e-2f);
    }
}

TEST(QuaternionTest, EulerAnglesAtStraightUpOrDownDescribeTheSameRotation) {
    for (float pitch : {90.0f, -90.0f}) {
        SCOPED_TRACE(pitch);
        const Quaternion q = Quaternion::Euler(pitch, 30, 20);
        // At a pitch of 90 or -90 yaw and roll turn about the same line, so many angle triples
        // describe one rotation. The angles may therefore differ from 30 and 20, and only their
        // effect is compared.
        const Vector3 e = q.EulerAngles();
        const Quaternion back = Quaternion::Euler(e.x, e.y, e.z);
        // A rotation is fully fixed by where it sends the three axes.
        for (const Vector3& v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
            ExpectNear(back.Rotate(v), q.Rotate(v), 2e-3f);
        }
    }
}

TEST(Vector3Test, NormalizedHasUnitLengthAndZeroStaysZero) {
    ExpectNear(Vector3{3, 0, 4}.Normalized(), {0.6f, 0, 0.8f});
    // A zero vector has no direction, and dividing by its length would give NaN. The result must
    // be exactly zero, so no tolerance is used.
    EXPECT_EQ(Vector3{}.Normalized(), Vector3{});
    EXPECT_FLOAT_EQ((Vector3{1, 2, 2}).Magnitude(), 3.0f);
}

}  // namespace
}  // namespace Lumo
