// `solmet-cli load`: step 1, the area of a drop and the load of tank mix it
// delivers to the stream.

#include "kit.hpp"
#include "subcommands.hpp"

#include <iostream>
#include <tuple>

namespace solmet::cli::subcommand {

struct Load final : Subcommand {
    RecordOptions inputs;
    bool json = false;
    // The names load once took for the drop's size. --width is the stream's
    // everywhere else, so it is kept only for the scripts that use it, out of
    // the help and with a warning; --length is kept quietly.
    std::string old_length;
    std::string old_width;
    CLI::Option* old_length_opt = nullptr;
    CLI::Option* old_width_opt = nullptr;

    explicit Load(CLI::App& parent) : Subcommand(parent, "load") {
        add_drop_options(inputs, *app, {"--drop-length", "--drop-width"});
        old_length_opt = app->add_option("--length", old_length)->group("");
        old_width_opt = app->add_option("--width", old_width)->group("");
        add_json_flag(*app, json);
        app->description("Step 1: area of the drop (sq ft) and load of tank mix it delivers to the "
                         "stream (lb)");
    }

    // The record of the options, the old names' values under the keys of the
    // new ones.
    nlohmann::json record() const {
        nlohmann::json r = inputs.record();
        for (const auto& [opt, value, k, old_name, name] :
             {std::tuple{old_length_opt, &old_length, key::drop_length, "--length",
                         "--drop-length"},
              std::tuple{old_width_opt, &old_width, key::drop_width, "--width", "--drop-width"}}) {
            if (opt->count() == 0) continue;
            if (r.contains(k))
                throw InputProblem(std::string(old_name) + " and " + name +
                                   " both give the drop's size: give " + name + " alone");
            r[k] = *value;
        }
        return r;
    }

    int run(const std::string& /*program*/) const override {
        if (old_width_opt->count() > 0)
            warn("--width in load is the drop's width, not the stream's: write --drop-width");
        const LoadInputs in = read_load_inputs(record(), inputs.namer());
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
