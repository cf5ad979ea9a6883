/*
 * Builds a synthetic tour in memory, with numbered texts and URLs, and turns it into
 * pretty-printed JSON. The work happens on the first call; later calls return a reference to the
 * same string, which lives until the program ends.
 */
#include "bench/BenchExperience.h"

#include <vector>

#include "content/Experience.h"
#include "platform/io/Json.h"

namespace Lumo::Bench {

const std::string& LargeExperienceText() {
    static const std::string text = [] {
        Lumo::Experience experience("Large tour");
        for (int s = 0; s < 1000; ++s) {
            std::vector<GazableModel> pins;
            for (int p = 0; p < 20; ++p) {
                GazableModel pin;
                // The pins vary by index: pin 4 of set 0 gets x = 6, then 1, 4 % 3 = 1 and 4 % 2 =
                // 0.
                pin.SetupGazable({1.5f * static_cast<float>(p), 0.25f, -70.125f}, s + 1, p % 3, p % 2, 4.1f);
                pin.customText = "Pin " + std::to_string(p) + " of set " + std::to_string(s);
                pin.customUrl = "https://store.example/videos/Set%20" + std::to_string(s) + "/icon.png";
                pins.push_back(pin);
            }
            Lumo::VideoSet set("Set " + std::to_string(s),
                               "https://store.example/videos/Set%20" + std::to_string(s) + "/video.mp4", pins);
            // Sine and cosine of 22.5 degrees: as a quaternion, a turn of 45 degrees about y.
            set.cameraRotation = {0, 0.38268343f, 0, 0.9238795f};
            set.onlineAccompanimentURL = "https://store.example/videos/Set%20" + std::to_string(s) + "/n.ogg";
            experience.videoSets.push_back(set);
        }
        return Lumo::IO::Json::Write(experience, Lumo::IO::JsonStyle::Pretty);
    }();
    return text;
}

}  // namespace Lumo::Bench
