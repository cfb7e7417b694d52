#pragma once
// The layout of solmet-cli's --help: every line within 79 columns, as a
// terminal of 80 shows it without folding. Descriptions and footers are
// wrapped at blanks; an option's text starts in its column beside the
// option, or on the next line when the option and its value are too long.
// Footer paragraphs (separated by "\n" in the footer text) are set apart by
// a blank line, so that the manual page generator reads them as paragraphs.

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace solmet::cli {

inline constexpr std::size_t help_width = 79;

// `text` wrapped into lines of at most `width` characters (a word longer
// than that stands alone on its line), every line but the first preceded by
// `indent` blanks, the first by `first_indent`; each line ends with "\n". A
// word that cannot be broken (a path) and does not fit after `indent` starts
// its line further left, so that it ends at `width` (at the margin when it
// is longer than `width`): an install prefix longer than the one the help
// was laid out for still fits the terminal.
std::string wrap_text(std::string_view text, std::size_t width, std::size_t first_indent,
                      std::size_t indent);

class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter() { column_width(30); }

    std::string make_description(const CLI::App* app) const override;
    std::string make_option(const CLI::Option* opt, bool is_positional) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
    std::string make_footer(const CLI::App* app) const override;

  private:
    // "  HEAD  text..." with the text in the description column.
    std::string entry(const std::string& head, const std::string& text) const;
};

} // namespace solmet::cli
