/*
 * Finds out whether a media location can be reached and decoded, fetching as little as it can.
 * Probe answers repeated locations from memory and sends new ones down a local or a remote path.
 * The remote path starts with a one-byte request, whose answer decides between ranged header
 * checks, a full download to a temporary folder, or no further check. Container checks come before
 * the first-frame decode, and a problem is worded either as unreachable or as undecodable. The
 * temporary folder and the video decoder are made on first need and shared by later probes.
 */
#include "tool/check/MediaProbe.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include "delivery/CachedFileCheck.h"
#include "delivery/LoggedUrl.h"
#include "platform/io/FileUrl.h"
#include "platform/io/Files.h"
#include "platform/io/Http.h"
#include "platform/io/Url.h"
#include "tool/check/Finding.h"
#include "tool/check/VideoDecodeProbe.h"

namespace Lumo::Tool {

namespace {

// Takes a body up to a limit, into memory or into a file, and stops the transfer as soon as
// more arrives than it wants (a server that ignores a range sends the whole file).
class BodySink : public IO::HttpReceiveHandler {
public:
    // With a null file the bytes are kept in memory, otherwise they go only to the file. The
    // stream is borrowed and must outlive the transfer.
    BodySink(std::uint64_t limit, std::ofstream* file) : limit_(limit), file_(file) {}

    std::span<std::uint8_t> GetData() override { return {}; }
    bool ReceiveData(const std::uint8_t* data, std::int32_t dataLength) override {
        const auto length = static_cast<std::uint64_t>(std::max(dataLength, 0));
        // The subtraction cannot wrap, because received_ never passes limit_. With a limit of 4
        // and a first chunk of 10, 4 bytes are kept and the transfer stops. A body of exactly 4
        // bytes does not count as overflow.
        const std::uint64_t take = std::min(length, limit_ - received_);
        if (file_)
            file_->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(take));
        else
            bytes_.insert(bytes_.end(), data, data + take);
        received_ += take;
        if (take < length) {
            overflowed_ = true;
            return false;
        }
        return true;
    }

    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    // Whether the sink stopped the transfer because more came than it wanted.
    bool Overflowed() const { return overflowed_; }

private:
    std::uint64_t limit_;
    std::ofstream* file_;
    std::uint64_t received_ = 0;
    std::vector<unsigned char> bytes_;
    bool overflowed_ = false;
};

// Keeps the request and its sink together, so status, headers and bytes can still be read after
// the transfer ends.
struct Answer {
    std::shared_ptr<IO::HttpRequest> request;
    std::shared_ptr<BodySink> sink;
    // Why nothing usable came back; empty when the server answered (whatever the status).
    std::string failure;
};

// One GET, waited for here: the linter has no frame loop to poll it from.
Answer Get(const std::string& url, const std::string& range, std::uint64_t limit, std::ofstream* file,
           double connectSeconds, double noDataSeconds) {
    // An empty range asks for the whole body. Headers, timeouts and the sink are set before Send,
    // and the loop then blocks until the request reports that it is finished.
    Answer answer;
    answer.sink = std::make_shared<BodySink>(limit, file);
    answer.request = IO::HttpRequest::Get(url);
    if (!range.empty())
        answer.request->SetRequestHeader("Range", range);
    answer.request->SetTimeouts(connectSeconds, noDataSeconds);
    answer.request->SetReceiveHandler(answer.sink);
    answer.request->Send();
    while (!answer.request->Poll()) IO::Http::WaitForActivity(0.5);
    // A transfer the sink stopped on purpose has its status and the bytes that were wanted.
    if (answer.request->NetworkError() && !answer.sink->Overflowed())
        answer.failure = answer.request->Error();
    return answer;
}

// HTTP ranges include their last byte, hence the minus one: first 16 and count 8 give
// "bytes=16-23". The count must be at least 1, as the unsigned arithmetic has no way to express an
// empty range.
std::string ByteRange(std::uint64_t first, std::uint64_t count) {
    return "bytes=" + std::to_string(first) + "-" + std::to_string(first + count - 1);
}

MediaProblem Unreachable(const std::string& why) {
    return {FindingCode::kUnreachable, "unreachable: " + why};
}

MediaProblem Undecodable(const std::string& why) {
    return {FindingCode::kUndecodable, why};
}

std::string StatusOf(const IO::HttpRequest& request) {
    return request.StatusLine().empty() ? "HTTP status " + std::to_string(request.ResponseCode())
                                        : request.StatusLine();
}

std::string ExtensionOf(const std::string& path) {
    return std::filesystem::path(path).extension().string();
}

bool IsVideoName(const std::string& name) {
    return Cache::IsMp4Name(name) || Cache::IsMatroskaName(name);
}

// The decoders name the location they read; the author knows the file by its URL, and the URL
// is shown without its query or credentials.
std::string NamedByUrl(std::string message, const std::string& location, const std::string& url) {
    const std::string shown = Cache::UrlForLog(url);
    // The search resumes behind the inserted text, so a shown URL that itself contains the
    // location is not replaced again and the loop ends.
    for (size_t at = message.find(location); at != std::string::npos; at = message.find(location, at + shown.size()))
        message.replace(at, location.size(), shown);
    return message;
}

}  // namespace

MediaProbe::MediaProbe(double connectSeconds, double noDataSeconds, double decodeSeconds)
    : connectSeconds_(connectSeconds), noDataSeconds_(noDataSeconds), decodeSeconds_(decodeSeconds) {}

MediaProbe::~MediaProbe() {
    // The error code overload keeps a failed clean-up from throwing out of the destructor.
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

const std::string& MediaProbe::TempFolder() {
    if (tempFolder_.empty()) {
        std::error_code ec;
        // mkdtemp overwrites the trailing X characters in place, so the pattern holds the real
        // folder name afterwards. On failure tempFolder_ stays empty, which callers must test, and
        // the next call tries again.
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "lumo-tourcheck-XXXXXX").string();
        // mkdtemp makes a fresh folder only this user can enter, so no one can slip a file in.
        if (mkdtemp(pattern.data()))
            tempFolder_ = pattern;
    }
    return tempFolder_;
}

std::optional<MediaProblem> MediaProbe::Probe(const std::string& location) {
    // The key is the exact location text. Good results are remembered as well as problems, so a
    // file named by many records is probed once.
    if (auto known = probed_.find(location); known != probed_.end())
        return known->second;
    const auto url = IO::Url::Parse(location);
    const bool web = url && (url->scheme() == "http" || url->scheme() == "https");
    std::optional<MediaProblem> problem = web ? ProbeRemote(location) : ProbeLocal(location);
    probed_.emplace(location, problem);
    return problem;
}

// A path that cannot be derived or a file that is absent is unreachable; a file that exists but
// fails its check is undecodable.
std::optional<MediaProblem> MediaProbe::ProbeLocal(const std::string& location) {
    std::string path = location;
    if (IO::IsFileUrl(location)) {
        IO::FileUrlPath file = IO::FileUrlToPath(location);
        if (!file.problem.empty())
            return Unreachable(file.problem);
        path = std::move(file.path);
    }
    if (!IO::Files::FileExists(path))
        return Unreachable("no such file");
    if (std::string problem = CheckLocalFile(path); !problem.empty())
        return Undecodable(problem);
    return std::nullopt;
}

std::string MediaProbe::CheckLocalFile(const std::string& path) {
    std::string problem = Cache::CheckMediaFile(path);
    // The container check is cheap and words a cut-off or foreign file plainly; only a whole
    // container is worth starting the decoder for.
    if (problem.empty() && IsVideoName(path))
        problem = CheckFirstFrame(path);
    return problem;
}

std::string MediaProbe::CheckFirstFrame(const std::string& location) {
    // A run that meets no video worth decoding never creates the decoder, and later videos reuse
    // the same one.
    if (!videos_)
        videos_ = std::make_unique<VideoDecodeProbe>(decodeSeconds_);
    return videos_->Check(location);
}

std::optional<MediaProblem> MediaProbe::FirstFrameOf(const std::string& url) {
    if (std::string problem = CheckFirstFrame(url); !problem.empty())
        return Undecodable(NamedByUrl(problem, url, url));
    return std::nullopt;
}

std::optional<MediaProblem> MediaProbe::ProbeRemote(const std::string& url) {
    // Asks for one byte to learn the status and, from a 206, the total size. A server that ignores
    // the range answers 200 and is cut off by the sink after that byte.
    const Answer first = Get(url, ByteRange(0, 1), 1, nullptr, connectSeconds_, noDataSeconds_);
    if (!first.failure.empty())
        return Unreachable(first.failure);
    const IO::HttpRequest& request = *first.request;
    const long status = request.ResponseCode();
    // Status 416 says the range cannot be satisfied. As the range was the very first byte, the
    // file has none.
    if (status == 416)
        return Undecodable("does not decode: empty");
    if (status != 200 && status != 206)
        return Unreachable(StatusOf(request));

    // Stays -1 unless a 206 carries a readable Content-Range: "bytes 0-0/5000" gives 5000. Without
    // a size the MP4 boxes cannot be walked remotely, and the file is downloaded instead.
    std::int64_t size = -1;
    if (status == 206) {
        if (auto range = IO::Http::ParseContentRange(request.GetResponseHeader("Content-Range")))
            size = range->total;
    }
    // The path leaves out the query, so "clip.mp4?x=1" is still recognised by its ending. Probe
    // has already parsed this URL successfully, which is why the result is used unchecked.
    const std::string name = IO::Url::Parse(url)->path();
    if (size >= 0 && Cache::IsMp4Name(name)) {
        // The box headers alone, each through a ranged request of its own.
        std::string readFailure;
        const std::string problem = Cache::CheckMp4Boxes(
            static_cast<std::uint64_t>(size),
            [&](std::uint64_t offset, unsigned char* out, std::size_t count) -> std::size_t {
                // The first failure sticks: later reads return 0 bytes at once and send no more
                // requests.
                if (!readFailure.empty())
                    return 0;
                const Answer part = Get(url, ByteRange(offset, count), count, nullptr, connectSeconds_, noDataSeconds_);
                std::optional<IO::ContentRange> range;
                if (!part.failure.empty()) {
                    // Anything but a 206 starting at the requested offset is refused, because its
                    // bytes would be taken for box headers at the wrong place in the file.
                    readFailure = part.failure;
                } else if (part.request->ResponseCode() != 206) {
                    readFailure = "a ranged request was answered with " + StatusOf(*part.request);
                } else if (range = IO::Http::ParseContentRange(part.request->GetResponseHeader("Content-Range"));
                           !range || range->first != static_cast<std::int64_t>(offset)) {
                    readFailure = "a ranged request was answered with another range";
                }
                if (!readFailure.empty())
                    return 0;
                const auto& bytes = part.sink->Bytes();
                std::memcpy(out, bytes.data(), std::min(bytes.size(), count));
                // May be less than count when the answer was short, which tells the box check how
                // many bytes are really there.
                return std::min(bytes.size(), count);
            });
        // Tested before the box result, since a failed read looks to the box check like a file
        // that ends early, and a network fault would be blamed on the file.
        if (!readFailure.empty())
            return Unreachable(readFailure);
        if (!problem.empty())
            return Undecodable("does not decode: " + problem);
        return FirstFrameOf(url);
    }
    if (status == 206 && Cache::IsMatroskaName(name)) {
        // A second request is needed because the first kept a single byte. The signature is in the
        // opening 4 bytes, so the file's size does not matter here.
        const Answer head = Get(url, ByteRange(0, 4), 4, nullptr, connectSeconds_, noDataSeconds_);
        if (!head.failure.empty())
            return Unreachable(head.failure);
        const auto& bytes = head.sink->Bytes();
        if (std::string problem = Cache::CheckEbmlSignature(bytes.data(), bytes.size()); !problem.empty())
            return Undecodable("does not decode: " + problem);
        return FirstFrameOf(url);
    }

    // For a kind of file without a content check, the good status of the first answer is all that
    // is asked.
    if (!Cache::IsCheckedMediaName(name))
        return std::nullopt;
    std::optional<MediaProblem> problem;
    // Reached by checked files that are not videos, and by videos whose server gave no usable
    // ranges. An empty name means the fetch failed and has filled in the problem.
    const std::string file = FetchWhole(url, ExtensionOf(name), problem);
    if (file.empty())
        return problem;
    const std::string decodeProblem = CheckLocalFile(file);
    std::error_code ec;
    // Removed once checked, so the folder does not fill up over a long run. The message is
    // reworded afterwards, as the temporary path would mean nothing to the author.
    std::filesystem::remove(file, ec);
    if (decodeProblem.empty())
        return std::nullopt;
    return Undecodable(NamedByUrl(decodeProblem, file, url));
}

std::string MediaProbe::FetchWhole(const std::string& url, const std::string& extension,
                                   std::optional<MediaProblem>& problem) {
    const std::string& folder = TempFolder();
    if (folder.empty()) {
        problem = Undecodable("cannot be probed: no temporary folder can be made");
        return {};
    }
    // The extension is kept because the local check chooses its test by file name. The rest of the
    // name is fixed, so one fetched file must be finished with before the next is started.
    const std::string file = folder + "/fetched" + extension;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const Answer whole = Get(url, {}, static_cast<std::uint64_t>(kMaxFetchBytes), &out, connectSeconds_, noDataSeconds_);
    // Closing flushes what is still buffered, so a full disk shows in the stream state tested
    // below. A file that could not be opened is caught by that same test.
    out.close();
    auto discard = [&file] {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return std::string();
    };
    if (!whole.failure.empty()) {
        problem = Unreachable(whole.failure);
        return discard();
    }
    // No range was sent, so only a plain 200 means the whole file. Status is tested before size,
    // so an oversized error page is reported by its status.
    if (whole.request->ResponseCode() != 200) {
        problem = Unreachable(StatusOf(*whole.request));
        return discard();
    }
    if (whole.sink->Overflowed()) {
        problem = Undecodable("does not decode: larger than " + std::to_string(kMaxFetchBytes) + " bytes");
        return discard();
    }
    if (!out) {
        problem = Undecodable("cannot be probed: the temporary copy cannot be written");
        return discard();
    }
    return file;
}

}  // namespace Lumo::Tool
