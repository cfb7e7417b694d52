// `solmet-cli reach`: step 2, the stream reach a given load harms and for how
// long.

#include "kit.hpp"
#include "subcommands.hpp"

#include "field_answers.hpp"

#include <iostream>

namespace solmet::cli::subcommand {

struct Reach final : Subcommand {
    RecordOptions inputs;
    bool json = false;
    bool field_check = false;

    explicit Reach(CLI::App& parent) : Subcommand(parent, "reach") {
        inputs
            .add(*app, key::load, "--load", "LB",
                 "Load of tank mix delivered to the stream (lb), used as given")
            ->required();
        add_stream_options(inputs, *app);
        inputs
            .add(*app, key::misapplication_length, "--misapplication-length", "FT",
                 "Misapplication length: the longest dimension of the drop along the stream (ft)")
            ->required();
        inputs
            .add(*app, key::toxicity, "--toxicity", "MG_PER_L",
                 "Toxicity value of the product (mg/L)")
            ->required();
        add_json_flag(*app, json);
        app->add_flag("--field-check", field_check,
                      "Add a line with the field-data estimate of the reach (Jobson 1996) beside "
                      "the model's; implied by --q-ratio and --mean-annual-flow");
        app->description("Step 2: discharge (cfs), maximum exposure time above the toxicity value "
                         "(hours) and affected reach length (ft) for a given load");
    }

    int run(const std::string& /*program*/) const override {
        const ReachInputs in = read_reach_inputs(inputs.record(), inputs.namer());
        const ReachResult out = compute_reach(in);
        if (json) {
            print_json(reach_json(in, out, true));
        } else {
            std::cout << describe_reach(out);
            if (field_check || in.stream.q_ratio || in.stream.mean_annual_flow_cfs)
                std::cout << describe_field(stream_field_estimate(in.stream, out.trace),
                                            out.trace.L3);
            print_notes(out.trace);
        }
        return 0;
    }
};

std::unique_ptr<Subcommand> add_reach(CLI::App& app) {
    return std::make_unique<Reach>(app);
}

} // namespace solmet::cli::subcommand
