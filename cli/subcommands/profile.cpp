// `solmet-cli profile`: peak concentration and exposure time along the
// stream, through every stream order the calculation crossed.

#include "field_answers.hpp"
#include "kit.hpp"
#include "profile_answers.hpp"
#include "subcommands.hpp"

#include <iostream>

namespace solmet::cli::subcommand {

struct Profile final : Subcommand {
    RecordOptions inputs;
    std::string format = "text";
    bool json = false;
    bool crlf = false;

    explicit Profile(CLI::App& parent) : Subcommand(parent, "profile") {
        add_scenario_options(inputs, *app);
        add_format_options(
            *app, format, json,
            "text (the default), csv (distance_ft, order, peak_mg_l, exposure_s) or json",
            "One JSON object: points, confluences_ft, reach_ft and exposure_s");
        app->description("Peak concentration (mg/L) and exposure time above the toxicity value (s) "
                         "along the stream, from the drop down through every stream order the "
                         "calculation crossed; the inputs of `reach` or of `run`");
        add_crlf_flag(*app, crlf);
    }

    int run(const std::string& program) const override {
        const bool as_csv = !json && format == "csv";
        const CsvLineEnd line_end = csv_line_end(crlf, as_csv, program);
        const ReachResult out = compute_scenario(inputs);
        const SpillProfile prof = spill_profile(out.trace);
        if (json || format == "json") {
            Json answer = profile_json(out.trace, prof);
            answer[key::field_estimate] =
                field_estimate_json(field_estimate(out.trace, scenario_q_ratio(inputs, out.trace)));
            print_json(answer);
        } else if (format == "csv") {
            std::cout << profile_csv(prof, line_end);
        } else {
            std::cout << describe_profile(out.trace, prof);
        }
        return 0;
    }
};

std::unique_ptr<Subcommand> add_profile(CLI::App& app) {
    return std::make_unique<Profile>(app);
}

} // namespace solmet::cli::subcommand
