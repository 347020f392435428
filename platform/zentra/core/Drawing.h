#pragma once

#include "platform/zentra/core/Color.h"
#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/core/Image.h"
#include "platform/zentra/core/Shape.h"

#include <functional>
#include <variant>
#include <vector>

// Custom drawing: a Canvas view records what its renderer draws into a list of commands,
// in the canvas's own coordinates, and the painter replays them. Main actor.
namespace zentra {

struct FillCommand {
    Path path;
    ResolvedPaint paint;
    Rect paintBox;  // the box a gradient's unit points refer to
};
struct StrokeCommand {
    Path path;
    ResolvedPaint paint;
    StrokeStyle style;
    Rect paintBox;
};
struct ImageCommand {
    ImageSource source;
    Rect rect;
    double opacity = 1;
};
using DrawCommand = std::variant<FillCommand, StrokeCommand, ImageCommand>;

// What a Canvas renderer draws with. Paints are resolved against the canvas's environment.
class GraphicsContext {
public:
    explicit GraphicsContext(std::function<ResolvedPaint(const Paint&)> resolve) : _resolve(std::move(resolve)) {}

    void fill(const Path& path, const Paint& paint) {
        _commands.push_back(FillCommand{path, _resolve(paint), path.bounds()});
    }
    void stroke(const Path& path, const Paint& paint, StrokeStyle style = {}) {
        _commands.push_back(StrokeCommand{path, _resolve(paint), std::move(style), path.bounds()});
    }
    void draw(ImageSource source, Rect rect, double opacity = 1) {
        _commands.push_back(ImageCommand{std::move(source), rect, opacity});
    }

    std::vector<DrawCommand> takeCommands() { return std::move(_commands); }

private:
    std::function<ResolvedPaint(const Paint&)> _resolve;
    std::vector<DrawCommand> _commands;
};

}  // namespace zentra
