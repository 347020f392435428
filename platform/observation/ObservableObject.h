#pragma once

#include "platform/observation/Publisher.h"

namespace confluxa {

// Base of an object that announces its changes through objectWillChange: by hand (send()),
// or through its Published fields. Observers sink the signal. It is independent of
// notara::Observable, and a model may carry both. The object owns its publisher.
class ObservableObject {
public:
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;

    ObjectWillChangePublisher& objectWillChange() { return _objectWillChange; }

protected:
    ObservableObject() = default;
    ~ObservableObject() = default;

private:
    ObjectWillChangePublisher _objectWillChange;
};

}  // namespace confluxa
