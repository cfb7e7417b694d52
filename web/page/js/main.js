// The page's wiring: starts the engine, builds the form from its description
// and ties the buttons, keys and menus to the engine's steps.
"use strict";

(function (ns) {
  const $ = (id) => document.getElementById(id);

  async function start() {
    let engine, info;
    try {
      engine = await ns.loadEngine();
      info = engine.form();
    } catch (e) {
      $("loading").textContent = "The calculator could not start in this browser: " + e.message;
      return;
    }
    let points = null; // the table of points of interest, where this engine has it
    const form = ns.makeForm(engine, info, (keys) => {
      if (keys.includes("reach_ft")) {
        ns.clearResults();
        $("range-results").hidden = true;
        if (points) points.refresh(null);
      }
    });
    if (engine.has("points_table")) points = ns.pointsTable = ns.setUpPoints(engine, form);
    $("toxicity-note").textContent = info.toxicity_note || "";

    // A historic product is warned about once the user settles on it: a
    // change made while stepping through the closed list with the keys waits
    // for the list to lose the focus (or for Compute Load).
    let historicPending = false, stepping = false;
    const warnIfHistoric = () => {
      if (!historicPending) return Promise.resolve();
      historicPending = false;
      return ns.alertBox(info.historic_warning);
    };
    const product = $("product");
    product.addEventListener("keydown", (e) => {
      stepping = e.key !== "Enter" && e.key !== "Tab";
      if (e.key === "Enter") warnIfHistoric();
    });
    product.addEventListener("keyup", () => (stepping = false));
    product.addEventListener("change", () => {
      historicPending = Boolean(form.product().historic);
      if (!stepping) warnIfHistoric();
    });
    product.addEventListener("blur", warnIfHistoric);

    const plotWords = () => ({
      toxicity: $("toxicity").value ? `toxicity value ${$("toxicity").value} mg/L` : "",
      reach: form.resultText("reach_ft") ? `affected reach ${form.resultText("reach_ft")} ft` : "",
    });

    // Step 1 and Step 2, as their buttons and Return in their fields run them.
    async function computeLoad() {
      await warnIfHistoric();
      const answer = engine.computeLoad(form.read());
      form.apply(answer);
      if (answer.error) await ns.alertBox(answer.error);
    }
    // The point of interest, where this engine has it.
    const point = engine.has("point") ? ns.setUpPoint(engine, form, plotWords) : null;
    async function computeLength() {
      const answer = engine.computeLength(form.read());
      form.apply(answer);
      if (answer.panel) {
        ns.showResults(answer.panel, plotWords());
        if (point) point.compute();
        if (points) points.refresh();
      }
      if (answer.error) await ns.alertBox(answer.error);
    }
    // The panel and the range go with the form's inputs of a new or opened case.
    function showCase(doc) {
      form.fill(doc);
      ns.clearResults();
      $("range-results").hidden = true;
      if (point) point.show(doc.point_of_interest_ft);
      if (points) points.refresh(null);
    }
    const steps = { load: computeLoad, length: computeLength };
    $("compute-load").addEventListener("click", computeLoad);
    $("compute-length").addEventListener("click", computeLength);
    $("form").addEventListener("keydown", (e) => {
      if (e.key !== "Enter" || e.target.tagName !== "INPUT") return;
      e.preventDefault();
      const step = e.target.closest("[data-step]");
      if (step) steps[step.dataset.step]();
    });
    $("form").addEventListener("submit", (e) => e.preventDefault());

    // File.
    // Unsaved work: the case as it was last begun, opened or saved. Leaving
    // the page, New and Open ask before they drop changes made since.
    let saved = "";
    const settle = () => (saved = JSON.stringify(form.read()));
    const changed = () => JSON.stringify(form.read()) !== saved;
    const mayDiscard = () =>
      !changed() || window.confirm("The case has changes that are not saved.\n\nDiscard them?");
    window.addEventListener("beforeunload", (e) => {
      if (!changed()) return;
      e.preventDefault();
      e.returnValue = "";
    });
    settle();

    $("file-new").addEventListener("click", () => {
      if (!mayDiscard()) return;
      showCase({ inputs: {} });
      settle();
      $("shape").focus();
    });
    $("file-open").addEventListener("click", () => {
      if (mayDiscard()) $("open-input").click();
    });
    $("open-input").addEventListener("change", async () => {
      const file = await ns.pickedFile($("open-input"));
      if (file === null) return;
      const opened = engine.caseOpen(file.name, file.bytes);
      if (opened.error) return ns.alertBox(opened.error);
      showCase(opened.case);
      if (opened.compute_load) await computeLoad();
      if (opened.compute_length) await computeLength();
      // Results the file held that this engine computes otherwise are told,
      // not silently replaced.
      ns.showStoredNote(engine.storedNote(file.bytes, form.read()));
      settle();
    });
    $("file-save").addEventListener("click", () => {
      const saved = engine.caseSave(form.read());
      if (saved.error) return ns.alertBox(saved.error);
      // The engine names no file: the incident's name when the case has one.
      const incident = (form.read().incident || {}).name || "";
      const base = incident.replace(/[^\p{L}\p{N} ._-]+/gu, "").trim() || "case";
      ns.download(saved.text, saved.name || `${base}.solmet`);
      settle();
    });
    $("file-print").addEventListener("click", () => window.print());

    // On paper: the report's heading, incident and fixed texts.
    ns.print = ns.setUpPrint(info, form);

    // Edit: the incident details, whose drop time puts the points on the clock.
    ns.setUpIncident(engine, form, info.incident_fields, () => points && points.refresh());

    // Tools: the range, where this engine has it.
    if (engine.has("range") && engine.has("range_form")) ns.setUpRanges(form, engine);
    else $("tools-ranges").closest(".menu").hidden = true;

    // Information.
    for (const button of document.querySelectorAll("[data-info]")) {
      button.addEventListener("click", () => ns.infoBox(info.info[Number(button.dataset.info)]));
    }
    $("licences").addEventListener("click", () => ns.licencesBox());
    document.addEventListener("keydown", (e) => {
      const key = document.querySelector("[aria-keyshortcuts]");
      if (key && e.key === key.getAttribute("aria-keyshortcuts") && !document.querySelector("dialog[open]")) {
        e.preventDefault();
        key.click();
      }
    });

    $("loading").remove();
    document.querySelector("main").inert = false;
    document.body.dataset.ready = "true";
    // For the page's timing (bench/web): when the form became ready, and
    // the engine and form the steps use.
    ns.readyAt = performance.now();
    ns.engine = engine;
    ns.form = form;
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})(solmetPage);
