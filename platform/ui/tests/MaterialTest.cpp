/*
 * Checks that Material keeps colours and textures under integer ids handed out per property name,
 * and that an id and its name reach the same entry. Ids that no name was given are ignored on
 * writing, with a logged warning, and read back as a missing property. The last test covers how
 * RawImage picks the picture it shows.
 */
#include <gtest/gtest.h>

#include "platform/core/LogCapture.h"
#include "platform/ui/Material.h"
#include "platform/ui/RawImage.h"

namespace Lumo::UI {
namespace {

// The first name is looked up again after others were added, so a new name must not renumber an
// old one.
TEST(MaterialTest, PropertyIdsAreStablePerNameAndDistinctBetweenNames) {
    const int color = Material::PropertyToID("_Color");
    const int tint = Material::PropertyToID("_TintColor");
    EXPECT_GT(color, 0);
    EXPECT_GT(tint, 0);
    EXPECT_NE(color, tint);
    EXPECT_EQ(Material::PropertyToID("_Color"), color);
    EXPECT_NE(Material::PropertyToID("_color"), color) << "names are case-sensitive";
    EXPECT_EQ(Material::PropertyToID("_TintColor"), tint);
}

TEST(MaterialTest, ColoursSetByIdAreReadByNameAndTheOtherWayRound) {
    Material material("sphere");
    const int color = Material::PropertyToID("_Color");
    const int emission = Material::PropertyToID("_EmissionColor");
    // Asking for an id adds nothing to a material. An unset colour reads as clear, so only
    // HasProperty tells it from a colour that was set to clear.
    EXPECT_FALSE(material.HasProperty(color));
    EXPECT_EQ(material.GetColor(color), Color::Clear());

    material.SetColor(color, {0.5f, 0.25f, 1, 0.75f});
    EXPECT_TRUE(material.HasProperty("_Color"));
    EXPECT_EQ(material.GetColor("_Color"), (Color{0.5f, 0.25f, 1, 0.75f}));

    material.SetColor("_EmissionColor", Color::Red());
    EXPECT_TRUE(material.HasProperty(emission));
    EXPECT_EQ(material.GetColor(emission), Color::Red());
    EXPECT_EQ(material.colors.size(), 2u);

    // A copy is a separate material.
    Material copy = material;
    copy.SetColor(color, Color::Black());
    EXPECT_EQ(material.GetColor(color), (Color{0.5f, 0.25f, 1, 0.75f}));
}

TEST(MaterialTest, AnIdThatWasNeverIssuedChangesNothing) {
    Material material;
    // The capture has to exist before the writes, or their warnings would be missed.
    Log::LogCapture log;
    material.SetColor(-3, Color::White());
    material.SetColor(1 << 30, Color::White());
    EXPECT_TRUE(material.colors.empty());
    EXPECT_FALSE(material.HasProperty(1 << 30));
    EXPECT_EQ(material.GetColor(-3), Color::Clear());
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Material property id -3 is unknown"));
}

}  // namespace
}  // namespace Lumo::UI

namespace Lumo::UI {
namespace {

// GetTexture returns null both for a slot never set and for one set to null; HasTexture is what
// tells the two apart.
TEST(MaterialTextureTest, TexturesAreSharedPicturesKeptByName) {
    Material material;
    const int mainTex = Material::PropertyToID(Material::kMainTextureName);
    EXPECT_FALSE(material.HasTexture(mainTex));
    EXPECT_EQ(material.GetTexture(mainTex), nullptr);

    auto video = std::make_shared<Media::Texture>();
    material.SetTexture(mainTex, video);
    EXPECT_TRUE(material.HasTexture("_MainTex"));
    EXPECT_EQ(material.GetTexture("_MainTex"), video) << "the same picture, not a copy";
    // The colour and texture lookups use the same name, yet setting one kind must not make the
    // other appear.
    EXPECT_FALSE(material.HasProperty("_MainTex")) << "textures and colours are kept apart";

    // A null texture is still a property: the picture is missing, not the slot.
    material.SetTexture("_MainTex", nullptr);
    EXPECT_TRUE(material.HasTexture(mainTex));
    EXPECT_EQ(material.GetTexture(mainTex), nullptr);
}

TEST(MaterialTextureTest, ATextureIdThatWasNeverIssuedChangesNothing) {
    Material material;
    Log::LogCapture log;
    // 1 << 30 is the 1073741824 that the warning below must name.
    material.SetTexture(1 << 30, std::make_shared<Media::Texture>());
    EXPECT_TRUE(material.textures.empty());
    EXPECT_FALSE(material.HasTexture(1 << 30));
    EXPECT_EQ(material.GetTexture(-1), nullptr);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Material property id 1073741824 is unknown"));
}

TEST(RawImageTest, ShowsItsOwnTextureElseItsMaterialsMainTexture) {
    RawImage image;
    // With neither a texture nor a material set, the lookup must cope with the null material and
    // return null.
    EXPECT_EQ(image.mainTexture(), nullptr);
    image.material = std::make_shared<Material>();
    auto fromMaterial = std::make_shared<Media::Texture>();
    image.material->SetTexture(Material::kMainTextureName, fromMaterial);
    EXPECT_EQ(image.mainTexture(), fromMaterial);
    auto own = std::make_shared<Media::Texture>();
    image.texture = own;
    // The material still holds its texture here, so this shows precedence and not just a fallback.
    EXPECT_EQ(image.mainTexture(), own);
    EXPECT_EQ(image.uvRect, (Rect{0, 0, 1, 1}));
}

}  // namespace
}  // namespace Lumo::UI
