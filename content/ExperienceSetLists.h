// The containers of the playlist configuration: the experience entries picked from one playlist
// (ListOfExperienceSets) and the map from playlist name to those picks
// (DictionaryStringExperienceSet).
//
// The map is stored as two parallel lists, key i belonging to value i, as the configuration file
// has always held it. A map whose lists differ in length (a damaged or hand-edited file) counts
// as empty: Count is 0 and every reader treats it as no configuration.
#pragma once

#include <string>
#include <vector>

#include "content/ExperienceSet.h"

namespace Lumo {

class ListOfExperienceSets {
public:
    ListOfExperienceSets() = default;
    explicit ListOfExperienceSets(ExperienceSet experienceSet);
    explicit ListOfExperienceSets(std::vector<ExperienceSet> list);

    // The entry at key; null, with an error logged, for a key outside 0..Count-1.
    ExperienceSet* GetValue(int key);
    const ExperienceSet* GetValue(int key) const;
    // Replaces the entry at key; a key outside 0..Count-1 raises std::out_of_range
    // "ListOfExperiences with item Count {count} cannot have index {key}".
    void SetValue(int key, ExperienceSet value);

    std::vector<ExperienceSet>& List() { return s; }
    const std::vector<ExperienceSet>& List() const { return s; }
    void Add(ExperienceSet experienceSet);
    // Raises as SetValue does for a bad index.
    void RemoveAt(int index);
    int Count() const { return static_cast<int>(s.size()); }

    template <class V>
    void Visit(V&& v) {
        v("s", s);
    }

    bool operator==(const ListOfExperienceSets&) const = default;

private:
    bool HasIndex(int index) const { return index >= 0 && index < Count(); }

    std::vector<ExperienceSet> s;
};

class DictionaryStringExperienceSet {
public:
    std::vector<std::string> keys;
    std::vector<ListOfExperienceSets> listOfValues;

    // Appends the entry to the playlist's picks, making the key when it is new.
    void Add(const std::string& playlistName, ExperienceSet experienceSet);
    // Appends every entry to the key's picks in order; a new key takes the list as its value.
    void Add(const std::string& key, ListOfExperienceSets listOfExperiences);
    // Removes the key and its picks; an absent key changes nothing.
    void Remove(const std::string& playlistName);

    // The picks of that key; null when the key is absent or has no list.
    ListOfExperienceSets* GetExperienceSets(const std::string& key);
    const ListOfExperienceSets* GetExperienceSets(const std::string& key) const;
    // The number of keys; 0 when the two lists differ in length.
    int Count() const;

    // The text form for logs: the type name, then each key on its own line followed by its
    // entries, each framed by lines of ten "~".
    std::string ToString() const;

    template <class V>
    void Visit(V&& v) {
        v("keys", keys);
        v("listOfValues", listOfValues);
    }

    bool operator==(const DictionaryStringExperienceSet&) const = default;

private:
    // The index of the key, or -1.
    int IndexOf(const std::string& key) const;
    // The value list at the key's index; raises std::out_of_range when the lists are out of step.
    ListOfExperienceSets& ValuesAt(const std::string& key, int index);
    void WarnWhenOutOfStep() const;
};

}  // namespace Lumo
