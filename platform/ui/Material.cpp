#include "platform/ui/Material.h"

#include <vector>

#include "platform/core/Log.h"

namespace Lumo::UI {

namespace {

struct PropertyNames {
    std::map<std::string, int> ids;
    std::vector<std::string> names;  // names[id - 1]
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

const std::string* NameOf(int id) {
    const auto& names = Names().names;
    if (id < 1 || static_cast<size_t>(id) > names.size())
        return nullptr;
    return &names[static_cast<size_t>(id - 1)];
}

}  // namespace

int Material::PropertyToID(const std::string& propertyName) {
    PropertyNames& names = Names();
    auto [it, added] = names.ids.try_emplace(propertyName, static_cast<int>(names.names.size()) + 1);
    if (added)
        names.names.push_back(propertyName);
    return it->second;
}

bool Material::HasProperty(int id) const {
    const std::string* propertyName = NameOf(id);
    return propertyName && HasProperty(*propertyName);
}

Color Material::GetColor(int id) const {
    const std::string* propertyName = NameOf(id);
    return propertyName ? GetColor(*propertyName) : Color::Clear();
}

Color Material::GetColor(const std::string& propertyName) const {
    auto it = colors.find(propertyName);
    return it == colors.end() ? Color::Clear() : it->second;
}

void Material::SetColor(int id, Color value) {
    const std::string* propertyName = NameOf(id);
    if (!propertyName) {
        Log::Warning("Material property id " + std::to_string(id) + " is unknown");
        return;
    }
    colors[*propertyName] = value;
}

}  // namespace Lumo::UI
