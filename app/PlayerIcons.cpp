/*
 * Draws small white marks into square textures at run time from geometric tests. Each icon
 * function passes a predicate over unit coordinates and a name to Icon, which samples the
 * predicate once per pixel and wraps the texture in a sprite. A call builds a new texture and
 * sprite; nothing here caches them, so a caller that wants to share one must keep it.
 */
#include "app/PlayerIcons.h"

#include <cmath>
#include <functional>
#include <string>

namespace Lumo::App {

namespace {

constexpr int kIconSize = 32;

// A white mark where `inside(x, y)` holds (x, y in 0..1, y down), transparent elsewhere.
std::shared_ptr<UI::Sprite> Icon(const std::function<bool(float, float)>& inside, std::string name) {
    auto texture = std::make_shared<Media::Texture>();
    texture->width = texture->height = kIconSize;
    texture->rgba.assign(static_cast<size_t>(kIconSize) * kIconSize * 4, 0);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            // Sampling at pixel centres makes u run from 0.5 / 32 = 0.016 to 31.5 / 32 = 0.984, so
            // it never reaches 0 or 1. One yes-or-no sample per pixel gives hard edges.
            const float u = (static_cast<float>(x) + 0.5f) / kIconSize;
            const float v = (static_cast<float>(y) + 0.5f) / kIconSize;
            if (!inside(u, v)) continue;
            std::uint8_t* p = &texture->rgba[(static_cast<size_t>(y) * kIconSize + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    return UI::Sprite::Create(std::move(texture), std::move(name));
}

// The loudspeaker: a box at the left and a cone widening to the right, up to u = 0.5.
bool Speaker(float u, float v) {
    if (u >= 0.15f && u < 0.3f) return v > 0.38f && v < 0.62f;
    if (u >= 0.3f && u < 0.5f) {
        // The half height grows from 0.12 at u = 0.3, matching the box's 0.38 to 0.62, to nearly
        // 0.3 at u = 0.5.
        const float half = 0.12f + 0.18f * (u - 0.3f) / 0.2f;
        return v > 0.5f - half && v < 0.5f + half;
    }
    return false;
}

}  // namespace

std::shared_ptr<UI::Sprite> SoundOnIcon() {
    return Icon(
        [](float u, float v) {
            if (Speaker(u, v)) return true;
            // Two arcs round the cone's mouth.
            const float r = std::hypot(u - 0.5f, v - 0.5f);
            const bool arc = (r > 0.14f && r < 0.19f) || (r > 0.26f && r < 0.31f);
            // The limit on u keeps only the right-hand part of both rings, clear of the cone that
            // ends at 0.5.
            return u > 0.55f && arc;
        },
        "SoundOn");
}

std::shared_ptr<UI::Sprite> MutedIcon() {
    return Icon(
        [](float u, float v) {
            if (Speaker(u, v)) return true;
            // A cross between u = 0.6 and 0.9.
            if (u < 0.6f || u > 0.9f || v < 0.35f || v > 0.65f) return false;
            const float x = u - 0.75f, y = v - 0.5f;
            // x - y and x + y change by 1 / 32 = 0.031 from pixel to pixel, so a limit of 0.035
            // makes each stroke three pixels wide in a row.
            return std::abs(x - y) < 0.035f || std::abs(x + y) < 0.035f;
        },
        "Muted");
}

std::shared_ptr<UI::Sprite> PlayIcon() {
    // Left edge at 0.25, tip at 0.8; the half height shrinks towards the tip.
    return Icon(
        [](float u, float v) {
            if (u < 0.25f || u > 0.8f) return false;
            const float half = 0.3f * (0.8f - u) / 0.55f;
            return v > 0.5f - half && v < 0.5f + half;
        },
        "Play");
}

std::shared_ptr<UI::Sprite> PauseIcon() {
    return Icon(
        [](float u, float v) {
            const bool bar = (u > 0.25f && u < 0.42f) || (u > 0.58f && u < 0.75f);
            return bar && v > 0.2f && v < 0.8f;
        },
        "Pause");
}

namespace {
float DistanceFromCentre(float u, float v) { return std::hypot(u - 0.5f, v - 0.5f); }
}  // namespace

std::shared_ptr<UI::Sprite> DotIcon() {
    return Icon([](float u, float v) { return DistanceFromCentre(u, v) < 0.48f; }, "Dot");
}

std::shared_ptr<UI::Sprite> RingIcon() {
    return Icon(
        [](float u, float v) {
            const float d = DistanceFromCentre(u, v);
            // The outer limit equals DotIcon's radius, so ring and dot share one outline.
            return d < 0.48f && d > 0.38f;
        },
        "Ring");
}

std::shared_ptr<UI::Sprite> ArrowHeadIcon() {
    return Icon([](float u, float v) { return std::abs(v - 0.5f) < 0.5f * (1 - u); }, "ArrowHead");
}

}  // namespace Lumo::App
