#pragma once

#include "platform/Halcyra.h"
#include "platform/Zentra.h"

#include <memory>
#include <string>

namespace displays {

// A platform text field (ZqTextField) hosted in the declarative views, with an optional
// formatter and a fixed height: one line that scrolls long text sideways at the one-line
// height, lines that wrap within the field at any other. The field is made once per view identity and is
// never updated from the binding afterwards: edits flow from the field into `string`, not
// back. A view value made inside bodies on the main actor.
struct TextFieldRepresentable {
    TextFieldRepresentable(zentra::Binding<std::string> string, std::shared_ptr<ZqFormatter> formatter, double height)
        : string(std::move(string)), formatter(std::move(formatter)), height(height) {}

    zentra::Binding<std::string> string;
    std::shared_ptr<ZqFormatter> formatter;
    double height;

    // The field's delegate: writes every edit of the field into the binding. Owned by the
    // hosted field's holder for as long as the field lives; main actor.
    class Coordinator : public ZqTextFieldDelegate {
    public:
        explicit Coordinator(zentra::Binding<std::string> string) : string(std::move(string)) {}
        // A coordinator without its binding would have nowhere to write.
        Coordinator() = delete;

        void controlTextDidChange(const ZqNotification& notification) override;

        zentra::Binding<std::string> string;
    };

    // The three steps of hosting a platform view.
    std::shared_ptr<Coordinator> makeCoordinator() const;
    std::shared_ptr<ZqTextField> makeZqView(const std::shared_ptr<Coordinator>& coordinator) const;
    void updateZqView(ZqTextField& field, const std::shared_ptr<Coordinator>& coordinator) const;

    zentra::View body() const;

private:
    // The field and its coordinator, kept by the view's identity.
    struct Hosted {
        std::shared_ptr<Coordinator> coordinator;
        std::shared_ptr<ZqTextField> field;
    };
    zentra::State<std::shared_ptr<Hosted>> _hosted{nullptr};
};

}  // namespace displays
