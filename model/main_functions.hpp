#pragma once
// The spill model in one include: product catalogue, load quantities and the
// numerical model of the stream. Plain C++, no Qt; errors are typed exceptions.
//
//   catalogue.hpp        products_json, Product, products_json_to_array
//   load_quantities.hpp  area, load and discharge of the form
//   toolkit.hpp          grids, interpolation, zero crossings, solve_root, slug
//   shear_velocity.hpp   estimate_shear_velocity (fixed fraction or Manning)
//   dispersion.hpp       computeK, weighted_dispersion
//   affected_length.hpp  ade_influence_length, SOLMET_affectedlength
//   exposure_time.hpp    exposure_time of the slug in the starting reach
//   stream_order.hpp     check_stream_order, compute_downstream_characteristics
//   routing.hpp          compute_conc_C0tfn, compute_exposure, route_point
//   point_summary.hpp    summarize_point: a point's peak and exposure, and no more
//   reach_end.hpp        end_of_reach: where the reach ends inside an order
//   spill_driver.hpp     SOLMET_spillcalc6 and its traced form
//   slug_passage.hpp     arrival, peak and clear of the slug at a point
//   point_history.hpp    point_history: the concentration over time at a point
//   profile.hpp          spill_profile: peaks and exposure along the stream

#include "affected_length.hpp"
#include "catalogue.hpp"
#include "dispersion.hpp"
#include "exposure_time.hpp"
#include "load_quantities.hpp"
#include "model_error.hpp"
#include "point_history.hpp"
#include "point_summary.hpp"
#include "profile.hpp"
#include "reach_end.hpp"
#include "routing.hpp"
#include "shear_velocity.hpp"
#include "slug_passage.hpp"
#include "spill_driver.hpp"
#include "stream_order.hpp"
#include "toolkit.hpp"
#include "vector_ops.hpp"
