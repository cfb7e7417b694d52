#pragma once
// The subcommands of solmet-cli, one file each in this folder. A file's add_
// function puts its subcommand, with the options, on the application (the
// constructor does the work) and returns it; its run works the subcommand out
// once the command line has been parsed into it. main adds them all and runs
// the one the command line names.

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace solmet::cli::subcommand {

class Subcommand {
  public:
    Subcommand(const Subcommand&) = delete; // CLI11 holds the addresses of the options
    Subcommand& operator=(const Subcommand&) = delete;
    virtual ~Subcommand() = default;

    // Whether the command line named this subcommand.
    bool parsed() const { return app->parsed(); }

    // Runs the subcommand; `program` ("solmet-cli batch: ") opens the messages
    // it writes itself. Returns the exit status. Throws for a failure main
    // reports (InputProblem, InputOutOfRange, ModelError, CaseProblem, ...),
    // and Stopped (kit.hpp) for one it has reported.
    virtual int run(const std::string& program) const = 0;

  protected:
    // Adds the subcommand `name` to `parent`; the derived constructor adds
    // its options and description.
    Subcommand(CLI::App& parent, const char* name) : app(parent.add_subcommand(name)) {}

    CLI::App* const app; // the subcommand on the application
};

// In the order `solmet-cli --help` lists them.
std::unique_ptr<Subcommand> add_products(CLI::App& app);
std::unique_ptr<Subcommand> add_load(CLI::App& app);
std::unique_ptr<Subcommand> add_reach(CLI::App& app);
std::unique_ptr<Subcommand> add_run(CLI::App& app);
std::unique_ptr<Subcommand> add_open(CLI::App& app);
std::unique_ptr<Subcommand> add_report(CLI::App& app);
std::unique_ptr<Subcommand> add_profile(CLI::App& app);
std::unique_ptr<Subcommand> add_point(CLI::App& app);
std::unique_ptr<Subcommand> add_range(CLI::App& app);
std::unique_ptr<Subcommand> add_batch(CLI::App& app);

} // namespace solmet::cli::subcommand
