// The one JSON mapping of the system: records declare their stored fields once, in order,
// and this reads and writes them.
//
//     struct Pin {
//         int pinID = 0;
//         std::string customText;
//         template <class V> void Visit(V&& v) { v("pinID", pinID); v("customText", customText); }
//     };
//     Pin pin = Lumo::IO::Json::Parse<Pin>(text);
//     std::string text = Lumo::IO::Json::Write(pin, Lumo::IO::JsonStyle::Pretty);
//
// Field types: bool, integers, floats, doubles, std::string, enums (as their integer), records
// (anything with Visit), std::vector of any of these and std::map<std::string, T> (an object).
//
// Reading starts from the record as the caller built it: a member found sets its field,
// a missing member or a null keeps the field as it was, unknown members are ignored. A null in
// a list of records is left out with a warning naming it; a null among plain values reads as
// the type's default. Malformed
// text, a root that is not an object, a member of the wrong type or a number out of its
// field's range raise JsonError naming the member. Writing follows the order of Visit; strings
// and lists are never null, NaN and infinities are written as 0, and floats take the shortest
// text that reads back to the same value.
//
// Visit is not const, so that one function serves reading and writing; the writer calls it
// on a const record through const_cast and only ever reads the fields it is handed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Lumo::IO {

// Pretty: indented by 4 spaces, UTF-8. Compact: no whitespace, 7-bit ASCII with \u escapes.
enum class JsonStyle { Pretty, Compact };

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Json {

using IO::JsonError;
using IO::JsonStyle;

inline constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

// Raises the JsonError of a text above the cap; readers of files call it before reading one.
void ThrowIfTooLarge(std::uintmax_t size, std::size_t maxBytes = kDefaultMaxBytes);

namespace detail {

struct FieldProbe {
    template <class F>
    void operator()(std::string_view, F&) const {}
};

template <class T>
concept Record = requires(T& t) {
    t.Visit(FieldProbe{});
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

// Where the reader is in the text: one segment per level below the root ("videoSets", [2],
// "gazables", ...). Messages about a member name it from here; a parse started while another
// runs on the same thread (from inside a read) keeps a path of its own.
struct PathSegment {
    std::string_view key;  // a member's name
    std::size_t index = 0;  // an element's place in its list
    bool isIndex = false;
};
std::vector<PathSegment>& CurrentPath();

// Enters one level for as long as it lives, also when a read below it throws.
class PathStep {
public:
    PathStep(std::vector<PathSegment>& path, std::string_view key) : path_(path) { path_.push_back({key, 0, false}); }
    PathStep(std::vector<PathSegment>& path, std::size_t index) : path_(path) { path_.push_back({{}, index, true}); }
    ~PathStep() { path_.pop_back(); }
    PathStep(const PathStep&) = delete;
    PathStep& operator=(const PathStep&) = delete;

private:
    std::vector<PathSegment>& path_;
};

// Raises the JsonError "JSON member "<path>" <problem>" for the member being read.
[[noreturn]] void ThrowProblem(std::string problem);
// Logs that the null at the current path is left out of its list of records.
void WarnNullRecordSkipped();

// A read-only view of one value of a parsed text, valid while the parse that made it runs.
class Node {
public:
    enum class Kind { Null, Bool, Integer, Unsigned, Double, String, Array, Object };

    Node();
    Kind kind() const;
    bool GetBool() const;
    std::int64_t GetInt64() const;
    std::uint64_t GetUInt64() const;
    double GetDouble() const;
    std::string_view GetString() const;
    // For an object: finds the member of that name.
    bool Member(std::string_view key, Node& out) const;

    template <class F>
    void ForEachElement(F& f) const {
        ForEachElementImpl([](void* c, const Node& e) { (*static_cast<F*>(c))(e); }, &f);
    }
    template <class F>
    void ForEachMember(F& f) const {
        ForEachMemberImpl([](void* c, std::string_view k, const Node& e) { (*static_cast<F*>(c))(k, e); },
                          &f);
    }

private:
    friend struct NodeAccess;
    using ElementVisitor = void (*)(void*, const Node&);
    using MemberVisitor = void (*)(void*, std::string_view, const Node&);
    void ForEachElementImpl(ElementVisitor visitor, void* context) const;
    void ForEachMemberImpl(MemberVisitor visitor, void* context) const;

    // The parser's own element handle, kept opaque so this header stays light.
    alignas(8) unsigned char bytes_[16];
    bool set_ = false;
};

template <class T>
void Read(const Node& node, T& out);

template <class T>
void ReadInteger(const Node& node, T& out) {
    using Kind = Node::Kind;
    if (node.kind() == Kind::Integer) {
        std::int64_t value = node.GetInt64();
        if constexpr (std::is_signed_v<T>) {
            if (value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max()) {
                out = static_cast<T>(value);
                return;
            }
        } else {
            if (value >= 0 && static_cast<std::uint64_t>(value) <= std::numeric_limits<T>::max()) {
                out = static_cast<T>(value);
                return;
            }
        }
    } else if (node.kind() == Kind::Unsigned) {
        std::uint64_t value = node.GetUInt64();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
            out = static_cast<T>(value);
            return;
        }
    } else {
        ThrowProblem("must be an integer");
    }
    ThrowProblem("is out of range for a " + std::to_string(sizeof(T) * 8) + "-bit " +
                 (std::is_signed_v<T> ? "integer" : "unsigned integer"));
}

double ReadNumber(const Node& node);
float ReadFloat(const Node& node);

template <Record T>
void ReadRecord(const Node& node, T& record) {
    if (node.kind() != Node::Kind::Object)
        ThrowProblem("must be an object");
    std::vector<PathSegment>& path = CurrentPath();
    record.Visit([&node, &path](std::string_view name, auto& field) {
        Node member;
        if (!node.Member(name, member) || member.kind() == Node::Kind::Null)
            return;
        PathStep step(path, name);
        Read(member, field);
    });
}

template <class T>
void Read(const Node& node, T& out) {
    using Kind = Node::Kind;
    if constexpr (std::is_same_v<T, bool>) {
        if (node.kind() != Kind::Bool)
            ThrowProblem("must be true or false");
        out = node.GetBool();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        ReadInteger(node, raw);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        ReadInteger(node, out);
    } else if constexpr (std::is_same_v<T, float>) {
        out = ReadFloat(node);
    } else if constexpr (std::is_same_v<T, double>) {
        out = ReadNumber(node);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (node.kind() != Kind::String)
            ThrowProblem("must be a string");
        out.assign(node.GetString());
    } else if constexpr (IsVector<T>::value) {
        if (node.kind() != Kind::Array)
            ThrowProblem("must be an array");
        using Element = typename T::value_type;
        T list;
        std::size_t index = 0;
        std::vector<PathSegment>& path = CurrentPath();
        auto readElement = [&list, &index, &path](const Node& element) {
            PathStep step(path, index++);
            Element value{};
            if (element.kind() == Kind::Null) {
                // A null in a list of records (a set, a pin) stands for nothing; a made-up
                // default record would play or show as if the file had it. A null among plain
                // values keeps its place, so the values after it keep theirs.
                if constexpr (Record<Element>) {
                    WarnNullRecordSkipped();
                    return;
                }
            } else {
                Read(element, value);
            }
            list.push_back(std::move(value));
        };
        node.ForEachElement(readElement);
        out = std::move(list);
    } else if constexpr (IsStringMap<T>::value) {
        if (node.kind() != Kind::Object)
            ThrowProblem("must be an object");
        T map;
        std::vector<PathSegment>& path = CurrentPath();
        auto readMember = [&map, &path](std::string_view key, const Node& element) {
            PathStep step(path, key);
            typename T::mapped_type value{};
            if (element.kind() != Kind::Null)
                Read(element, value);
            map.insert_or_assign(std::string(key), std::move(value));
        };
        node.ForEachMember(readMember);
        out = std::move(map);
    } else if constexpr (Record<T>) {
        ReadRecord(node, out);
    } else {
        static_assert(kUnsupported<T>, "this field type has no JSON mapping");
    }
}

// Parses the text and hands its root object to read; every failure becomes a JsonError. Each
// thread keeps its parser, whose buffers grow to the largest text it has read and are reused; a
// parse started from inside a read gets a parser of its own, so the outer one's values stay.
void ParseRoot(std::string_view text, std::size_t maxBytes, void (*read)(const Node&, void*), void* record);

// Builds the text; Pretty and Compact differ only in whitespace and escaping.
class Writer {
public:
    explicit Writer(JsonStyle style);
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view value);
    std::string Take() { return std::move(out_); }

private:
    void BeforeValue();
    void Close(char bracket);
    void Indent();

    JsonStyle style_;
    std::string out_;
    // One entry per open container: whether it holds anything yet.
    std::vector<bool> hasItems_;
    bool afterKey_ = false;
};

template <class T>
void Write(Writer& w, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        w.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        Write(w, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        w.Int(value);
    } else if constexpr (std::is_integral_v<T>) {
        w.UInt(value);
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.String(value);
    } else if constexpr (IsVector<T>::value) {
        w.BeginArray();
        for (const auto& element : value) Write(w, static_cast<const typename T::value_type&>(element));
        w.EndArray();
    } else if constexpr (IsStringMap<T>::value) {
        w.BeginObject();
        for (const auto& [key, element] : value) {
            w.Key(key);
            Write(w, element);
        }
        w.EndObject();
    } else if constexpr (Record<T>) {
        w.BeginObject();
        const_cast<T&>(value).Visit([&w](std::string_view name, const auto& field) {
            w.Key(name);
            Write(w, field);
        });
        w.EndObject();
    } else {
        static_assert(kUnsupported<T>, "this field type has no JSON mapping");
    }
}

}  // namespace detail

// Reads the text into a record the caller built (normally default-constructed).
template <class T>
void ParseInto(std::string_view text, T& record, std::size_t maxBytes = kDefaultMaxBytes) {
    static_assert(detail::Record<T>, "the root of a JSON text is a record");
    detail::ParseRoot(
        text, maxBytes,
        [](const detail::Node& root, void* r) { detail::ReadRecord(root, *static_cast<T*>(r)); }, &record);
}

template <class T>
T Parse(std::string_view text, std::size_t maxBytes = kDefaultMaxBytes) {
    T record{};
    ParseInto(text, record, maxBytes);
    return record;
}

// A parsed value, for code that looks at the shape of a text rather than read it into a record
// (the tour linter finds the nulls the reader leaves out of lists this way). Valid only inside
// the call of Inspect that hands it over.
using Node = detail::Node;

// Parses the text as Parse does (size cap, byte order mark, malformed text and a root that is
// not an object raise JsonError) and hands the root object to inspect.
template <class F>
void Inspect(std::string_view text, F&& inspect, std::size_t maxBytes = kDefaultMaxBytes) {
    using Inspector = std::remove_reference_t<F>;
    detail::ParseRoot(
        text, maxBytes, [](const detail::Node& root, void* f) { (*static_cast<Inspector*>(f))(root); },
        const_cast<void*>(static_cast<const void*>(&inspect)));
}

// Where a malformed text goes wrong: line and column (in characters), both counted from 1.
struct TextLocation {
    std::size_t line = 0;
    std::size_t column = 0;
};

// For a text that does not parse, the place at which the parser gave up, when it can tell one;
// none for a text that parses and for faults without a place (a string that is never closed,
// text after the root value). Only for messages: it parses the text once more, value by value.
std::optional<TextLocation> LocateSyntaxError(std::string_view text, std::size_t maxBytes = kDefaultMaxBytes);

template <class T>
std::string Write(const T& record, JsonStyle style) {
    static_assert(detail::Record<T>, "the root of a JSON text is a record");
    detail::Writer writer(style);
    detail::Write(writer, record);
    return writer.Take();
}

}  // namespace Json
}  // namespace Lumo::IO
