#pragma once
// The platform layer's own: how safe_file asks the sticky bit's rule.
#include <sys/stat.h>

#include <string>

#include "platform/safe_file.h"

namespace kelo::platform {

// The rule of a folder's sticky bit (/tmp, a shared folder of mode 1777 or
// 3770), as the kernel applies it to a rename over a file or its removal (st:
// the file as lstat shows it), in folder: only the file's owner, the folder's
// owner and a process with CAP_FOWNER in a user namespace that maps both the
// file's owner and its group may. Nothing where the folder has no sticky bit
// or the rule lets it; kStickyFolder with why where it refuses for sure; where
// stat cannot tell (an id shown as the overflow id, which the namespace maps
// too), let through with untold set. file_owner and folder_owner name the
// owners in both latter cases.
FileResult sticky_refusal(const struct stat& st, const std::string& folder, const char* why);

}  // namespace kelo::platform
