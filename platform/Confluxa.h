#pragma once

// Confluxa, change publishers: an observable object's objectWillChange signal, published
// fields that send it before every store, subscribers (sinks) delivered at once or on a later
// pass of the main run loop, and the cancellable handles that keep subscriptions alive.
#include "platform/observation/Cancellable.h"
#include "platform/observation/ObservableObject.h"
#include "platform/observation/Published.h"
#include "platform/observation/Publisher.h"
