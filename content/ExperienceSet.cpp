/*
 * Builds a playlist entry with a freshly drawn id and renders an entry as log text.
 */
#include "content/ExperienceSet.h"

#include <utility>

#include "content/RandomId.h"

// Two entries built from equal arguments normally compare unequal, because operator== includes the
// random experienceID.
ExperienceSet::ExperienceSet(std::string experienceName, std::string screenshot, std::string icon)
    : name(std::move(experienceName)),
      experienceID(Lumo::RandomNonNegativeId()),
      screenshotURL(std::move(screenshot)),
      iconURL(std::move(icon)) {}

std::string ExperienceSet::ToString() const {
    return "ExperienceSet" + ("name:" + name) + "\nScreenshot URL: " + screenshotURL + "\n icon URL: " + iconURL;
}
