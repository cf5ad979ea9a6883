// The newer form of the playlist configuration: the picks per playlist together with the main
// experience of the whole pick.
#pragma once

#include <string>
#include <utility>

#include "content/ExperienceSetLists.h"

namespace Lumo {

struct PlaylistOfPlaylists {
    std::string MainExperience;
    DictionaryStringExperienceSet SelectedPlExp;

    PlaylistOfPlaylists() = default;
    PlaylistOfPlaylists(std::string mainExperience, DictionaryStringExperienceSet selectedPlExp)
        : MainExperience(std::move(mainExperience)), SelectedPlExp(std::move(selectedPlExp)) {}

    // The number of playlists picked from (0 when the map is out of step).
    int Count() const { return SelectedPlExp.Count(); }

    template <class V>
    void Visit(V&& v) {
        v("MainExperience", MainExperience);
        v("SelectedPlExp", SelectedPlExp);
    }

    bool operator==(const PlaylistOfPlaylists&) const = default;
};

}  // namespace Lumo
