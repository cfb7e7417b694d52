// The calculator's engine, inlined in the page by the <script id="engine">
// before this one: the model, the field text rules and the case file compiled
// to WebAssembly. Every routine takes and gives JSON texts; these wrappers
// give and take objects. The page decides nothing the engine decides.
"use strict";
var solmetPage = globalThis.solmetPage || (globalThis.solmetPage = {});

(function (ns) {
  // Resolves to the engine's interface once the module is instantiated:
  //   form()                 -> the form's lists, links and texts
  //   fieldMark(key, text)   -> "" or the sentence for the field's mark
  //   computeLoad(case), computeLength(case) -> {shown, cleared, error?, panel?}
  //   caseSave(case)         -> {text} or {error}
  //   incidentProblems(case) -> JSON {problems: [{key, why, line}]}
  //   caseOpen(name, text)   -> {case, compute_load, compute_length} or {error}
  //   storedNote(text, case) -> "" or the note that the file's results differ from the case's
  //   point(case, at)        -> {lines, history} or {note} or {error}
  //   rangeForm(case)        -> {inputs, product_name, toxicity, settings} or {error}
  //   pointsTable(case, extremes) -> {headers, note, rows, marks} or {error}
  // The range itself runs in a worker (worker.js), as engine routine "range".
  //   has(name)              -> whether this engine exports `name`
  //
  // The module's bytes: the page keeps them gzipped in base64 (a third of
  // the plain module's base64, which the browser reads before any script
  // runs); unpacked once, for the page's engine and each worker's.
  let module = null;
  ns.engineModule = function () {
    if (!module) {
      const packed = atob(document.getElementById("engine-module").textContent.trim());
      const bytes = new Uint8Array(packed.length);
      for (let i = 0; i < packed.length; i++) bytes[i] = packed.charCodeAt(i);
      const unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
      module = new Response(unpacked).arrayBuffer();
    }
    return module;
  };
  ns.loadEngine = async function () {
    if (typeof SolmetEngine !== "function") throw new Error("The engine is missing from the page.");
    const m = await SolmetEngine({ wasmBinary: await ns.engineModule() });
    if (typeof m.form !== "function") throw new Error("its engine has no form description (an older engine).");
    const call = (name) => (...args) => JSON.parse(m[name](...args));
    const asText = (doc) => (typeof doc === "string" ? doc : JSON.stringify(doc));
    return {
      form: call("form"),
      fieldMark: (key, text) => m.field_mark(key, text),
      computeLoad: (doc) => call("compute_load")(asText(doc)),
      computeLength: (doc) => call("compute_length")(asText(doc)),
      caseSave: (doc) => call("case_save")(asText(doc)),
      incidentProblems: (doc) => m.incident_problems(asText(doc)),
      // The file's bytes (a Uint8Array), which the engine takes as they are.
      caseOpen: (name, bytes) => call("case_open")(name, bytes),
      storedNote: (bytes, doc) => m.stored_note(bytes, asText(doc)),
      point: (doc, at) => call("point")(asText(doc), at),
      rangeForm: (doc) => call("range_form")(asText(doc)),
      pointsTable: (doc, extremes) => call("points_table")(asText(doc), extremes ? JSON.stringify(extremes) : "null"),
      has: (name) => typeof m[name] === "function",
    };
  };
})(solmetPage);
