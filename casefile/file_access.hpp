#pragma once
// Files the user names, read and written the same safe way by the window and
// the command line.
//
// Reading opens without blocking and reads only a regular file (or standard
// input, named "-"): a named pipe with no writer, a device such as /dev/zero
// or a folder is refused at once with what it is, never waited on or read
// without end.
//
// Writing goes through a temporary file renamed over the target, so a failed
// write leaves the old file whole, but only onto a regular file or a new
// name. Whatever else is at the name (a device, a named pipe, a socket, a
// folder, a symbolic link that loops or leads into a folder that does not
// exist) is refused, never replaced by a regular file; standard output is
// written into directly where the user asked for it. An output that is the
// very file being read is refused too: a report written over its case would
// lose the case.
//
// On Windows (file_access_windows.cpp) names are UTF-8, and only disk files
// are read or replaced: the console, NUL, ports and pipes are refused.

#include "case_file.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace solmet::casefile {

// A file that cannot be written where the user asked. The message is a
// phrase to follow "cannot save FILE: " ("it is a named pipe, not a regular
// file"); names it quotes have their controls escaped.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the case file at `path` ("-": standard input) and reads the case
// from it with read_case: at most max_bytes + 1 bytes, so that a larger file
// is refused with its true size. Throws CaseFileError saying what the name
// is ("It is a named pipe, not a case file.") or why the case cannot be read.
Case read_case_file(const std::string& path);

struct OutputRules {
    // "-", or a name of the process's standard output (/dev/stdout), writes
    // into standard output as it is. Without it they are refused.
    bool standard_output = false;
    // A file the output must not be (through links and hard links alike):
    // the file being read. "" for none.
    std::string input;
};

struct OutputTarget {
    bool standard_output = false; // write into standard output
    std::string path;             // else the regular file to replace or create
};

// Where writing `path` goes: the name itself, or the file its symbolic links
// lead to (the link is kept, as an editor's save keeps it). Throws FileError
// for a name that must not be written.
OutputTarget output_target(const std::string& path, const OutputRules& rules = {});

// Writes `bytes` to the target: into standard output, or atomically onto the
// file (a temporary file beside it, flushed to the disk, renamed over it; a
// file already there keeps its permissions). When anything fails the target
// is left whole and the temporary file removed. Throws FileError saying why.
void write_output(const OutputTarget& target, std::string_view bytes);

} // namespace solmet::casefile
