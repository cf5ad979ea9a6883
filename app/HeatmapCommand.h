// `lumo-player heatmap`: draws where viewers looked in one video set, from the head samples of
// the analytics database, as a colour heat map over the set's equirectangular frame.
//
//     lumo-player heatmap --set VIDEO-ID [--experience NAME] --out FILE.png [--settings FILE]
//
// VIDEO-ID is the set's videoID in a cached experience file, or the set's name or video URL as
// the viewings recorded them. The background is a frame of the cached video (taken with ffmpeg)
// or, without one, a grid of 30-degree lines; a legend under it gives the sample counts of the
// colours. Yaw runs left to right with straight ahead in the middle, pitch top (up) to bottom.
#pragma once

#include <string>
#include <vector>

#include "app/PlayerSettings.h"
#include "platform/media/Texture.h"

namespace Lumo::App {

struct HeatmapOptions {
    std::string set;
    std::string experience;  // empty: viewings of every experience
    std::string outPath;
    int width = 1024;  // of the frame; the height is half of it, the legend comes below
};

// One head direction in whole degrees as recorded: pitch and yaw, each 0 to 360.
struct HeadDirection {
    int vertical = 0;
    int horizontal = 0;
};

// Colours the samples over the background (resized to width x width/2 when it has another
// size; a grid when it is empty) and adds the legend. Pure, for tests.
Media::Texture DrawHeatmap(const std::vector<HeadDirection>& samples, const Media::Texture& background, int width);
// The pixel column and row of a direction in a frame of that width.
void DirectionToPixel(const HeadDirection& d, int width, int& column, int& row);

// Runs the command; returns the exit code (0, or 1 with the reason on stderr).
int RunHeatmap(const PlayerSettings& settings, const HeatmapOptions& options);

}  // namespace Lumo::App
