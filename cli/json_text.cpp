#include "json_text.hpp"

#include "answers.hpp"
#include "visible.hpp"

#include <cstdio>
#include <iostream>

namespace solmet::cli {

std::string escape_line_breakers(const std::string& dumped) {
    std::string out;
    out.reserve(dumped.size());
    char buf[8];
    // Outside its strings a JSON text is ASCII: every character escaped here
    // is inside a string, where \uNNNN stands for it.
    for (std::size_t i = 0; i < dumped.size();) {
        if (dumped[i] == '\x7F') {
            out += "\\u007f";
            ++i;
            continue;
        }
        if (const text::EscapedPoint p = text::escaped_point_at(dumped, i); p.bytes != 0) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(p.code_point));
            out += buf;
            i += p.bytes;
            continue;
        }
        out.push_back(dumped[i]);
        ++i;
    }
    return out;
}

namespace {
bool answered = false; // an answer went out on standard output
} // namespace

void print_json_answer(const std::string& line) {
    std::cout << line << '\n';
    answered = true;
}

void print_json_error(const std::string& message) {
    if (answered) return;
    std::cout << json_error_text(message) << '\n';
    answered = true;
}

std::string json_error_text(const std::string& message) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["schema"] = output_schema_version;
    j["error"] = message;
    return json_text(j);
}

} // namespace solmet::cli
