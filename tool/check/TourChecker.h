// TourChecker: the tour linter's check of one experience (".lumo") or playlist (".lumopl") file,
// answered as a list of findings.
//
// The file is read with the project's loaders (content/), so a text the player cannot load is
// reported as the loader words it: malformed JSON (placed by line and column where the parser
// can tell) or a member that does not read. The parsed text is walked once more for what the
// loader passes over in silence: the nulls it leaves out of lists, and so the real places of
// the records it kept. The records then go through the rules of ContentRules.h, and with
// `online` every file they name through MediaProbe.h.
//
//     TourChecker checker({.online = true});
//     for (const Finding& finding : checker.Check("SampleTour.lumo")) ...
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tool/check/Finding.h"

namespace Lumo::Tool {

class MediaProbe;

struct TourCheckOptions {
    // Also ask whether the media can be had and decoded.
    bool online = false;
    // Seconds allowed for connecting and for a silent transfer when probing.
    double connectSeconds = 10;
    double noDataSeconds = 30;
    // Seconds a video may take to give its first frame when probing.
    double decodeSeconds = 15;
};

class TourChecker {
public:
    explicit TourChecker(TourCheckOptions options = {});
    ~TourChecker();
    TourChecker(const TourChecker&) = delete;
    TourChecker& operator=(const TourChecker&) = delete;

    // The findings of the file, empty when it is clean; the file is named in them as given.
    std::vector<Finding> Check(const std::string& file);

private:
    TourCheckOptions options_;
    // Made for the first online check and kept, so a file two tours name is probed once.
    std::unique_ptr<MediaProbe> probe_;
};

}  // namespace Lumo::Tool
