#include "profiles/ColorProfileModule.h"

// The colour-profile module as the module factory needs it, until that subsystem lands.
namespace displays {

ColorProfileModule::ColorProfileModule(const DisplayRef& display) : DisplayModule(display) {}

}  // namespace displays
