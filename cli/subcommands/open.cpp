// `solmet-cli open`: a case file computed again and printed as `run` prints.

#include "field_answers.hpp"
#include "kit.hpp"
#include "subcommands.hpp"

#include <iostream>

namespace solmet::cli::subcommand {

struct Open final : Subcommand {
    std::string case_path;
    bool json = false;

    explicit Open(CLI::App& parent) : Subcommand(parent, "open") {
        add_case_file(*app, case_path);
        add_json_flag(*app, json);
        app->description(
            "Compute a case file saved by `run --save` (or the window) again and print the "
            "results as `run` does (with the field-data estimate when the case keeps the "
            "mean annual discharge), then the points of interest it keeps; says so when the "
            "results differ from those it holds");
    }

    int run(const std::string& /*program*/) const override {
        const ReopenedCase r = reopen_case(case_path);
        if (json) {
            Json answer = run_json(r.in, r.out, true);
            if (!r.c.points.empty()) answer["points_of_interest"] = case_points_json(r.c.points);
            print_json(answer);
        } else {
            std::cout << describe_run(r.in, r.out);
            // A case that keeps the stream's mean annual discharge was given
            // it for the field-data estimate, as `run --mean-annual-flow` is.
            if (r.in.stream.mean_annual_flow_cfs)
                std::cout << describe_field(stream_field_estimate(r.in.stream, r.out.reach.trace),
                                            r.out.reach.trace.L3);
            std::cout << describe_case_points(r.c.points);
            print_notes(r.out.reach.trace);
        }
        return 0;
    }
};

std::unique_ptr<Subcommand> add_open(CLI::App& app) {
    return std::make_unique<Open>(app);
}

} // namespace solmet::cli::subcommand
