#pragma once
// The worked examples of the help documents, computed by the program's own
// methods: each figure is a name and the text a document shows for it
// (decimal point; the German documents write a comma).

#include <map>
#include <string>

namespace kelo::help {

// Fails (throws std::runtime_error naming the example) when a method does
// not give a result for its worked example.
std::map<std::string, std::string> compute_figures();

}  // namespace kelo::help
