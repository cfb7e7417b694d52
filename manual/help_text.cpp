/*
 * Reads the plain text of a help print into a HelpPage. One pass over the lines moves from the
 * description through the titled sections to the footer and never goes back, with the usage line
 * ending the description. Within a section, a line indented by two starts an entry and deeper
 * lines extend its text; parse_entry_head takes the entry's left column apart word by word. A line
 * that fits no place, or a text without usage, throws HelpFormatError rather than being dropped.
 */
#include "help_text.hpp"

#include <cstddef>

namespace solmet::manual {

namespace {

// Empty parts are kept, so "a,,b" gives three and an empty text gives one. The parts are views
// into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    for (const std::string_view w : split(text, ' ')) {
        if (!w.empty()) out.emplace_back(w);
    }
    return out;
}

std::size_t indent(std::string_view line) {
    const std::size_t i = line.find_first_not_of(' ');
    return i == std::string_view::npos ? line.size() : i;
}

std::string_view trim(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Wrapped lines join with one blank between them; a blank addition leaves no trailing blank
// behind.
void append_words(std::string& to, std::string_view more) {
    more = trim(more);
    if (more.empty()) return;
    if (!to.empty()) to.push_back(' ');
    to += more;
}

// "Options:" and the like: a line of letters and blanks ending in a colon.
bool is_section_title(std::string_view line) {
    if (line.size() < 2 || line.back() != ':' || indent(line) != 0) return false;
    for (const char c : line.substr(0, line.size() - 1)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ')) return false;
    }
    return true;
}

} // namespace

const HelpSection* HelpPage::section(std::string_view title) const {
    for (const HelpSection& s : sections) {
        if (s.title == title) return &s;
    }
    return nullptr;
}

// For example, "-f,--format TEXT:{csv,json} REQUIRED" gives two names, type TEXT, the choices csv
// and json, an empty check and required set.
HelpEntry parse_entry_head(std::string_view head) {
    HelpEntry e;
    const std::vector<std::string> w = words(head);
    if (w.empty()) throw HelpFormatError("an empty entry");
    for (const std::string_view name : split(w[0], ',')) {
        e.names.emplace_back(name);
    }
    // Once Excludes: or Needs: is seen, plain words go to that list until the other marker comes;
    // REQUIRED and ... are still recognized in between.
    enum class Into { type_check, excludes, needs } into = Into::type_check;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string& t = w[i];
        if (t == "REQUIRED") {
            e.required = true;
        } else if (t == "...") {
            e.repeatable = true;
        } else if (t == "Excludes:") {
            into = Into::excludes;
        } else if (t == "Needs:") {
            into = Into::needs;
        } else if (into == Into::excludes) {
            e.excludes.push_back(t);
        } else if (into == Into::needs) {
            e.needs.push_back(t);
        } else if (e.type.empty() && e.check.empty()) {
            // TYPE, or TYPE:CHECK where CHECK may go on over further words.
            const std::size_t colon = t.find(':');
            e.type = t.substr(0, colon);
            if (colon == std::string::npos) continue;
            const std::string check = t.substr(colon + 1);
            // Only a list without blanks arrives here as one word; any other check is kept as
            // text.
            if (check.size() >= 2 && check.front() == '{' && check.back() == '}') {
                for (const std::string_view c :
                     split(std::string_view(check).substr(1, check.size() - 2), ',')) {
                    e.choices.emplace_back(c);
                }
            } else {
                e.check = check;
            }
        } else {
            // Puts a check that was split at its blanks together again: "INT:INT in [1 - 10]" ends
            // as type INT and check "INT in [1 - 10]".
            append_words(e.check, t);
        }
    }
    return e;
}

HelpPage parse_help(std::string_view text) {
    HelpPage page;
    enum class Part { description, sections, footer } part = Part::description;
    bool paragraph_open = false; // the last description or footer line did not end one
    // Both point into vectors that grow, so each is set anew, or entry cleared, whenever an
    // element is added that could move its target.
    HelpSection* section = nullptr;
    HelpEntry* entry = nullptr;

    const auto add_to_paragraph = [&](std::vector<std::string>& paragraphs, std::string_view line) {
        if (!paragraph_open) paragraphs.emplace_back();
        append_words(paragraphs.back(), line);
        paragraph_open = true;
    };

    std::vector<std::string_view> lines = split(text, '\n');
    for (std::string_view line : lines) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (trim(line).empty()) {
            // A blank line ends the entry but not the section, so later entries still join it.
            paragraph_open = false;
            entry = nullptr;
            continue;
        }
        if (part == Part::description && line.substr(0, 7) == "Usage: ") {
            page.usage = std::string(trim(line.substr(7)));
            part = Part::sections;
            paragraph_open = false;
            continue;
        }
        if (part == Part::description) {
            add_to_paragraph(page.description, line);
            continue;
        }
        // Tested before the footer, which also takes unindented lines. Once the footer has begun,
        // a line such as "Examples:" is footer text.
        if (part == Part::sections && is_section_title(line)) {
            section = &page.sections.emplace_back();
            section->title = std::string(line.substr(0, line.size() - 1));
            entry = nullptr;
            continue;
        }
        const std::size_t in = indent(line);
        if (part == Part::sections && in == 2) {
            if (section == nullptr) throw HelpFormatError("an entry outside a section");
            // The left column ends at the first run of two blanks.
            const std::string_view body = line.substr(2);
            // Without a gap the whole line is the head, and the text comes from the deeper lines
            // below.
            const std::size_t gap = body.find("  ");
            entry = &section->entries.emplace_back(parse_entry_head(body.substr(0, gap)));
            if (gap != std::string_view::npos) append_words(entry->text, body.substr(gap));
            continue;
        }
        if (part == Part::sections && in > 2 && entry != nullptr) {
            append_words(entry->text, line);
            continue;
        }
        if (in == 0) {
            part = Part::footer;
            add_to_paragraph(page.footer, line);
            continue;
        }
        throw HelpFormatError("a line that belongs nowhere: " + std::string(line));
    }
    // Also catches an empty input.
    if (page.usage.empty()) throw HelpFormatError("no \"Usage:\" line");
    return page;
}

} // namespace solmet::manual
