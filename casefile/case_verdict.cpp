#include "case_verdict.hpp"

#include "visible.hpp"

#include <algorithm>
#include <cctype>

namespace solmet::casefile {

namespace {

// The inputs past the drop, in the form's order; the slope is optional.
constexpr std::array<std::pair<const char*, const char*>, 4> required_after_drop{{
    {"rate_gal_per_100ft2", "application rate"},
    {"width_ft", "stream width"},
    {"depth_ft", "stream depth"},
    {"velocity_ft_s", "stream velocity"},
}};

const char* article_of(std::string_view noun) {
    return std::string_view("aeiouAEIOU").find(noun.front()) != std::string_view::npos ? "an" : "a";
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++count > longest)
            return "\"" + text::visible_utf8(text.substr(0, i)) + "...\"";
    }
    return "\"" + text::visible_utf8(text) + "\"";
}

std::string keys_of(int shape) {
    std::string out;
    for (const Dimension& d : drop_dimensions) {
        if (d.shape != shape) continue;
        if (!out.empty()) out += " and ";
        out += d.key;
    }
    return out;
}

} // namespace

std::string CaseVerdict::message() const {
    if (missing.empty()) return {};
    std::string list = missing.front();
    for (std::size_t i = 1; i < missing.size(); ++i)
        list += (i + 1 == missing.size() ? " or " : ", ") + missing[i];
    return "incomplete case: no " + list;
}

CaseVerdict judge_case(Case& c, const std::vector<std::string>& products) {
    int shape = -1; // none chosen
    if (!c.shape.empty()) {
        const auto it = std::find_if(shape_names.begin(), shape_names.end(),
                                     [&](const char* s) { return lower(s) == lower(c.shape); });
        if (it == shape_names.end())
            throw CaseFileError("The case names the drop shape " + quoted(c.shape) +
                                    ", which is not one of Rectangle, Ellipse, Circle.",
                                "inputs.shape",
                                quoted(c.shape) + " is not Rectangle, Ellipse or Circle");
        shape = static_cast<int>(it - shape_names.begin());
        c.shape = *it;
    }
    if (!c.product.empty() &&
        std::find(products.begin(), products.end(), c.product) == products.end())
        throw CaseFileError("The case names the product " + quoted(c.product) +
                                ", which is not in this program's product list.",
                            "inputs.product",
                            "no product in the catalogue is named " + quoted(c.product) +
                                " (solmet-cli products lists them)");
    // The form empties and disables the other shapes' fields: a value there
    // is a file the program did not write, and would be lost on saving.
    for (const Dimension& d : drop_dimensions) {
        if (d.shape == shape || !c.inputs.contains(d.key)) continue;
        const std::string other = lower(shape_names[static_cast<std::size_t>(d.shape)]);
        if (shape < 0)
            throw CaseFileError("The case gives the " + std::string(d.name) + " of " +
                                    article_of(other) + " " + other + " (" + d.key +
                                    ") but no drop shape.",
                                std::string("inputs.") + d.key,
                                "is a dimension of " + std::string(article_of(other)) + " " +
                                    other + ", and the case names no drop shape");
        const std::string own = lower(c.shape);
        throw CaseFileError("The case gives the " + std::string(d.name) + " of " +
                                article_of(other) + " " + other + " (" + d.key +
                                "), but its drop is " + article_of(own) + " " + own + ".",
                            std::string("inputs.") + d.key,
                            "is not a dimension of " + std::string(article_of(own)) + " " + own +
                                " (it takes " + keys_of(shape) + ")");
    }

    CaseVerdict verdict;
    if (shape < 0) verdict.missing.push_back("drop shape");
    for (const Dimension& d : drop_dimensions)
        if (d.shape == shape && !c.inputs.contains(d.key)) verdict.missing.push_back(d.name);
    if (c.product.empty()) verdict.missing.push_back("product");
    for (const auto& [key, name] : required_after_drop)
        if (!c.inputs.contains(key)) verdict.missing.push_back(name);
    return verdict;
}

} // namespace solmet::casefile
