#pragma once
// The command line's words as UTF-8, the encoding every name and text of the
// program is in. On Linux they already are; Windows hands main its words in
// the ANSI code page, which cannot hold most names, so they are taken again
// from the wide (UTF-16) command line.

#include <string>
#include <vector>

namespace solmet::cli {

std::vector<std::string> utf8_arguments(int argc, char** argv);

} // namespace solmet::cli
