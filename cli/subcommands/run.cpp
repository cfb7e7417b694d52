// `solmet-cli run`: both steps as the form does them, and the case kept in a
// file with --save.

#include "kit.hpp"
#include "solmet_version.hpp"
#include "std_stream.hpp"
#include "subcommands.hpp"

#include <iostream>
#include <vector>

namespace solmet::cli::subcommand {

struct Run final : Subcommand {
    RecordOptions inputs;
    bool json = false;
    std::string save_path;
    std::vector<std::string> incident_items;

    explicit Run(CLI::App& parent) : Subcommand(parent, "run") {
        add_drop_options(inputs, *app, {"--drop-length", "--drop-width"});
        add_stream_options(inputs, *app);
        add_json_flag(*app, json);
        app->add_option(
               "--save", save_path,
               "Keep the case in a file: every input as typed, the incident details and "
               "the results (written whole or not at all); - for standard output, in place of "
               "the results")
            ->type_name("CASE.solmet");
        app->add_option("--incident", incident_items,
                        "An incident detail for --save, as KEY=VALUE (repeatable); keys name, "
                        "datetime, stream, latitude, longitude (decimal degrees), reporter, notes")
            ->type_name("KEY=VALUE")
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
        const RunInputs in = read_run_inputs(inputs.record(), inputs.namer());
        warn_if_historic(in.load);
        const RunResult out = compute_run(in);
        const std::string case_bytes =
            save_path.empty()
                ? std::string()
                : casefile::write_case(run_case(inputs.record(), in, out, incident,
                                                std::string("SOLMET ") + SOLMET_VERSION));
        // --save -: the case, which holds the results, is the answer.
        if (names_std_stream(save_path)) {
            std::cout << case_bytes;
            return 0;
        }
        if (json) {
            print_json(run_json(in, out, true));
        } else {
            std::cout << describe_run(in, out);
            print_notes(out.reach.trace);
        }
        if (!save_path.empty()) save_case_file(save_path, case_bytes);
        return 0;
    }
};

std::unique_ptr<Subcommand> add_run(CLI::App& app) {
    return std::make_unique<Run>(app);
}

} // namespace solmet::cli::subcommand
