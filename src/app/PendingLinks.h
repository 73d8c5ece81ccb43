#pragma once
// Temporary: the entry points of windows still being written elsewhere in the tree.
#if __has_include("settings/Platform.h")
#include "settings/Platform.h"
#else
namespace tomelia { inline void RunCalculator() {} }
#endif
#if __has_include("settings/UFOptions.h")
#include "settings/UFOptions.h"
#else
namespace tomelia { inline bool Show_Options() { return false; } }
#endif
