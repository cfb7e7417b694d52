#include "help_format.hpp"

#include <algorithm>
#include <vector>

namespace solmet::cli {

namespace {

std::vector<std::string_view> paragraphs_of(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view p = text.substr(start, end - start);
        if (!p.empty()) out.push_back(p);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

} // namespace

std::string wrap_text(std::string_view text, std::size_t width, std::size_t first_indent,
                      std::size_t indent) {
    std::string out;
    std::string line(first_indent, ' ');
    std::size_t line_start = line.size(); // where the words of `line` begin
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size()) break;
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(i, end - i);
        const bool first_word = line.size() == line_start;
        if (!first_word && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            const std::size_t room = width > word.size() ? width - word.size() : 0;
            line.assign(std::min(indent, room), ' ');
            line_start = line.size();
        }
        if (line.size() > line_start) line.push_back(' ');
        line += word;
        i = end;
    }
    if (line.size() > line_start) out += line + "\n";
    return out;
}

std::string HelpFormatter::entry(const std::string& head, const std::string& text) const {
    const std::size_t column = get_column_width();
    std::string out = "  " + head;
    if (text.empty()) return out + "\n";
    if (out.size() + 2 > column) {
        return out + "\n" + wrap_text(text, help_width, column, column);
    }
    const std::string lines = wrap_text(text, help_width, column, column);
    return out + lines.substr(out.size());
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
    const std::string description = app->get_description();
    std::string out;
    for (const std::string_view p : paragraphs_of(description))
        out += wrap_text(p, help_width, 0, 0);
    return out;
}

std::string HelpFormatter::make_option(const CLI::Option* opt, bool is_positional) const {
    return entry(make_option_name(opt, is_positional) + make_option_opts(opt),
                 make_option_desc(opt));
}

std::string HelpFormatter::make_subcommand(const CLI::App* sub) const {
    return entry(sub->get_display_name(true), sub->get_description());
}

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    const std::string footer = app->get_footer();
    std::string out;
    for (const std::string_view p : paragraphs_of(footer)) {
        if (!out.empty()) out += "\n";
        out += wrap_text(p, help_width, 0, 0);
    }
    return out;
}

} // namespace solmet::cli
