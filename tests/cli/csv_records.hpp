#pragma once
// Every record of a CSV text, read by the command line's own CSV reader, for
// the tests that hold a CSV output to what it says.

#include "csv.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace solmet::test {

inline std::vector<cli::CsvRecord> csv_records(const std::string& text) {
    std::istringstream in(text);
    cli::CsvReader reader(in);
    std::vector<cli::CsvRecord> records;
    for (cli::CsvRecord r; reader.next(r);)
        records.push_back(r);
    return records;
}

} // namespace solmet::test
