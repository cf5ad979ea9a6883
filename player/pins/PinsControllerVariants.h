// Two pins controllers that choose pin templates differently from the base one.
//
// GriddedPinsController holds templates by kind and then by look (PinsGridType) and makes look
// gazableTypeIndex of kind gazableType. AgilePinsController keeps three collections of
// templates and picks one by the experience's name before every spawn.
#pragma once

#include <string>
#include <vector>

#include "player/pins/PinsController.h"

namespace Lumo::Player {

// The templates of one pin kind, by look.
struct PinsGridType {
    std::string label;
    std::vector<PinTemplate> objects;

    // Raises std::out_of_range for a key outside 0..count-1.
    const PinTemplate& operator[](int key) const;
    // A negative key inserts at the front, a key at or past the end appends, others replace.
    void Set(int key, PinTemplate value);
    void Add(PinTemplate value) { objects.push_back(std::move(value)); }
    // Raises std::invalid_argument when the template is not in this collection.
    void Remove(const PinTemplate& value);
    int Count() const { return static_cast<int>(objects.size()); }
};

class GriddedPinsController : public PinsController {
public:
    std::vector<PinsGridType> pinsTypes;

protected:
    void SpawnPin(const GazableModel& model) override;
};

enum class PinsCollectionType : int { StandartTuple = 0, StandartQuintet = 1, Third = 2 };

class AgilePinsController : public PinsController {
public:
    std::vector<PinTemplate> StandartTupleTemplates;
    std::vector<std::string> StandartTupleExperiences;
    std::vector<PinTemplate> StandartQuintetTemplates;
    std::vector<std::string> StandartQuintetExperiences;
    std::vector<PinTemplate> ThirdCollectionTemplates;
    std::vector<std::string> ThirdCollectionExperiences;
    int pinsCollectionType = static_cast<int>(PinsCollectionType::StandartQuintet);

    void SelectPinsCollectionType(const std::string& experienceName);

protected:
    Routine SpawnPinsRoutine() override;
};

}  // namespace Lumo::Player
