// The form in the browser: the worked examples typed through the keyboard
// give the desktop command line's texts; the shape list, the clearing of
// stale results, the field marks, the boxes, the Information texts and the
// notices of the Licences box.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, openPage, typeInto, chooseByKeys, openBox, fieldValue, cliJson, cliText } from "./harness.mjs";
import { WORKED, cliArgs, typeExample } from "./examples.mjs";

let browser;
before(async () => (browser = await launch()));
after(async () => browser && (await browser.close()));

const RESULTS = ["area_ft2", "load_lb", "discharge_cfs", "exposure_hours", "reach_ft"];

for (const ex of WORKED) {
  test(ex.name, async () => {
    const { page, context, errors } = await openPage(browser);
    const cli = cliJson(["run", ...cliArgs(ex)]);
    const historic = "warning" in cli;

    await chooseByKeys(page, "shape", ex.shape);
    for (const [id, text] of Object.entries(ex.dims)) await typeInto(page, id, text);
    await chooseByKeys(page, "product", ex.product);
    assert.equal(await openBox(page), null, "no box while the list is being stepped through");
    await page.keyboard.press("Tab");
    const warning = await openBox(page);
    if (historic) {
      assert.equal(warning.title, "Warning");
      assert.equal(warning.text, cli.warning);
      await page.keyboard.press("Enter");
      assert.equal(await openBox(page), null);
    } else {
      assert.equal(warning, null);
    }
    // The product's figures as the command line's catalogue writes them.
    const [, mix, toxicity] = cliText(["products"]).split("\n").find((l) => l.includes(`${ex.product}  `))
      .match(/\s(\S+) lb\/gal\s+(\S+) mg\/L/);
    assert.equal(await fieldValue(page, "mix_ratio"), mix);
    assert.equal(await fieldValue(page, "toxicity"), toxicity);
    await typeInto(page, "rate_gal_per_100ft2", ex.rate);
    await page.keyboard.press("Enter");
    assert.equal(await fieldValue(page, "area_ft2"), cli.area_text);
    assert.equal(await fieldValue(page, "load_lb"), cli.load_text);
    for (const [id, text] of Object.entries(ex.stream)) await typeInto(page, id, text);
    await page.keyboard.press("Enter");
    assert.equal(await openBox(page), null);
    assert.equal(await fieldValue(page, "discharge_cfs"), cli.discharge_text);
    assert.equal(await fieldValue(page, "exposure_hours"), cli.exposure_hours_text);
    assert.equal(await fieldValue(page, "reach_ft"), cli.reach_length_text);

    // The results panel: the engine's figures and the profile plot.
    assert.equal(await page.isVisible("#results"), true);
    assert.ok((await page.$$("#figures > div")).length > 0);
    // Which form of the field relation, as the desktop's panel says it: the
    // worked example's 10 cfs over a mean annual 20 cfs is Q/Qa 0.5.
    assert.match(await page.textContent("#figures"),
      ex.stream.mean_annual_flow_cfs ? /\(with Q\/Qa 0\.500/ : /\(fitted without Q\/Qa/);
    assert.equal((await page.$$("#profile svg .curve")).length, 1);
    assert.equal((await page.$$("#profile svg .toxicity-line")).length, 1);
    assert.equal((await page.$$("#profile svg .reach-zone")).length, 1);
    // The field relation's peak beside the model's, dashed by how far it
    // holds (dotted where extrapolated), labelled as in the window.
    const fieldPaths = await page.$$eval("#profile svg path.field", (ps) => ps.map((p) => p.getAttribute("class")));
    assert.ok(fieldPaths.length >= 1, "the field curve is drawn");
    const fieldLabel = await page.textContent("#profile svg .field-label");
    assert.ok(fieldLabel.startsWith("Field data (Jobson 1996)"), fieldLabel);
    assert.equal(fieldLabel.includes("dotted: extrapolated"), fieldPaths.includes("field x"), fieldLabel);
    // The model's notes on how it reached the result, as the command line gives them.
    assert.equal(await page.textContent("#model-notes"), (cli.notes || []).join(" "));
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test("the shape list enables only its shape's dimension fields", async () => {
  const { page, context } = await openPage(browser);
  const DIMS = ["drop_length_ft", "drop_width_ft", "r1_ft", "r2_ft", "radius_ft"];
  const cases = [
    ["Rectangle", ["drop_length_ft", "drop_width_ft"]],
    ["Ellipse", ["r1_ft", "r2_ft"]],
    ["Circle", ["radius_ft"]],
    ["Select Errant Drop Shape", []],
  ];
  for (const [shape, enabled] of cases) {
    await chooseByKeys(page, "shape", shape);
    const state = await page.$$eval(DIMS.map((d) => `#${d}`).join(","), (fs) => fs.filter((f) => !f.disabled).map((f) => f.id));
    assert.deepEqual(state.sort(), [...enabled].sort(), shape);
  }
  await context.close();
});

// What a user's change of each field empties, as the desktop window does:
// the results that depended on it, and no other.
const CLEARS = [
  ["shape", ["area_ft2", "load_lb", "exposure_hours", "reach_ft"]],
  ["drop_length_ft", ["area_ft2", "load_lb", "exposure_hours", "reach_ft"]],
  ["drop_width_ft", ["area_ft2", "load_lb", "exposure_hours", "reach_ft"]],
  ["product", ["load_lb", "exposure_hours", "reach_ft"]],
  ["rate_gal_per_100ft2", ["load_lb", "exposure_hours", "reach_ft"]],
  ["width_ft", ["discharge_cfs", "exposure_hours", "reach_ft"]],
  ["depth_ft", ["discharge_cfs", "exposure_hours", "reach_ft"]],
  ["velocity_ft_s", ["discharge_cfs", "exposure_hours", "reach_ft"]],
  ["slope_pct", ["exposure_hours", "reach_ft"]],
  // The model's reach does not depend on it, but the field-data estimate beside it does.
  ["mean_annual_flow_cfs", ["exposure_hours", "reach_ft"]],
];

test("a change empties the results that depended on it, and the results panel with the reach", async () => {
  const { page, context } = await openPage(browser);
  // Each case begins with New, which asks before it drops the last one.
  page.on("dialog", (d) => d.accept());
  const ex = { ...WORKED[0], product: "Phos-Chek MVP-Fx" };
  for (const [changed, cleared] of CLEARS) {
    await page.click("#file-new");
    await typeExample(page, ex);
    for (const r of RESULTS) assert.notEqual(await fieldValue(page, r), "", `${r} computed before ${changed}`);
    if (changed === "shape") {
      await chooseByKeys(page, "shape", "Circle");
      for (const d of Object.keys(ex.dims)) assert.equal(await fieldValue(page, d), "", `${d} after a new shape`);
    } else if (changed === "product") {
      await chooseByKeys(page, "product", "Phos-Chek MVP-F");
    } else {
      await page.focus(`#${changed}`);
      await page.keyboard.press("End");
      await page.keyboard.type("5");
    }
    for (const r of RESULTS) {
      const empty = (await fieldValue(page, r)) === "";
      assert.equal(empty, cleared.includes(r), `${r} after a change of ${changed}`);
    }
    assert.equal(await page.isVisible("#results"), false, `results panel after a change of ${changed}`);
  }
  await context.close();
});

test("a text that cannot make a calculation is marked as it is typed, and the mark goes when mended", async () => {
  const { page, context } = await openPage(browser);
  await typeInto(page, "width_ft", "12a");
  const marked = await page.$eval("#width_ft", (f) => ({
    cls: f.classList.contains("marked"),
    invalid: f.getAttribute("aria-invalid"),
    title: f.title,
    describedBy: f.getAttribute("aria-describedby"),
    note: document.getElementById("width_ft-mark").textContent,
    noteShown: !document.getElementById("width_ft-mark").hidden,
    border: getComputedStyle(f).borderTopColor,
  }));
  assert.equal(marked.cls, true);
  assert.equal(marked.invalid, "true");
  assert.ok(marked.title.length > 10, "the mark's sentence");
  assert.equal(marked.note, marked.title);
  assert.equal(marked.noteShown, true);
  assert.ok(marked.describedBy.split(" ").includes("width_ft-mark"));
  assert.equal(marked.border, "rgb(204, 0, 0)");
  await page.keyboard.press("Backspace");
  const mended = await page.$eval("#width_ft", (f) => [f.classList.contains("marked"), f.getAttribute("aria-invalid"), f.title]);
  assert.deepEqual(mended, [false, null, ""]);
  // Empty text is never marked.
  await typeInto(page, "width_ft", "");
  assert.equal(await page.$eval("#width_ft", (f) => f.classList.contains("marked")), false);
  await context.close();
});

test("a mean annual discharge that gives no Q/Qa is marked and refused at Compute Length by its name", async () => {
  const { page, context } = await openPage(browser);
  const ex = { ...WORKED[0], stream: { ...WORKED[0].stream, mean_annual_flow_cfs: "-3" } };
  await typeExample(page, ex);
  assert.equal(await page.$eval("#mean_annual_flow_cfs", (f) => f.classList.contains("marked")), true);
  const box = await openBox(page);
  assert.equal(box.title, "Error");
  assert.equal(box.text, 'Mean Annual Discharge (cfs), "-3": Negative: this value cannot be below zero.');
  await page.keyboard.press("Enter");
  assert.equal(await fieldValue(page, "reach_ft"), "");
  await context.close();
});

test("a drop that delivers no load is refused at Compute Length in the engine's box", async () => {
  const { page, context } = await openPage(browser);
  const ex = { ...WORKED[0], product: "Phos-Chek MVP-Fx", rate: "0" };
  const cli = cliJson(["run", ...cliArgs(ex)]);
  await typeExample(page, ex);
  assert.equal(await fieldValue(page, "load_lb"), "0.0");
  const box = await openBox(page);
  assert.equal(box.id, "alert");
  assert.equal(box.role, "alertdialog");
  assert.equal(`${box.title}: ${box.text}`, cli.error);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "OK");
  await page.keyboard.press("Enter");
  assert.equal(await openBox(page), null);
  assert.equal(await fieldValue(page, "reach_ft"), "");
  assert.equal(await page.isVisible("#results"), false);
  await context.close();
});

test("the Information texts open in a dialog from their buttons and F1, and give the focus back", async () => {
  const { page, context } = await openPage(browser);
  const buttons = await page.$$eval("[data-info]", (bs) => bs.map((b) => b.textContent));
  assert.deepEqual(buttons, ["Disclaimer", "Assumptions", "Field data", "About"]);
  for (const [i, name] of buttons.entries()) {
    await page.focus(`[data-info="${i}"]`);
    await page.keyboard.press("Enter");
    const box = await openBox(page);
    assert.equal(box.id, "info");
    assert.equal(box.title, name);
    assert.ok(box.text.length > 20, `${name} has its text`);
    await page.keyboard.press("Escape");
    assert.equal(await openBox(page), null);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.info), String(i));
  }
  await page.focus("#width_ft");
  await page.keyboard.press("F1");
  assert.equal((await openBox(page)).title, "Assumptions");
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => document.activeElement.id), "width_ft");
  await context.close();
});

test("Information > Licences opens by keyboard, names every piece of the engine and gives the focus back", async () => {
  const { page, context } = await openPage(browser);
  // From the menu's last Information text, as a keyboard user reaches it.
  await page.focus('[data-info="3"]');
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "licences");
  await page.keyboard.press("Enter");
  const box = await openBox(page);
  assert.equal(box.id, "info");
  assert.equal(box.title, "Licences");
  const headings = await page.$$eval("#info-text h3", (hs) => hs.map((h) => h.textContent));
  const pieces = ["SOLMET", "cminpack", "Google Highway", "nlohmann/json", "Boost.Math", "Emscripten", "musl",
                  "libc++", "Apache License, Version 2.0"];
  for (const piece of pieces) {
    assert.ok(headings.some((h) => h.includes(piece)), `no heading names ${piece}: ${headings}`);
  }
  // The texts whole, each once: the Apache licence's last line, the Minpack
  // acknowledgment, the MIT grant of the program itself.
  for (const words of ["END OF TERMS AND CONDITIONS", "as Operator of Argonne", "The SOLMET developers\n\nPermission"]) {
    assert.equal(box.text.split(words).length - 1, 1, words);
  }
  await page.keyboard.press("Escape");
  assert.equal(await openBox(page), null);
  assert.equal(await page.evaluate(() => document.activeElement.id), "licences");
  // The other Information texts stay plain text after it.
  await page.focus('[data-info="0"]');
  await page.keyboard.press("Enter");
  assert.equal(await page.$$eval("#info-text h3", (hs) => hs.length), 0);
  await page.keyboard.press("Escape");
  await context.close();
});

test("the form's words are the desktop window's", async () => {
  const { page, context } = await openPage(browser);
  const words = await page.evaluate(() => ({
    title: document.title,
    step1: document.querySelector('[data-step="load"] > legend').textContent,
    rate: document.querySelector('label[for="rate_gal_per_100ft2"]').textContent,
    slope: document.getElementById("slope_pct").placeholder,
    meanFlow: [document.querySelector('label[for="mean_annual_flow_cfs"]').textContent,
      document.getElementById("mean_annual_flow_cfs").placeholder],
    shapes: [...document.getElementById("shape").options].map((o) => o.text),
    unlabelled: [...document.querySelectorAll("input:not([type=file]), select")].filter((f) => f.labels.length === 0).map((f) => f.id),
  }));
  assert.deepEqual(words, {
    title: "BRAVIK SOLMET",
    step1: "STEP 1: Load Estimation",
    rate: "Application Rate (gallons per 100 square feet)",
    slope: "optional",
    meanFlow: ["Mean Annual Discharge (cfs)", "optional"],
    shapes: ["Select Errant Drop Shape", "Rectangle", "Ellipse", "Circle"],
    unlabelled: [],
  });
  // The product list is the catalogue's, in its order.
  const products = await page.$$eval("#product option", (os) => os.slice(1).map((o) => o.text));
  const catalogue = cliText(["products"]).split("\n").filter(Boolean).map((l) => l.match(/^\s*\d+\s+(.+?)\s{2,}/)[1]);
  assert.deepEqual(products, catalogue);
  await context.close();
});
