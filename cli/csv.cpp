#include "csv.hpp"

#include "echo.hpp"
#include "visible.hpp"

namespace solmet::cli {

namespace {

// A plain decimal number, signed or not, with or without an exponent ("-3",
// "+2.5", "1e-3"): a spreadsheet reads it as the number it is.
bool plain_number(std::string_view t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

bool ends_record(int c) {
    return c == std::char_traits<char>::eof() || c == '\n' || c == '\r';
}

} // namespace

int CsvReader::get() {
    const int c = in_.get();
    // CRLF counts once, at its LF; a lone CR ends a line of its own.
    if (c == '\n' || (c == '\r' && in_.peek() != '\n')) ++line_;
    return c;
}

void CsvReader::skip_rest_of_line() {
    int c = get();
    while (!ends_record(c))
        c = get();
    if (c == '\r' && peek() == '\n') get();
}

bool CsvReader::next(CsvRecord& record) {
    record = CsvRecord{};
    record.line = line_;
    if (peek() == std::char_traits<char>::eof()) return false;
    if (peek() == '\n' || peek() == '\r') {
        skip_rest_of_line();
        record.blank = true;
        record.fields.emplace_back();
        return true;
    }
    // Bytes of the record so far; beyond the limit nothing more is kept.
    std::size_t size = 0;
    const auto keep = [&](std::string& field, int c) {
        if (size++ < limit_) {
            field.push_back(static_cast<char>(c));
        } else {
            record.too_long = true;
        }
    };
    const auto end_field = [&](std::string& field) {
        if (size++ < limit_) {
            record.fields.push_back(std::move(field));
        } else {
            record.too_long = true;
        }
    };
    for (;;) {
        std::string field;
        if (peek() == '"') {
            get();
            for (;;) {
                const int c = get();
                if (c == std::char_traits<char>::eof()) {
                    record.error = "a quoted field is still open at the end of the input";
                    record.fields.push_back(std::move(field));
                    return true;
                }
                if (c == '"') {
                    if (peek() != '"') break;
                    get();
                }
                keep(field, c);
            }
            if (!ends_record(peek()) && peek() != ',') {
                record.error = "text follows the closing quote of a field";
                record.fields.push_back(std::move(field));
                skip_rest_of_line();
                return true;
            }
        } else {
            while (!ends_record(peek()) && peek() != ',') {
                if (peek() == '"') {
                    record.error = "a quote stands inside a field that does not start with one";
                    record.fields.push_back(std::move(field));
                    skip_rest_of_line();
                    return true;
                }
                keep(field, get());
            }
        }
        end_field(field);
        if (peek() == ',') {
            get();
            continue;
        }
        skip_rest_of_line(); // only the line break is left
        return true;
    }
}

std::string csv_field(std::string_view field) {
    const bool padded = !field.empty() && (field.front() == ' ' || field.front() == '\t' ||
                                           field.back() == ' ' || field.back() == '\t');
    if (!padded && field.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(field);
    }
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string csv_row(const std::vector<std::string>& fields, CsvLineEnd end) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row.push_back(',');
        row += csv_field(fields[i]);
    }
    if (end == CsvLineEnd::crlf) row.push_back('\r');
    row.push_back('\n');
    return row;
}

std::string csv_text(std::string_view text) {
    std::string cell;
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
        !plain_number(text)) {
        cell.push_back('\'');
    }
    return cell + csv_visible(text);
}

std::string csv_visible(std::string_view text) {
    std::string cell;
    for (std::size_t i = 0; i < text.size();) {
        // C1 controls, the line and paragraph separators and the
        // bidirectional controls as the text and JSON answers write them.
        if (const text::EscapedPoint p = text::escaped_point_at(text, i); p.bytes != 0) {
            cell += text::visible(text.substr(i, p.bytes));
            i += p.bytes;
            continue;
        }
        const char c = text[i++];
        if (is_control(c) && c != '\t' && c != '\n' && c != '\r') {
            cell += echo(std::string_view(&c, 1));
        } else {
            cell.push_back(c);
        }
    }
    return cell;
}

} // namespace solmet::cli
