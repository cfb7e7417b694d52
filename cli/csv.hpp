#pragma once
// Comma-separated values as spreadsheets write them: fields separated by ",",
// records ended by LF, CRLF or CR; a field holding a comma, a quote or a line
// break is enclosed in double quotes, with each quote inside doubled.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace solmet::cli {

struct CsvRecord {
    std::vector<std::string> fields;
    std::size_t line = 0;  // line of the input on which the record starts, from 1
    bool blank = false;    // the record is an empty line
    std::string error;     // what is wrong with the quoting; empty when nothing is
    bool too_long = false; // longer than `limit` bytes: read to its end, not kept whole
};

// Reads records one at a time. A record with broken quoting (a quote inside an
// unquoted field, text after a closing quote, a quote still open at the end of
// the input) comes back with `error` set, and reading goes on with the next
// line, so one bad record does not swallow the rest of a batch. A record
// longer than `limit` bytes (fields and separators) is read to its end but
// keeps only its first `limit` bytes, and comes back with `too_long` set.
class CsvReader {
  public:
    explicit CsvReader(std::istream& in, std::size_t limit = std::size_t(-1))
        : in_(in), limit_(limit) {}

    // The next record; false at the end of the input.
    bool next(CsvRecord& record);

  private:
    int get();
    int peek() { return in_.peek(); }
    void skip_rest_of_line();

    std::istream& in_;
    std::size_t limit_;
    std::size_t line_ = 1;
};

// How a written record ends: LF, or CR LF for the spreadsheets that want
// RFC 4180's line break (--crlf).
enum class CsvLineEnd { lf, crlf };

// One record as text, ending with `end`. Fields are quoted only when they need
// it, so plain numbers and names stay readable. A line break inside a quoted
// field is part of the field and is written as given, whatever `end` is.
std::string csv_row(const std::vector<std::string>& fields, CsvLineEnd end = CsvLineEnd::lf);

// The field as it appears in a record: quoted when it holds a comma, a quote,
// a line break or leading or trailing blanks.
std::string csv_field(std::string_view field);

// A text cell as a spreadsheet will take it. A cell that starts like a
// formula (=, +, -, @, or a tab or carriage return before one) would be run
// by a spreadsheet opening the answers: a leading quote makes it text. A
// plain number that starts with a sign ("-3") is no formula and stays as it
// is. Other control characters are written escaped, never raw; line breaks
// and tabs inside a cell stay, quoted. Give the result to csv_row.
std::string csv_text(std::string_view text);

// A text cell as csv_text writes it but for the formula guard: control
// characters escaped, never raw, so that answers printed to a terminal cannot
// drive it; nothing put before a leading =, +, - or @. For cells that programs
// read back to join on (the raw id), never for a spreadsheet.
std::string csv_visible(std::string_view text);

} // namespace solmet::cli
