// The uncertainty range run in a worker: its progress, its lines in the
// panel, its settings kept in the case, and Cancel stopping it at once.
// Skipped with an engine that has no range.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, openPage, openBox } from "./harness.mjs";
import { WORKED, typeExample } from "./examples.mjs";

let browser;
before(async () => (browser = await launch()));
after(async () => browser && (await browser.close()));

// The number of columns of the table of points of interest.
const columns = (page) => page.$$eval("#points-head th", (ths) => ths.length);
let single = 0;

// The form of worked example 1 with a point of interest, the Ranges dialog
// open with the width between 8 and 12 ft.
async function rangePage(t) {
  const opened = await openPage(browser);
  if (await opened.page.isHidden("#tools-ranges")) {
    await opened.context.close();
    t.skip("this engine has no range");
    return null;
  }
  await typeExample(opened.page, { ...WORKED[0], product: "Phos-Chek MVP-Fx" });
  await opened.page.click("#points-add");
  await opened.page.keyboard.type("Intake");
  await opened.page.keyboard.press("Tab");
  await opened.page.keyboard.type("50");
  single = await columns(opened.page);
  await opened.page.click("#tools-ranges");
  await opened.page.fill("#range-low-width_ft", "8");
  await opened.page.fill("#range-high-width_ft", "12");
  await opened.page.fill("#range-seed", "20260615");
  return opened;
}

test("a range runs in a worker, shows its lines and is kept in the case", async (t) => {
  const opened = await rangePage(t);
  if (!opened) return;
  const { page, context, errors } = opened;
  await page.fill("#range-samples", "50");
  await page.click("#range-run");
  await page.waitForSelector("#range-results:not([hidden])");
  assert.equal(await columns(page), single + 5, "the point gets the range's five columns beside the run's");
  assert.equal(await page.isVisible("#ranges"), false, "the dialog closes with the answer");
  assert.ok((await page.$$("#range-lines > div")).length > 0);
  // The field-data reach over the same samples, worded as the window words it;
  // the form's mean annual discharge (20 cfs in the example) gives each sample
  // Q/Qa from its own discharge.
  assert.match(await page.textContent("#range-lines"),
    /Field-data estimate \(Jobson 1996\).*5th\u201395th percentile [\d.]+\u2013[\d.]+ mi, median [\d.]+ mi \(with Q\/Qa;/);
  const kept = await page.evaluate(() => solmetPage.form.read().ranges);
  assert.deepEqual(kept, { low: { width_ft: "8" }, high: { width_ft: "12" }, samples: "50", seed: "20260615" });
  // A change of an input makes the range stale.
  await page.focus("#depth_ft");
  await page.keyboard.type("5");
  assert.equal(await page.isVisible("#range-results"), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test("Cancel stops a running range at once and keeps the dialog", async (t) => {
  const opened = await rangePage(t);
  if (!opened) return;
  const { page, context } = opened;
  await page.fill("#range-samples", "5000");
  await page.click("#range-run");
  await page.waitForFunction(() => document.getElementById("range-progress").value > 0);
  await page.click("#range-cancel");
  const after = await page.textContent("#range-status");
  await page.waitForTimeout(500);
  assert.equal(await page.textContent("#range-status"), after, "no progress after Cancel");
  assert.equal(await page.isHidden("#range-running"), true);
  assert.equal(await page.isEnabled("#range-run"), true);
  assert.equal(await page.isVisible("#ranges"), true);
  assert.equal(await page.isVisible("#range-results"), false);
  await context.close();
});

test("a range the engine refuses is said in a box and the dialog stays open to mend it", async (t) => {
  const opened = await rangePage(t);
  if (!opened) return;
  const { page, context } = opened;
  const cases = [
    ["a low above its high", { low: "12", high: "8", samples: "50" }, "Error"],
    ["every input fixed", { low: "", high: "", samples: "50" }, "Ranges"],
  ];
  for (const [name, typed, title] of cases) {
    await page.fill("#range-low-width_ft", typed.low);
    await page.fill("#range-high-width_ft", typed.high);
    await page.fill("#range-samples", typed.samples);
    await page.click("#range-run");
    await page.waitForSelector("dialog#alert[open]");
    const box = await openBox(page);
    assert.equal(box.title, title, name);
    assert.ok(box.text.length > 10, name);
    await page.keyboard.press("Enter");
    assert.equal(await page.isVisible("#ranges"), true, `${name}: the dialog stays`);
    assert.equal(await page.isVisible("#range-results"), false, name);
  }
  await context.close();
});

test("Ranges without a shape chosen is refused before the dialog opens", async (t) => {
  const { page, context } = await openPage(browser);
  if (await page.isHidden("#tools-ranges")) {
    await context.close();
    return t.skip("this engine has no range");
  }
  await page.click("#tools-ranges");
  const box = await openBox(page);
  assert.equal(box.id, "alert");
  assert.equal(box.title, "Error");
  await page.keyboard.press("Enter");
  assert.equal(await page.isVisible("#ranges"), false);
  await context.close();
});

test("a point no sample of the range brings to the toxicity value keeps its row", async (t) => {
  const opened = await rangePage(t);
  if (!opened) return;
  const { page, context, errors } = opened;
  await page.click("#range-close");
  await page.fill("#point-0-at", "5000");
  await page.click("#tools-ranges");
  await page.fill("#range-low-width_ft", "8");
  await page.fill("#range-high-width_ft", "12");
  await page.fill("#range-samples", "20");
  await page.fill("#range-seed", "7");
  await page.click("#range-run");
  await page.waitForSelector("#range-results:not([hidden]), dialog#alert[open]");
  assert.equal(await openBox(page), null);
  const row = await page.$$eval("#points-body tr", (trs) => trs.map((tr) => tr.cells[1].firstChild.value));
  assert.deepEqual(row, ["5000"]);
  // The range's columns say so, as the window's table does.
  const headers = await page.$$eval("#points-head th", (ths) => ths.map((th) => th.textContent));
  const reached = headers.indexOf("Reached (share of samples)");
  const earliest = headers.findIndex((h) => h.startsWith("Earliest arrival"));
  assert.ok(reached > 0 && earliest > 0, headers.join(" | "));
  const cells = await page.$$eval("#points-body tr", (trs) => [...trs[0].cells].map((c) => c.textContent));
  assert.equal(cells[earliest], "not above the toxicity value");
  assert.equal(cells[reached], "0 %");
  assert.deepEqual(errors, []);
  await context.close();
});
