// The design space the engine's tests lay their nodes out in: a phone's landscape screen.
#pragma once

#include "engine/base/geometry.h"

inline constexpr engine::Size kTestDesign{800, 480};
