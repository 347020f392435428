#pragma once

#include <memory>
#include <vector>

// Size constraints of platform views, reduced to what the bridges use: a dimension anchor
// makes constraints that fix it to a constant, and an active constraint takes part in the
// view's layout. Owned by the view they constrain; main actor.
class ZqLayoutConstraint {
public:
    explicit ZqLayoutConstraint(double constant) : _constant(constant) {}
    double constant() const { return _constant; }
    bool isActive() const { return _isActive; }
    void setActive(bool active) { _isActive = active; }

private:
    double _constant;
    bool _isActive = false;
};

class ZqLayoutDimension {
public:
    // A new inactive constraint that holds this dimension at `constant` points.
    std::shared_ptr<ZqLayoutConstraint> constraintEqualToConstant(double constant) {
        auto constraint = std::make_shared<ZqLayoutConstraint>(constant);
        _constraints.push_back(constraint);
        return constraint;
    }
    // The constant of the last active constraint, or none.
    const ZqLayoutConstraint* activeConstraint() const {
        for (auto it = _constraints.rbegin(); it != _constraints.rend(); ++it) {
            if ((*it)->isActive()) return it->get();
        }
        return nullptr;
    }

private:
    std::vector<std::shared_ptr<ZqLayoutConstraint>> _constraints;
};
