#include "kit.hpp"

#include "field_answers.hpp"

#include "json_text.hpp"

#include <iostream>
#include <utility>

namespace solmet::cli::subcommand {

namespace {

bool option_given(const nlohmann::json& record, const char* k) {
    const auto it = record.find(k);
    return it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

} // namespace

void print_json(const Json& j) {
    print_json_answer(json_text(with_schema(j)));
}

std::string& message_prefix() {
    static std::string prefix = "solmet-cli: ";
    return prefix;
}

void warn(const std::string& text) {
    std::cerr << message_prefix() << "warning: " << text << '\n';
}

void note(const std::string& text) {
    std::cerr << message_prefix() << "note: " << text << '\n';
}

void print_notes(const SpillTrace& trace) {
    for (const std::string& n : trace.notes)
        note(n);
}

void warn_if_historic(const LoadInputs& in) {
    if (catalogue().at(in.product).historic) warn(historic_warning);
}

ReachResult compute_scenario(const RecordOptions& o) {
    const nlohmann::json record = o.record();
    const InputNamer name = o.namer();
    if (option_given(record, key::shape)) {
        for (const char* k : {key::load, key::misapplication_length, key::toxicity}) {
            if (option_given(record, k))
                throw InputProblem(name(k) + " does not go with --shape: the drop and the "
                                             "product give the load, misapplication length and "
                                             "toxicity value");
        }
        const RunInputs in = read_run_inputs(record, name);
        warn_if_historic(in.load);
        return compute_run(in).reach;
    }
    for (const char* k : {key::drop_length, key::drop_width, key::r1, key::r2, key::radius,
                          key::product, key::rate}) {
        if (option_given(record, k))
            throw InputProblem("missing --shape: " + name(k) + " describes a drop");
    }
    return compute_reach(read_reach_inputs(record, name));
}

double scenario_q_ratio(const RecordOptions& o, const SpillTrace& trace) {
    return stream_q_ratio(read_mean_flow(o.record(), o.namer()), trace);
}

ReopenedCase reopen_case(const std::string& path) {
    casefile::Case c = load_case_file(path);
    RunInputs in = case_run_inputs(c, path);
    warn_if_historic(in.load);
    RunResult out = compute_run(in);
    if (const auto mismatch = results_mismatch(c, out, path)) note(*mismatch);
    return {std::move(c), std::move(in), std::move(out)};
}

} // namespace solmet::cli::subcommand
