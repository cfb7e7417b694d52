// Inputs on which the command line's batch once failed under the fuzz targets,
// kept so that the faults stay mended.

#include "batch.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using solmet::cli::BatchFormat;
using solmet::cli::BatchOptions;
using solmet::cli::run_batch;

std::size_t count_lines(const std::string& text) {
    std::size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Options as a caller leaves them: no progress stream. Every batch of at least
// one line used to crash here, looking up the terminal of a null stream.
TEST(BatchRegression, DefaultOptionsDrawNoProgressAndAnswerEveryLine) {
    struct Case {
        BatchFormat format;
        const char* input;
        std::size_t lines_out; // output lines, the CSV header included
    };
    const Case cases[] = {
        {BatchFormat::json_lines, "{\"load\":20}\n", 1},
        {BatchFormat::json_lines, "not json\n\n", 2},
        {BatchFormat::csv, "load_lb,width_ft\n1,x\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        std::ostringstream out;
        BatchOptions options;
        options.format = c.format;
        EXPECT_FALSE(run_batch(in, out, options)); // every line here is refused
        EXPECT_EQ(count_lines(out.str()), c.lines_out) << out.str();
    }
}

// A line nested 70,000 deep once overflowed the stack while its id was
// copied and its answer written, ending the batch with every other answer.
TEST(BatchRegression, DeeplyNestedLinesAreAnsweredAndTheBatchGoesOn) {
    const std::size_t depth = 70000;
    std::string deep_object = R"({"shape": )";
    for (std::size_t i = 0; i < depth; ++i)
        deep_object += R"({"a": )";
    deep_object += "1" + std::string(depth + 1, '}');
    const std::string lines[] = {
        R"({"id": )" + std::string(depth, '[') + std::string(depth, ']') + "}",
        deep_object,
        std::string(depth, '['),
    };
    std::string input;
    for (const std::string& line : lines)
        input += line + "\n";
    input += "{\"id\": \"last\"}\n";
    std::istringstream in(input);
    std::ostringstream out;
    BatchOptions options;
    options.jobs = 2;
    EXPECT_FALSE(run_batch(in, out, options));
    EXPECT_EQ(count_lines(out.str()), 4u) << out.str().substr(0, 1000);
    EXPECT_NE(out.str().find("\"id\":\"last\""), std::string::npos);
}

} // namespace
