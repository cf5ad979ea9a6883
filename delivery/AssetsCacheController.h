// AssetsCacheController: the single door to the content packed with the application, and the
// in-memory store of audio clips.
//
// Every lookup takes the endpoint path of an online URL, so one URL names the same file in the
// cache and in each packed source:
// - streaming assets: raw files below streamingAssetsPath() + "/Data", read as bytes and
//   delivered in a later frame (experience files);
// - built-in resources: the folder (or zip file) builtInResourcesPath, whose files are found by
//   their resource name, "Data" + endpoint with the extension cut at the last ".";
// - expansion bundles (Android only): the latest "main" and "patch" zip files of the expansion
//   directory, whose entries are found by "Assets/Resources/Data" + endpoint; the patch
//   overrides the main bundle entry by entry;
// - audio clips kept in memory by online URL, decoded (never just a path), so a narration held
//   there starts without decoding.
// Assets inside zip files are extracted below extractedAssetsPath on first use, so clips always
// point at real files. Names that would leave a source's folder ("..") find nothing.
//
// One controller lives for the whole run: the first one registers itself and survives scene
// changes; a later one deactivates and destroys its own object. The expansion bundles are
// discovered and opened once, when the controller starts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/AssetsBundle.h"
#include "delivery/AssetsPackedKinds.h"
#include "delivery/DeliveryServices.h"
#include "platform/core/Log.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo::Cache {

class AssetsCacheController : public Component,
                              public Singleton<AssetsCacheController, SingletonPolicy::FirstLives>,
                              public AssetSource {
public:
    // The component's own single instance, beside the service instance it also claims.
    using Lasting = Singleton<AssetsCacheController, SingletonPolicy::FirstLives>;

    using Lasting::instance;
    using AudioClipCallback = std::function<void(std::shared_ptr<Media::AudioClip> clip)>;

    // Online URLs whose cached audio is held in memory from the start.
    std::vector<std::string> AudioClipsURLsToPreload;
    // The in-memory audio store by online URL; made on first use.
    std::optional<std::map<std::string, std::shared_ptr<Media::AudioClip>>> audioClips;
    // Version number of the expansion file; informational only.
    std::int32_t AndroidBundleVersionNumber = 1;
    std::shared_ptr<AssetsBundle> patchLatestObbAssetBundle;
    std::shared_ptr<AssetsBundle> mainLatestObbAssetBundle;

    // Deployment settings. Expansion files are named "main.<version>.<id>.obb" and
    // "patch.<version>.<id>.obb" with this identifier.
    std::string applicationIdentifier = "org.lumo.player";
    // The expansion-file directory; empty means there is none.
    std::string expansionFilesDirectory;
    // A folder, or a ".zip" file; empty means dataPath() + "/Resources".
    std::string builtInResourcesPath;
    // Where assets inside zip files are extracted; empty means persistentDataPath() + "/.packed".
    std::string extractedAssetsPath;

    static constexpr std::string_view kMainCheckAsset = "Assets/Resources/Data/TestUnit.mat";
    static constexpr std::string_view kPatchCheckAsset = "Assets/Resources/Data/TestUnitP.mat";

    void Awake() override;
    void Start() override;

    // AssetSource
    void loadFileDataFromStreamingAssets(const std::string& endpoint, BytesCallback callback) override;
    std::shared_ptr<Media::VideoClip> TryGetVideoClipFromObbAssetBundle(
        const std::string& endpointPath) override;
    std::shared_ptr<Media::VideoClip> TryGetVideoClip(const std::string& endpointPath) override;

    // T is one of the kinds of AssetsPackedKinds.h.
    template <class T>
    std::shared_ptr<T> TryGetAssetFromResources(const std::string& endpointPath);
    template <class T>
    std::shared_ptr<T> TryGetAssetFromObbAssetBundle(const std::string& endpointPath);

    // Whether the built-in material "TestUnit" is there, that is the packed resources are present.
    bool TryLoadTestUnitMaterial();
    bool MainobbAssetBundleIsLoadedSuccessfully() const { return mainobbAssetBundleIsLoadedSuccessfully; }
    bool PatchobbAssetBundleIsLoadedSuccessfully() const { return patchobbAssetBundleIsLoadedSuccessfully; }

    // False (and no call) without a controller; otherwise true, and the callback hears exactly
    // once: at once with the clip held in memory for the URL; else at once with null when the
    // expansion bundles lack it; else with the bundle's clip decoded (length known), or null when
    // it does not decode, in a later frame. shouldCache is not used.
    static bool LoadAudioFile(const std::string& url, AudioClipCallback callback, bool shouldCache);
    // Keeps the first clip stored for a URL; an empty URL, a null clip or one that is not decoded
    // (no samples) is not stored.
    static void AddAudioClip(const std::string& url, std::shared_ptr<Media::AudioClip> clip);
    static std::shared_ptr<Media::AudioClip> TryGetCachedAudioClip(const std::string& url);

    // The file URL of streamingAssetsPath() + "/Data".
    static std::string StreamingAssetsDataDirectory();
    // "Data" + endpoint ("\" as "/"), cut before its last ".".
    static std::string ResourceNameOf(const std::string& endpointPath);
    // "Assets/Resources/Data" + endpoint ("\" as "/").
    static std::string BundleAssetNameOf(const std::string& endpointPath);
    // The expansion-file directory on Android; empty elsewhere or when none is set.
    std::string ObbDirectoryPath() const;
    // The local folders packed content is read from: the streaming assets, the built-in
    // resources when they are a folder, and the folder zip entries are extracted to.
    std::vector<std::string> PackedFolders() const;

private:
    struct Found {
        std::string name;
        std::string path;
    };
    using Accepts = bool (*)(std::string_view extension);

    void LoadLatestObbAssetBundles();
    void OpenObbAssetBundles(const std::string& mainPath, const std::string& patchPath);
    // Decodes each cached URL of AudioClipsURLsToPreload on the worker, one after another.
    Routine PreloadAudioClips();
    Routine DecodeAudio(std::string path, AudioClipCallback callback);
    std::shared_ptr<Media::AudioClip> GetAudioClip(const std::string& url);

    std::optional<Found> FindResource(const std::string& resourceName, Accepts accepts, bool needsFile);
    std::optional<Found> FindInBundle(AssetsBundle& bundle, const std::string& assetName, Accepts accepts,
                                      bool needsFile);
    // Warns and answers false where the expansion bundles cannot serve the lookup.
    bool ObbLookupAllowed(const std::string& endpointPath) const;
    // Logs the outcome of one bundle's lookup.
    static void LogObbLookup(const std::string& path, const char* bundle, bool found);
    static void LogResourceRequest(std::string_view typeName, const std::string& name, bool missing);
    std::string ExtractionRoot() const;
    std::string ResourcesRoot() const;

    template <class T>
    std::shared_ptr<T> LoadResource(const std::string& resourceName) {
        using Kind = PackedAssetKind<T>;
        auto found = FindResource(resourceName, &Kind::Accepts, Kind::kNeedsFile);
        return found ? Kind::Make(std::move(found->name), std::move(found->path)) : nullptr;
    }
    template <class T>
    std::shared_ptr<T> LoadFromBundle(AssetsBundle& bundle, const std::string& assetName) {
        using Kind = PackedAssetKind<T>;
        auto found = FindInBundle(bundle, assetName, &Kind::Accepts, Kind::kNeedsFile);
        return found ? Kind::Make(std::move(found->name), std::move(found->path)) : nullptr;
    }

    bool mainobbAssetBundleIsLoadedSuccessfully = false;
    bool patchobbAssetBundleIsLoadedSuccessfully = false;
    // The built-in resources when they ship as a zip file, opened on first use.
    std::shared_ptr<AssetsBundle> resourcesBundle_;
    bool resourcesBundleTried_ = false;
    // Expansion bundles exist only on Android; elsewhere that is said once, not at every lookup.
    mutable bool obbUnsupportedSaid_ = false;
};

template <class T>
std::shared_ptr<T> AssetsCacheController::TryGetAssetFromResources(const std::string& endpointPath) {
    std::string name = ResourceNameOf(endpointPath);
    auto asset = LoadResource<T>(name);
    LogResourceRequest(PackedAssetKind<T>::typeName, name, asset == nullptr);
    return asset;
}

template <class T>
std::shared_ptr<T> AssetsCacheController::TryGetAssetFromObbAssetBundle(const std::string& endpointPath) {
    if (!ObbLookupAllowed(endpointPath))
        return nullptr;
    std::string path = endpointPath;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    const std::string name = "Assets/Resources/Data" + path;
    const bool patchUsable = patchobbAssetBundleIsLoadedSuccessfully && patchLatestObbAssetBundle;
    if (patchUsable) {
        if (auto asset = LoadFromBundle<T>(*patchLatestObbAssetBundle, name)) {
            LogObbLookup(path, "patch", true);
            return asset;
        }
        LogObbLookup(path, "patch", false);
    } else {
        Log::Info("patch obb asset bundle is not loaded, trying to load from main obb");
    }
    const bool mainUsable = mainobbAssetBundleIsLoadedSuccessfully && mainLatestObbAssetBundle;
    if (!mainUsable) {
        Log::Info("main obb asset bundle is not loaded, failed to read asset from obb files");
        return nullptr;
    }
    auto asset = LoadFromBundle<T>(*mainLatestObbAssetBundle, name);
    LogObbLookup(path, "main", asset != nullptr);
    return asset;
}

}  // namespace Lumo::Cache
