// Reading a range's settings against the form: every typed number goes
// through the field text rules the form uses.

#include "range_settings.hpp"

#include "field_check.hpp"
#include "field_flow.hpp"
#include "field_text.hpp"
#include "form_keys.hpp"

#include <charconv>
#include <string>
#include <string_view>

namespace solmet::app {

namespace {

const char* case_key(RangedInput id) {
    switch (id) {
    case RangedInput::drop_length:
        return "drop_length_ft";
    case RangedInput::drop_width:
        return "drop_width_ft";
    case RangedInput::r1:
        return "r1_ft";
    case RangedInput::r2:
        return "r2_ft";
    case RangedInput::radius:
        return "radius_ft";
    case RangedInput::rate:
        return "rate_gal_per_100ft2";
    case RangedInput::width:
        return "width_ft";
    case RangedInput::depth:
        return "depth_ft";
    case RangedInput::velocity:
        return "velocity_ft_s";
    case RangedInput::slope:
        return "slope_pct";
    }
    return "";
}

// The text kept for `key` in `texts`, or blank.
std::string kept(const std::map<std::string, std::string>& texts, const char* key) {
    const auto it = texts.find(key);
    return it == texts.end() ? std::string() : it->second;
}

// The length of the UTF-8 sequence at the start of `s` when it encodes a
// white-space character (Unicode's White_Space: the ASCII blanks and
// controls \t..\r, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000), else 0. A low or high typed with a no-break space
// around it is the same number, and one of only such spaces is blank.
std::size_t space_at(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.empty()) return 0;
    if (byte(0) == ' ' || (byte(0) >= '\t' && byte(0) <= '\r')) return 1;
    if (s.size() >= 2 && byte(0) == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
    if (s.size() < 3) return 0;
    const unsigned c = (byte(0) << 16) | (byte(1) << 8) | byte(2);
    const bool space = c == 0xE19A80 || (c >= 0xE28080 && c <= 0xE2808A) || c == 0xE280A8 ||
                       c == 0xE280A9 || c == 0xE280AF || c == 0xE2819F || c == 0xE38080;
    return space ? 3 : 0;
}

// `text` without the white space around it.
std::string trimmed(std::string_view text) {
    while (const std::size_t n = space_at(text))
        text.remove_prefix(n);
    // From the end: try each length a white-space character can have.
    for (bool cut = true; cut;) {
        cut = false;
        for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n) {
            if (space_at(text.substr(text.size() - n)) == n) {
                text.remove_suffix(n);
                cut = true;
                break;
            }
        }
    }
    return std::string(text);
}

// The range of one input into `out`, or the refusal of its texts. `out` stays
// empty when the texts and the form leave the slope unknown.
std::optional<std::string> readInput(const RangeForm::Input& input, const std::string& low_text,
                                     const std::string& high_text, std::optional<Range>& out);

// The slope may stay unknown (empty or 0); every other input is a size, a
// rate or a speed above zero.
text::FieldNeed need(RangedInput id) {
    return id == RangedInput::slope ? text::FieldNeed::optional_non_negative
                                    : text::FieldNeed::positive;
}

// A whole number in [lo, hi] typed in `text`, surrounding blanks allowed.
std::optional<std::uint64_t> wholeNumber(const std::string& text, std::uint64_t lo,
                                         std::uint64_t hi) {
    const std::string s = trimmed(text);
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

} // namespace

namespace {

std::optional<std::string> readInput(const RangeForm::Input& input, const std::string& low_text,
                                     const std::string& high_text, std::optional<Range>& out) {
    const std::string& label = input.label;
    const text::FieldNeed field_need = need(input.id);
    out.reset();
    const bool low_blank = trimmed(low_text).empty();
    const bool high_blank = trimmed(high_text).empty();
    if (low_blank && high_blank) {
        // Fixed at the form's value; an unknown slope stays unknown.
        const std::string& typed = input.text;
        if (typed.empty() && input.id == RangedInput::slope) return std::nullopt;
        if (typed.empty())
            return label + " is empty on the form: type it there, or give a low and a high here.";
        if (const auto problem = text::field_problem(typed, field_need))
            return label + " on the form, \"" + typed + "\": " + *problem;
        out = Range::fixed(*text::parse_number(typed));
        return std::nullopt;
    }
    if (low_blank || high_blank)
        return label +
               ": give both a low and a high, or leave both blank to keep the form's value.";
    double ends[2] = {0, 0};
    const std::string* texts[2] = {&low_text, &high_text};
    const char* const names[2] = {"low", "high"};
    for (int i = 0; i < 2; ++i) {
        const std::string& typed = *texts[i];
        // The field rules pass a blank text; blank ends were dealt with above.
        if (const auto problem = text::field_problem(typed, field_need))
            return label + ", " + names[i] + " \"" + typed + "\": " + *problem;
        ends[i] = *text::parse_number(typed);
    }
    if (ends[0] > ends[1])
        return label + ": the low \"" + low_text + "\" is above the high \"" + high_text + "\".";
    out = Range{ends[0], ends[1]};
    return std::nullopt;
}

std::optional<Range> readInputs(const casefile::RangeSettings& texts, const RangeForm::Input& input,
                                std::optional<std::string>& refusal) {
    std::optional<Range> range;
    const char* key = case_key(input.id);
    refusal = readInput(input, kept(texts.low, key), kept(texts.high, key), range);
    return range;
}

} // namespace

const char* input_key(RangedInput id) {
    return case_key(id);
}

std::optional<std::string>
range_refusal(const RangeForm& form, const casefile::RangeSettings& texts, bool blank_is_default) {
    for (const RangeForm::Input& input : form.inputs) {
        std::optional<std::string> refusal;
        readInputs(texts, input, refusal);
        if (refusal) return refusal;
    }
    const bool samples_default = blank_is_default && trimmed(texts.samples).empty();
    if (!samples_default && !wholeNumber(texts.samples, 1, max_range_samples)) {
        return "Samples, \"" + texts.samples + "\": type a whole number from 1 to " +
               std::to_string(max_range_samples) + ".";
    }
    const bool seed_default = blank_is_default && trimmed(texts.seed).empty();
    if (!seed_default && !wholeNumber(texts.seed, 0, UINT64_MAX))
        return "Seed, \"" + texts.seed + "\": type a whole number from 0 to " +
               std::to_string(UINT64_MAX) + ".";
    return std::nullopt;
}

RangeRequest range_request(const RangeForm& form, const casefile::RangeSettings& texts) {
    RangeRequest out;
    RunRanges& in = out.ranges;
    in.shape = form.shape;
    in.product = form.product;
    for (const RangeForm::Input& input : form.inputs) {
        std::optional<std::string> refusal;
        const std::optional<Range> range = readInputs(texts, input, refusal);
        if (refusal || !range) continue; // refused, or the slope left unknown
        switch (input.id) {
        case RangedInput::drop_length:
            in.drop_length = *range;
            break;
        case RangedInput::drop_width:
            in.drop_width = *range;
            break;
        case RangedInput::r1:
            in.r1 = *range;
            break;
        case RangedInput::r2:
            in.r2 = *range;
            break;
        case RangedInput::radius:
            in.radius = *range;
            break;
        case RangedInput::rate:
            in.rate = *range;
            break;
        case RangedInput::width:
            in.width = *range;
            break;
        case RangedInput::depth:
            in.depth = *range;
            break;
        case RangedInput::velocity:
            in.velocity = *range;
            break;
        case RangedInput::slope:
            in.slope_pct = *range;
            break;
        }
    }
    in.mean_annual_flow_cfs = form.mean_annual_flow_cfs;
    out.samples = wholeNumber(texts.samples, 1, max_range_samples).value_or(default_range_samples);
    out.seed = wholeNumber(texts.seed, 0, UINT64_MAX).value_or(default_range_seed);
    return out;
}

bool range_varies(const RunRanges& ranges) {
    for (const NamedRange& n : ranged_inputs(RangeInputs(ranges)))
        if (n.range.spans()) return true;
    return false;
}

std::optional<RangeForm> range_form(const casefile::Case& c) {
    RangeForm form;
    if (c.shape == "Rectangle") {
        form.shape = Shape::rectangle;
    } else if (c.shape == "Ellipse") {
        form.shape = Shape::ellipse;
    } else if (c.shape == "Circle") {
        form.shape = Shape::circle;
    } else {
        return std::nullopt;
    }
    const std::vector<Product>& products = catalogue();
    for (std::size_t i = 1; i < products.size() && form.product == 0; ++i) {
        if (products[i].name != c.product) continue;
        form.product = i;
        form.product_name = products[i].name;
        form.toxicity = text::shortest(products[i].toxicity);
    }
    if (form.product == 0) return std::nullopt;
    std::vector<RangedInput> ids;
    switch (form.shape) {
    case Shape::rectangle:
        ids = {RangedInput::drop_length, RangedInput::drop_width};
        break;
    case Shape::ellipse:
        ids = {RangedInput::r1, RangedInput::r2};
        break;
    case Shape::circle:
        ids = {RangedInput::radius};
        break;
    }
    ids.insert(ids.end(), {RangedInput::rate, RangedInput::width, RangedInput::depth,
                           RangedInput::velocity, RangedInput::slope});
    for (const RangedInput id : ids) {
        const char* key = case_key(id);
        form.inputs.push_back({id, solmet::form::label(key), kept(c.inputs, key)});
    }
    if (!solmet::form::mean_annual_flow_refusal(c))
        form.mean_annual_flow_cfs =
            text::parse_number(kept(c.inputs, casefile::mean_annual_flow_key));
    if (c.ranges) form.settings = *c.ranges;
    return form;
}

} // namespace solmet::app
