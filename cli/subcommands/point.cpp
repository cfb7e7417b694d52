// `solmet-cli point`: the concentration over time at points downstream of
// the drop, one or several (a town's intake, a hatchery), each from the same
// run.

#include "field_answers.hpp"
#include "json_text.hpp"
#include "kit.hpp"
#include "option_rules.hpp"
#include "points_of_interest.hpp"
#include "profile_answers.hpp"
#include "subcommands.hpp"

#include <iostream>
#include <vector>

namespace solmet::cli::subcommand {

struct Point final : Subcommand {
    RecordOptions inputs;
    std::string format = "text";
    std::vector<std::string> point_at;
    bool series = false;
    bool json = false;
    bool crlf = false;

    explicit Point(CLI::App& parent) : Subcommand(parent, "point") {
        app->add_option("--at", point_at,
                        "A point: distance downstream of the upstream end of the drop, in feet "
                        "or with its unit (15840, 15840ft, 3mi), named as NAME=FEET if you "
                        "like; repeatable, the points answered in the order given")
            ->type_name("[NAME=]FEET")
            ->required()
            ->allow_extra_args(false);
        add_scenario_options(inputs, *app);
        add_format_options(*app, format, json,
                           "text (the default), csv (a header row and one row; with --series the "
                           "two columns t_s, c_mg_l) or json",
                           "One JSON object: distance_ft, order, arrival_s, peak_s, peak_mg_l, "
                           "clear_s, duration_s (null when the toxicity value is never reached); "
                           "with several --at or a named one, a list of such objects in the "
                           "order given, each with its name (null when none)");
        app->add_flag("--series", series, "Add the concentration curve: t_s and c_mg_l");
        add_crlf_flag(*app, crlf);
        app->description(
            "Concentration over time at one point downstream of the drop: arrival, peak "
            "and clear times (s from the drop) and the peak (mg/L); the inputs of `reach` "
            "or of `run`");
    }

    int run(const std::string& program) const override {
        const std::vector<PointOption> points = read_point_options(point_at);
        const bool as_json = json || format == "json";
        const CsvLineEnd line_end = csv_line_end(crlf, !as_json && format == "csv", program);
        if (points.size() > 1 && series && format == "csv" && !as_json)
            throw InputProblem("--series with csv takes one --at: the curves of several points "
                               "do not share their times (use --json, or one --at)");
        const ReachResult out = compute_scenario(inputs);
        if (points.size() > 1 || points.front().name) {
            std::vector<double> x_m;
            for (const PointOption& p : points)
                x_m.push_back(p.feet * ft2m);
            const std::vector<PointHistory> h = point_histories(out.trace, x_m);
            if (as_json) {
                Json list = points_json(points, h, series);
                const double q_ratio = scenario_q_ratio(inputs, out.trace);
                for (std::size_t i = 0; i < h.size(); ++i)
                    put_point_field(list[i], out.trace, h[i], q_ratio);
                print_json_answer(json_text(list));
            } else if (format == "csv") {
                std::cout << (series ? point_csv(points.front().feet, h.front(), true, line_end)
                                     : points_csv(points, h, line_end));
            } else {
                std::cout << describe_points(points, h, series);
            }
            return 0;
        }
        const double at = points.front().feet;
        const PointHistory h = point_history(out.trace, at * ft2m);
        if (as_json) {
            Json answer = point_json(at, h, series);
            put_point_field(answer, out.trace, h, scenario_q_ratio(inputs, out.trace));
            print_json(answer);
        } else if (format == "csv") {
            std::cout << point_csv(at, h, series, line_end);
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
