// `solmet-cli run`: both steps as the form does them, and the case kept in a
// file with --save.

#include "field_answers.hpp"
#include "kit.hpp"
#include "option_rules.hpp"
#include "solmet_version.hpp"
#include "subcommands.hpp"

#include <iostream>
#include <optional>
#include <vector>

namespace solmet::cli::subcommand {

struct Run final : Subcommand {
    RecordOptions inputs;
    bool json = false;
    bool field_check = false;
    std::string save_path;
    std::vector<std::string> incident_items;
    std::vector<std::string> point_at;

    explicit Run(CLI::App& parent) : Subcommand(parent, "run") {
        add_drop_options(inputs, *app, {"--drop-length", "--drop-width"});
        add_stream_options(inputs, *app);
        add_json_flag(*app, json);
        app->add_flag("--field-check", field_check,
                      "Add a line with the field-data estimate of the reach (Jobson 1996) beside "
                      "the model's; implied by --q-ratio and --mean-annual-flow");
        app->add_option(
               "--save", save_path,
               "Keep the case in a file: every input as typed, the incident details and "
               "the results (written whole or not at all, never over a device, a pipe or a "
               "socket); - (or /dev/stdout) for standard output, in place of the results")
            ->type_name("CASE.solmet");
        app->add_option("--incident", incident_items,
                        "An incident detail for --save, as KEY=VALUE (repeatable); keys name, "
                        "datetime, stream, latitude, longitude (decimal degrees), reporter, notes")
            ->type_name("KEY=VALUE")
            ->allow_extra_args(false);
        app->add_option("--at", point_at,
                        "A point of interest for --save: distance downstream of the upstream end "
                        "of the drop, in feet or with its unit (15840, 3mi), named as "
                        "NAME=FEET if you like (repeatable); kept as typed, in order")
            ->type_name("[NAME=]FEET")
            ->allow_extra_args(false);
        app->description(
            "Both steps as the form does them: the load of the drop, shown to one decimal, "
            "goes on to the stream with the drop's longest dimension and the product's "
            "toxicity value");
    }

    int run(const std::string& /*program*/) const override {
        if (app->get_option("--save")->count() > 0 && save_path.empty())
            throw InputProblem("--save needs the name of the case file");
        const casefile::Incident incident = read_incident(incident_items);
        if (!incident_items.empty() && save_path.empty())
            throw InputProblem("--incident goes with --save: the details are kept in the "
                               "case file");
        const std::vector<PointOption> points = read_point_options(point_at);
        if (!points.empty() && save_path.empty())
            throw InputProblem("--at goes with --save: the points of interest are kept in the "
                               "case file");
        const RunInputs in = read_run_inputs(inputs.record(), inputs.namer());
        // A case keeps the stream's mean annual discharge, as the window's
        // field does; a bare Q/Qa would be lost from it without a word.
        if (in.stream.q_ratio && !save_path.empty())
            throw InputProblem("--q-ratio is not kept in a case file: give the mean annual "
                               "discharge with --mean-annual-flow to --save it");
        warn_if_historic(in.load);
        const RunResult out = compute_run(in);
        const auto the_case = [&] {
            casefile::Case c = run_case(inputs.record(), in, out, incident,
                                        std::string("SOLMET ") + SOLMET_VERSION);
            for (const PointOption& p : points)
                c.points.push_back({p.name.value_or(""), p.at});
            return c;
        };
        // --save - (or /dev/stdout): the case, which holds the results, is
        // the answer.
        if (!save_path.empty() && saves_to_standard_output(save_path)) {
            save_case_file(save_path, the_case());
            return 0;
        }
        const std::optional<std::string> unsaved =
            save_path.empty() ? std::nullopt : try_save_case_file(save_path, the_case());
        if (json) {
            Json answer = run_json(in, out, true);
            if (unsaved) answer[key::error] = *unsaved; // the results, and why they are not kept
            print_json(answer);
        } else {
            std::cout << describe_run(in, out);
            if (field_check || in.stream.q_ratio || in.stream.mean_annual_flow_cfs)
                std::cout << describe_field(stream_field_estimate(in.stream, out.reach.trace),
                                            out.reach.trace.L3);
            print_notes(out.reach.trace);
        }
        if (unsaved) throw CaseProblem(*unsaved);
        return 0;
    }
};

std::unique_ptr<Subcommand> add_run(CLI::App& app) {
    return std::make_unique<Run>(app);
}

} // namespace solmet::cli::subcommand
