#include "option_rules.hpp"

#include "case_file.hpp"
#include "echo.hpp"
#include "field_check.hpp"
#include "field_text.hpp"
#include "point_distance.hpp"
#include "point_history.hpp"
#include "record.hpp"
#include "stream_order.hpp"

#include <cmath>

namespace solmet::cli {

std::function<std::string(std::string&)> whole_number(std::uint64_t low, std::uint64_t high) {
    return [low, high](std::string& text) -> std::string {
        std::string range = std::to_string(low);
        range.append(" to ").append(std::to_string(high));
        const std::optional<std::uint64_t> n = text::parse_whole(text);
        if (!n) {
            // A number, but not a whole one in 0 .. 2^64 - 1: negative,
            // fractional, too large.
            const std::optional<double> x = text::parse_number(text);
            if (x && std::isfinite(*x) && *x == std::floor(*x))
                return quoted_echo(text) + " is outside " + range;
            return quoted_echo(text) + " is not a whole number (" + range + ")";
        }
        if (*n < low || *n > high) return quoted_echo(text) + " is outside " + range;
        text = std::to_string(*n);
        return {};
    };
}

double point_distance_ft(std::string_view typed) {
    const auto not_positive = [&] {
        return InputOutOfRange("--at must be a positive distance downstream of the drop, in "
                               "feet, not " +
                               quoted_echo(typed));
    };
    // A plain number is quoted back with its unit, feet; a text with its own
    // unit as typed.
    const auto too_close = [&](const char* unit) {
        return InputOutOfRange("--at: " + quoted_echo(typed) + unit +
                               " is too close to the drop to compute: give at least " +
                               text::shortest(text::smallest_positive) + " ft");
    };
    std::optional<double> at = text::parse_number(typed);
    const char* unit = " ft";
    if (!at) {
        // A distance with its unit ("3 mi", "15840 ft"), by the rule every
        // front end reads a point's distance with; the faults it shares with
        // a plain number keep the plain number's words.
        const text::PointDistance d = text::parse_point_distance(typed, "--at");
        unit = "";
        if (d.refusal) {
            const std::string& m = d.refusal->message;
            switch (d.refusal->fault) {
            case text::DistanceFault::unknown_unit:
                throw InputProblem(m.substr(0, m.size() - 1)); // without its full stop
            case text::DistanceFault::not_finite:
            case text::DistanceFault::not_positive:
                throw not_positive();
            case text::DistanceFault::too_small:
                throw too_close(unit);
            case text::DistanceFault::empty:
            case text::DistanceFault::not_a_number:
                break;
            }
            throw InputProblem("--at: " + quoted_echo(typed) + " is not a number of feet");
        }
        at = d.feet;
    }
    // A number written in full beyond the doubles reads as 0 or inf: say
    // what it is, not that it is not positive.
    const text::Beyond beyond = text::beyond_doubles(typed);
    if (beyond == text::Beyond::too_small)
        throw InputOutOfRange("--at: " + quoted_echo(typed) + unit +
                              " is too small to compute with: give at least " +
                              text::shortest(text::smallest_positive) + " ft");
    const bool far_beyond = beyond == text::Beyond::too_large && *at > 0; // beyond the network
    if (!far_beyond && (!std::isfinite(*at) || !(*at > 0))) throw not_positive();
    if (*at < text::smallest_positive) throw too_close(unit);
    const double end_ft = order_end(n_orders) / ft2m;
    if (*at * ft2m > order_end(n_orders))
        throw InputOutOfRange("--at: " + quoted_echo(typed) + unit +
                              " lies beyond the largest river the model covers (stream order " +
                              std::to_string(n_orders) + ", which ends " +
                              text::rounded(end_ft, 1) + " ft downstream of the drop)");
    return *at;
}

std::vector<PointOption> read_point_options(const std::vector<std::string>& typed) {
    if (typed.size() > casefile::max_points)
        throw InputProblem("--at is given " + std::to_string(typed.size()) + " times: at most " +
                           std::to_string(casefile::max_points) + " points of interest");
    std::vector<PointOption> points;
    points.reserve(typed.size());
    for (const std::string& t : typed) {
        PointOption p;
        const std::size_t eq = t.rfind('=');
        p.at = eq == std::string::npos ? t : t.substr(eq + 1);
        if (eq != std::string::npos && eq > 0) p.name = t.substr(0, eq);
        if (p.name) {
            if (const auto problem = casefile::points_problem({{*p.name, ""}}))
                throw InputProblem("--at: the name " + quoted_echo(*p.name) + " is " +
                                   problem->problem());
        }
        p.feet = point_distance_ft(p.at);
        points.push_back(std::move(p));
    }
    return points;
}

bool json_asked(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") return false;
        if (a == "--json" || a == "--format=json") return true;
        if (a == "--format" && i + 1 < argc && std::string_view(argv[i + 1]) == "json") return true;
    }
    return false;
}

bool json_errors_asked(int argc, const char* const* argv) {
    if (argc < 2) return false;
    const std::string_view sub = argv[1];
    for (const char* s : {"load", "reach", "run", "open", "profile", "point", "range"})
        if (sub == s) return json_asked(argc, argv);
    return false;
}

std::vector<std::string> case_quoted_last(std::vector<std::string> words) {
    if (words.size() < 4 || (words[1] != "open" && words[1] != "report")) return words;
    for (std::size_t i = 2; i + 2 < words.size(); ++i) {
        if (words[i] != "--") continue;
        std::string case_file = std::move(words[i + 1]);
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                    words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        words.push_back("--");
        words.push_back(std::move(case_file));
        break;
    }
    return words;
}

std::optional<std::string>
dash_file_hint(int argc, const char* const* argv,
               const std::function<bool(const std::string&)>& is_option) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") return std::nullopt;
        if (a.size() < 2 || a[0] != '-') continue;
        // The option's name: "--output=x" is --output, "-ox" is -o.
        const std::string option = a[1] == '-' ? a.substr(0, a.find('=')) : a.substr(0, 2);
        if (is_option(option)) continue;
        return quoted_echo(a) +
               " is not an option: a case file whose name begins with \"-\" "
               "is named ./" +
               echo(a) + ", or after --";
    }
    return std::nullopt;
}

} // namespace solmet::cli
