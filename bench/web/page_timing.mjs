// The page's two figures in Debian's Chromium, opened from file://:
//   ready   navigation to the form ready (the engine instantiated), ms
//   march   one Compute Length of the march case (1000 lb on a 4 ft x 1 ft
//           stream at 1 ft/s, Ls 100 ft, Ct 22.5 mg/L: orders 2 to 5), ms
// Each the median of RUNS; the march also with two pages computing at once
// (the page runs the model on its one thread; two pages are two threads).
//   node bench/web/page_timing.mjs [build/web/solmet.html] [RUNS=5]
// Uses the playwright-core of tests/web/page (npm ci there first).
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const require = createRequire(path.join(root, "tests/web/page/package.json"));
const { chromium } = require("playwright-core");

const page_path = path.resolve(process.argv[2] || path.join(root, "build/web/solmet.html"));
const runs = Number(process.argv[3] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The march case as the form holds it: the product whose toxicity value is
// 22.5 mg/L and a rate giving 999.9 lb over a 100 ft x 50 ft drop.
const MARCH = { shape: "1", drop_length_ft: "100", drop_width_ft: "50", product: "Phos-Chek LC-95A-F",
  rate_gal_per_100ft2: "10.47", width_ft: "4", depth_ft: "1", velocity_ft_s: "1" };

async function readyPage(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pathToFileURL(page_path).href);
  await page.waitForSelector("body[data-ready]", { timeout: 60000 });
  return { context, page, ready: await page.evaluate(() => solmetPage.readyAt) };
}

async function fillMarch(page) {
  await page.selectOption("#shape", MARCH.shape);
  await page.selectOption("#product", { label: MARCH.product });
  for (const [id, v] of Object.entries(MARCH)) if (!["shape", "product"].includes(id)) await page.fill(`#${id}`, v);
  await page.click("#compute-load");
}

// ms of `n` Compute Lengths, each timed alone.
const timeMarch = (page, n) =>
  page.evaluate((n) => {
    const doc = solmetPage.form.read();
    const out = [];
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      const a = solmetPage.engine.computeLength(doc);
      out.push(performance.now() - t0);
      if (a.error) throw new Error(a.error.text);
    }
    return out;
  }, n);

const browser = await chromium.launch({ executablePath: process.env.SOLMET_CHROMIUM || "/usr/bin/chromium" });
try {
  const ready = [];
  for (let i = 0; i < runs; i++) {
    const p = await readyPage(browser);
    ready.push(p.ready);
    await p.context.close();
  }
  const one = await readyPage(browser);
  await fillMarch(one.page);
  await timeMarch(one.page, 1); // the first call grows the engine's memory
  const single = await timeMarch(one.page, runs);

  const two = await readyPage(browser);
  await fillMarch(two.page);
  await timeMarch(two.page, 1);
  const both = await Promise.all([timeMarch(one.page, runs), timeMarch(two.page, runs)]);

  const f = (x) => x.toFixed(1);
  console.log(`page: ${page_path}`);
  console.log(`ready from file:// (median of ${runs}): ${f(median(ready))} ms  [${ready.map(f).join(", ")}]`);
  console.log(`march, Compute Length, one page (median of ${runs}): ${f(median(single))} ms  [${single.map(f).join(", ")}]`);
  console.log(`march, Compute Length, two pages at once (median of ${runs} each): ${f(median(both[0]))} ms, ${f(median(both[1]))} ms`);
} finally {
  await browser.close();
}
