// `solmet-cli open`: a case file computed again and printed as `run` prints.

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
            "results as `run` does; says so when they differ from the results it holds");
    }

    int run(const std::string& /*program*/) const override {
        const ReopenedCase r = reopen_case(case_path);
        if (json) {
            print_json(run_json(r.in, r.out, true));
        } else {
            std::cout << describe_run(r.in, r.out);
            print_notes(r.out.reach.trace);
        }
        return 0;
    }
};

std::unique_ptr<Subcommand> add_open(CLI::App& app) {
    return std::make_unique<Open>(app);
}

} // namespace solmet::cli::subcommand
