// How the content files of the store (experiences, playlists) are found by their online URL:
// the extension rule and the one loader that takes a file from the cache or from the network.
//
// The loader is shared by every kind of content file; a kind only names itself for the log
// lines ("Downloading experience", "Loading lumoplaylist from cache", ...) and says how a local
// file becomes its record. Every path ends in exactly one call of the callback with the record
// or with null and a reason ("<location>: <reason>"): a damaged cached or downloaded file is
// reported and answered with null, never left unanswered. Without the internet the callback
// hears null at once, and once more when the content store answers again and the file arrives.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "delivery/DownloadResult.h"
#include "platform/core/Log.h"

namespace Lumo::Content {

// Appends the extension (".lumo", ".lumopl") unless the path already ends with it.
std::string WithFileExtension(std::string path, std::string_view extension);

// One kind of content file as the loader sees it.
struct FileKind {
    // The word of the log lines: "experience", "lumoplaylist".
    std::string word;
    // Reads the local file and answers with its record, or with null and why.
    std::function<void(const std::string& localPath)> readAndAnswer;
    // Answers null with the reason.
    std::function<void(const std::string& failure)> fail;
};

// The kind for records of type T read by loadLocal (which raises on a damaged file); the
// callback hears the record, or null and the reason.
template <class T>
FileKind MakeFileKind(std::string word, T (*loadLocal)(const std::string&),
                      std::function<void(std::shared_ptr<T>, const std::string&)> callback) {
    FileKind kind;
    kind.word = word;
    kind.readAndAnswer = [word, loadLocal, callback](const std::string& localPath) {
        std::shared_ptr<T> record;
        std::string failure;
        try {
            record = std::make_shared<T>(loadLocal(localPath));
        } catch (const std::exception& e) {
            Log::Error("Failed to read " + word + " " + localPath + ": " + e.what());
            failure = localPath + ": " + e.what();
        }
        callback(std::move(record), failure);
    };
    kind.fail = [callback](const std::string& failure) { callback(nullptr, failure); };
    return kind;
}

// The cache when the file is cached (and no forced download can run), else the downloader
// while the internet watcher reports the internet, else null now and the download once the
// content store answers again. `url` already carries its extension.
void LoadFromCacheOrNetwork(const std::string& url, bool forceDownload, const FileKind& kind);

// The downloader's answer for url: on Success the downloaded file is read, else null and what
// happened to the download.
void AnswerDownload(Cache::DownloadResult result, const std::string& localPath, const std::string& url,
                    const FileKind& kind);

}  // namespace Lumo::Content
