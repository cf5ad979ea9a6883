/*
 * Reads JSON text into records and builds JSON text from them, with simdjson doing the parsing.
 * ParseRoot checks the size, takes a parser from this thread's stack of levels and hands the root
 * to a callback as a Node, an opaque copy of simdjson's element handle. While the callback reads,
 * CurrentPath holds the place reached, which the error and warning messages spell out.
 * LocateSyntaxError is a separate second pass that turns a parse failure into a line and column.
 * Writer goes the other way, appending to one string while a stack of open containers decides on
 * commas and indentation.
 */
#include "platform/io/Json.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/Log.h"

namespace Lumo::IO::Json {

// A text of exactly maxBytes passes. The size is taken as uintmax_t so that a huge file size is
// compared before it could be narrowed to size_t.
void ThrowIfTooLarge(std::uintmax_t size, std::size_t maxBytes) {
    if (size > maxBytes)
        throw JsonError("JSON text is larger than " + std::to_string(maxBytes) + " bytes");
}

namespace {

namespace ondemand = simdjson::ondemand;

// Reads every value below `value`, so the on-demand parser meets the fault wherever it lies.
simdjson::error_code ReadEveryValue(ondemand::value value) {
    // On-demand values are parsed only when asked for, so finding the type is not enough: the
    // scalar cases below call a typed getter purely for its error. Containers recurse, so nesting
    // depth costs stack.
    ondemand::json_type type;
    if (auto error = value.type().get(type))
        return error;
    switch (type) {
        case ondemand::json_type::object: {
            ondemand::object object;
            if (auto error = value.get_object().get(object))
                return error;
            for (auto field : object) {
                ondemand::value member;
                // Iteration yields results rather than plain fields, so a fault between members,
                // such as a missing comma, surfaces here and ends the walk.
                if (auto error = field.value().get(member))
                    return error;
                if (auto error = ReadEveryValue(member))
                    return error;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::array: {
            ondemand::array array;
            if (auto error = value.get_array().get(array))
                return error;
            for (auto element : array) {
                ondemand::value item;
                if (auto error = element.get(item))
                    return error;
                if (auto error = ReadEveryValue(item))
                    return error;
            }
            return simdjson::SUCCESS;
        }
        case ondemand::json_type::number:
            return value.get_double().error();
        case ondemand::json_type::string:
            return value.get_string().error();
        case ondemand::json_type::boolean:
            return value.get_bool().error();
        case ondemand::json_type::null:
            return value.is_null().error();
    }
    return simdjson::SUCCESS;
}

}  // namespace

// Walks the text until simdjson reports an error, then converts the parser's position to a line
// and column. An oversized text gives no location instead of throwing, since the caller is already
// dealing with a failure.
std::optional<TextLocation> LocateSyntaxError(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes)
        return std::nullopt;
    // Dropped as in ParseRoot; otherwise the mark would count as a character and shift the columns
    // of the first line by one.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // The tree parser that reads records says what is wrong but not where; the on-demand one
    // keeps its place in the text when it stops.
    ondemand::parser parser;
    // The on-demand parser reads from this buffer throughout and may look past the end of the
    // text, hence the padding. The buffer has to outlive the document, and the position found
    // below points into it.
    const simdjson::padded_string padded(text);
    ondemand::document document;
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS)
        return std::nullopt;
    ondemand::value root;
    simdjson::error_code error = document.get_value().get(root);
    if (error == simdjson::SUCCESS)
        error = ReadEveryValue(root);
    if (error == simdjson::SUCCESS)
        return std::nullopt;
    const char* at = nullptr;
    // The position is used only if it lies within the buffer. One equal to the end is accepted and
    // gives the column just after the last character.
    if (document.current_location().get(at) != simdjson::SUCCESS || at < padded.data() ||
        at > padded.data() + padded.size())
        return std::nullopt;
    TextLocation location{1, 1};
    for (const char* c = padded.data(); c < at; ++c) {
        if (*c == '\n') {
            ++location.line;
            location.column = 1;
        } else if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) {
            // Continuation bytes belong to the character before them.
            ++location.column;
        }
    }
    return location;
}

}  // namespace Lumo::IO::Json

namespace Lumo::IO::Json::detail {

namespace dom = simdjson::dom;

// Moves simdjson's element in and out of Node's raw bytes, so the header needs no simdjson
// include. The assertions tie the element to the size and alignment of Node::bytes_ and must hold
// for memcpy to be valid. Only the handle is copied; the data it refers to stays in the parser.
// Get expects a node made by Make, which is why Node's methods test set_ first.
struct NodeAccess {
    static_assert(std::is_trivially_copyable_v<dom::element>);
    static_assert(sizeof(dom::element) == 16 && alignof(dom::element) <= 8);

    static dom::element Get(const Node& node) {
        dom::element element;
        std::memcpy(static_cast<void*>(&element), node.bytes_, sizeof element);
        return element;
    }
    static Node Make(const dom::element& element) {
        Node node;
        std::memcpy(node.bytes_, static_cast<const void*>(&element), sizeof element);
        node.set_ = true;
        return node;
    }
};

namespace {

// Expects a valid code point, which NextCodePoint guarantees. The lead byte carries the top bits
// and the following bytes six bits apiece: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; a malformed sequence (overlong, surrogate,
// truncated, out of range) yields U+FFFD and skips one byte, as decoders usually do.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // min is the smallest code point that needs this length; anything below it is an overlong
    // form. C3 A9 decodes to (3 << 6) | 0x29 = U+00E9. C0 80 decodes to 0, below 0x80, so it
    // yields U+FFFD, and the stray 80 then yields a second one.
    size_t length = 0;
    char32_t c = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return c;
}

void AppendEscape(std::string& out, unsigned value) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// "videoSets[2].gazables[0]"
std::string PathText(const std::vector<PathSegment>& path) {
    std::string text;
    for (const PathSegment& segment : path) {
        if (segment.isIndex) {
            text += '[' + std::to_string(segment.index) + ']';
        } else {
            if (!text.empty())
                text += '.';
            text += segment.key;
        }
    }
    return text;
}

// One parse in progress: its parser and where its reader is.
struct ParseLevel {
    dom::parser parser;
    std::vector<PathSegment> path;
};

// The levels of this thread, kept with their buffers: the first is reused by every top-level
// parse, a parse started from inside a read takes the next one.
struct ThreadParsers {
    // Held by pointer so that a level stays put when the vector grows: an outer ParseScope and the
    // readers above a nested parse keep pointers and references into theirs.
    std::vector<std::unique_ptr<ParseLevel>> levels;
    std::size_t inUse = 0;
    // The path of reads that run outside any parse.
    std::vector<PathSegment> outside;
};
thread_local ThreadParsers tParsers;

// Holds this thread's next free level for one parse.
class ParseScope {
public:
    // Levels are taken and given back in stack order, so a scope must end before the one that
    // encloses it. inUse goes up only once the level exists, so a failed allocation leaves the
    // count right.
    ParseScope() {
        if (tParsers.inUse == tParsers.levels.size())
            tParsers.levels.push_back(std::make_unique<ParseLevel>());
        level_ = tParsers.levels[tParsers.inUse++].get();
        level_->path.clear();
    }
    ~ParseScope() { --tParsers.inUse; }
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;

    dom::parser& parser() { return level_->parser; }

private:
    ParseLevel* level_ = nullptr;
};

}  // namespace

// Returns the path of the innermost running parse on this thread. Readers keep the reference while
// they read; a nested parse switches to its own path and, when its scope ends, the outer one is
// current again.
std::vector<PathSegment>& CurrentPath() {
    return tParsers.inUse > 0 ? tParsers.levels[tParsers.inUse - 1]->path : tParsers.outside;
}

// The message is built while the PathStep objects are still alive. Unwinding pops them, so a
// handler further up could no longer ask for the path.
[[noreturn]] void ThrowProblem(std::string problem) {
    throw JsonError("JSON member \"" + PathText(CurrentPath()) + "\" " + problem);
}

void WarnNullRecordSkipped() {
    Log::Warning("JSON member \"" + PathText(CurrentPath()) + "\" is null; the entry is left out");
}

Node::Node() : bytes_{} {}

// An unset node counts as null. simdjson reports UINT64 only for integers above the signed 64-bit
// range, so 5 is Integer and 9223372036854775808 is Unsigned; integer readers have to handle both.
Node::Kind Node::kind() const {
    if (!set_)
        return Kind::Null;
    switch (NodeAccess::Get(*this).type()) {
        case dom::element_type::ARRAY:
            return Kind::Array;
        case dom::element_type::OBJECT:
            return Kind::Object;
        case dom::element_type::INT64:
            return Kind::Integer;
        case dom::element_type::UINT64:
            return Kind::Unsigned;
        case dom::element_type::DOUBLE:
            return Kind::Double;
        case dom::element_type::STRING:
            return Kind::String;
        case dom::element_type::BOOL:
            return Kind::Bool;
        case dom::element_type::NULL_VALUE:
            break;
    }
    return Kind::Null;
}

// Like the getters below, answers a zero or empty value when the node is unset or the conversion
// fails. That cannot be told from a real false or 0, so callers check kind() first.
bool Node::GetBool() const {
    if (!set_)
        return false;
    bool value = false;
    if (NodeAccess::Get(*this).get(value) != simdjson::SUCCESS)
        return false;
    return value;
}

std::int64_t Node::GetInt64() const {
    if (!set_)
        return 0;
    std::int64_t value = 0;
    if (NodeAccess::Get(*this).get(value) != simdjson::SUCCESS)
        return 0;
    return value;
}

std::uint64_t Node::GetUInt64() const {
    if (!set_)
        return 0;
    std::uint64_t value = 0;
    if (NodeAccess::Get(*this).get(value) != simdjson::SUCCESS)
        return 0;
    return value;
}

double Node::GetDouble() const {
    if (!set_)
        return 0;
    double value = 0;
    if (NodeAccess::Get(*this).get(value) != simdjson::SUCCESS)
        return 0;
    return value;
}

// The view points into the parser's own string storage, with escapes already resolved, so it must
// be copied to outlast the parse.
std::string_view Node::GetString() const {
    if (!set_)
        return {};
    std::string_view value;
    if (NodeAccess::Get(*this).get(value) != simdjson::SUCCESS)
        return {};
    return value;
}

// Searches the members in order and takes the first match, so a record uses the first of two
// members with the same name, whereas a map read through ForEachMember ends with the last. out is
// left untouched when nothing is found.
bool Node::Member(std::string_view key, Node& out) const {
    if (!set_)
        return false;
    dom::object object;
    if (NodeAccess::Get(*this).get(object) != simdjson::SUCCESS)
        return false;
    dom::element element;
    if (object.at_key(key).get(element) != simdjson::SUCCESS)
        return false;
    out = NodeAccess::Make(element);
    return true;
}

// The visitor is a plain function pointer plus a context, which lets the header's templates pass
// any callable while the simdjson loop stays here. An exception from the visitor ends the loop and
// reaches the caller.
void Node::ForEachElementImpl(ElementVisitor visitor, void* context) const {
    if (!set_)
        return;
    dom::array array;
    if (NodeAccess::Get(*this).get(array) != simdjson::SUCCESS)
        return;
    for (dom::element element : array) visitor(context, NodeAccess::Make(element));
}

void Node::ForEachMemberImpl(MemberVisitor visitor, void* context) const {
    if (!set_)
        return;
    dom::object object;
    if (NodeAccess::Get(*this).get(object) != simdjson::SUCCESS)
        return;
    for (dom::key_value_pair member : object) visitor(context, member.key, NodeAccess::Make(member.value));
}

double ReadNumber(const Node& node) {
    switch (node.kind()) {
        case Node::Kind::Integer:
            // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
            return static_cast<double>(node.GetInt64());
        case Node::Kind::Unsigned:
            return static_cast<double>(node.GetUInt64());
        case Node::Kind::Double:
            return node.GetDouble();
        default:
            ThrowProblem("must be a number");
    }
}

float ReadFloat(const Node& node) {
    double value = ReadNumber(node);
    // Converting a double beyond the float range is undefined; refuse it instead. Values up to
    // half a unit above the largest float still round to it.
    if (std::fabs(value) >= 0x1.ffffffp127) {
        ThrowProblem("is out of range for a 32-bit float");
    }
    return static_cast<float>(value);
}

void ParseRoot(std::string_view text, std::size_t maxBytes, void (*read)(const Node&, void*), void* record) {
    ThrowIfTooLarge(text.size(), maxBytes);
    // Editors on Windows like to start UTF-8 files with a byte order mark.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    // Must live until read returns, because the nodes and string views handed out refer to this
    // parser's buffers. Its destructor also frees the level when parsing or reading throws.
    ParseScope scope;
    dom::element root;
    // The last argument lets simdjson copy the text into a padded buffer, so callers may pass any
    // view without spare bytes behind it.
    if (auto error = scope.parser().parse(text.data(), text.size(), true).get(root); error != simdjson::SUCCESS) {
        throw JsonError(std::string("Malformed JSON text: ") + simdjson::error_message(error));
    }
    if (root.type() != dom::element_type::OBJECT)
        throw JsonError("JSON root must be an object");
    read(NodeAccess::Make(root), record);
}

Writer::Writer(JsonStyle style) : style_(style) {}

// Indents by the number of containers open at that moment, so callers must push or pop before
// calling it.
void Writer::Indent() {
    out_ += '\n';
    out_.append(hasItems_.size() * 4, ' ');
}

// Runs before every key and value and writes the separator it needs. A value right after its key
// needs none, as the key has already written the comma and line break. At the root there is no
// container and nothing to separate.
void Writer::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (hasItems_.empty())
        return;
    if (hasItems_.back())
        out_ += ',';
    hasItems_.back() = true;
    if (style_ == JsonStyle::Pretty)
        Indent();
}

// Needs an open container. Popping before indenting lines the bracket up with the line that opened
// it: {"a": 1} puts "a" at four spaces and the closing brace at none. An empty container stays on
// one line as {} or [].
void Writer::Close(char bracket) {
    bool hadItems = hasItems_.back();
    hasItems_.pop_back();
    if (hadItems && style_ == JsonStyle::Pretty)
        Indent();
    out_ += bracket;
}

void Writer::BeginObject() {
    BeforeValue();
    out_ += '{';
    hasItems_.push_back(false);
}

void Writer::EndObject() {
    Close('}');
}

void Writer::BeginArray() {
    BeforeValue();
    out_ += '[';
    hasItems_.push_back(false);
}

void Writer::EndArray() {
    Close(']');
}

// The name goes through String, which brings the comma, indentation and escaping. afterKey_ is set
// only afterwards, or String's own BeforeValue would consume it.
void Writer::Key(std::string_view name) {
    String(name);
    out_ += style_ == JsonStyle::Pretty ? ": " : ":";
    afterKey_ = true;
}

void Writer::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

namespace {

template <class Number>
void AppendChars(std::string& out, Number value) {
    // Large enough for the longest outputs: 20 characters for a 64-bit integer and 24 for a
    // shortest-form double. to_chars adds no terminator, so the length comes from result.ptr.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// NaN and infinities have no JSON form and are written as 0; "-0" would read back as the
// integer 0 and lose its sign, so negative zero is "-0.0". Answers whether it wrote the value.
bool AppendSpecialFloat(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += '0';
        return true;
    }
    if (value == 0 && std::signbit(value)) {
        out += "-0.0";
        return true;
    }
    return false;
}

}  // namespace

void Writer::Int(std::int64_t value) {
    BeforeValue();
    AppendChars(out_, value);
}

void Writer::UInt(std::uint64_t value) {
    BeforeValue();
    AppendChars(out_, value);
}

void Writer::Float(float value) {
    BeforeValue();
    if (AppendSpecialFloat(out_, value))
        return;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Readers take numbers as doubles first. For one pair of floats (±7.038531e-26) the shortest
    // text then rounds twice to the neighbouring float; the exact double text avoids that.
    double asRead = 0;
    // Repeats what a reader does, text to double to float. 0.1f is written as "0.1", comes back as
    // the same float and is kept in that short form.
    std::from_chars(buffer, result.ptr, asRead);
    if (static_cast<float>(asRead) != value) {
        AppendChars(out_, static_cast<double>(value));
        return;
    }
    out_.append(buffer, result.ptr);
}

void Writer::Double(double value) {
    BeforeValue();
    if (!AppendSpecialFloat(out_, value))
        AppendChars(out_, value);
}

// Copies plain ASCII in runs and handles the rest one code point at a time. Both paths advance i,
// so the loop ends even on malformed bytes.
void Writer::String(std::string_view value) {
    BeforeValue();
    out_ += '"';
    for (size_t i = 0; i < value.size();) {
        // A run of ASCII that needs no escape (every key, most values) goes in at once.
        size_t plain = i;
        while (plain < value.size()) {
            const auto byte = static_cast<unsigned char>(value[plain]);
            if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\')
                break;
            ++plain;
        }
        if (plain > i) {
            out_.append(value.data() + i, plain - i);
            i = plain;
            continue;
        }
        char32_t c = NextCodePoint(value, i);
        switch (c) {
            case '"':
                out_ += "\\\"";
                continue;
            case '\\':
                out_ += "\\\\";
                continue;
            case '\n':
                out_ += "\\n";
                continue;
            case '\r':
                out_ += "\\r";
                continue;
            case '\t':
                out_ += "\\t";
                continue;
            case '\b':
                out_ += "\\b";
                continue;
            case '\f':
                out_ += "\\f";
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            AppendEscape(out_, static_cast<unsigned>(c));
        } else if (c < 0x80 || style_ == JsonStyle::Pretty) {
            // Bytes that are not UTF-8 were turned into U+FFFD, so the text always reads back.
            AppendUtf8(out_, c);
        } else if (c < 0x10000) {
            AppendEscape(out_, static_cast<unsigned>(c));
        } else {
            char32_t v = c - 0x10000;
            AppendEscape(out_, static_cast<unsigned>(0xD800 + (v >> 10)));
            AppendEscape(out_, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
        }
    }
    out_ += '"';
}

}  // namespace Lumo::IO::Json::detail
