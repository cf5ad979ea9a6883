/*
 * Picks the template for each pin, by kind and look or from a named collection, and leaves
 * building and setup to the base's CreatePin. The base's spawn routine calls SpawnPin per model,
 * after the old pins are cleared. AgilePinsController instead swaps the whole pinTemplates list
 * before that routine runs, so a new selection shows only at the next spawn.
 */
#include "player/pins/PinsControllerVariants.h"

#include <algorithm>
#include <stdexcept>

#include "player/LogType.h"
#include "player/StatusTextView.h"
#include "player/pins/PinPlacement.h"

namespace Lumo::Player {

const PinTemplate& PinsGridType::operator[](int key) const {
    if (key < 0 || key >= Count()) {
        throw std::out_of_range("Given key " + std::to_string(key) + " is out of randge 0-" +
                                std::to_string(Count()));
    }
    return objects[static_cast<size_t>(key)];
}

void PinsGridType::Set(int key, PinTemplate value) {
    // With two templates, key 5 appends at index 2, not 5, and key -1 shifts both existing looks
    // up by one.
    if (key < 0)
        objects.insert(objects.begin(), std::move(value));
    else if (key >= Count())
        objects.push_back(std::move(value));
    else
        objects[static_cast<size_t>(key)] = std::move(value);
}

void PinsGridType::Remove(const PinTemplate& value) {
    auto it = std::find(objects.begin(), objects.end(), value);
    if (it == objects.end())
        throw std::invalid_argument("The given object '" + value.name + "' is not contained in this collection");
    // Only the first equal template goes; later looks move down by one, so a model's
    // gazableTypeIndex may then mean another look.
    objects.erase(it);
}

void GriddedPinsController::SpawnPin(const GazableModel& model) {
    const int kinds = static_cast<int>(pinsTypes.size());
    if (model.gazableType < 0 || model.gazableType >= kinds) {
        StatusTextView::TryWriteText("Failed to spawn GazableModel - Index->" + std::to_string(model.gazableType) +
                                         "<- is out of range 0-" + std::to_string(kinds),
                                     1, LogType::Warning);
        return;
    }
    // A bad kind costs just that pin, but a bad look makes operator[] throw and ends the spawn.
    const PinTemplate& pinTemplate = pinsTypes[static_cast<size_t>(model.gazableType)][model.gazableTypeIndex];
    if (SceneObject* pin = CreatePin(pinTemplate, model))
        MoveToFirstSibling(*pin);
}

void AgilePinsController::SelectPinsCollectionType(const std::string& experienceName) {
    auto contains = [&experienceName](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), experienceName) != names.end();
    };
    // A name in several lists goes to the first one tested; an unlisted name gets the quintet.
    if (contains(StandartTupleExperiences))
        pinsCollectionType = static_cast<int>(PinsCollectionType::StandartTuple);
    else if (contains(StandartQuintetExperiences))
        pinsCollectionType = static_cast<int>(PinsCollectionType::StandartQuintet);
    else if (contains(ThirdCollectionExperiences))
        pinsCollectionType = static_cast<int>(PinsCollectionType::Third);
    else
        pinsCollectionType = static_cast<int>(PinsCollectionType::StandartQuintet);
}

Routine AgilePinsController::SpawnPinsRoutine() {
    // The field is a plain int, so it can hold a value outside the enum; default covers that.
    switch (pinsCollectionType) {
        case static_cast<int>(PinsCollectionType::StandartTuple):
            pinTemplates = StandartTupleTemplates;
            break;
        case static_cast<int>(PinsCollectionType::StandartQuintet):
            pinTemplates = StandartQuintetTemplates;
            break;
        case static_cast<int>(PinsCollectionType::Third):
            pinTemplates = ThirdCollectionTemplates;
            break;
        default:
            StatusTextView::TryWriteText("Invalid PinsCollectionType detected " + std::to_string(pinsCollectionType),
                                         1, LogType::Warning);
            pinTemplates = StandartQuintetTemplates;
            break;
    }
    co_await PinsController::SpawnPinsRoutine();
}

}  // namespace Lumo::Player
