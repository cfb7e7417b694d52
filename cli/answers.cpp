#include "answers.hpp"

#include "field_answers.hpp"
#include "field_text.hpp"
#include "profile.hpp"
#include "readable.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace solmet::cli {

namespace {

void put_drop(Json& j, const Drop& drop) {
    j[key::shape] = shape_name(drop.shape);
    switch (drop.shape) {
    case Shape::rectangle:
        j[key::drop_length] = drop.length;
        j[key::drop_width] = drop.width;
        break;
    case Shape::ellipse:
        j[key::r1] = drop.r1;
        j[key::r2] = drop.r2;
        break;
    case Shape::circle:
        j[key::radius] = drop.radius;
        break;
    }
}

void put_load_step(Json& j, const LoadInputs& in, const LoadResult& out) {
    put_drop(j, in.drop);
    j[key::product] = in.product;
    j[key::product_name] = catalogue().at(in.product).name;
    j[key::mix_ratio] = out.mix_ratio;
    j[key::rate] = in.rate;
    j[key::area] = out.area;
    j[key::area_text] = out.area_text;
    j[key::load] = out.load;
    j[key::load_text] = out.load_text;
    j[key::misapplication_length] = out.misapplication_length;
    j[key::toxicity] = out.toxicity;
    if (out.historic) j[key::warning] = historic_warning;
}

void put_stream(Json& j, const Stream& s) {
    j[key::width] = s.width;
    j[key::depth] = s.depth;
    j[key::velocity] = s.velocity;
    if (s.slope_pct) j[key::slope] = *s.slope_pct;
    if (s.q_ratio) j[key::q_ratio] = *s.q_ratio;
    if (s.mean_annual_flow_cfs) j[key::mean_annual_flow] = *s.mean_annual_flow_cfs;
}

void put_reach_results(Json& j, const ReachResult& out, bool with_trace) {
    j[key::discharge] = out.discharge;
    j[key::discharge_text] = out.discharge_text;
    j[key::exposure] = out.trace.temax;
    j[key::exposure_hours] = out.hours;
    j[key::exposure_hours_text] = out.exposure_hours_text;
    j[key::reach] = out.trace.L3;
    j[key::reach_length_text] = out.reach_length_text;
    // A reach extended past the point where the peak fell below the toxicity
    // value says where that was, and why it goes on.
    if (const double x_Ct = extended_reach_crossing(out.trace); !std::isnan(x_Ct)) {
        j[key::crossing] = x_Ct / ft2m;
        j[key::reach_extended] =
            "The first estimate of the reach passed the typical length of the starting stream "
            "order, so the affected reach is taken to the end of that order, the first "
            "confluence; the peak concentration falls below the toxicity value at crossing_ft.";
    }
    j[key::notes] = out.trace.notes;
    if (with_trace) j[key::trace] = trace_json(out.trace);
}

Json vector_json(const Vector& v) {
    Json a = Json::array();
    for (const double x : v)
        a.push_back(x);
    return a;
}

std::string line(const std::string& label, const std::string& value, const char* unit) {
    return label + ": " + value + " " + unit + "\n";
}

} // namespace

const std::vector<std::string>& output_columns() {
    static const std::vector<std::string> columns{
        key::id,
        key::shape,
        key::drop_length,
        key::drop_width,
        key::r1,
        key::r2,
        key::radius,
        key::product,
        key::product_name,
        key::mix_ratio,
        key::rate,
        key::area,
        key::area_text,
        key::load,
        key::load_text,
        key::misapplication_length,
        key::toxicity,
        key::warning,
        key::width,
        key::depth,
        key::velocity,
        key::slope,
        key::q_ratio,
        key::mean_annual_flow,
        key::discharge,
        key::discharge_text,
        key::exposure,
        key::exposure_hours,
        key::exposure_hours_text,
        key::reach,
        key::reach_length_text,
        key::notes,
        key::field_estimate,
        key::error,
    };
    return columns;
}

Json load_json(const LoadInputs& in, const LoadResult& out) {
    Json j = Json::object();
    put_load_step(j, in, out);
    return j;
}

Json reach_json(const ReachInputs& in, const ReachResult& out, bool with_trace) {
    Json j = Json::object();
    j[key::load] = in.load;
    j[key::misapplication_length] = in.misapplication_length;
    j[key::toxicity] = in.toxicity;
    put_stream(j, in.stream);
    put_reach_results(j, out, with_trace);
    j[key::field_estimate] = field_estimate_json(stream_field_estimate(in.stream, out.trace));
    return j;
}

Json run_json(const RunInputs& in, const RunResult& out, bool with_trace) {
    Json j = Json::object();
    put_load_step(j, in.load, out.load);
    put_stream(j, in.stream);
    put_reach_results(j, out.reach, with_trace);
    j[key::field_estimate] = field_estimate_json(stream_field_estimate(in.stream, out.reach.trace));
    return j;
}

Json trace_json(const SpillTrace& t) {
    Json j = Json::object();
    j["temax_s"] = t.temax;
    j["L3_ft"] = t.L3;
    j["Ld_m"] = t.Ld;
    j["K_m2_s"] = t.K;
    j["Ld0_m"] = t.Ld0;
    j["Lp_m"] = t.Lp;
    j["L0_m"] = t.L0;
    j["C0_mg_m3"] = t.C0;
    j["SO1"] = t.SO1;
    j["SOmatch"] = t.SOmatch;
    j["xt_m"] = vector_json(t.xt);
    j["te_s"] = vector_json(t.te);
    Json orders = Json::array();
    for (const MarchedOrder& o : t.orders) {
        Json m = Json::object();
        m["order"] = o.order;
        m["x0_m"] = o.x0;
        m["Ui_m_s"] = o.Ui;
        m["Ki_m2_s"] = o.Ki;
        m["xd_m"] = vector_json(o.xd);
        m["Cp_mg_m3"] = vector_json(o.Cp);
        m["Tes_s"] = vector_json(o.Tes);
        m["temax_s"] = o.temax;
        m["reroutes"] = o.reroutes;
        orders.push_back(std::move(m));
    }
    j["orders"] = std::move(orders);
    return j;
}

Json products_listing_json() {
    const std::vector<Product>& products = catalogue();
    Json list = Json::array();
    for (std::size_t i = 1; i < products.size(); ++i) {
        Json p = Json::object();
        p["index"] = i;
        p["name"] = products[i].name;
        p[key::mix_ratio] = products[i].mix_ratio;
        p[key::toxicity] = products[i].toxicity;
        p["historic"] = products[i].historic;
        list.push_back(std::move(p));
    }
    Json j = Json::object();
    j["products"] = std::move(list);
    return j;
}

std::string describe_load(const LoadInputs& in, const LoadResult& out) {
    std::string s = "product: " + catalogue().at(in.product).name + " (mix ratio " +
                    text::shortest(out.mix_ratio) + " lb/gal, toxicity value " +
                    text::shortest(out.toxicity) + " mg/L)\n";
    s += line("area", out.area_text, "sq ft");
    s += line("load", out.load_text, "lb");
    // As the results panel shows it: three significant figures.
    s += line("misapplication length", text::significant(out.misapplication_length, 3), "ft");
    return s;
}

std::string describe_reach(const ReachResult& out) {
    return line("discharge", out.discharge_text, "cfs") +
           line("maximum exposure time", out.exposure_hours_text, "hours") +
           line("affected reach length", out.reach_length_text, "ft");
}

std::string describe_run(const RunInputs& in, const RunResult& out) {
    return describe_load(in.load, out.load) + describe_reach(out.reach);
}

std::string describe_products() {
    const std::vector<Product>& products = catalogue();
    std::size_t name_width = 0;
    for (const Product& p : products)
        name_width = std::max(name_width, p.name.size());
    std::string s;
    for (std::size_t i = 1; i < products.size(); ++i) {
        const Product& p = products[i];
        const std::string mix = text::shortest(p.mix_ratio);
        const std::string tox = text::shortest(p.toxicity);
        char buf[256];
        std::snprintf(buf, sizeof buf, "%2zu  %-*s  %5s lb/gal  %6s mg/L%s\n", i,
                      static_cast<int>(name_width), p.name.c_str(), mix.c_str(), tox.c_str(),
                      p.historic ? "  historic" : "");
        s += buf;
    }
    return s;
}

Json with_schema(const Json& answer) {
    Json out = Json::object();
    out["schema"] = output_schema_version;
    for (const auto& [k, v] : answer.items())
        out[k] = v;
    return out;
}

} // namespace solmet::cli
