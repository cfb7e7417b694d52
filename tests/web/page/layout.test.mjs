// The page's looks: a phone's 360 px with no sideways scroll, the colour
// code readable in the light and the dark theme, the printed page, and the
// profile plot's scales and marks from fixed data.
//   SOLMET_SCREENSHOTS=DIR also writes the README's screenshots into DIR.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { launch, openPage, typeInto } from "./harness.mjs";
import { WORKED, typeExample } from "./examples.mjs";

let browser;
before(async () => (browser = await launch()));
after(async () => browser && (await browser.close()));

const shots = process.env.SOLMET_SCREENSHOTS;

test("a 360 px wide phone shows the whole form, the results and a mark without scrolling sideways", async () => {
  const { page, context } = await openPage(browser, { viewport: { width: 360, height: 740 } });
  await typeExample(page, WORKED[1]);
  await typeInto(page, "slope_pct", "2 %x");
  const widths = await page.evaluate(() => ({
    scroll: document.documentElement.scrollWidth,
    view: document.documentElement.clientWidth,
    widest: Math.max(...[...document.querySelectorAll("body *")].map((e) => e.getBoundingClientRect().right)),
  }));
  assert.ok(widths.scroll <= widths.view, `page ${widths.scroll} px wide in ${widths.view} px`);
  assert.ok(widths.widest <= widths.view, `an element reaches ${widths.widest} px`);
  if (shots) {
    await typeInto(page, "slope_pct", "");
    await page.evaluate(() => (document.activeElement.blur(), window.scrollTo(0, 0)));
    await page.screenshot({ path: path.join(shots, "page-360x740.png") });
  }
  await context.close();
});

// WCAG's contrast ratio of two computed "rgb(r, g, b)" colours.
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = c.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

for (const scheme of ["light", "dark"]) {
  test(`the ${scheme} theme keeps the colour code (orange inputs, blue results) readable`, async () => {
    const { page, context } = await openPage(browser, { colorScheme: scheme });
    await typeExample(page, WORKED[0]);
    const colours = await page.evaluate(() =>
      Object.fromEntries(["width_ft", "reach_ft", "slope_pct", "r1_ft", "toxicity", "mix_ratio", "area_ft2", "discharge_cfs"].map((id) => {
        const s = getComputedStyle(document.getElementById(id));
        const p = getComputedStyle(document.getElementById(id), "::placeholder");
        return [id, { bg: s.backgroundColor, fg: s.color, placeholder: p.color }];
      })));
    const hue = (c) => {
      const [r, g, b] = c.match(/\d+/g).map(Number);
      if (Math.max(r, g, b) - Math.min(r, g, b) < 24) return "plain";
      return r > b ? "orange" : "blue";
    };
    // As the window codes them: what is typed orange, what the calculation
    // gives blue, the figures shown on the way plain.
    const code = { width_ft: "orange", reach_ft: "blue", toxicity: "blue", mix_ratio: "plain",
      area_ft2: "plain", discharge_cfs: "plain" };
    for (const [id, want] of Object.entries(code)) assert.equal(hue(colours[id].bg), want, `${scheme} ${id}`);
    for (const [id, c] of Object.entries(colours)) {
      assert.ok(contrast(c.fg, c.bg) >= 4.5, `${scheme} ${id}: ${c.fg} on ${c.bg}`);
    }
    if (shots && scheme === "light") {
      await page.evaluate(() => (document.activeElement.blur(), window.scrollTo(0, 0)));
      await page.screenshot({ path: path.join(shots, "page-1280x800.png") });
    }
    await context.close();
  });
}

test("on paper: the report's parts (heading, incident, inputs, results, figures, plot, fixed texts), no controls", async () => {
  const { page, context } = await openPage(browser);
  await typeExample(page, WORKED[1]);
  await page.click("#edit-incident");
  await page.fill("#incident-name", "Cedar Creek");
  await page.click("#incident-ok");
  await page.emulateMedia({ media: "print" });
  await page.evaluate(() => solmetPage.print.fill()); // what beforeprint does
  const shown = await page.evaluate(() => {
    const visible = (sel) => [...document.querySelectorAll(sel)].some((e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden");
    return {
      menus: visible(".menus"), computeButtons: visible(".compute-button"), title: visible("h1"),
      inputs: visible("#drop_length_ft") && visible("#velocity_ft_s") && visible("#product"),
      results: visible("#area_ft2") && visible("#reach_ft"),
      figures: visible("#figures dd"), plot: visible("#profile svg .curve"),
      unusedShapes: visible("#radius_ft"),
      heading: visible("#print-heading") && document.getElementById("print-heading").textContent,
      incident: visible("#print-incident dd") && document.querySelector("#print-incident dd").textContent,
      texts: [...document.querySelectorAll("#print-texts h2")].filter((h) => visible("#print-texts")).map((h) => h.textContent),
    };
  });
  assert.match(shown.heading, /^SOLMET [\d.]+, Cedar Creek, printed /);
  delete shown.heading;
  assert.deepEqual(shown, {
    menus: false, computeButtons: false, title: true, inputs: true, results: true, figures: true, plot: true,
    unusedShapes: false, incident: "Cedar Creek", texts: ["Disclaimer", "Assumptions", "Field data"],
  });
  const pdf = await page.pdf({ format: "A4" });
  assert.ok(pdf.length > 10000);
  await context.close();
});

// The plot from fixed data: log scales only where the values span a
// decade, the toxicity line at its value, the reach shaded to its end.
const PLOTS = [
  {
    name: "a plume falling through decades",
    profile: { distances_ft: [10, 100, 1000, 10000], peaks_mg_l: [5000, 800, 60, 4], orders: [1, 1, 2, 2],
      confluences: [{ distance_ft: 3000, order: 2 }], Ct_mg_l: 100, reach_ft: 800, crossing_ft: null },
    log: [true, true], confluences: 1, extension: false,
  },
  {
    name: "a short plume within a decade, reach extended past the crossing",
    profile: { distances_ft: [100, 200, 300, 400], peaks_mg_l: [300, 250, 180, 120], orders: [1, 1, 1, 1],
      confluences: [], Ct_mg_l: 150, reach_ft: 400, crossing_ft: 330 },
    log: [false, false], confluences: 0, extension: true,
  },
];

test("the profile plot: scales, toxicity line, shaded reach", async () => {
  const { page, context } = await openPage(browser);
  for (const c of PLOTS) {
    const got = await page.evaluate((profile) => {
      const svg = solmetPage.profilePlot(profile, { toxicity: "toxicity value", reach: "affected reach" });
      document.body.append(svg);
      const titles = [...svg.querySelectorAll(".axis-title")].map((t) => t.textContent.endsWith("log scale"));
      const zone = svg.querySelector(".reach-zone").getBBox();
      const reachX = Number(svg.querySelector(".reach-end").getAttribute("x1"));
      const ctY = Number(svg.querySelector(".toxicity-line").getAttribute("y1"));
      const ys = svg.querySelector(".curve").getAttribute("d").split(/[ML]/).filter(Boolean).map((p) => Number(p.split(",")[1]));
      const out = {
        log: titles, confluences: svg.querySelectorAll(".confluence").length,
        extension: svg.querySelector(".reach-extension") !== null,
        zoneEnd: zone.x + zone.width, reachX, ctY, ys,
        extensionStart: svg.querySelector(".reach-extension") ? svg.querySelector(".reach-extension").getBBox().x : null,
      };
      svg.remove();
      return out;
    }, c.profile);
    assert.deepEqual(got.log, c.log, c.name);
    assert.equal(got.confluences, c.confluences, c.name);
    assert.equal(got.extension, c.extension, c.name);
    // The toxicity line between the two points whose peaks bracket it.
    const i = c.profile.peaks_mg_l.findIndex((p, k) => p >= c.profile.Ct_mg_l && c.profile.peaks_mg_l[k + 1] <= c.profile.Ct_mg_l);
    assert.ok(got.ys[i] <= got.ctY && got.ctY <= got.ys[i + 1], `${c.name}: toxicity line at Ct`);
    if (c.extension) {
      assert.ok(Math.abs(got.extensionStart - got.zoneEnd) < 0.01, `${c.name}: extension from the crossing`);
    } else {
      assert.ok(Math.abs(got.zoneEnd - got.reachX) < 0.01, `${c.name}: shaded to the reach's end`);
    }
  }
  await context.close();
});
