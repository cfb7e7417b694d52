// Fuzz target: one line of a JSON Lines batch, through the same reading,
// computing and writing the command line's batch does.
//
// Whatever the line holds, the batch must answer it with exactly one output
// line that is a JSON object: either its results (finite numbers, with the
// texts the form would show) or an "error" with a message, and report failure
// exactly when it wrote an error. A line longer than the batch's cap, nested
// deeper than its limit or naming a key twice is an error like any other.

#include "batch.hpp"
#include "field_text.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t line_limit = 400;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "batch line fault: %s: %s\n", what, detail.c_str());
    std::abort();
}

void check_finite_number(const nlohmann::json& answer, const char* key, const std::string& out) {
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_number()) fail("a result is missing", key + (": " + out));
    if (!std::isfinite(it->get<double>())) fail("a result is not finite", out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One line: the batch reads up to the first line feed.
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));

    std::istringstream in(line + "\n");
    std::ostringstream out;
    solmet::cli::BatchOptions options;
    options.format = solmet::cli::BatchFormat::json_lines;
    options.jobs = 1;
    // Never a terminal, so no progress bar (a batch without a progress stream
    // is checked by the regression tests).
    static std::FILE* const quiet = std::fopen("/dev/null", "w");
    options.progress = quiet;
    options.with_trace = !line.empty() && (line.back() & 1);
    // A cap well inside the inputs the fuzzer makes, so that lines over it
    // (and lines just at it) are among what it tries.
    options.line_limit = line_limit;
    const bool ok = solmet::cli::run_batch(in, out, options);

    const std::string text = out.str();
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1)
        fail("not exactly one output line", text);

    nlohmann::json answer;
    try {
        answer = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        fail("the output line is not JSON", text);
    }
    if (!answer.is_object()) fail("the output line is not an object", text);

    const auto error = answer.find("error");
    if (error != answer.end()) {
        if (ok) fail("an error line, yet the batch reports success", text);
        if (!error->is_string() || error->get<std::string>().empty())
            fail("an error without a message", text);
        return 0;
    }
    if (!ok) fail("the batch reports a failure without an error line", text);
    for (const char* key : {"load_lb", "discharge_cfs", "exposure_s", "reach_ft"})
        check_finite_number(answer, key, text);
    for (const char* key : {"exposure_hours_text", "reach_length_text", "discharge_text"}) {
        const auto it = answer.find(key);
        if (it == answer.end() || !it->is_string() ||
            !solmet::text::parse_number(it->get<std::string>()))
            fail("a display text is missing or not a number", text);
    }
    if (answer["exposure_s"].get<double>() < 0 || answer["reach_ft"].get<double>() < 0)
        fail("a negative result", text);
    return 0;
}
