#pragma once
// Test helper: an empty component, for the tests that need an object to host stepped routines.
#include "engine/core/component.h"

namespace QOR::Common::Testing {

struct Host : public Engine::Cloneable<Host> {};

}  // namespace QOR::Common::Testing
