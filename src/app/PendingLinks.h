#pragma once
// Temporary: the entry points of windows still being written elsewhere in the tree.
#if __has_include("users/Users.h")
#include "users/Users.h"
#else
#include <QString>
namespace tomelia {
class Engine;
inline bool CheckPriorite(const QString&, bool) { return true; }
inline bool Edit_Users(Engine&) { return false; }
inline bool Change_Password(Engine&) { return false; }
}
#endif
#if __has_include("users/UFLogin.h")
#include "users/UFLogin.h"
#else
namespace tomelia { inline void installLoginDialogs() {} }
#endif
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
