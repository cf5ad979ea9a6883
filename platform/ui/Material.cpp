/*
 * Stores colours and textures per material under their names, and keeps one process-wide table
 * that turns names into ids and back. The overloads taking an id look the name up in that table
 * and then use the material's own maps, so an id means the same for every material. Reading with
 * an unknown id quietly gives the "missing" result, while writing with one logs a warning and
 * changes nothing.
 */
#include "platform/ui/Material.h"

#include <vector>

#include "platform/core/Log.h"

namespace Lumo::UI {

namespace {

// The two members grow together and nothing is removed, which is what keeps an issued id valid.
struct PropertyNames {
    std::map<std::string, int> ids;
    std::vector<std::string> names;  // names[id - 1]
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

// The pointer leads into the vector, so use it before the next PropertyToID, which may move the
// names.
const std::string* NameOf(int id) {
    const auto& names = Names().names;
    if (id < 1 || static_cast<size_t>(id) > names.size())
        return nullptr;
    return &names[static_cast<size_t>(id - 1)];
}

// The name of an id that is written to, with a warning for one that was never issued.
const std::string* KnownNameOf(int id) {
    const std::string* propertyName = NameOf(id);
    if (!propertyName)
        Log::Warning("Material property id " + std::to_string(id) + " is unknown");
    return propertyName;
}

}  // namespace

int Material::PropertyToID(const std::string& propertyName) {
    PropertyNames& names = Names();
    // The first name gets 1, the next 2; for a name already present try_emplace leaves the stored
    // id alone.
    auto [it, added] = names.ids.try_emplace(propertyName, static_cast<int>(names.names.size()) + 1);
    if (added)
        names.names.push_back(propertyName);
    return it->second;
}

// Looks among the colours only; a texture is found through HasTexture.
bool Material::HasProperty(int id) const {
    const std::string* propertyName = NameOf(id);
    return propertyName && HasProperty(*propertyName);
}

Color Material::GetColor(int id) const {
    const std::string* propertyName = NameOf(id);
    return propertyName ? GetColor(*propertyName) : Color::Clear();
}

Color Material::GetColor(const std::string& propertyName) const {
    // Uses find because operator[] would add the property on a mere read.
    auto it = colors.find(propertyName);
    return it == colors.end() ? Color::Clear() : it->second;
}

void Material::SetColor(int id, Color value) {
    if (const std::string* propertyName = KnownNameOf(id))
        colors[*propertyName] = value;
}

bool Material::HasTexture(int id) const {
    const std::string* propertyName = NameOf(id);
    return propertyName && HasTexture(*propertyName);
}

std::shared_ptr<Media::Texture> Material::GetTexture(int id) const {
    const std::string* propertyName = NameOf(id);
    return propertyName ? GetTexture(*propertyName) : nullptr;
}

std::shared_ptr<Media::Texture> Material::GetTexture(const std::string& propertyName) const {
    auto it = textures.find(propertyName);
    return it == textures.end() ? nullptr : it->second;
}

void Material::SetTexture(int id, std::shared_ptr<Media::Texture> value) {
    if (const std::string* propertyName = KnownNameOf(id))
        textures[*propertyName] = std::move(value);
}

}  // namespace Lumo::UI
