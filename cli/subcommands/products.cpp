// `solmet-cli products`: the product catalogue.

#include "kit.hpp"
#include "subcommands.hpp"

#include <iostream>

namespace solmet::cli::subcommand {

struct Products final : Subcommand {
    bool json = false;

    explicit Products(CLI::App& parent) : Subcommand(parent, "products") {
        add_json_flag(*app, json);
        app->description(
            "List the product catalogue: index, name, mix ratio (lb/gal), toxicity value "
            "(mg/L) and whether the product is historic");
    }

    int run(const std::string& /*program*/) const override {
        if (json) {
            print_json(products_listing_json());
        } else {
            std::cout << describe_products();
        }
        return 0;
    }
};

std::unique_ptr<Subcommand> add_products(CLI::App& app) {
    return std::make_unique<Products>(app);
}

} // namespace solmet::cli::subcommand
