/*
 * Gives index-checked access to a list of picked entries, and a map from playlist name to such
 * lists that is searched linearly by name. The map finds a name's position in keys and uses the
 * same position in listOfValues, so adding or removing a name has to touch both vectors. Both are
 * public and their lengths can drift apart, so changes go through ValuesAt, whose exception Add
 * and Remove turn into a status message.
 */
#include "content/ExperienceSetLists.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"
#include "player/StatusTextView.h"

namespace Lumo {

namespace {

std::string BadIndexMessage(int count, int index) {
    return "ListOfExperiences with item Count " + std::to_string(count) + " cannot have index " +
           std::to_string(index);
}

}  // namespace

ListOfExperienceSets::ListOfExperienceSets(ExperienceSet experienceSet) : s{std::move(experienceSet)} {}

ListOfExperienceSets::ListOfExperienceSets(std::vector<ExperienceSet> list) : s(std::move(list)) {}

const ExperienceSet* ListOfExperienceSets::GetValue(int key) const {
    if (!HasIndex(key)) {
        Log::Error(BadIndexMessage(Count(), key));
        return nullptr;
    }
    // The pointer aims into the vector, so it must not be kept across Add or RemoveAt.
    return &s[static_cast<size_t>(key)];
}

ExperienceSet* ListOfExperienceSets::GetValue(int key) {
    // The cast only takes off the const that as_const put on, since this object is not const here.
    return const_cast<ExperienceSet*>(std::as_const(*this).GetValue(key));
}

void ListOfExperienceSets::SetValue(int key, ExperienceSet value) {
    if (!HasIndex(key))
        throw std::out_of_range(BadIndexMessage(Count(), key));
    s[static_cast<size_t>(key)] = std::move(value);
}

void ListOfExperienceSets::Add(ExperienceSet experienceSet) {
    s.push_back(std::move(experienceSet));
}

void ListOfExperienceSets::RemoveAt(int index) {
    if (!HasIndex(index))
        throw std::out_of_range(BadIndexMessage(Count(), index));
    s.erase(s.begin() + index);
}

int DictionaryStringExperienceSet::IndexOf(const std::string& key) const {
    auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? -1 : static_cast<int>(found - keys.begin());
}

ListOfExperienceSets& DictionaryStringExperienceSet::ValuesAt(const std::string& key, int index) {
    // With three names and two lists, the third name has index 2 and is refused, since 2 >= 2. A
    // negative index would turn into a huge size_t and be refused as well.
    if (static_cast<size_t>(index) >= listOfValues.size()) {
        throw std::out_of_range("Playlist " + key + " has no list of experiences: " + std::to_string(keys.size()) +
                                " names against " + std::to_string(listOfValues.size()) + " lists");
    }
    return listOfValues[static_cast<size_t>(index)];
}

void DictionaryStringExperienceSet::WarnWhenOutOfStep() const {
    if (keys.size() != listOfValues.size()) {
        StatusTextView::TryWriteText(
            "Something is wrong with Playlist of Playlists list,\nIt's recommended to clear List Manualy", 3,
            LogType::Error);
    }
}

void DictionaryStringExperienceSet::Add(const std::string& playlistName, ExperienceSet experienceSet) {
    Add(playlistName, ListOfExperienceSets(std::move(experienceSet)));
}

void DictionaryStringExperienceSet::Add(const std::string& key, ListOfExperienceSets listOfExperiences) {
    const int index = IndexOf(key);
    if (index >= 0) {
        try {
            ListOfExperienceSets& values = ValuesAt(key, index);
            // The list came in by value, so its entries can be moved out, and even a copy of the
            // playlist's own picks can be appended.
            for (ExperienceSet& entry : listOfExperiences.List()) values.Add(std::move(entry));
        } catch (const std::exception& e) {
            StatusTextView::TryWriteText(e.what(), 2, LogType::Exception);
        }
    } else {
        keys.push_back(key);
        listOfValues.push_back(std::move(listOfExperiences));
    }
    WarnWhenOutOfStep();
}

void DictionaryStringExperienceSet::Remove(const std::string& playlistName) {
    const int index = IndexOf(playlistName);
    if (index < 0 || listOfValues.empty())
        return;
    try {
        // Called only for its exception: erasing past the end of listOfValues would be undefined,
        // and the throw comes before either vector has changed.
        ValuesAt(playlistName, index);
        listOfValues.erase(listOfValues.begin() + index);
        keys.erase(keys.begin() + index);
    } catch (const std::exception& e) {
        StatusTextView::TryWriteText(e.what(), 1, LogType::Exception);
    }
}

const ListOfExperienceSets* DictionaryStringExperienceSet::GetExperienceSets(const std::string& key) const {
    const int index = IndexOf(key);
    // Only this key's own position is tested. With three different names and two lists, the first
    // two still get their picks, while the third gives null and Count is 0.
    if (index < 0 || static_cast<size_t>(index) >= listOfValues.size())
        return nullptr;
    return &listOfValues[static_cast<size_t>(index)];
}

ListOfExperienceSets* DictionaryStringExperienceSet::GetExperienceSets(const std::string& key) {
    return const_cast<ListOfExperienceSets*>(std::as_const(*this).GetExperienceSets(key));
}

int DictionaryStringExperienceSet::Count() const {
    return keys.size() == listOfValues.size() ? static_cast<int>(keys.size()) : 0;
}

std::string DictionaryStringExperienceSet::ToString() const {
    static const std::string kFrame = "~~~~~~~~~~";
    std::string text = "Lumo.DictionaryStringExperienceSet\n";
    for (size_t i = 0; i < keys.size(); ++i) {
        text += keys[i] + "\n";
        // A name without a list is still printed, alone on its line; lists beyond the last name
        // are left out.
        if (i >= listOfValues.size())
            continue;
        for (const ExperienceSet& entry : listOfValues[i].List()) text += kFrame + "\n" + entry.ToString() + "\n" + kFrame + "\n";
    }
    return text + "\n";
}

}  // namespace Lumo
