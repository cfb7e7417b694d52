// The point of interest in the results panel (Return computes its history,
// a text that is no distance is refused in a box, the typed distance is kept
// in the case, an edit of the form empties its results) and the table of
// points of interest. Skipped with an engine that has neither.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { launch, openPage, openBox, typeInto, cliText } from "./harness.mjs";
import { WORKED, cliArgs, typeExample } from "./examples.mjs";

let browser;
before(async () => (browser = await launch()));
after(async () => browser && (await browser.close()));

test("the point of interest: its history on Return, a refusal in a box, kept in the case", async (t) => {
  const { page, context, errors } = await openPage(browser);
  await typeExample(page, WORKED[1]);
  if (await page.isHidden("#point")) {
    await context.close();
    return t.skip("this engine has no point");
  }
  await typeInto(page, "point_at", "5000");
  await page.keyboard.press("Enter");
  assert.equal(await openBox(page), null);
  assert.ok((await page.$$("#point-lines > div")).length > 0);
  assert.equal((await page.$$("#history svg .curve")).length, 1);
  assert.equal(await page.evaluate(() => solmetPage.form.read().point_of_interest_ft), "5000");

  await typeInto(page, "point_at", "five");
  await page.keyboard.press("Enter");
  const box = await openBox(page);
  assert.equal(box.role, "alertdialog");
  assert.ok(box.text.includes("five"), box.text);
  await page.keyboard.press("Enter");

  // Computed again with the next Compute Length; emptied by an edit.
  await typeInto(page, "point_at", "5000");
  await page.click("#compute-length");
  assert.ok((await page.$$("#point-lines > div")).length > 0);
  await page.focus("#width_ft");
  await page.keyboard.type("0");
  assert.equal((await page.$$("#point-lines > div")).length, 0);
  assert.equal(await page.inputValue("#point_at"), "5000", "the typed distance stays");
  assert.deepEqual(errors, []);
  await context.close();
});

test("the table of points of interest: typed in, computed with the run, marked, saved as solmet-cli saves it", async (t) => {
  const { page, context, errors } = await openPage(browser);
  if (await page.isHidden("#points")) {
    await context.close();
    return t.skip("this engine has no table of points");
  }
  await typeExample(page, WORKED[1]);
  const typed = [["Town intake", "3 mi"], ["Hatchery", "12x"]];
  for (const [name, at] of typed) {
    await page.click("#points-add");
    await page.keyboard.type(name);
    await page.keyboard.press("Tab");
    await page.keyboard.type(at);
  }
  const rows = () => page.$$eval("#points-body tr", (trs) => trs.map((tr) => [...tr.cells].slice(2, -1).map((c) => c.textContent)));
  const [town, hatchery] = await rows();
  assert.ok(town.every((c) => c !== "" && c !== "-"), `cells of a good distance: ${town}`);
  assert.equal(await page.$eval("#point-1-at", (f) => f.getAttribute("aria-invalid")), "true");
  assert.ok((await page.textContent("#point-1-mark")).includes("12x"));
  assert.ok(hatchery.slice(1).every((c) => c === "-"), `cells of a bad distance: ${hatchery}`);

  // An edit of the form leaves the points but not their results.
  await page.focus("#depth_ft");
  await page.keyboard.type("5");
  assert.ok((await rows())[0].every((c) => c === "-"), "no result without the calculation");
  await page.focus("#depth_ft");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Enter");
  assert.deepEqual((await rows())[0], town);

  // Removed by its button; the case keeps the rest as typed, as solmet-cli --at writes it.
  await page.click('button[aria-label="Remove point 2"]');
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#file-save")]);
  const saved = fs.readFileSync(await download.path(), "utf8");
  assert.equal(saved, cliText(["run", ...cliArgs(WORKED[1]), "--at", "Town intake=3 mi", "--save", "-"]));
  assert.deepEqual(errors, []);
  await context.close();
});
