#include "platform/sim/ScenarioDocument.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace sim {

namespace {

using Json = nlohmann::json;

// Builds the document through nlohmann's own DOM builder while it keeps the JSON path of
// the value being read, so that a failure can name its place, and refuses nesting past the
// limit as soon as it opens.
class PathTrackingBuilder {
public:
    PathTrackingBuilder(Json& root, std::string file) : _builder(root, false), _file(std::move(file)) {}

    bool null() {
        return scalar([&] { return _builder.null(); });
    }
    bool boolean(bool value) {
        return scalar([&] { return _builder.boolean(value); });
    }
    bool number_integer(Json::number_integer_t value) {
        return scalar([&] { return _builder.number_integer(value); });
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        return scalar([&] { return _builder.number_unsigned(value); });
    }
    bool number_float(Json::number_float_t value, const std::string& text) {
        return scalar([&] { return _builder.number_float(value, text); });
    }
    bool string(std::string& value) {
        return scalar([&] { return _builder.string(value); });
    }
    bool binary(Json::binary_t& value) {
        return scalar([&] { return _builder.binary(value); });
    }

    bool start_object(std::size_t size) { return open(false) && _builder.start_object(size); }
    bool key(std::string& key) {
        _frames.back().key = key;
        _frames.back().pending = true;
        return _builder.key(key);
    }
    bool end_object() { return close() && _builder.end_object(); }
    bool start_array(std::size_t size) { return open(true) && _builder.start_array(size); }
    bool end_array() { return close() && _builder.end_array(); }

    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& failure) {
        _failurePosition = position;
        _failureToken = token;
        _failureId = failure.id;
        return false;
    }

    std::optional<ScenarioError> depthError() const { return _depthError; }
    std::size_t failurePosition() const { return _failurePosition; }
    const std::string& failureToken() const { return _failureToken; }
    int failureId() const { return _failureId; }

    // The path of the value being read when the text failed.
    std::string failurePath() const {
        std::string path = "$";
        for (std::size_t i = 0; i < _frames.size(); ++i) {
            const auto& frame = _frames[i];
            const bool innermost = i + 1 == _frames.size();
            if (frame.array) {
                // In the innermost array the failing element has not begun; outer arrays
                // hold the element that is being read.
                const std::size_t index = innermost ? frame.count : frame.count - 1;
                path += "[" + std::to_string(index) + "]";
            } else if (!innermost || frame.pending) {
                path += "." + frame.key;
            }
        }
        return path;
    }

private:
    struct Frame {
        bool array = false;
        std::size_t count = 0;
        std::string key;
        bool pending = false;
    };

    void beginValue() {
        if (!_frames.empty() && _frames.back().array) ++_frames.back().count;
    }
    void endValue() {
        if (!_frames.empty()) _frames.back().pending = false;
    }
    template <class Build>
    bool scalar(Build build) {
        beginValue();
        endValue();
        return build();
    }
    bool open(bool array) {
        if (_frames.size() >= kMaxScenarioDepth) {
            // The path of the container that would open: its element has not begun.
            _depthError = ScenarioError{_file, failurePath(),
                                        "nested deeper than " + std::to_string(kMaxScenarioDepth) + " levels"};
            return false;
        }
        beginValue();
        _frames.push_back(Frame{array, 0, {}, false});
        return true;
    }
    bool close() {
        _frames.pop_back();
        endValue();
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _builder;
    std::string _file;
    std::vector<Frame> _frames;
    std::optional<ScenarioError> _depthError;
    std::size_t _failurePosition = 0;
    std::string _failureToken;
    int _failureId = 0;
};

std::string lineAndColumn(std::string_view text, std::size_t byte) {
    auto offset = std::min<std::size_t>(byte == 0 ? 0 : byte - 1, text.size());
    auto before = text.substr(0, offset);
    auto line = std::count(before.begin(), before.end(), '\n') + 1;
    auto lineStart = before.rfind('\n');
    auto column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

plist::Expected<nlohmann::json, ScenarioError> parseScenarioDocument(std::string_view text, const std::string& file) {
    Json document;
    PathTrackingBuilder builder(document, file);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& failure) {
        // The parser reports through the builder; anything else (memory) is still a refusal.
        return plist::unexpected(ScenarioError{file, "$", std::string("unreadable: ") + failure.what()});
    }
    if (parsed) return document;
    if (auto error = builder.depthError()) return plist::unexpected(*error);
    // nlohmann's out_of_range 406: a number that does not fit a double.
    if (builder.failureId() == 406) {
        // Named at the number's first character.
        const auto start =
            builder.failurePosition() + 1 - std::min(builder.failurePosition(), builder.failureToken().size());
        return plist::unexpected(
            ScenarioError{file, builder.failurePath(),
                          "number out of range (" + builder.failureToken() + ") at " + lineAndColumn(text, start)});
    }
    return plist::unexpected(
        ScenarioError{file, "$", "not valid JSON at " + lineAndColumn(text, builder.failurePosition())});
}

}  // namespace sim
