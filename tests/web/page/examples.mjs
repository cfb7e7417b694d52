// The worked examples as the page's tests type them, and the command line's
// options for the same inputs.
import { typeInto, chooseByKeys, openBox } from "./harness.mjs";

// The two worked examples: a drop whose load stays in its stream order (on a
// stream whose mean annual discharge is known, for the field-data estimate),
// and one whose plume marches down through four more orders.
export const WORKED = [
  {
    name: "worked example 1: a load of 20 lb on a 10 ft stream, a historic product",
    shape: "Rectangle",
    dims: { drop_length_ft: "30", drop_width_ft: "10" },
    product: "Phos-Chek G75-F - Historic",
    rate: "5.95",
    stream: { width_ft: "10", depth_ft: "1", velocity_ft_s: "1", mean_annual_flow_cfs: "20" },
  },
  {
    name: "worked example 2: about 1000 lb on a 4 ft stream, marching four orders",
    shape: "Rectangle",
    dims: { drop_length_ft: "100", drop_width_ft: "50" },
    product: "Phos-Chek LC-95A-F",
    rate: "10.47",
    stream: { width_ft: "4", depth_ft: "1", velocity_ft_s: "1" },
  },
];

// The command line's options for the same inputs.
const OPTION = { drop_length_ft: "--drop-length", drop_width_ft: "--drop-width", r1_ft: "--r1", r2_ft: "--r2",
  radius_ft: "--radius", width_ft: "--width", depth_ft: "--depth", velocity_ft_s: "--velocity", slope_pct: "--slope",
  mean_annual_flow_cfs: "--mean-annual-flow" };
export function cliArgs(ex) {
  const args = ["--shape", ex.shape.toLowerCase(), "--product", ex.product, "--rate", ex.rate];
  for (const [k, v] of Object.entries({ ...ex.dims, ...ex.stream })) args.push(OPTION[k], v);
  return args;
}

// Types a worked example in as a user does: lists chosen with the arrow
// keys, Tab out of the product list, Return in the last field of each step.
export async function typeExample(page, ex) {
  await chooseByKeys(page, "shape", ex.shape);
  for (const [id, text] of Object.entries(ex.dims)) await typeInto(page, id, text);
  await chooseByKeys(page, "product", ex.product);
  await page.keyboard.press("Tab");
  if ((await openBox(page)) !== null) await page.keyboard.press("Enter");
  await typeInto(page, "rate_gal_per_100ft2", ex.rate);
  await page.keyboard.press("Enter");
  for (const [id, text] of Object.entries(ex.stream)) await typeInto(page, id, text);
  await page.keyboard.press("Enter");
}

