#pragma once

// Zentra, the declarative UI toolkit: views as values, their evaluation into a node tree
// with state kept by identity, layout, event routing, the test driver, and the painter.
//
// The painter's contract (what painting, PNG output and the window read) is the laid-out
// tree and its layers: platform/zentra/core/Node.h, NodeContent.h, NodeKind.h, Layer.h,
// Geometry.h, Color.h, Font.h, Shape.h, Image.h, Drawing.h, Symbols.h, TextLayout.h,
// Events.h and ViewGraph.h (root(), layers(), tooltip(), generation(), the input entry
// points). Those headers stay stable; everything else in core/ is the view-building API.
#include "platform/zentra/core/Containers.h"
#include "platform/zentra/core/Controls.h"
#include "platform/zentra/core/Environment.h"
#include "platform/zentra/core/ObservedObject.h"
#include "platform/zentra/core/PreferenceKey.h"
#include "platform/zentra/core/Scrolling.h"
#include "platform/zentra/core/Shapes.h"
#include "platform/zentra/core/Stacks.h"
#include "platform/zentra/core/State.h"
#include "platform/zentra/core/Symbols.h"
#include "platform/zentra/core/Text.h"
#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/core/View.h"
#include "platform/zentra/core/ViewGraph.h"

// The painter, the PNG writer, the window and the view bridges, once they exist.
#if __has_include("platform/zentra/paint/ZentraPaint.h")
#include "platform/zentra/paint/ZentraPaint.h"
#endif
