// The point of interest in the results panel: Return computes its history,
// a text that is no distance is refused in a box, the typed distance is kept
// in the case and an edit of the form empties the point's results.
// Skipped with an engine that has no point.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, openPage, openBox, typeInto } from "./harness.mjs";
import { WORKED, typeExample } from "./examples.mjs";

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
