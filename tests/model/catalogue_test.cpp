// The built-in product catalogue and the closed-form load quantities.

#include "main_functions.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using solmet::Product;

// One expected catalogue record. The numbers are stored as doubles, not as the catalogue's text,
// so the comparison is made on values after parsing and type conversion.
struct CatalogueRow {
    const char* name;
    double mix_ratio;
    double toxicity;
    bool historic;
};

// The catalogue as the calculator lists it, in product-list order.
const CatalogueRow expected_rows[] = {
    {"Select Product", 0.0, 0.0, false},
    {"Phos-Chek MVP-Fx", 0.96, 202.4, false},
    {"Phos-Chek MVP-F", 0.95, 245.4, false},
    {"Phos-Chek 259-Fx", 1.01, 86.0, false},
    {"Phos-Chek LC-95A-R", 1.91, 38.6, false},
    {"Phos-Chek LC-95A-Fx", 1.91, 39.9, false},
    {"Phos-Chek LC-95A-F", 1.91, 22.5, false},
    {"Phos-Chek D75-F - Historic", 1.2, 156.0, true},
    {"Phos-Chek D75-R - Historic", 1.2, 178.0, true},
    {"Phos-Chek G75-F - Historic", 1.12, 100.0, true},
    {"Phos-Chek G75-W - Historic", 1.12, 100.0, true},
    {"Phos-Chek P100-F - Historic", 1.0, 149.0, true},
    {"Phos-Chek 259-F - Historic", 1.14, 15.0, true},
    {"Phos-Chek LC-95A-R of F - Historic", 1.89, 22.5, true},
};

// GoogleTest builds a new fixture object for each TEST_F, so the member initialiser parses the
// catalogue text again every time and no test sees another's changes.
class Catalogue : public ::testing::Test {
  protected:
    std::vector<Product> products = solmet::products_json_to_array(solmet::products_json);
};

TEST_F(Catalogue, HoldsFourteenRecordsInListOrder) {
    // Must be an ASSERT: the loop below indexes expected_rows with positions taken from products,
    // so a longer parsed list would read past the end of the table.
    ASSERT_EQ(products.size(), std::size(expected_rows));
    for (std::size_t i = 0; i < products.size(); ++i) {
        SCOPED_TRACE("product " + std::to_string(i));
        const CatalogueRow& row = expected_rows[i];
        EXPECT_EQ(products[i].name, row.name);
        // Exactly the double nearest to the decimal text of the record.
        EXPECT_EQ(products[i].mix_ratio, row.mix_ratio);
        EXPECT_EQ(products[i].toxicity, row.toxicity);
        EXPECT_EQ(products[i].historic, row.historic);
    }
}

TEST_F(Catalogue, PlaceholderRecordChoosesNothing) {
    ASSERT_FALSE(products.empty());
    EXPECT_EQ(products[0].name, "Select Product");
    EXPECT_EQ(products[0].mix_ratio, 0.0);
    EXPECT_EQ(products[0].toxicity, 0.0);
    EXPECT_FALSE(products[0].historic);
}

// The two ranges meet at 6 and 7 and leave out index 0, the placeholder. A product inserted
// anywhere shifts the fixed indices used here and in the tests below, so they have to be updated
// together with expected_rows.
TEST_F(Catalogue, CurrentProductsComeFirstThenHistoricOnes) {
    ASSERT_EQ(products.size(), 14u);
    for (std::size_t i = 1; i <= 6; ++i)
        EXPECT_FALSE(products[i].historic) << "product " << i;
    for (std::size_t i = 7; i <= 13; ++i)
        EXPECT_TRUE(products[i].historic) << "product " << i;
}

// "1.20" and "1.2" parse to the same double, so the written precision is gone once a record is a
// Product. Code that has to show the original digits must read them from products_json, where they
// are still strings.
TEST_F(Catalogue, TrailingZerosOfTheTextDoNotSurvive) {
    ASSERT_EQ(products.size(), 14u);
    EXPECT_EQ(products[7].mix_ratio, 1.2);  // written 1.20
    EXPECT_EQ(products[8].mix_ratio, 1.2);  // written 1.20
    EXPECT_EQ(products[11].mix_ratio, 1.0); // written 1.00
    EXPECT_EQ(products[3].toxicity, 86.0);  // written 86.0
}

TEST_F(Catalogue, IdenticalProductsStaySeparateEntries) {
    ASSERT_EQ(products.size(), 14u);
    EXPECT_NE(products[9].name, products[10].name);
    EXPECT_EQ(products[9].mix_ratio, products[10].mix_ratio);
    EXPECT_EQ(products[9].toxicity, products[10].toxicity);
    EXPECT_EQ(products[6].toxicity, 22.5);
    EXPECT_EQ(products[13].toxicity, 22.5);
}

TEST(CatalogueText, IsAnArrayOfStringValuedObjectsWithTheFourKeysInOrder) {
    // ordered_json keeps the keys in document order. The plain json type sorts them by name, which
    // would put "historic" first and make the comparison with keys below fail.
    const auto array = nlohmann::ordered_json::parse(solmet::products_json);
    ASSERT_TRUE(array.is_array());
    ASSERT_EQ(array.size(), 14u);
    const std::vector<std::string> keys = {"name", "mix_ratio", "toxicity", "historic"};
    for (std::size_t i = 0; i < array.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        const auto& obj = array[i];
        ASSERT_TRUE(obj.is_object());
        std::vector<std::string> seen;
        for (const auto& [key, value] : obj.items()) {
            seen.push_back(key);
            EXPECT_TRUE(value.is_string()) << key;
        }
        EXPECT_EQ(seen, keys);
        const std::string flag = obj["historic"].get<std::string>();
        EXPECT_TRUE(flag == "True" || flag == "False") << flag;
    }
    // The mix ratios keep their written form in the text itself.
    EXPECT_EQ(array[7]["mix_ratio"], "1.20");
    EXPECT_EQ(array[11]["mix_ratio"], "1.00");
    EXPECT_EQ(array[0]["mix_ratio"], "0");
}

// The input is held as json rather than as a string so that the table can also carry a real
// boolean and a number.
struct HistoricCase {
    nlohmann::json value;
    bool historic;
};

TEST(ProductTypecast, OnlyTheExactTextFalseMeansCurrent) {
    // The match is on exact text: a change of case or one added space already makes the product
    // historic. The last two rows are not text at all, so even a boolean false comes out as true.
    const HistoricCase cases[] = {
        {"False", false},
        {"True", true},
        {"false", true},
        {"FALSE", true},
        {" False", true},
        {"False ", true},
        {"", true},
        {"0", true},
        {"no", true},
        {nlohmann::json(false), true},
        {nlohmann::json(0), true},
    };
    for (const auto& c : cases) {
        // dump() keeps the quotes, so a failure message tells "False " from "False" and the text
        // "false" from the boolean.
        SCOPED_TRACE("historic value " + c.value.dump());
        nlohmann::json obj = {{"name", "X"}, {"historic", c.value}};
        const nlohmann::json out = solmet::product_json_typecast(obj);
        // Checked first because get<bool>() throws on a json value that is not a boolean.
        ASSERT_TRUE(out["historic"].is_boolean());
        EXPECT_EQ(out["historic"].get<bool>(), c.historic);
    }
}

TEST(ProductTypecast, ConvertsDecimalTextAndLeavesTheRestAlone) {
    const nlohmann::json obj = {
        {"name", "Phos-Chek D75-F - Historic"}, {"mix_ratio", "1.20"}, {"toxicity", "156.0"}};
    const nlohmann::json out = solmet::product_json_typecast(obj);
    // is_number_float() is stricter than a check for any number: 156.0 must arrive as a
    // floating-point value, not as the integer 156.
    ASSERT_TRUE(out["mix_ratio"].is_number_float());
    ASSERT_TRUE(out["toxicity"].is_number_float());
    EXPECT_EQ(out["mix_ratio"].get<double>(), 1.2);
    EXPECT_EQ(out["toxicity"].get<double>(), 156.0);
    EXPECT_EQ(out["name"], "Phos-Chek D75-F - Historic");
    // An absent key stays absent: no default is invented.
    EXPECT_FALSE(out.contains("historic"));
}

TEST(ProductTypecast, AnObjectWithoutKeysPassesThrough) {
    const nlohmann::json obj = {{"name", "only a name"}};
    const nlohmann::json out = solmet::product_json_typecast(obj);
    // Comparing whole objects also catches an added key, which a check of the name alone would
    // miss.
    EXPECT_EQ(out, obj);
}

// ---------------------------------------------------------------------------
// Area, load and discharge.

TEST(LoadQuantities, RectangleDrop) {
    const double area = solmet::calculate_area_rectangle(100, 20);
    EXPECT_EQ(area, 2000.0);
    // Load is mix ratio times gallons per 100 square feet times area over 100: 0.96 x 4 x 2000 /
    // 100 = 76.8.
    EXPECT_DOUBLE_EQ(solmet::calculate_load(0.96, 4, area), 76.8);
}

TEST(LoadQuantities, CircleDrop) {
    const double area = solmet::calculate_area_circle(10);
    EXPECT_EQ(area, 314.1592653589793);
    // Compared exactly, unlike the rectangle's load, so even regrouping the multiplications may
    // change the last digit and fail here.
    EXPECT_EQ(solmet::calculate_load(1.91, 3, area), 18.001325905069514);
}

TEST(LoadQuantities, EllipseDrop) {
    EXPECT_EQ(solmet::calculate_area_ellipse(10, 20), 628.3185307179587);
    // The two semi-axes enter symmetrically.
    EXPECT_EQ(solmet::calculate_area_ellipse(20, 10), solmet::calculate_area_ellipse(10, 20));
}

TEST(LoadQuantities, AreaUsesThePiOfDoublePrecision) {
    EXPECT_EQ(solmet::pi, 3.141592653589793);
    EXPECT_EQ(solmet::calculate_area_circle(1), 3.141592653589793);
    EXPECT_EQ(solmet::calculate_area_ellipse(1, 1), 3.141592653589793);
}

TEST(LoadQuantities, Discharge) {
    EXPECT_EQ(solmet::calculate_discharge(2, 10, 1.5), 30.0);
    EXPECT_EQ(solmet::calculate_discharge(1, 10, 1), 10.0);
}

// The zero has to be exact, because SOLMET_affectedlength answers a load of 0 with ZeroLoadError.
TEST(LoadQuantities, ZeroDimensionOrRateGivesExactlyZero) {
    EXPECT_EQ(solmet::calculate_area_rectangle(0, 50), 0.0);
    EXPECT_EQ(solmet::calculate_area_rectangle(100, 0), 0.0);
    EXPECT_EQ(solmet::calculate_area_ellipse(0, 30), 0.0);
    EXPECT_EQ(solmet::calculate_area_circle(0), 0.0);
    EXPECT_EQ(solmet::calculate_load(1.91, 0, 2000), 0.0);
    EXPECT_EQ(solmet::calculate_load(0, 4, 2000), 0.0);
    EXPECT_EQ(solmet::calculate_discharge(0, 10, 1), 0.0);
}

// The sign simply follows the product, -10 x 5 = -50, with no clamp and no exception. A caller
// that needs a valid range has to check its input before calling.
TEST(LoadQuantities, NegativeValuesPassThroughUnchecked) {
    EXPECT_EQ(solmet::calculate_area_rectangle(-10, 5), -50.0);
    EXPECT_EQ(solmet::calculate_discharge(1, -2, 3), -6.0);
}

TEST(LoadQuantities, DropsOfTheTwoStepCalculations) {
    // A 30 x 10 ft drop of "Phos-Chek G75-F - Historic" at 5.95 gal per 100 ft^2:
    // about 20 lb.
    const double area = solmet::calculate_area_rectangle(30, 10);
    EXPECT_EQ(area, 300.0);
    // 1.12 x 5.95 x 300 / 100 = 19.992, within the 0.05 allowed around 20.
    EXPECT_NEAR(solmet::calculate_load(1.12, 5.95, area), 20.0, 0.05);
    // A 100 x 10 ft drop of "Phos-Chek LC-95A-F" at 52.356: about 1000 lb.
    EXPECT_NEAR(solmet::calculate_load(1.91, 52.356, solmet::calculate_area_rectangle(100, 10)),
                1000.0, 0.05);
}

// The slug is spread over the drop's longest dimension.
TEST(LoadQuantities, MisapplicationLengthIsTheLongestDimension) {
    struct Case {
        const char* drop;
        double got, expected;
    };
    // Ellipse and circle take radii, so the longest dimension is a doubled one: 2 x 30 = 60
    // whichever semi-axis is larger, and 2 x 10 = 20. The rectangle takes full sides and returns
    // the larger.
    const Case cases[] = {
        {"rectangle 100 x 50", solmet::misapplication_length_rectangle(100, 50), 100},
        {"rectangle 50 x 100", solmet::misapplication_length_rectangle(50, 100), 100},
        {"square 10 x 10", solmet::misapplication_length_rectangle(10, 10), 10},
        {"ellipse R1 20, R2 30", solmet::misapplication_length_ellipse(20, 30), 60},
        {"ellipse R1 30, R2 20", solmet::misapplication_length_ellipse(30, 20), 60},
        {"circle radius 10", solmet::misapplication_length_circle(10), 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.drop;
}

// Both constants are factors to multiply by: 0.5 percent x 0.01 = 0.005, and 5000 s / 3600 =
// 1.3889 h.
TEST(LoadQuantities, UnitTurnsOfTheForm) {
    EXPECT_EQ(0.5 * solmet::pct_to_ftft, 0.005);
    EXPECT_EQ(5000 * solmet::sec_to_hour, 1.3888888888888888);
}

} // namespace
