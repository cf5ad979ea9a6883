/*
 * Finds assets packed with the application: files in the streaming-assets folder, built-in
 * resources in a folder or a zip, and Android expansion files. Awake claims the one lasting
 * instance, and Start opens the newest main and patch expansion files, then decodes listed
 * narrations into memory. Lookups pass through FindResource or FindInBundle, which normalise the
 * name, check the extension and extract a real file only when one is needed. The audio functions
 * reach the shared store of decoded clips through the instance, so they depend on a controller
 * having claimed it.
 */
#include "delivery/AssetsCacheController.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <tuple>
#include <utility>

#include "delivery/AssetsPackedPath.h"
#include "delivery/CacheUtils.h"
#include "platform/io/Application.h"
#include "platform/io/FileUrl.h"
#include "platform/io/Files.h"
#include "platform/io/Url.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/scene/Engine.h"
#include "player/StatusTextView.h"

namespace Lumo::Cache {

namespace fs = std::filesystem;

namespace {

using IO::Application;
using IO::PlatformKind;

// The switch has no default, so a compiler can point out a new platform kind that lacks a name.
// The last return covers a value outside the enumeration.
std::string PlatformName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Windows:
            return "Windows";
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::IOS:
            return "IOS";
        case PlatformKind::Linux:
            return "Linux";
    }
    return "Unknown";
}

std::string WithForwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Reads the file in the routine phase of the next frame, so the caller always hears later.
Routine AnswerStreamingAssetsRead(std::string url, std::optional<std::string> path,
                                  AssetSource::BytesCallback callback) {
    co_await NextFrame();
    // None means failure. A vector without elements would still count as a successful read.
    std::optional<std::vector<std::uint8_t>> bytes;
    // This reason stands when the caller could not form a path; a failed read replaces it with its
    // own.
    std::string error = "the path leaves the streaming-assets folder";
    if (path) {
        try {
            bytes = IO::Files::ReadAllBytes(*path);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!bytes) {
        StatusTextView::TryWriteText("Failed to load file from streaming assets:" + url + " \terror:" + error,
                                     1, LogType::Warning);
    }
    // The callback also runs after a failure, with none, so the caller is told either way.
    if (callback)
        callback(std::move(bytes));
}

// One expansion file of a kind; the version is the second dot-separated field of its name.
struct Candidate {
    std::string name;
    std::string path;

    // For "main.12.demo.obb" the dots are at 4 and 7, so the field is "12" and the version 12.
    // "main.obb" has the field "obb", which gives none.
    std::optional<std::int32_t> Version() const {
        size_t first = name.find('.');
        if (first == std::string::npos)
            return std::nullopt;
        size_t second = name.find('.', first + 1);
        // Without a second dot the field runs to the end of the name, so "main.7" gives 7.
        std::string_view field = std::string_view(name).substr(
            first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        std::int32_t version = 0;
        auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), version);
        // from_chars stops at the first character that does not fit: "12b" reads as 12 with the b
        // left over. Comparing the end refuses that, and a number too large for 32 bits comes back
        // as an error.
        if (error != std::errc{} || end != field.data() + field.size() || field.empty())
            return std::nullopt;
        return version;
    }
};

// The full path of the newest candidate: names whose version does not read as a number come
// before every numbered one, so a stray name is never preferred to a real version.
std::string Latest(std::vector<Candidate> candidates, const char* noneWarning) {
    if (candidates.empty()) {
        Log::Warning(noneWarning);
        return {};
    }
    // Versions compare as numbers, so 10 beats 9 although "main.10" sorts before "main.9" as text.
    // An unreadable version gives false as the first part, which sorts below true. The name
    // settles equal versions, so the choice does not depend on the order of the folder listing.
    auto key = [](const Candidate& c) {
        auto version = c.Version();
        return std::make_tuple(version.has_value(), version.value_or(0), c.name);
    };
    std::sort(candidates.begin(), candidates.end(),
              [&key](const Candidate& a, const Candidate& b) { return key(a) < key(b); });
    return candidates.back().path;
}

// One file that cannot be deleted is reported and must not stop the sorting of the others.
void DeleteStray(const std::string& path) {
    try {
        IO::Files::DeleteFile(path);
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
    }
}

}  // namespace

void AssetsCacheController::Awake() {
    // A later controller also goes inactive at once, so it answers nothing before it is freed.
    if (!Lasting::ClaimLastingInstance()) {
        gameObject().SetActive(false);
        return;
    }
    // Reached only by the controller that won the claim above, so the asset source and the lasting
    // instance are the same object.
    AssetSource::ClaimInstance();
}

void AssetsCacheController::Start() {
    // A controller that lost the claim must not open bundles or delete files a second time.
    if (!Lasting::IsInstance())
        return;
    LoadLatestObbAssetBundles();
    if (!AudioClipsURLsToPreload.empty())
        StartRoutine(PreloadAudioClips());
}

std::string AssetsCacheController::StreamingAssetsDataDirectory() {
    return IO::PathToFileUrl(Application::streamingAssetsPath() + "/Data");
}

// A resources zip is left out because it is not a folder; files taken from it lie under the
// extraction root, which is listed in every case.
std::vector<std::string> AssetsCacheController::PackedFolders() const {
    std::vector<std::string> folders{Application::streamingAssetsPath()};
    const std::string resources = ResourcesRoot();
    if (!resources.ends_with(".zip"))
        folders.push_back(resources);
    folders.push_back(ExtractionRoot());
    return folders;
}

// Resources are looked up without their extension: "/Tour/hall.mp4" becomes "Data/Tour/hall".
// FindResource then accepts whichever extension suits the wanted type.
std::string AssetsCacheController::ResourceNameOf(const std::string& endpointPath) {
    std::string name = "Data" + WithForwardSlashes(endpointPath);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Names in an expansion file keep their extension: "/Tour/hall.mp4" becomes
// "Assets/Resources/Data/Tour/hall.mp4".
std::string AssetsCacheController::BundleAssetNameOf(const std::string& endpointPath) {
    return "Assets/Resources/Data" + WithForwardSlashes(endpointPath);
}

std::string AssetsCacheController::ExtractionRoot() const {
    return extractedAssetsPath.empty() ? Application::persistentDataPath() + "/.packed" : extractedAssetsPath;
}

// When the result ends in ".zip", FindResource reads it as an archive; otherwise it is treated as
// a folder.
std::string AssetsCacheController::ResourcesRoot() const {
    return builtInResourcesPath.empty() ? Application::dataPath() + "/Resources" : builtInResourcesPath;
}

void AssetsCacheController::loadFileDataFromStreamingAssets(const std::string& endpoint,
                                                            BytesCallback callback) {
    // The URL is used only in the failure message; the file is read from the path built below.
    const std::string url = IO::PathToFileUrl(Application::streamingAssetsPath() + "/Data" + endpoint);
    std::optional<std::string> path;
    // An endpoint that cannot be normalised leaves the path empty. The routine still starts,
    // reports this and answers none, so the caller has one way to learn of failure.
    if (auto relative = PackedPath::Normalize(endpoint))
        path = (fs::path(Application::streamingAssetsPath()) / "Data" / *relative).string();
    Routine read = AnswerStreamingAssetsRead(url, std::move(path), std::move(callback));
    // An inactive controller cannot own routines; the answer must still come.
    if (IsActiveAndEnabled())
        StartRoutine(std::move(read));
    else
        (void)engine().scheduler().Start(std::move(read));
}

std::shared_ptr<Media::VideoClip> AssetsCacheController::TryGetVideoClip(const std::string& endpointPath) {
    std::string name = ResourceNameOf(endpointPath);
    auto clip = LoadResource<Media::VideoClip>(name);
    Log::Info("VideoLoad Request's finalRelativePath:" + name + "\t\n res is null?" +
              (clip ? "False" : "True"));
    return clip;
}

std::shared_ptr<Media::VideoClip> AssetsCacheController::TryGetVideoClipFromObbAssetBundle(
    const std::string& endpointPath) {
    return TryGetAssetFromObbAssetBundle<Media::VideoClip>(endpointPath);
}

// Tells only whether the fixed name "TestUnit" can be found among the resources; the material
// itself is dropped.
bool AssetsCacheController::TryLoadTestUnitMaterial() {
    return LoadResource<UI::Material>("TestUnit") != nullptr;
}

void AssetsCacheController::LogResourceRequest(std::string_view typeName, const std::string& name,
                                               bool missing) {
    Log::Info(std::string(typeName) + " Request's finalRelativePath:" + name + "\t\n res is null?" +
              (missing ? "True" : "False"));
}

// The name comes without an extension, so several files may fit it, and accepts decides which
// extensions count. The answer holds the file's stem as its name, and a path only when needsFile
// is set. A caller that wants just the name is thereby spared an extraction.
std::optional<AssetsCacheController::Found> AssetsCacheController::FindResource(
    const std::string& resourceName, Accepts accepts, bool needsFile) {
    auto relative = PackedPath::Normalize(resourceName);
    if (!relative)
        return std::nullopt;
    const std::string root = ResourcesRoot();

    if (root.ends_with(".zip")) {
        // The archive is opened at the first lookup. The flag is set before the attempt, so an
        // unreadable archive is tried and reported once, and later lookups quietly answer none.
        if (!resourcesBundleTried_) {
            resourcesBundleTried_ = true;
            std::string error;
            resourcesBundle_ = AssetsBundle::Open(root, &error);
            if (!resourcesBundle_)
                Log::Warning("Could not open the built-in resources " + root + ": " + error);
        }
        if (!resourcesBundle_)
            return std::nullopt;
        // Of several files with the resource's name, the first by name is taken, so the choice
        // does not depend on the order inside the archive.
        const std::string* best = nullptr;
        for (const std::string& entry : resourcesBundle_->EntryNames()) {
            std::string_view extension = PackedPath::Extension(entry);
            // The entry must be exactly the name, a dot and the extension. "Data/Tour/hall" has 14
            // characters, so "Data/Tour/hall.mp4" must have 14 + 1 + 3 = 18. The length is tested
            // first, which also keeps the access at position 14 inside the string.
            if (extension.empty() || entry.size() != relative->size() + 1 + extension.size() ||
                !entry.starts_with(*relative) || entry[relative->size()] != '.' || !accepts(extension))
                continue;
            // The pointer refers into the bundle's own list of names, which does not change after
            // the bundle is opened.
            if (!best || entry < *best)
                best = &entry;
        }
        if (!best)
            return std::nullopt;
        Found found{std::string(PackedPath::Stem(*best)), {}};
        if (needsFile) {
            // Copies go into a subfolder of their own, apart from those FindInBundle makes from an
            // expansion file.
            auto path = resourcesBundle_->Extract(*best, fs::path(ExtractionRoot()) / "resources");
            if (!path)
                return std::nullopt;
            found.path = *path;
        }
        return found;
    }

    const fs::path file = fs::path(root) / *relative;
    const std::string stem = file.filename().string();
    std::vector<std::string> files;
    try {
        files = IO::Files::ListFiles(file.parent_path(), "*");
    } catch (const IO::IOError&) {
        return std::nullopt;  // No such folder: no such resource.
    }
    std::optional<Found> best;
    for (const std::string& path : files) {
        const std::string name = fs::path(path).filename().string();
        std::string_view extension = PackedPath::Extension(name);
        if (extension.empty() || PackedPath::Stem(name) != stem || !accepts(extension))
            continue;
        // As in the archive, the smallest name wins, so the choice does not depend on the order in
        // which the folder is listed.
        if (!best || path < best->path)
            best = Found{stem, path};
    }
    // The search needs the path to compare candidates, so it can be cleared only after the loop.
    if (best && !needsFile)
        best->path.clear();
    return best;
}

// Here the name includes its extension, so one exact lookup is enough and there is no choice
// between candidates, unlike in FindResource.
std::optional<AssetsCacheController::Found> AssetsCacheController::FindInBundle(AssetsBundle& bundle,
                                                                                const std::string& assetName,
                                                                                Accepts accepts,
                                                                                bool needsFile) {
    auto relative = PackedPath::Normalize(assetName);
    if (!relative || !bundle.Contains(*relative) || !accepts(PackedPath::Extension(*relative)))
        return std::nullopt;
    Found found{std::string(PackedPath::Stem(*relative)), {}};
    if (needsFile) {
        // The bundle's file name becomes the subfolder for its copies. Main and patch files may
        // hold an entry of the same name, and one shared folder would let them overwrite each
        // other's copy.
        std::string key = fs::path(bundle.path()).filename().string();
        // A file name that cannot serve as a single folder name is replaced by a fixed one.
        if (!PackedPath::IsPlainRelative(key) || key.find('/') != std::string::npos)
            key = "bundle";
        auto path = bundle.Extract(*relative, fs::path(ExtractionRoot()) / key);
        if (!path)
            return std::nullopt;
        found.path = *path;
    }
    return found;
}

bool AssetsCacheController::ObbLookupAllowed(const std::string& endpointPath) const {
    if (Application::platform() != PlatformKind::Android) {
        // The exchange sets the flag and returns its old value, so an unsupported platform is
        // reported for the first request only. An empty path on Android is reported every time.
        if (!std::exchange(obbUnsupportedSaid_, true)) {
            Log::Warning("Tried To Load File " + endpointPath + " from obb asset bundle, but current platform " +
                         PlatformName(Application::platform()) + " is not supported");
        }
        return false;
    }
    if (endpointPath.empty()) {
        Log::Warning("Tried To Load File From obb Asset Bundle but given param is null or empty");
        return false;
    }
    return true;
}

void AssetsCacheController::LogObbLookup(const std::string& path, const char* bundle, bool found) {
    Log::Info((found ? "successfully loaded " : "failed to load ") + path + " from " + bundle +
              " obb asset bundle");
}

// An empty answer means there is nothing to look in: another platform, no folder configured, or a
// path that could not be made absolute.
std::string AssetsCacheController::ObbDirectoryPath() const {
    if (Application::platform() != PlatformKind::Android || expansionFilesDirectory.empty())
        return {};
    std::string path;
    try {
        path = fs::absolute(expansionFilesDirectory).string();
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
        return {};
    }
    Log::Info("Obb dir path ->" + path);
    return path;
}

// Sorts the files of the expansion folder into main and patch, deletes those that fit neither, and
// opens the newest of each kind. Since unrecognised files are removed, the configured folder must
// hold nothing but this application's expansion files.
void AssetsCacheController::LoadLatestObbAssetBundles() {
    const std::string directory = ObbDirectoryPath();
    if (directory.empty()) {
        Log::Warning("obbDirPath is null or empty, cant load latest obb asset bundles");
        return;
    }
    if (!IO::Files::DirectoryExists(directory)) {
        Log::Warning("LoadLatestObbAssetBundles failed, system cant see directory with fullName->" +
                     directory);
        return;
    }
    // Every name contains the empty identifier, so nothing could be told apart or kept safe.
    if (applicationIdentifier.empty()) {
        Log::Warning("applicationIdentifier is empty, cant load latest obb asset bundles");
        return;
    }
    std::vector<std::string> files;
    try {
        files = IO::Files::ListFiles(directory, "*");
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
        return;
    }

    std::vector<Candidate> mains, patches;
    // The tests run in order: identifier, ending, then prefix, and the first to fail decides the
    // warning. With the identifier "demo", "main.12.demo.obb" is kept, "main.12.demo.obb.tmp" goes
    // for its ending, and "extra.demo.obb" for its prefix.
    for (const std::string& path : files) {
        const std::string name = fs::path(path).filename().string();
        if (name.find(applicationIdentifier) == std::string::npos) {
            Log::Warning("found file named " + name +
                         "in obb directory for the app that has the different identifier, deleting");
            DeleteStray(path);
        } else if (!name.ends_with(".obb")) {
            Log::Warning("found file named " + name +
                         "in obb directory but its not ending with .obb, deleting");
            DeleteStray(path);
        } else if (name.starts_with("main")) {
            mains.push_back({name, path});
        } else if (name.starts_with("patch")) {
            patches.push_back({name, path});
        } else {
            Log::Warning("failed to sort file named " + name +
                         " it doesn't correspont nor to main expFile nor to patch, deleting");
            DeleteStray(path);
        }
    }
    // Older versions of a kind are passed over here but not deleted.
    const std::string mainPath = Latest(std::move(mains), "No main obb file found in obb directory");
    const std::string patchPath = Latest(std::move(patches), "No patch obb file found in obb directory");
    OpenObbAssetBundles(mainPath, patchPath);
}

// An empty path means no candidate of that kind; its bundle and its flag are then left as they
// were.
void AssetsCacheController::OpenObbAssetBundles(const std::string& mainPath, const std::string& patchPath) {
    // Opening a zip reads only its directory, so both are opened here rather than over frames.
    if (!mainPath.empty()) {
        Log::Info("Loading main obb asset bundle on path " + mainPath);
        std::string error;
        mainLatestObbAssetBundle = AssetsBundle::Open(mainPath, &error);
        if (!mainLatestObbAssetBundle)
            Log::Warning("Could not open " + mainPath + ": " + error);
        // Opening the zip is not enough: the flag also needs a known asset inside. The bundle
        // pointer is kept even when that asset is not there.
        mainobbAssetBundleIsLoadedSuccessfully =
            mainLatestObbAssetBundle && mainLatestObbAssetBundle->Contains(kMainCheckAsset);
        Log::Info(std::string("Load main obb AssetBundle has ") +
                  (mainobbAssetBundleIsLoadedSuccessfully ? "succeeded" : "failed"));
    }
    if (!patchPath.empty()) {
        Log::Info("Loading patch obb asset bundle on path " + patchPath);
        std::string error;
        patchLatestObbAssetBundle = AssetsBundle::Open(patchPath, &error);
        if (patchLatestObbAssetBundle) {
            Log::Info("loaded patch obb bundle");
            // As for the main file, the flag tells whether the check asset is present, not merely
            // that the zip opened.
            patchobbAssetBundleIsLoadedSuccessfully = patchLatestObbAssetBundle->Contains(kPatchCheckAsset);
        } else {
            Log::Warning("Could not open " + patchPath + ": " + error);
            Log::Warning("failed to load patch obb bundle");
        }
        Log::Info(std::string("Load patch obb AssetBundle has ") +
                  (patchobbAssetBundleIsLoadedSuccessfully ? "succeeded" : "failed"));
    }
}

namespace {

// Calls an audio callback exactly once: with the clip handed to Answer, or with null when the
// routine that was to answer is destroyed first (its controller went away or was disabled), so
// a caller never waits for ever.
class AudioAnswer {
public:
    explicit AudioAnswer(AssetsCacheController::AudioClipCallback callback) : callback_(std::move(callback)) {}
    // After a normal Answer the callback is already empty, so this second call does nothing.
    ~AudioAnswer() { Answer(nullptr); }
    AudioAnswer(const AudioAnswer&) = delete;
    AudioAnswer& operator=(const AudioAnswer&) = delete;

    void Answer(std::shared_ptr<Media::AudioClip> clip) {
        // The callback is taken out before it runs, so neither a nested call nor the destructor
        // can run it again.
        auto callback = std::exchange(callback_, nullptr);
        if (callback)
            callback(std::move(clip));
    }

private:
    AssetsCacheController::AudioClipCallback callback_;
};

}  // namespace

// False means there is no controller, and then the callback is never called. With true, the
// callback may have run before this function returns, for a clip in memory or a null answer, or it
// runs in a later frame after decoding. Callers must be ready for both. The last parameter is not
// read.
bool AssetsCacheController::LoadAudioFile(const std::string& url, AudioClipCallback callback, bool) {
    AssetsCacheController* controller = instance();
    if (!controller)
        return false;
    if (auto held = TryGetCachedAudioClip(url)) {
        if (callback)
            callback(std::move(held));
        return true;
    }
    std::shared_ptr<Media::AudioClip> packed;
    try {
        // A URL that cannot be turned into an endpoint throws. The clip then stays null, and the
        // caller gets the null answer below.
        packed = controller->TryGetAssetFromObbAssetBundle<Media::AudioClip>(
            CacheUtils::OnlineURLToEndpointPath(url));
    } catch (const IO::UrlError& e) {
        Log::Warning("Could not load audio clip from " + url + ": " + e.what());
    }
    // An inactive controller cannot own the decoding routine, so the answer is null at once
    // instead of one that never comes.
    if (!packed || !controller->IsActiveAndEnabled()) {
        if (callback)
            callback(nullptr);
        return true;
    }
    // A packed narration may last minutes: it is decoded on the worker and answered in a later
    // frame, with its length known.
    controller->StartRoutine(controller->DecodeAudio(packed->path, std::move(callback)));
    return true;
}

// Path and callback are taken by value, because the routine goes on after the caller's variables
// are gone.
Routine AssetsCacheController::DecodeAudio(std::string path, AudioClipCallback callback) {
    // Created before the first wait, so a routine destroyed while the decoder is working still
    // answers null.
    AudioAnswer answer(std::move(callback));
    auto request = Media::AudioClipRequest::Load(path);
    co_await request->Wait();
    if (!request->clip())
        Log::Warning("Could not decode audio clip " + path + ": " + request->error());
    // After a failed decode the clip is null, and that null is the answer.
    answer.Answer(request->clip());
}

void AssetsCacheController::AddAudioClip(const std::string& url, std::shared_ptr<Media::AudioClip> clip) {
    AssetsCacheController* controller = instance();
    if (url.empty() || !clip || !controller)
        return;
    // The store exists so that a narration starts without decoding; a clip known only by its
    // path would be decoded on the main thread when it first plays.
    if (clip->samples.empty()) {
        Log::Warning("Audio clip for " + url + " is not decoded and is not stored in memory");
        return;
    }
    try {
        // The store is created with the first clip; until then TryGetCachedAudioClip answers null
        // for every URL.
        if (!controller->audioClips)
            controller->audioClips.emplace();
        // A URL already in the store keeps its first clip, and a later one is ignored.
        controller->audioClips->try_emplace(url, std::move(clip));
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
    }
}

std::shared_ptr<Media::AudioClip> AssetsCacheController::TryGetCachedAudioClip(const std::string& url) {
    AssetsCacheController* controller = instance();
    if (url.empty() || !controller || !controller->audioClips)
        return nullptr;
    auto found = controller->audioClips->find(url);
    if (found == controller->audioClips->end())
        return nullptr;
    Log::Info("Audio File from URL " + url + " has been stored in memory");
    // The caller shares ownership with the store, so the clip lives on while either holds it.
    return found->second;
}

// Decodes one clip after another, waiting for each before starting the next. A URL that fails is
// reported or skipped and does not stop those after it.
Routine AssetsCacheController::PreloadAudioClips() {
    // A copy: the scene may change the list while the routine waits on the decoder.
    const std::vector<std::string> urls = AudioClipsURLsToPreload;
    for (const std::string& url : urls) {
        std::string fileUrl;
        try {
            // Only files already in the cache are used; nothing is downloaded here.
            if (!CacheUtils::IsFileFromUrlCached(url))
                continue;
            fileUrl = CacheUtils::OnlineUrlToCachePath(url, true);
        } catch (const IO::UrlError& e) {
            Log::Warning("Could not preload audio from " + url + ": " + e.what());
            continue;
        }
        // This clip supplies only the path of the file; the samples come from the request below,
        // and AddAudioClip refuses a clip without them.
        std::shared_ptr<Media::AudioClip> source = GetAudioClip(fileUrl);
        if (!source)
            continue;
        auto request = Media::AudioClipRequest::Load(source->path);
        co_await request->Wait();
        if (!request->clip()) {
            Log::Warning("Could not preload audio from " + url + ": " + request->error());
            continue;
        }
        Log::Info("Precached " + url + " From " + fileUrl);
        // Stored under the online URL, not the file URL, because that is what LoadAudioFile is
        // given when it looks in memory.
        AddAudioClip(url, request->clip());
    }
}

// Answers with a clip made from a local file, or with one found in the expansion files, without
// waiting for a decoder. A missing file or an unusable URL gives null without a log line of its
// own.
std::shared_ptr<Media::AudioClip> AssetsCacheController::GetAudioClip(const std::string& url) {
    // A local file is taken as it is, so that preloading holds the cached narration itself.
    if (IO::IsFileUrl(url)) {
        // The URL is turned back into a plain path first, since the check for existence works on
        // paths.
        const std::string path = IO::FileUrlToPath(url).path;
        if (path.empty() || !IO::Files::FileExists(path))
            return nullptr;
        return PackedAssetKind<Media::AudioClip>::Make(std::string(PackedPath::Stem(path)), path);
    }
    std::string endpoint;
    try {
        endpoint = CacheUtils::OnlineURLToEndpointPath(url);
    } catch (const IO::UrlError&) {
        return nullptr;
    }
    return TryGetAssetFromObbAssetBundle<Media::AudioClip>(endpoint);
}

}  // namespace Lumo::Cache
