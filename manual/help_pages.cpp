// solmet_help_pages PROGRAM TEMPLATE OUTPUT: writes OUTPUT from TEMPLATE,
// with what `PROGRAM --help` and `PROGRAM SUBCOMMAND --help` print put in
// the place of these marks (a build step, for the manual page and the shell
// completion):
//
//   @PROGRAM OPTIONS@      (a line of its own) the program's options, as tagged paragraphs
//   @PROGRAM FOOTER@       (a line of its own) the program's footer paragraphs
//   @HELP SUB@             (a line of its own) the subcommand's subsection
//   @PROGRAM SUBCOMMANDS@  the subcommands' names, separated by blanks
//   @WORDS SUB@            the subcommand's option names, separated by blanks
//   @VALUED SUB@           those of its options that take a value
//   @CHOICES SUB OPTION@   the values the option takes, when the help lists them
//
// (SUB may be "program" for the program's own options.) The marks hold a
// blank, so that CMake's configure_file, which fills @VARIABLE@ beforehand,
// leaves them alone. A template that names subcommands by @HELP or @WORDS
// must name every one the program has, so that a new subcommand cannot be
// left out of the page.
// Exit status 0, or 1 with the reason on standard error.

#include "help_text.hpp"
#include "roff.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace solmet::manual;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q.push_back(c);
        }
    }
    return q + "'";
}

// What the program prints for `args --help`; it must exit with status 0.
std::string help_of(const std::string& program, const std::string& args) {
    const std::string command =
        shell_quoted(program) + (args.empty() ? "" : " " + args) + " --help";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw Failure("cannot run " + command);
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        text.append(buf, n);
    if (pclose(pipe) != 0) throw Failure(command + " did not exit with status 0");
    return text;
}

class Pages {
  public:
    explicit Pages(std::string program)
        : program_(std::move(program)), top_(parse_help(help_of(program_, ""))) {
        if (const HelpSection* s = top_.section("Subcommands")) {
            for (const HelpEntry& e : s->entries)
                subcommands_.push_back(e.names.front());
        }
        if (subcommands_.empty()) throw Failure(program_ + " --help lists no subcommand");
    }

    const HelpPage& top() const { return top_; }
    const std::vector<std::string>& subcommands() const { return subcommands_; }

    const HelpPage& of(const std::string& name) {
        if (name == "program") return top_;
        if (std::find(subcommands_.begin(), subcommands_.end(), name) == subcommands_.end())
            throw Failure("the template names " + name + ", which is not a subcommand");
        named_.insert(name);
        auto it = pages_.find(name);
        if (it == pages_.end())
            it = pages_.emplace(name, parse_help(help_of(program_, name))).first;
        return it->second;
    }

    // The subcommands the template never named.
    std::vector<std::string> left_out() const {
        std::vector<std::string> out;
        for (const std::string& s : subcommands_) {
            if (!named_.contains(s)) out.push_back(s);
        }
        return out;
    }

  private:
    std::string program_;
    HelpPage top_;
    std::vector<std::string> subcommands_;
    std::map<std::string, HelpPage> pages_;
    std::set<std::string> named_;
};

// The text between "@WORD " and the next "@" of `line`, from `at`.
std::string argument_of(const std::string& line, std::size_t at, std::size_t& end) {
    end = line.find('@', at);
    if (end == std::string::npos) throw Failure("an unclosed mark: " + line);
    return line.substr(at, end - at);
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

std::string fill_line(const std::string& line, Pages& pages) {
    static const std::string subcommands = "@PROGRAM SUBCOMMANDS@";
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t end;
        if (line.compare(i, subcommands.size(), subcommands) == 0) {
            out += joined(pages.subcommands());
            i += subcommands.size();
        } else if (line.compare(i, 7, "@WORDS ") == 0) {
            out += joined(option_names(pages.of(argument_of(line, i + 7, end)), false));
            i = end + 1;
        } else if (line.compare(i, 8, "@VALUED ") == 0) {
            out += joined(option_names(pages.of(argument_of(line, i + 8, end)), true));
            i = end + 1;
        } else if (line.compare(i, 9, "@CHOICES ") == 0) {
            const std::string args = argument_of(line, i + 9, end);
            const std::size_t blank = args.find(' ');
            if (blank == std::string::npos) throw Failure("@CHOICES needs SUB and OPTION: " + line);
            out += joined(option_choices(pages.of(args.substr(0, blank)), args.substr(blank + 1)));
            i = end + 1;
        } else {
            out.push_back(line[i++]);
        }
    }
    return out;
}

std::string fill(std::istream& in, Pages& pages) {
    std::string out;
    std::string line;
    bool names_subcommands = false;
    while (std::getline(in, line)) {
        if (line == "@PROGRAM OPTIONS@") {
            if (const HelpSection* s = pages.top().section("Options")) out += roff_entries(*s);
        } else if (line == "@PROGRAM FOOTER@") {
            for (const std::string& p : pages.top().footer)
                out += ".PP\n" + roff_text(p) + "\n";
        } else if (line.rfind("@HELP ", 0) == 0 && line.back() == '@') {
            const std::string name = line.substr(6, line.size() - 7);
            out += roff_subcommand(name, pages.of(name), pages.top().footer);
            names_subcommands = true;
        } else {
            if (line.find("@WORDS ") != std::string::npos &&
                line.find("@WORDS program@") == std::string::npos)
                names_subcommands = true;
            out += fill_line(line, pages) + "\n";
        }
    }
    if (names_subcommands) {
        std::string missing;
        for (const std::string& s : pages.left_out())
            missing += " " + s;
        if (!missing.empty()) throw Failure("the template leaves out the subcommands" + missing);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: solmet_help_pages PROGRAM TEMPLATE OUTPUT\n";
        return 2;
    }
    try {
        std::ifstream in(argv[2]);
        if (!in) throw Failure(std::string("cannot read ") + argv[2]);
        Pages pages(argv[1]);
        const std::string text = fill(in, pages);
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) throw Failure(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "solmet_help_pages: " << argv[2] << ": " << e.what() << '\n';
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
