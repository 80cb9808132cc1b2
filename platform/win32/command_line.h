// The names the program was started with, from the wide command line.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Every argument after the program's own name, as UTF-8: Chinese names
// arrive whole, whatever the ANSI code page. None is taken for an option.
std::vector<std::string> CommandLineNames();

}  // namespace platform
