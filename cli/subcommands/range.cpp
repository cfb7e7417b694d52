// `solmet-cli range`: the uncertainty range of the inputs of `run` or of
// `reach`, worked out by range_command.hpp.

#include "option_rules.hpp"
#include "options.hpp"
#include "range_command.hpp"
#include "subcommands.hpp"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace solmet::cli::subcommand {

namespace {

// The inputs of run and of reach, none required by the parser: which ones a
// range needs depends on whether it has a drop (read_range_inputs checks).
void add_range_options(RecordOptions& o, CLI::App& app) {
    const std::string r = " (a value, or LOW:HIGH)";
    o.add(app, key::shape, "--shape", "SHAPE",
          "Shape of the errant drop: rectangle, ellipse or circle; gives the inputs of run");
    o.add(app, key::drop_length, "--drop-length", "FT", "Rectangle: length of the drop (ft)" + r);
    o.add(app, key::drop_width, "--drop-width", "FT", "Rectangle: width of the drop (ft)" + r);
    o.add(app, key::r1, "--r1", "FT", "Ellipse: semiminor axis R1 (ft)" + r);
    o.add(app, key::r2, "--r2", "FT", "Ellipse: semimajor axis R2 (ft)" + r);
    o.add(app, key::radius, "--radius", "FT", "Circle: radius of the drop (ft)" + r);
    o.add(app, key::product, "--product", "NAME_OR_INDEX", "Retardant product (one value)");
    o.add(app, key::rate, "--rate", "GAL_PER_100FT2",
          "Application rate (gallons of tank mix per 100 sq ft)" + r);
    o.add(app, key::load, "--load", "LB", "Load of tank mix delivered to the stream (lb)" + r);
    o.add(app, key::width, "--width", "FT", "Stream width (ft)" + r);
    o.add(app, key::depth, "--depth", "FT", "Stream depth (ft)" + r);
    o.add(app, key::velocity, "--velocity", "FT_PER_S", "Mean stream velocity (ft/s)" + r);
    o.add(app, key::slope, "--slope", "PERCENT", "Channel slope (percent)" + r);
    o.add(app, key::misapplication_length, "--misapplication-length", "FT",
          "Misapplication length (ft)" + r);
    o.add(app, key::toxicity, "--toxicity", "MG_PER_L",
          "Toxicity value of the product (mg/L); one value");
    o.add(app, key::q_ratio, "--q-ratio", "RATIO",
          "Discharge over the mean annual discharge, Q/Qa, for the field-data estimate of every "
          "sample (Jobson 1996, Eq. 7); one value. Without it (or --mean-annual-flow) the fit "
          "without Q/Qa");
    o.add(app, key::mean_annual_flow, "--mean-annual-flow", "CFS",
          "Or the mean annual discharge at the drop (cfs), one value: each sample's Q/Qa is its "
          "own discharge over it");
}

} // namespace

struct Range final : Subcommand {
    RecordOptions inputs;
    RangeCommand options;
    std::vector<std::string> point_at;

    explicit Range(CLI::App& parent) : Subcommand(parent, "range") {
        add_range_options(inputs, *app);
        app->add_option("--samples", options.samples, samples_help)
            ->type_name("N")
            ->transform(CLI::Validator(whole_number(1, max_range_samples), ""));
        app->add_option("--seed", options.seed,
                        "Seed of the sampling (default " + std::to_string(default_range_seed) +
                            "): the same seed gives the same samples; a whole number from 0 to "
                            "18446744073709551615")
            ->type_name("S")
            ->transform(CLI::Validator(whole_number(0, UINT64_MAX), ""));
        app->add_option("--at", point_at,
                        "A point of interest: distance downstream of the upstream end of the "
                        "drop, in feet or with its unit (15840, 3mi), named as NAME=FEET if you "
                        "like; repeatable. Each sample's own run gives its arrival, clear time "
                        "and peak there, summarised as plausible extremes")
            ->type_name("[NAME=]FEET")
            ->allow_extra_args(false);
        app->add_flag("--json", options.json,
                      std::string("Write one JSON object: reach_ft and exposure_s (p5, p50, p95, "
                                  "min, max), field_estimate (the field-data reach's "
                                  "percentiles), samples, failed, and the inputs; with --at "
                                  "also points") +
                          json_schema_note);
        app->footer("With --shape, the inputs of run (--drop-length and --drop-width, --r1 and "
                    "--r2, or --radius; --product, --rate, --width, --depth, --velocity, "
                    "--slope); without, those of reach (--load, --width, --depth, --velocity, "
                    "--slope, --misapplication-length, --toxicity). Product and toxicity value "
                    "take one value. " +
                    std::string(sampling_help) +
                    "\nExit status: 0 every sample ran; 1 any failed (the answer counts them and "
                    "says why); 2 usage error.");
        app->description(
            "The uncertainty range: the inputs of run or of reach, any estimated one given "
            "as LOW:HIGH; percentiles of the affected reach length and the maximum "
            "exposure time over Latin hypercube samples");
    }

    int run(const std::string& program) const override {
        RangeCommand run_options = options;
        run_options.points = read_point_options(point_at);
        run_options.progress = stderr;
        run_options.program = program;
        // A log or a pipe gets a line of the count now and then instead of
        // the bar a terminal gets.
        run_options.progress_lines = std::chrono::seconds(5);
        return run_range_command(inputs.record(), inputs.namer(), run_options, std::cout);
    }
};

std::unique_ptr<Subcommand> add_range(CLI::App& app) {
    return std::make_unique<Range>(app);
}

} // namespace solmet::cli::subcommand
