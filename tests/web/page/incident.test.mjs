// Edit, Incident Details…: a latitude out of range or a text too long keeps
// the dialog open with the field marked and the engine's line; accepted
// details go into the case as solmet-cli keeps them, and the drop time puts
// the table of points of interest on the clock of the browser's zone.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { launch, openPage, cliText } from "./harness.mjs";
import { WORKED, cliArgs, typeExample } from "./examples.mjs";

let browser;
before(async () => (browser = await launch()));
after(async () => browser && (await browser.close()));

test("incident details: refused while a field is at fault, then kept and on the table's clock", async () => {
  const { page, context, errors } = await openPage(browser, { timezoneId: "America/Denver" });
  await typeExample(page, WORKED[1]);
  await page.click("#points-add");
  await page.keyboard.type("Town intake");
  await page.keyboard.press("Tab");
  await page.keyboard.type("3 mi");
  assert.match(await page.textContent("#points-note"), /^Times after the drop/);

  await page.click("#edit-incident");
  await page.fill("#incident-name", "Cedar Creek");
  // As the field's example writes it, with the zone the desktop names.
  await page.fill("#incident-datetime", "2026-08-14 13:20 MDT");
  await page.fill("#incident-latitude", "91");
  await page.fill("#incident-longitude", "-121.3153");
  await page.click("#incident-ok");
  assert.ok(await page.isVisible("dialog#incident[open]"), "the dialog stays open");
  assert.equal(await page.$eval("#incident-latitude", (f) => f.getAttribute("aria-invalid")), "true");
  assert.equal(await page.$eval("#incident-longitude", (f) => f.getAttribute("aria-invalid")), null);
  assert.match(await page.textContent("#incident-problem"), /91/);

  await page.fill("#incident-latitude", "44.0521");
  await page.click("#incident-ok");
  assert.ok(!(await page.isVisible("dialog#incident[open]")), "the dialog closes");
  // The clock of the browser's zone, named as the desktop names it.
  assert.equal(await page.textContent("#points-note"), "Clock times in MDT, from the drop at Fri 13:20.");
  const arrival = await page.$$eval("#points-head th", (ths) => ths.map((th) => th.textContent)[2]);
  assert.equal(arrival, "Arrival (clock, MDT)");
  const cells = await page.$$eval("#points-body tr", (trs) => [...trs[0].cells].map((c) => c.textContent));
  assert.match(cells[2], /^(Fri|Sat) \d\d:\d\d$/);

  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#file-save")]);
  assert.equal(download.suggestedFilename(), "Cedar Creek.solmet");
  const saved = fs.readFileSync(await download.path(), "utf8");
  assert.equal(saved, cliText(["run", ...cliArgs(WORKED[1]), "--at", "Town intake=3 mi",
    "--incident", "name=Cedar Creek", "--incident", "datetime=2026-08-14 13:20 MDT",
    "--incident", "latitude=44.0521", "--incident", "longitude=-121.3153", "--save", "-"]));
  assert.deepEqual(errors, []);
  await context.close();
});

// In a browser in Berlin: the zone by the short name the desktop writes
// ("CEST", never "Central European Summer Time"), and a drop time typed in
// another zone refused with its reason, not taken for no time at all.
test("incident details: the browser's zone by its short name, another zone refused with why", async () => {
  const cases = [
    { datetime: "2026-08-14 13:20", arrival: "Arrival (clock, CEST)",
      note: "Clock times in CEST, from the drop at Fri 13:20." },
    { datetime: "2026-08-14 13:20 MDT", arrival: "Arrival (after the drop)",
      note: 'Times after the drop: "2026-08-14 13:20 MDT" names the zone MDT, but the clocks here read CEST at that time.' },
  ];
  for (const c of cases) {
    const { page, context, errors } = await openPage(browser, { timezoneId: "Europe/Berlin" });
    await typeExample(page, WORKED[1]);
    await page.click("#points-add");
    await page.keyboard.type("Town intake");
    await page.keyboard.press("Tab");
    await page.keyboard.type("3 mi");
    await page.click("#edit-incident");
    await page.fill("#incident-datetime", c.datetime);
    await page.click("#incident-ok");
    assert.equal(await page.textContent("#points-note"), c.note, c.datetime);
    const arrival = await page.$$eval("#points-head th", (ths) => ths.map((th) => th.textContent)[2]);
    assert.equal(arrival, c.arrival, c.datetime);
    assert.deepEqual(errors, []);
    await context.close();
  }
});
