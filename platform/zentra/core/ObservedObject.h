#pragma once

#include "platform/Confluxa.h"

// Views that show a change publisher's object (an ObservableObject with published fields)
// call observeObject(object) in their body: the object's next will-change signal evaluates
// that view again on a later main turn. The subscription lasts until the view is evaluated
// again (which makes a new one) or leaves the tree. Main actor only; outside a body it does
// nothing.
namespace zentra {

void observeObject(confluxa::ObservableObject& object);

}  // namespace zentra
