#pragma once
// One scenario from its inputs to its results: the two steps of the form, which
// live in the model (two_step.hpp) so that the uncertainty range runs exactly
// the same calculation. The command line names them here.

#include "two_step.hpp"

namespace solmet::cli {

using solmet::catalogue;
using solmet::compute_load;
using solmet::compute_reach;
using solmet::compute_run;
using solmet::Drop;
using solmet::historic_warning;
using solmet::LoadInputs;
using solmet::LoadResult;
using solmet::NothingToCompute;
using solmet::ReachInputs;
using solmet::ReachResult;
using solmet::RunInputs;
using solmet::RunResult;
using solmet::Shape;
using solmet::shape_name;
using solmet::Stream;

} // namespace solmet::cli
