// `solmet-cli point`: the concentration over time at one point downstream of
// the drop.

#include "kit.hpp"
#include "option_rules.hpp"
#include "profile_answers.hpp"
#include "subcommands.hpp"

#include <iostream>

namespace solmet::cli::subcommand {

struct Point final : Subcommand {
    RecordOptions inputs;
    std::string format = "text";
    std::string point_at;
    bool series = false;
    bool json = false;

    explicit Point(CLI::App& parent) : Subcommand(parent, "point") {
        app->add_option("--at", point_at,
                        "The point: distance downstream of the upstream end of the drop (ft)")
            ->type_name("FEET")
            ->required();
        add_scenario_options(inputs, *app);
        add_format_options(*app, format, json,
                           "text (the default), csv (a header row and one row; with --series the "
                           "two columns t_s, c_mg_l) or json",
                           "One JSON object: distance_ft, order, arrival_s, peak_s, peak_mg_l, "
                           "clear_s, duration_s (null when the toxicity value is never reached)");
        app->add_flag("--series", series, "Add the concentration curve: t_s and c_mg_l");
        app->description(
            "Concentration over time at one point downstream of the drop: arrival, peak "
            "and clear times (s from the drop) and the peak (mg/L); the inputs of `reach` "
            "or of `run`");
    }

    int run(const std::string& /*program*/) const override {
        const double at = point_distance_ft(point_at);
        const ReachResult out = compute_scenario(inputs);
        const PointHistory h = point_history(out.trace, at * ft2m);
        if (json || format == "json") {
            print_json(point_json(at, h, series));
        } else if (format == "csv") {
            std::cout << point_csv(at, h, series);
        } else {
            std::cout << describe_point(at, h, series);
        }
        return 0;
    }
};

std::unique_ptr<Subcommand> add_point(CLI::App& app) {
    return std::make_unique<Point>(app);
}

} // namespace solmet::cli::subcommand
