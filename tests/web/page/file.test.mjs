// The case on disk and the page's own file: Save writes what the desktop's
// command line writes for the same case, which the desktop opens to the same
// results; Open brings the desktop's file back and computes it again, a file that is no case is refused in a box, and the page opened from
// file:// asks the network for nothing.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { spawnSync } from "node:child_process";
import { launch, openPage, openBox, fieldValue, cliJson, cliText, pageUrl } from "./harness.mjs";
import { WORKED, cliArgs, typeExample } from "./examples.mjs";

let browser, work;
before(async () => {
  browser = await launch();
  work = fs.mkdtempSync(path.join(os.tmpdir(), "solmet-page-"));
});
after(async () => {
  if (browser) await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

const FIELDS = ["shape", "drop_length_ft", "drop_width_ft", "product", "mix_ratio", "rate_gal_per_100ft2", "width_ft",
  "depth_ft", "velocity_ft_s", "mean_annual_flow_cfs", "toxicity", "area_ft2", "load_lb", "discharge_cfs", "exposure_hours",
  "reach_ft"];
const snapshot = (page) => page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), FIELDS);

for (const ex of WORKED) {
  test(`save then open: ${ex.name.split(":")[0]}`, async () => {
    const { page, context } = await openPage(browser);
    await typeExample(page, ex);
    const before = await snapshot(page);

    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#file-save")]);
    assert.match(download.suggestedFilename(), /\.solmet$/);
    const saved = path.join(work, download.suggestedFilename());
    await download.saveAs(saved);
    const bytes = fs.readFileSync(saved, "utf8");
    assert.equal(bytes, cliText(["run", ...cliArgs(ex), "--save", "-"]), "the file solmet-cli writes");

    await page.click("#file-new");
    // The start state: placeholders, no product figures, nothing typed.
    assert.deepEqual(await snapshot(page), ["0", ...Array(2).fill(""), "0", ...Array(12).fill("")]);
    assert.equal(await page.isVisible("#results"), false);

    // The desktop opens the page's file to the same results, and the same
    // field-data estimate (with Q/Qa when the case keeps the mean annual
    // discharge).
    const desktop = cliJson(["open", saved]);
    assert.equal(desktop.field_estimate.relation,
      ex.stream.mean_annual_flow_cfs ? "Jobson 1996, Eq. 7" : "Jobson 1996, fit without Q/Qa");
    const shown = Object.fromEntries(FIELDS.map((id, i) => [id, before[i]]));
    assert.deepEqual(
      [desktop.area_text, desktop.load_text, desktop.discharge_text, desktop.exposure_hours_text, desktop.reach_length_text],
      [shown.area_ft2, shown.load_lb, shown.discharge_cfs, shown.exposure_hours, shown.reach_ft]);

    // And the page opens the desktop's file (written by solmet-cli) to them.
    const written = path.join(work, "desktop.solmet");
    cliText(["run", ...cliArgs(ex), "--save", written]);
    await page.setInputFiles("#open-input", written);
    await page.waitForFunction(() => document.getElementById("reach_ft").value !== "");
    assert.equal(await openBox(page), null);
    assert.deepEqual(await snapshot(page), before);
    assert.equal(await page.isVisible("#results"), true);
    await context.close();
  });
}

test("changes not saved: New asks before dropping them, and so does leaving the page", async () => {
  const { page, context } = await openPage(browser);
  const asked = [];
  let answer = "dismiss";
  page.on("dialog", (d) => {
    asked.push([d.type(), d.message()]);
    return answer === "accept" ? d.accept() : d.dismiss();
  });
  // Nothing typed yet: nothing to ask about.
  await page.click("#file-new");
  assert.deepEqual(asked, []);

  await typeExample(page, WORKED[0]);
  await page.click("#file-new");
  assert.deepEqual(asked, [["confirm", "The case has changes that are not saved.\n\nDiscard them?"]]);
  assert.notEqual(await fieldValue(page, "reach_ft"), "", "kept when the user keeps them");
  await page.click("#file-open");
  assert.equal(asked.length, 2, "Open asks too");

  await page.close({ runBeforeUnload: true });
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(asked.at(-1)[0], "beforeunload");
  assert.equal(page.isClosed(), false, "the page stays when the user stays");

  // Saved: nothing is lost by New.
  answer = "accept";
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#file-save")]);
  await download.path();
  const before = asked.length;
  await page.click("#file-new");
  assert.equal(asked.length, before);
  assert.equal(await fieldValue(page, "reach_ft"), "");
  await context.close();
});

test("a case whose stored results differ from those computed now says so, until an edit", async () => {
  const { page, context } = await openPage(browser);
  const file = path.join(work, "older.solmet");
  const written = cliText(["run", ...cliArgs(WORKED[0]), "--save", "-"]);
  const program = written.match(/"program": "([^"]*)"/)[1]; // this version's, as the desktop writes it
  const text = written
    .replace(/"program": "[^"]*"/, '"program": "SOLMET 0.9"')
    .replace(/"reach_ft": "\d+"/, '"reach_ft": "999"');
  fs.writeFileSync(file, text);
  await page.setInputFiles("#open-input", file);
  await page.waitForFunction(() => document.getElementById("reach_ft").value !== "");
  await page.keyboard.press("Enter"); // the historic product's warning
  const reach = await fieldValue(page, "reach_ft");
  assert.equal(await page.textContent("#stored-note"),
    `The results stored in this case (computed by SOLMET 0.9) differed: Affected reach length (feet) stored 999, now ${reach}. Recomputed with ${program}.`);
  assert.ok(await page.isVisible("#stored-note"));
  await page.focus("#width_ft");
  await page.keyboard.type("0");
  assert.ok(!(await page.isVisible("#stored-note")), "the note goes with the results");
  await context.close();
});

test("a file that is no case is refused in the engine's box and the form stays", async () => {
  const { page, context } = await openPage(browser);
  await typeExample(page, { ...WORKED[0], product: "Phos-Chek MVP-Fx" });
  const before = await snapshot(page);
  const cases = [
    ["not-json.solmet", "{ this is not"],
    ["other.solmet", JSON.stringify({ format: "something-else", version: 1 })],
  ];
  for (const [name, text] of cases) {
    const file = path.join(work, name);
    fs.writeFileSync(file, text);
    await page.setInputFiles("#open-input", file);
    await page.waitForSelector("dialog#alert[open]");
    const box = await openBox(page);
    assert.equal(box.role, "alertdialog");
    assert.ok(box.title.length > 0 && box.text.length > 10, name);
    await page.keyboard.press("Enter");
    assert.deepEqual(await snapshot(page), before, name);
  }
  await context.close();
});

// A case in another encoding than UTF-8 (Latin-1 from a Windows editor,
// UTF-16): the engine reads the file's bytes, so the page refuses it with the
// very reason solmet-cli open gives, and rewrites nothing.
test("a case not in UTF-8 is refused with solmet-cli open's reason", async () => {
  const { page, context } = await openPage(browser);
  const text = cliText(["run", ...cliArgs(WORKED[0]), "--incident", "name=Caf\u00e9", "--save", "-"]);
  const cases = [
    ["latin-1.solmet", Buffer.from(text, "latin1")],
    ["utf-16.solmet", Buffer.from("\ufeff" + text, "utf16le")],
  ];
  for (const [name, bytes] of cases) {
    const file = path.join(work, name);
    fs.writeFileSync(file, bytes);
    const cli = spawnSync(process.env.SOLMET_CLI, ["open", file], { encoding: "utf8" });
    assert.equal(cli.status, 1, name);
    const reason = cli.stderr.trim().split(`${name}: `).pop();
    assert.ok(reason.length > 0, cli.stderr);
    await page.setInputFiles("#open-input", file);
    await page.waitForSelector("dialog#alert[open]");
    const box = await openBox(page);
    assert.equal(box.text, `Cannot open the case "${name}".\n\n${reason}`, name);
    await page.keyboard.press("Enter");
  }
  await context.close();
});

test("opened from file://, the page asks the network for nothing", async () => {
  const { page, context, requests, errors } = await openPage(browser);
  await typeExample(page, WORKED[1]);
  assert.equal(await page.isVisible("#results"), true);
  assert.ok(pageUrl.startsWith("file://"));
  const elsewhere = requests.filter((u) => !(u === pageUrl || u.startsWith("data:") || u.startsWith("blob:")));
  assert.deepEqual(elsewhere, []);
  assert.deepEqual(errors, []);
  await context.close();
});
