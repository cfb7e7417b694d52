// What the page's browser tests share: Debian's Chromium driven by
// Playwright (no browser of Playwright's own), the page opened from file://
// as a user opens the saved file, the form filled through the keyboard, and
// the desktop's command line for the answers the page must match.
//   SOLMET_PAGE  the built page (default build/web/solmet.html)
//   SOLMET_CLI   the native solmet-cli (default build/test/cli/solmet-cli)
import { chromium } from "playwright-core";
import { execFileSync, spawnSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const pagePath = path.resolve(process.env.SOLMET_PAGE || path.join(root, "build/web/solmet.html"));
export const pageUrl = pathToFileURL(pagePath).href;
export const cliPath = path.resolve(process.env.SOLMET_CLI || path.join(root, "build/test/cli/solmet-cli"));

// Every test's bound: a page that hangs fails instead of holding the slot.
export const TIMEOUT_MS = 20000;

export async function launch() {
  return chromium.launch({
    executablePath: process.env.SOLMET_CHROMIUM || "/usr/bin/chromium",
    timeout: TIMEOUT_MS,
  });
}

// A new page at `viewport`, opened on the page and waited for until the
// engine is ready. `requests` collects every URL the page asks for.
// `timezoneId` sets the browser's clock zone ("America/Denver").
export async function openPage(browser, { viewport = { width: 1280, height: 800 }, colorScheme = "light", timezoneId } = {}) {
  const context = await browser.newContext({ viewport, colorScheme, acceptDownloads: true, timezoneId });
  context.setDefaultTimeout(TIMEOUT_MS);
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on("request", (r) => requests.push(r.url()));
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(pageUrl);
  await page.waitForSelector("body[data-ready]");
  return { page, context, requests, errors };
}

// Types `text` into the field with id `id` as a user does: Tab-free focus
// by its label, every key pressed.
export async function typeInto(page, id, text) {
  await page.focus(`#${id}`);
  await page.keyboard.press("Control+A");
  await page.keyboard.press("Backspace");
  if (text !== "") await page.keyboard.type(text);
}

// Chooses the item with text `label` in list `id` through the keyboard: the
// list focused, Home, then Down until that item is chosen.
export async function chooseByKeys(page, id, label) {
  await page.focus(`#${id}`);
  const index = await page.$eval(`#${id}`, (s, l) => [...s.options].findIndex((o) => o.text === l), label);
  if (index < 0) throw new Error(`${id} has no item ${label}`);
  await page.keyboard.press("Home");
  for (let i = 0; i < index; i++) await page.keyboard.press("ArrowDown");
  const chosen = await page.$eval(`#${id}`, (s) => s.selectedIndex);
  if (chosen !== index) throw new Error(`${id}: chose item ${chosen}, not ${index}`);
}

// The open modal box's title and text, or null when none is open.
export async function openBox(page) {
  return page.evaluate(() => {
    const d = document.querySelector("dialog[open]");
    if (!d) return null;
    return { id: d.id, role: d.getAttribute("role"), title: d.querySelector("h2").textContent, text: d.querySelector(".dialog-text").textContent };
  });
}

export const fieldValue = (page, id) => page.$eval(`#${id}`, (f) => f.value);

// solmet-cli's answer: its --json object, or {error} for a refusal.
export function cliJson(args) {
  const r = spawnSync(cliPath, [...args, "--json"], { encoding: "utf8", timeout: TIMEOUT_MS });
  return JSON.parse(r.stdout);
}

export function cliText(args) {
  return execFileSync(cliPath, args, { encoding: "utf8", timeout: TIMEOUT_MS, stdio: ["ignore", "pipe", "ignore"] });
}
