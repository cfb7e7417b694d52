#include "case_commands.hpp"

#include "std_stream.hpp"

#include "answers.hpp"
#include "field_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace solmet::cli {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 7> incident_keys{"name",      "datetime", "stream", "latitude",
                                                   "longitude", "reporter", "notes"};

std::string shown(std::string_view text) {
    constexpr std::size_t longest = 60;
    std::string out = "\"";
    out.append(text.substr(0, longest));
    out.append(text.size() > longest ? "...\"" : "\"");
    return out;
}

std::string& incident_field(casefile::Incident& i, std::string_view k) {
    if (k == "name") return i.name;
    if (k == "datetime") return i.datetime;
    if (k == "stream") return i.stream;
    if (k == "latitude") return i.latitude;
    if (k == "longitude") return i.longitude;
    if (k == "reporter") return i.reporter;
    return i.notes;
}

std::string fixed2(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// Writes all of `bytes`, through interrupted and partial writes. Returns 0 or
// the errno of the failure.
int write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The permissions a new file gets from the process's umask.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

casefile::Incident read_incident(const std::vector<std::string>& assignments) {
    casefile::Incident incident;
    for (const std::string& a : assignments) {
        const std::size_t eq = a.find('=');
        if (eq == std::string::npos)
            throw InputProblem("--incident " + shown(a) + " is not KEY=VALUE");
        const std::string k = a.substr(0, eq);
        if (std::find(incident_keys.begin(), incident_keys.end(), k) == incident_keys.end())
            throw InputProblem("--incident: unknown key " + shown(k) +
                               " (name, datetime, stream, latitude, longitude, reporter or notes)");
        const std::string value = a.substr(eq + 1);
        if (k == "latitude" || k == "longitude") {
            if (const auto problem = casefile::coordinate_problem(value, k == "latitude"))
                throw InputProblem("--incident " + k + ": " + *problem);
        }
        incident_field(incident, k) = value;
    }
    return incident;
}

std::string form_shape_name(Shape shape) {
    std::string name = shape_name(shape);
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
    return name;
}

std::map<std::string, std::string> result_texts(const RunResult& out) {
    return {{"area_ft2", out.load.area_text},
            {"load_lb", out.load.load_text},
            {"discharge_cfs", out.reach.discharge_text},
            {"exposure_hours", out.reach.exposure_hours_text},
            {"reach_ft", out.reach.reach_length_text}};
}

casefile::Case run_case(const nlohmann::json& record, const RunInputs& in, const RunResult& out,
                        const casefile::Incident& incident, const std::string& program) {
    casefile::Case c;
    c.shape = form_shape_name(in.load.drop.shape);
    c.product = catalogue().at(in.load.product).name;
    for (const char* k : casefile::input_keys) {
        const auto it = record.find(k);
        if (it != record.end() && it->is_string()) c.inputs[k] = it->get<std::string>();
    }
    c.incident = incident;
    c.results = result_texts(out);
    c.program = program;
    return c;
}

void save_case_file(const std::string& path, const std::string& bytes) {
    const auto fail = [&](const std::string& reason) {
        throw CaseProblem("cannot save " + path + ": " + reason);
    };
    if (path.empty()) fail("no file name");
    // Through a symbolic link the file it points to is replaced, not the link.
    fs::path target = path;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::weakly_canonical(target, ec);
        if (ec) fail(ec.message());
    }
    if (target.filename().empty()) fail("it names a directory, not a file");
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) fail("it is a directory");

    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string hidden = ".";
    hidden.append(target.filename().string()).append(".XXXXXX");
    std::string temp = (dir / hidden).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) fail(std::strerror(errno));

    int err = write_all(fd, bytes);
    const mode_t mode =
        exists && S_ISREG(existing.st_mode) ? existing.st_mode & 07777 : new_file_mode();
    if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        fail(std::strerror(err));
    }
    // The rename itself reaches the disk with the directory.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

casefile::Case load_case_file(const std::string& path) {
    const auto fail = [&](const std::string& reason) {
        throw CaseProblem("cannot read " + file_shown(path, false) + ": " + reason);
    };
    // Standard input is read, not closed.
    const bool from_stdin = names_std_stream(path);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        from_stdin ? stdin : std::fopen(path.c_str(), "rb"),
        from_stdin ? +[](std::FILE*) { return 0; } : &std::fclose);
    if (!file) fail(std::strerror(errno));
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) > casefile::max_bytes)
        fail("The file is " + std::to_string(info.st_size / 1024) +
             " KiB: far larger than a case file (at most " +
             std::to_string(casefile::max_bytes / 1024) + " KiB).");
    // One byte past the limit is enough for the reader to refuse a file that
    // grows while it is read, or a device without a size.
    std::string bytes(casefile::max_bytes + 1, '\0');
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get())) fail(std::strerror(errno));
    bytes.resize(n);
    try {
        return casefile::read_case(bytes);
    } catch (const casefile::CaseFileError& e) {
        fail(e.what());
    }
    return {};
}

RunInputs case_run_inputs(const casefile::Case& c, const std::string& path) {
    // A case names its product; an index, which `run` also takes, would pick
    // whatever product the catalogue of the day lists at that place.
    const std::vector<Product>& products = catalogue();
    if (!c.product.empty() && std::none_of(products.begin() + 1, products.end(),
                                           [&](const Product& p) { return p.name == c.product; }))
        throw CaseProblem(file_shown(path, false) + ": no product in the catalogue is named " +
                          shown(c.product) + " (solmet-cli products lists them)");
    nlohmann::json record = nlohmann::json::object();
    record[key::shape] = c.shape;
    record[key::product] = c.product;
    for (const auto& [k, text] : c.inputs)
        record[k] = text;
    try {
        return read_run_inputs(record, key_as_is);
    } catch (const InputProblem& e) {
        throw CaseProblem(file_shown(path, false) + ": " + e.what());
    }
}

std::optional<std::string> results_mismatch(const casefile::Case& c, const RunResult& out,
                                            const std::string& path) {
    if (c.results.empty()) return std::nullopt;
    std::string differences;
    for (const auto& [k, now] : result_texts(out)) {
        const auto it = c.results.find(k);
        const std::string stored = it == c.results.end() ? std::string() : it->second;
        if (stored == now) continue;
        if (!differences.empty()) differences += "; ";
        differences += k + " " + shown(stored) + " stored, " + shown(now) + " now";
    }
    if (differences.empty()) return std::nullopt;
    return "the results stored in " + file_shown(path, false) + " (computed by " +
           (c.program.empty() ? std::string("an unknown program") : shown(c.program)) +
           ") differ from those computed now: " + differences;
}

std::string miles_text(double feet) {
    return std::isfinite(feet) && feet >= 0 ? fixed2(feet / 5280) : std::string();
}

std::string kilometres_text(double feet) {
    return std::isfinite(feet) && feet >= 0 ? fixed2(feet * 0.3048 / 1000) : std::string();
}

std::string hours_minutes_text(double hours) {
    if (!std::isfinite(hours) || hours < 0) return {};
    const double minutes = std::nearbyint(hours * 60);
    if (minutes > 1e15) return {};
    const auto m = static_cast<long long>(minutes);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", m / 60, m % 60);
    return buf;
}

} // namespace solmet::cli
