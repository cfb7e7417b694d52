// `solmet-cli load`: step 1, the area of a drop and the load of tank mix it
// delivers to the stream.

#include "kit.hpp"
#include "subcommands.hpp"

#include <iostream>

namespace solmet::cli::subcommand {

struct Load final : Subcommand {
    RecordOptions inputs;
    bool json = false;

    explicit Load(CLI::App& parent) : Subcommand(parent, "load") {
        add_drop_options(inputs, *app, {"--length,--drop-length", "--width,--drop-width"});
        add_json_flag(*app, json);
        app->description("Step 1: area of the drop (sq ft) and load of tank mix it delivers to the "
                         "stream (lb)");
    }

    int run(const std::string& /*program*/) const override {
        const LoadInputs in = read_load_inputs(inputs.record(), inputs.namer());
        warn_if_historic(in);
        const LoadResult out = compute_load(in);
        if (json) {
            print_json(load_json(in, out));
        } else {
            std::cout << describe_load(in, out);
        }
        return 0;
    }
};

std::unique_ptr<Subcommand> add_load(CLI::App& app) {
    return std::make_unique<Load>(app);
}

} // namespace solmet::cli::subcommand
