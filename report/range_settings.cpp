// Reading a range's settings against the form: every typed number goes
// through the field text rules the form uses.

#include "range_settings.hpp"

#include "field_check.hpp"
#include "field_text.hpp"
#include "report_text.hpp"

#include <charconv>
#include <string>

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
QString kept(const std::map<std::string, std::string>& texts, const char* key) {
    const auto it = texts.find(key);
    return it == texts.end() ? QString() : QString::fromStdString(it->second);
}

// The range of one input into `out`, or the refusal of its texts. `out` stays
// empty when the texts and the form leave the slope unknown.
std::optional<QString> readInput(const RangeForm::Input& input, const QString& low_text,
                                 const QString& high_text, std::optional<Range>& out);

// The slope may stay unknown (empty or 0); every other input is a size, a
// rate or a speed above zero.
text::FieldNeed need(RangedInput id) {
    return id == RangedInput::slope ? text::FieldNeed::optional_non_negative
                                    : text::FieldNeed::positive;
}

// A whole number in [lo, hi] typed in `text`, surrounding blanks allowed.
std::optional<std::uint64_t> wholeNumber(const QString& text, std::uint64_t lo, std::uint64_t hi) {
    const std::string s = text.trimmed().toStdString();
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

} // namespace

namespace {

std::optional<QString> readInput(const RangeForm::Input& input, const QString& low_text,
                                 const QString& high_text, std::optional<Range>& out) {
    const QString& label = input.label;
    const text::FieldNeed field_need = need(input.id);
    out.reset();
    if (low_text.trimmed().isEmpty() && high_text.trimmed().isEmpty()) {
        // Fixed at the form's value; an unknown slope stays unknown.
        const QString& typed = input.text;
        if (typed.isEmpty() && input.id == RangedInput::slope) return std::nullopt;
        if (typed.isEmpty()) {
            return QStringLiteral("%1 is empty on the form: type it there, or give a low and a "
                                  "high here.")
                .arg(label);
        }
        if (const auto problem = text::field_problem(typed.toStdString(), field_need))
            return QStringLiteral("%1 on the form, \"%2\": %3")
                .arg(label, typed, QString::fromStdString(*problem));
        out = Range::fixed(*text::parse_number(typed.toStdString()));
        return std::nullopt;
    }
    if (low_text.trimmed().isEmpty() || high_text.trimmed().isEmpty()) {
        return QStringLiteral("%1: give both a low and a high, or leave both blank to keep the "
                              "form's value.")
            .arg(label);
    }
    double ends[2] = {0, 0};
    const QString texts[2] = {low_text, high_text};
    const QString names[2] = {QStringLiteral("low"), QStringLiteral("high")};
    for (int i = 0; i < 2; ++i) {
        const std::string typed = texts[i].toStdString();
        // The field rules pass a blank text; blank ends were dealt with above.
        if (const auto problem = text::field_problem(typed, field_need))
            return QStringLiteral("%1, %2 \"%3\": %4")
                .arg(label, names[i], texts[i], QString::fromStdString(*problem));
        ends[i] = *text::parse_number(typed);
    }
    if (ends[0] > ends[1]) {
        return QStringLiteral("%1: the low \"%2\" is above the high \"%3\".")
            .arg(label, low_text, high_text);
    }
    out = Range{ends[0], ends[1]};
    return std::nullopt;
}

std::optional<Range> readInputs(const casefile::RangeSettings& texts, const RangeForm::Input& input,
                                std::optional<QString>& refusal) {
    std::optional<Range> range;
    const char* key = case_key(input.id);
    refusal = readInput(input, kept(texts.low, key), kept(texts.high, key), range);
    return range;
}

} // namespace

const char* input_key(RangedInput id) {
    return case_key(id);
}

std::optional<QString> range_refusal(const RangeForm& form, const casefile::RangeSettings& texts,
                                     bool blank_is_default) {
    for (const RangeForm::Input& input : form.inputs) {
        std::optional<QString> refusal;
        readInputs(texts, input, refusal);
        if (refusal) return refusal;
    }
    const QString samples = QString::fromStdString(texts.samples);
    const bool samples_default = blank_is_default && samples.trimmed().isEmpty();
    if (!samples_default && !wholeNumber(samples, 1, max_range_samples)) {
        return QStringLiteral("Samples, \"%1\": type a whole number from 1 to %2.")
            .arg(samples)
            .arg(max_range_samples);
    }
    const QString seed = QString::fromStdString(texts.seed);
    const bool seed_default = blank_is_default && seed.trimmed().isEmpty();
    if (!seed_default && !wholeNumber(seed, 0, UINT64_MAX)) {
        return QStringLiteral("Seed, \"%1\": type a whole number from 0 to %2.")
            .arg(seed)
            .arg(quint64(UINT64_MAX));
    }
    return std::nullopt;
}

RangeRequest range_request(const RangeForm& form, const casefile::RangeSettings& texts) {
    RangeRequest out;
    RunRanges& in = out.ranges;
    in.shape = form.shape;
    in.product = form.product;
    for (const RangeForm::Input& input : form.inputs) {
        std::optional<QString> refusal;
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
    out.samples = wholeNumber(QString::fromStdString(texts.samples), 1, max_range_samples)
                      .value_or(default_range_samples);
    out.seed =
        wholeNumber(QString::fromStdString(texts.seed), 0, UINT64_MAX).value_or(default_range_seed);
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
        form.product_name = QString::fromStdString(products[i].name);
        form.toxicity = QString::fromStdString(text::shortest(products[i].toxicity));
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
        form.inputs.push_back({id, input_label(key), kept(c.inputs, key)});
    }
    if (c.ranges) form.settings = *c.ranges;
    return form;
}

} // namespace solmet::app
