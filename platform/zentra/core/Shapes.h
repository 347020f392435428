#pragma once

#include "platform/zentra/core/Drawing.h"
#include "platform/zentra/core/View.h"

#include <functional>

// Filled and stroked shapes, plain colour areas and custom drawing. Each takes the space it
// is offered. Built inside bodies on the main actor.
namespace zentra {

View Fill(Shape shape, Paint paint);
View Stroke(Shape shape, Paint paint, StrokeStyle style = {});
// A stroke kept inside the shape's frame.
View StrokeBorder(Shape shape, Paint paint, StrokeStyle style = {});
// A colour (or gradient) filling the space offered.
View ColorView(Paint paint);
View Canvas(std::function<void(GraphicsContext&, Size)> renderer);

}  // namespace zentra
