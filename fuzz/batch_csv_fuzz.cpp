// Fuzz target: CSV batch input, a row (or a few) under a header.
//
// The first byte chooses the header: odd, the input is the whole file, header
// row included; even, the input rows stand under a header naming every input
// column. The batch must write its own header and then exactly one row per
// input row, each as wide as that header, holding either results or an error,
// and report failure exactly when some row holds an error.

#include "batch.hpp"
#include "csv.hpp"
#include "field_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using solmet::cli::CsvReader;
using solmet::cli::CsvRecord;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "batch csv fault: %s:\n%s\n", what, detail.c_str());
    std::abort();
}

constexpr const char* every_input =
    "id,shape,drop_length_ft,drop_width_ft,r1_ft,r2_ft,radius_ft,product,rate_gal_per_100ft2,"
    "load_lb,width_ft,depth_ft,velocity_ft_s,misapplication_length_ft,slope_pct,toxicity_mg_l\n";

std::vector<CsvRecord> read_all(const std::string& text) {
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<CsvRecord> records;
    CsvRecord r;
    while (reader.next(r))
        records.push_back(r);
    return records;
}

std::size_t column(const std::vector<std::string>& header, const char* name,
                   const std::string& out) {
    const auto it = std::find(header.begin(), header.end(), name);
    if (it == header.end()) fail("an output column is missing", name + ("\n" + out));
    return static_cast<std::size_t>(it - header.begin());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rows(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string input = (data[0] & 1) ? rows : every_input + rows;

    std::istringstream in(input);
    std::ostringstream out;
    solmet::cli::BatchOptions options;
    options.format = solmet::cli::BatchFormat::csv;
    options.jobs = 1;
    // Never a terminal, so no progress bar (a batch without a progress stream
    // is checked by the regression tests).
    static std::FILE* const quiet = std::fopen("/dev/null", "w");
    options.progress = quiet;
    // A cap well inside the inputs the fuzzer makes (see batch_json).
    options.line_limit = 400;
    const bool ok = solmet::cli::run_batch(in, out, options);
    const std::string text = out.str();

    const std::vector<CsvRecord> given = read_all(input);
    const std::vector<CsvRecord> answered = read_all(text);
    if (given.empty()) {
        if (!text.empty() || !ok) fail("an empty input gave output or failed", text);
        return 0;
    }
    if (answered.size() != given.size()) fail("not one output row per input row", text);

    const std::vector<std::string>& header = answered[0].fields;
    const std::size_t error = column(header, "error", text);
    const std::size_t exposure = column(header, "exposure_s", text);
    const std::size_t reach = column(header, "reach_ft", text);
    const std::size_t hours_text = column(header, "exposure_hours_text", text);
    const std::size_t reach_text = column(header, "reach_length_text", text);

    bool any_error = false;
    for (std::size_t r = 1; r < answered.size(); ++r) {
        const CsvRecord& row = answered[r];
        if (!row.error.empty() || row.fields.size() != header.size())
            fail("an output row does not fit the header", text);
        if (!row.fields[error].empty()) {
            any_error = true;
            continue;
        }
        for (std::size_t c : {exposure, reach, hours_text, reach_text}) {
            const auto v = solmet::text::parse_number(row.fields[c]);
            if (!v || !std::isfinite(*v) || *v < 0) fail("a result is not a finite number", text);
        }
    }
    if (ok == any_error) fail("the batch's success disagrees with its rows", text);
    return 0;
}
