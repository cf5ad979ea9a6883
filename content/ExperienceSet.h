// One experience entry of a playlist: which experience file it names on the content store, and
// the name, icon and screenshot the library screens show for it.
//
// `name` is the experience's file name without extension; the menus load
// "{server}/{endpoint}/{name}.lumo" and compare it with the playlist's main experience. The same
// record is stored in playlist files and, for the picked experiences, in the playlist
// configuration.
#pragma once

#include <cstdint>
#include <string>

struct ExperienceSet {
    std::string name = "experience";
    std::string displayName;
    // Identity inside the playlist; drawn at random when the authoring tool makes the entry.
    std::int32_t experienceID = 0;
    std::string screenshotURL;
    std::string iconURL;

    ExperienceSet() = default;
    // A new entry with a random non-negative experienceID.
    ExperienceSet(std::string experienceName, std::string screenshot, std::string icon);

    // The text form for logs: "ExperienceSetname:{name}\nScreenshot URL: {screenshot}\n icon URL: {icon}".
    std::string ToString() const;

    template <class V>
    void Visit(V&& v) {
        v("name", name);
        v("displayName", displayName);
        v("experienceID", experienceID);
        v("screenshotURL", screenshotURL);
        v("iconURL", iconURL);
    }

    bool operator==(const ExperienceSet&) const = default;
};
