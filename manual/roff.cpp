/*
 * Turns parsed help pages into man(7) source, and into the option names and values a shell
 * completion offers. roff_subcommand lays out one page and hands its Positionals and Options
 * sections to roff_entries, which builds each entry from roff_entry_head and roff_text. Text from
 * the help reaches the roff output through escape, so a backslash in it cannot begin an escape
 * sequence. option_names and option_choices take a separate path and return the help's words
 * unescaped.
 */
#include "roff.hpp"

#include <algorithm>
#include <cstdio>
#include <regex>

namespace solmet::manual {

namespace {

// "=" and "." count, so that --width=80 or 0.5 stays one word; roff_text takes them off again at a
// word's end.
bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '=';
}

// The code point of the UTF-8 sequence at `s[i]`, and how many bytes it takes.
std::pair<unsigned, std::size_t> code_point(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // The longer the sequence, the fewer bits its lead byte carries: 0x7F >> n leaves 5, 4 or 3 of
    // them. For E2 80 93, n is 3 and the mask 0x0F yields 2; two steps of six bits then make
    // 0x2013.
    unsigned cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {cp, n};
}

// The text with roff's special characters escaped; dashes as minus signs
// when `minus`.
std::string escape(std::string_view s, bool minus) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const auto [cp, n] = code_point(s, i);
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\[u%04X]", cp);
            out += buf;
            i += n;
            continue;
        }
        // A bare backslash would start a roff escape; \e prints one instead.
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && minus) {
            out += "\\-";
        } else {
            out.push_back(c);
        }
        ++i;
    }
    return out;
}

// An option (-o, --width, --drop-length) or the program's name, whose dashes
// are typed as such.
bool is_command_word(std::string_view w) {
    // A prefix test: words that merely begin with the program's name count too.
    if (w.rfind("solmet-cli", 0) == 0) return true;
    // The second character must be a lower-case letter or a dash, so "-5" and a lone "-" stay
    // ordinary prose.
    if (w.size() >= 2 && w[0] == '-' && ((w[1] >= 'a' && w[1] <= 'z') || w[1] == '-')) return true;
    return false;
}

std::string join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

std::string bold_option(std::string_view name) {
    return "\\fB\\%" + escape(name, true) + "\\fR";
}

} // namespace

// Walks the prose once, with `code` telling whether the position is between backticks. Outside
// them it goes word by word: "Use --jobs." becomes "Use \%\-\-jobs.", the full stop being split
// off before the word is judged.
std::string roff_text(std::string_view prose) {
    std::string out;
    bool code = false;
    for (std::size_t i = 0; i < prose.size();) {
        if (prose[i] == '`') {
            out += code ? "\\fR" : "\\fB\\%";
            code = !code;
            ++i;
            continue;
        }
        // Inside backticks each dash is one to be typed, so no word test is made.
        if (code) {
            out += escape(prose.substr(i, 1), true);
            ++i;
            continue;
        }
        // A word: an option or the program's name keeps its dashes.
        const bool word_start = i == 0 || !is_word_char(prose[i - 1]);
        if (word_start && is_word_char(prose[i])) {
            std::size_t end = i;
            while (end < prose.size() && is_word_char(prose[end]))
                ++end;
            // A sentence's full stop is not part of the word.
            std::size_t word_end = end;
            // At least one character is kept, so that a run such as "..." still moves `i` forward;
            // otherwise the loop would never end.
            while (word_end > i + 1 && (prose[word_end - 1] == '.' || prose[word_end - 1] == '='))
                --word_end;
            const std::string_view w = prose.substr(i, word_end - i);
            // \% keeps an option or the program's name from being hyphenated.
            out += is_command_word(w) ? "\\%" + escape(w, true) : escape(w, false);
            // Goes on from word_end, not end: the stops cut off are not word starts, and the
            // following passes copy them one by one.
            i = word_end;
            continue;
        }
        out += escape(prose.substr(i, 1), false);
        ++i;
    }
    // An unclosed backtick must not leave the text after this line in bold.
    if (code) out += "\\fR";
    // roff takes a line that begins with "." or "'" as a request; the zero-width \& in front makes
    // it text. Checking only the first character suffices while the prose holds no newline.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string roff_entry_head(const HelpEntry& entry) {
    std::string head;
    for (const std::string& name : entry.names) {
        if (!head.empty()) head += ", ";
        // A positional argument (CASE) is named in italics, as its value is.
        head += name[0] == '-' ? bold_option(name) : "\\fI" + escape(name, false) + "\\fR";
    }
    // The first name decides whether this is an option; a positional's type is not shown. An entry
    // with a type must have at least one name.
    if (!entry.type.empty() && entry.names.front()[0] == '-')
        head += " \\fI" + escape(entry.type, false) + "\\fR";
    if (entry.repeatable) head += " ...";
    return head;
}

std::string roff_entries(const HelpSection& section) {
    // Matches the whole check and captures its two limits: "UINT in [1 - 1024]" gives 1 and 1024.
    // Other wordings are printed as they stand, after "Checked:".
    static const std::regex range(R"(^\w+ in \[(\S+) - (\S+)\]$)");
    std::string out;
    for (const HelpEntry& e : section.entries) {
        std::string text = e.text;
        // Closes the text so far with a full stop if it lacks one, then appends: "Number of jobs"
        // becomes "Number of jobs. From 1 to 1024." An empty text simply starts with the sentence.
        const auto add = [&](const std::string& sentence) {
            if (!text.empty() && text.back() != '.') text += ".";
            if (!text.empty()) text += " ";
            text += sentence;
        };
        if (!e.choices.empty()) add("One of: " + join(e.choices, ", ") + ".");
        std::smatch m;
        if (!e.check.empty() && std::regex_match(e.check, m, range)) {
            add("From " + m[1].str() + " to " + m[2].str() + ".");
        } else if (!e.check.empty()) {
            add("Checked: " + e.check + ".");
        }
        // A positional gets no sentence; the "..." in its head says it.
        if (e.repeatable && e.names.front()[0] == '-') add("May be given more than once.");
        if (!e.excludes.empty()) add("Not with " + join(e.excludes, " or ") + ".");
        if (!e.needs.empty()) add("Needs " + join(e.needs, " and ") + ".");
        if (e.required) add("Required.");
        // .TP takes the next input line as the tag, so the head has to stay on one line.
        out += ".TP\n" + roff_entry_head(e) + "\n" + roff_text(text) + "\n";
    }
    return out;
}

std::string roff_subcommand(std::string_view name, const HelpPage& page,
                            const std::vector<std::string>& shared_footer) {
    std::string out = ".SS " + escape(name, true) + "\n";
    for (const std::string& p : page.description)
        out += roff_text(p) + "\n.PP\n";
    // The usage line as a synopsis: the program and subcommand in bold, the
    // rest as printed.
    std::string usage = page.usage;
    const std::string program = "solmet-cli " + std::string(name);
    // For "batch", the usage "solmet-cli batch [OPTIONS] [FILE]" leaves " [OPTIONS] [FILE]". A
    // usage that begins otherwise is kept whole and follows the bold name after a blank.
    std::string rest = usage.rfind(program, 0) == 0 ? usage.substr(program.size()) : " " + usage;
    out += bold_option(program) + escape(rest, true) + "\n";
    // This order is the order on the page, whatever the help's own; sections with other titles are
    // not printed.
    for (const char* title : {"Positionals", "Options"}) {
        const HelpSection* s = page.section(title);
        if (s == nullptr) continue;
        // The help option of every subcommand says nothing of its own.
        HelpSection shown = *s;
        // Erases from the copy, since the page is const.
        std::erase_if(shown.entries, [](const HelpEntry& e) {
            return std::find(e.names.begin(), e.names.end(), "--help") != e.names.end();
        });
        // With only the help option listed, nothing is left, and an empty indented block would be
        // written.
        if (shown.entries.empty()) continue;
        out += ".RS\n" + roff_entries(shown) + ".RE\n";
    }
    for (const std::string& p : page.footer) {
        // Paragraphs are compared whole, so one that differs in a single character is printed.
        if (std::find(shared_footer.begin(), shared_footer.end(), p) != shared_footer.end())
            continue;
        out += ".PP\n" + roff_text(p) + "\n";
    }
    return out;
}

std::vector<std::string> option_names(const HelpPage& page, bool valued_only) {
    std::vector<std::string> names;
    if (const HelpSection* s = page.section("Options")) {
        for (const HelpEntry& e : s->entries) {
            // A flag is recognised by its empty type.
            if (valued_only && e.type.empty()) continue;
            names.insert(names.end(), e.names.begin(), e.names.end());
        }
    }
    return names;
}

// `option` is compared exactly, dashes included, with each name of an entry. An unknown option and
// one without listed values both give an empty result.
std::vector<std::string> option_choices(const HelpPage& page, std::string_view option) {
    if (const HelpSection* s = page.section("Options")) {
        for (const HelpEntry& e : s->entries) {
            if (std::find(e.names.begin(), e.names.end(), option) != e.names.end())
                return e.choices;
        }
    }
    return {};
}

} // namespace solmet::manual
