#pragma once
// PathText: file paths as text, as std::filesystem::path treats them on this system
// ('/' the only separator), without the file system library: in the browser build it
// weighs more than the few things the engine asks of it.

#include <string>
#include <string_view>

namespace eng::path_text {

// What path::lexically_normal gives: separators collapsed, "." steps dropped, "x/.."
// pairs taken out, ".." at the root dropped; a trailing separator kept but after
// "..", and "." for what comes out empty (separators alone stay as they are).
std::string lexicallyNormal(std::string_view path);

// path(base) / next: next when it is absolute or base is empty, else the two with
// one separator between them unless base ends with one.
std::string joined(std::string_view base, std::string_view next);

// Whether any step of path is "..".
bool climbsUp(std::string_view path);

}  // namespace eng::path_text
